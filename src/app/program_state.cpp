#include "app/program_state.h"

#include "chart/scaling.h"
#include "chart/thermo_chart.h"
#include "data/data_log.h"
#include "fit/fit_state.h"

namespace thermex::app {

bool CONNECTED, NOTCONNECTED, RUNNING, SAVEREQUEST, MANUALB, PELTIERRUNNING, PRINTERSELECTED;
int32_t MODE, TIMEPOINTER, IMAGENUM;
QString MAINPATH, SAVEDIRECTORY, IMAGEDIRECTORY;

void RESETPROGRAMSTATE()
{
    CONNECTED = NOTCONNECTED = RUNNING = SAVEREQUEST = PELTIERRUNNING = PRINTERSELECTED = false;
    MANUALB = true;
    MODE = TIMEPOINTER = IMAGENUM = 0;
    MAINPATH.clear();
    SAVEDIRECTORY = QStringLiteral("measures") + BBS;
    IMAGEDIRECTORY = QStringLiteral("prints") + BBS;
    data::RESETDATALOG();
    chart::RESETRANGES();
    chart::XMODE = false;
    fit::RESETFITSTATE();
}

} // namespace thermex::app
