/*
 * Keeps the compared measurements and the chart's overlays in step: each file read adds one entry
 * to both, and each removal takes the last from both. The logs belong to mCompared, while the
 * chart is only given a reference to them.
 */
#include "app/comparison.h"

#include "app/disk_names.h"
#include "chart/palette.h"
#include "files/measurement_file.h"

#include <QFileInfo>

namespace thermex::app {

Comparison::Comparison(QWidget *window, chart::ThermoChart &chart, const QString &measureFolder, Dialogs &dialogs)
    : QObject(window), CompareButton(new FaceButton(window, tr("C&ompare..."), palette::kSilver)),
      mWindow(window), mChart(chart), mMeasureFolder(measureFolder), mDialogs(dialogs)
{
    CompareButton->setObjectName(QStringLiteral("CompareButton"));
    CompareButton->setGeometry(856, 648, 96, 34);
    connect(CompareButton, &QPushButton::clicked, this, &Comparison::CompareButtonClick);
    connect(CompareButton, &FaceButton::mouseReleased, this, [this](Qt::MouseButton button) {
        if (button == Qt::RightButton)
            removeLast();
    });
}

void Comparison::CompareButtonClick()
{
    QStringList problems;
    // A cancelled dialog gives an empty list, so nothing is drawn and no message appears.
    for (const QString &fileName : mDialogs.openFileNames(mWindow, mMeasureFolder)) {
        // Each log has its own heap allocation, so its address stays the same when the pointer
        // moves into mCompared.
        auto log = std::make_unique<data::DataLog>();
        const files::LoadResult loaded =
            files::readMeasurementFile(onDisk(fileName), files::MeasurementLog(log->DATA_LIST));
        if (!loaded.message.empty())
            problems << QString::fromStdString(loaded.message);
        // Only a refused file is dropped; one read in part is drawn with the records it gave, and
        // its message is still shown.
        if (loaded.status == files::LoadStatus::Refused)
            continue;
        log->PELTIERM = loaded.peltier;
        log->DATANUM = loaded.records;
        mChart.addOverlay(*log, QFileInfo(fileName).fileName());
        mCompared.push_back({std::move(log), fileName});
    }
    // Each message names its file; the files read are drawn behind the box.
    if (!problems.isEmpty())
        mDialogs.showMessage(mWindow, problems.join(QLatin1Char('\n')));
}

void Comparison::removeLast()
{
    if (mCompared.empty())
        return;
    // The overlay goes first, while the log it draws still exists; pop_back then frees that log.
    mChart.removeLastOverlay();
    mCompared.pop_back();
}

} // namespace thermex::app

#include "moc_comparison.cpp"
