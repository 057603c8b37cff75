// Loading a measurement file into the log and deriving the chart's ranges and view from it.
#include "app/disk_names.h"
#include "app/program_state.h"
#include "app/windows.h"
#include "data/data_log.h"
#include "device/acquisition.h"
#include "files/measurement_file.h"


namespace thermex::app {

void TMAIN::RedrawButtonClick()
{
    if (mState.acquisition.RUNNING || !SAVEQUESTION())
        return;
    // Cancelled: the fit, its markers and its residuals stay with the measurement they belong to.
    const QString fileName = mDialogs.openFileName(this, mState.SAVEDIRECTORY);
    if (fileName.isEmpty())
        return;
    LOADDRAW(fileName);
}

void TMAIN::LOADDRAW(const QString &fileName)
{
    data::DataLog &log = mState.log;

    const files::LoadResult loaded =
        files::readMeasurementFile(onDisk(fileName), files::MeasurementLog(log.DATA_LIST));
    // A refused file leaves the measurement on screen as it was.
    if (loaded.status == files::LoadStatus::Refused) {
        mDialogs.showMessage(this, QString::fromStdString(loaded.message));
        return;
    }
    mDisplay->CLEARLINES();
    log.PELTIERM = loaded.peltier;
    log.DATANUM = loaded.records;
    showLogFile(fileName);
    mDisplay->forgetRangeChanges();
    const data::LoadedLimits limits = data::LOADEDLIMITS(log);
    // Taken from a new window's ranges, so that every window and thermex-fit agree.
    data::Ranges shown;
    shown.takeLimits(limits);
    mDisplay->setRangeLimits(chart::Quantity::Time, {shown.TIMEMIN, shown.TIMEMAX});
    mDisplay->setRangeLimits(chart::Quantity::Temperature, {shown.TEMPMIN, shown.TEMPMAX});
    if (limits.thermo) {
        mDisplay->setRangeLimits(chart::Quantity::Thermo, {shown.THERMOMIN, shown.THERMOMAX});
        Chart->setTemperatureAxisOnLeft(false);
        Chart->showLayout(chart::ChartLayout::XView);
    } else {
        Chart->showLayout(chart::ChartLayout::PeltierView);
    }
    mDisplay->CLEANDRAW();

    if (mAnalysisOnly && log.PELTIERM) {
        log.CURDATA = log.DATA_LIST[log.DATANUM];
        const device::StatusTexts texts = device::statusTexts(log.CURDATA);
        CurrentText->setText(texts.current);
        T2Text->setText(texts.t0);
    } else {
        CurrentText->clear();
    }

    if (!loaded.message.empty())
        mDialogs.showMessage(this, QString::fromStdString(loaded.message));
}

} // namespace thermex::app
