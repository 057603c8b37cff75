// Loading a measurement file into the log and deriving the chart's ranges and view from it.
#include "app/disk_names.h"
#include "app/program_state.h"
#include "app/windows.h"
#include "chart/scaling.h"
#include "data/data_log.h"
#include "files/measurement_file.h"

#include <algorithm>
#include <utility>

namespace thermex::app {

void TMAIN::RedrawButtonClick()
{
    if (RUNNING || !SAVEQUESTION())
        return;
    mDisplay->CLEARLINES();
    const QString fileName = mDialogs.openFileName(this, SAVEDIRECTORY);
    if (fileName.isEmpty())
        return;
    LOADDRAW(fileName);
}

void TMAIN::LOADDRAW(const QString &fileName)
{
    using namespace chart;
    using data::DATA_LIST, data::DATANUM;

    const files::LoadResult loaded = files::readMeasurementFile(onDisk(fileName), DATA_LIST);
    // A refused file leaves the measurement on screen as it was.
    if (loaded.status == files::LoadStatus::Refused) {
        mDialogs.showMessage(this, QString::fromStdString(loaded.message));
        return;
    }
    data::PELTIERM = loaded.peltier;
    DATANUM = loaded.records;
    showFileInTitle(fileName);
    const data::DATA_T &first = DATA_LIST[1];
    const data::DATA_T &last = DATA_LIST[DATANUM];

    TIMEMAX = 1.05 * last.TIME;
    TIMEMIN = 0;
    Timeeditmax->setValue(TIMEMAX);
    Timeeditmin->setValue(0);
    TEMPMAX = 1.05 * last.DT;
    TEMPMIN = first.DT;
    if (TEMPMAX < TEMPMIN)
        std::swap(TEMPMAX, TEMPMIN);
    Tempeditmax->setValue(TEMPMAX);
    Tempeditmin->setValue(TEMPMIN);
    mDisplay->SETTIMEMIN();
    mDisplay->SETTIMEMAX();
    mDisplay->SETTEMPMIN();
    mDisplay->SETTEMPMAX();

    if (!data::PELTIERM) {
        const auto [lowest, highest] = std::minmax(first.THERMOF, last.THERMOF);
        dLeditmin->setValue(lowest);
        dLeditmax->setValue(highest);
        mDisplay->SETTHERMOMIN();
        mDisplay->SETTHERMOMAX();
        Chart->setTemperatureAxisOnLeft(false);
        Chart->showLayout(ChartLayout::XView);
    } else {
        Chart->showLayout(ChartLayout::PeltierView);
    }
    mDisplay->CLEANDRAW();

    if (mAnalysisOnly && data::PELTIERM) {
        data::CURDATA = last;
        const QLocale locale = QLocale::system();
        CurrentText->setText(QStringLiteral("Current=") + locale.toString(data::CURDATA.CURRENT, 'f', 3) + QStringLiteral(" A"));
        T2Text->setText(QStringLiteral("T0=") + locale.toString(data::CURDATA.T2, 'f', 3) + QStringLiteral(" °C"));
    } else {
        CurrentText->clear();
    }

    if (!loaded.message.empty())
        mDialogs.showMessage(this, QString::fromStdString(loaded.message));
}

} // namespace thermex::app
