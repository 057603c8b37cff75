// Loading a measurement file into the log and deriving the chart's ranges and view from it.
#include "app/program_state.h"
#include "app/windows.h"
#include "data/data_log.h"
#include "files/measurement_file.h"

#include <QFile>

#include <algorithm>
#include <utility>

namespace thermex::app {

void TMAIN::RedrawButtonClick()
{
    if (mState.acquisition.RUNNING || !SAVEQUESTION())
        return;
    mDisplay->CLEARLINES();
    const QString fileName = mDialogs.openFileName(this, mState.SAVEDIRECTORY);
    if (fileName.isEmpty())
        return;
    LOADDRAW(fileName);
}

void TMAIN::LOADDRAW(const QString &fileName)
{
    data::DataLog &log = mState.log;
    data::Ranges &ranges = mState.ranges;

    const files::LoadResult loaded = files::readMeasurementFile(QFile::encodeName(fileName).toStdString(),
                                                                files::MeasurementLog(log.DATA_LIST));
    // A refused file leaves the measurement on screen as it was.
    if (loaded.status == files::LoadStatus::Refused) {
        mDialogs.showMessage(this, QString::fromStdString(loaded.message));
        return;
    }
    log.PELTIERM = loaded.peltier;
    log.DATANUM = loaded.records;
    showFileInTitle(fileName);
    const data::DATA_T &first = log.DATA_LIST[1];
    const data::DATA_T &last = log.DATA_LIST[log.DATANUM];

    ranges.TIMEMAX = 1.05 * last.TIME;
    ranges.TIMEMIN = 0;
    Timeeditmax->setValue(ranges.TIMEMAX);
    Timeeditmin->setValue(0);
    ranges.TEMPMAX = 1.05 * last.DT;
    ranges.TEMPMIN = first.DT;
    if (ranges.TEMPMAX < ranges.TEMPMIN)
        std::swap(ranges.TEMPMAX, ranges.TEMPMIN);
    Tempeditmax->setValue(ranges.TEMPMAX);
    Tempeditmin->setValue(ranges.TEMPMIN);
    mDisplay->SETTIMEMIN();
    mDisplay->SETTIMEMAX();
    mDisplay->SETTEMPMIN();
    mDisplay->SETTEMPMAX();

    if (!log.PELTIERM) {
        const auto [lowest, highest] = std::minmax(first.THERMOF, last.THERMOF);
        dLeditmin->setValue(lowest);
        dLeditmax->setValue(highest);
        mDisplay->SETTHERMOMIN();
        mDisplay->SETTHERMOMAX();
        Chart->setTemperatureAxisOnLeft(false);
        Chart->showLayout(chart::ChartLayout::XView);
    } else {
        Chart->showLayout(chart::ChartLayout::PeltierView);
    }
    mDisplay->CLEANDRAW();

    if (mAnalysisOnly && log.PELTIERM) {
        log.CURDATA = last;
        const QLocale locale = QLocale::system();
        CurrentText->setText(QStringLiteral("Current=") + locale.toString(log.CURDATA.CURRENT, 'f', 3) + QStringLiteral(" A"));
        T2Text->setText(QStringLiteral("T0=") + locale.toString(log.CURDATA.T2, 'f', 3) + QStringLiteral(" °C"));
    } else {
        CurrentText->clear();
    }

    if (!loaded.message.empty())
        mDialogs.showMessage(this, QString::fromStdString(loaded.message));
}

} // namespace thermex::app
