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
    mDisplay->CLEARLINES();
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
    log.PELTIERM = loaded.peltier;
    log.DATANUM = loaded.records;
    showLogFile(fileName);
    const data::LoadedLimits limits = data::LOADEDLIMITS(log);
    // Each minimum edit stays below the maximum shown before, which would carry over into the file's
    // ranges: the edits start from a new window's limits, so every window and thermex-fit agree.
    const data::Ranges startUp;
    const auto limitsOfANewWindow = [](chart::FloatSpinEdit *minEdit, chart::FloatSpinEdit *maxEdit, double min,
                                       double max) {
        minEdit->setMaximum(max - data::kMinimumRangeWidth);
        maxEdit->setMinimum(min + data::kMinimumRangeWidth);
    };
    limitsOfANewWindow(Timeeditmin, Timeeditmax, startUp.TIMEMIN, startUp.TIMEMAX);
    limitsOfANewWindow(Tempeditmin, Tempeditmax, startUp.TEMPMIN, startUp.TEMPMAX);
    Timeeditmax->setValue(limits.time.max);
    Timeeditmin->setValue(limits.time.min);
    Tempeditmax->setValue(limits.temperature.max);
    Tempeditmin->setValue(limits.temperature.min);
    mDisplay->SETTIMEMIN();
    mDisplay->SETTIMEMAX();
    mDisplay->SETTEMPMIN();
    mDisplay->SETTEMPMAX();

    if (limits.thermo) {
        limitsOfANewWindow(dLeditmin, dLeditmax, startUp.THERMOMIN, startUp.THERMOMAX);
        dLeditmin->setValue(limits.thermo->min);
        dLeditmax->setValue(limits.thermo->max);
        mDisplay->SETTHERMOMIN();
        mDisplay->SETTHERMOMAX();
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
