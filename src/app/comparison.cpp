#include "app/comparison.h"

#include "app/disk_names.h"
#include "chart/palette.h"
#include "files/measurement_file.h"

#include <QFileInfo>

namespace thermex::app {

Comparison::Comparison(QWidget *window, chart::ThermoChart &chart, const QString &measureFolder, Dialogs &dialogs)
    : QObject(window), CompareButton(new FaceButton(window, tr("Compare..."), palette::kSilver)),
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
    const QString fileName = mDialogs.openFileName(mWindow, mMeasureFolder);
    if (fileName.isEmpty())
        return;
    auto log = std::make_unique<data::DataLog>();
    const files::LoadResult loaded = files::readMeasurementFile(onDisk(fileName), files::MeasurementLog(log->DATA_LIST));
    if (!loaded.message.empty())
        mDialogs.showMessage(mWindow, QString::fromStdString(loaded.message));
    if (loaded.status == files::LoadStatus::Refused)
        return;
    log->PELTIERM = loaded.peltier;
    log->DATANUM = loaded.records;
    mChart.addOverlay(*log, QFileInfo(fileName).fileName());
    mLogs.push_back(std::move(log));
}

void Comparison::removeLast()
{
    if (mLogs.empty())
        return;
    mChart.removeLastOverlay();
    mLogs.pop_back();
}

} // namespace thermex::app
