#pragma once
// Program-wide state of the shell. The data log, the ranges, the chart view and the fit results
// live with their own modules; RESETPROGRAMSTATE puts all of them back to their start-up values.

#include <QString>

#include <cstdint>

namespace thermex::app {

extern bool CONNECTED;       // the apparatus answered the start-up search
extern bool NOTCONNECTED;    // the failed connection has been reported once
extern bool RUNNING;         // a run is in progress
extern bool SAVEREQUEST;     // the log holds measured samples not yet saved
extern bool MANUALB;         // the apparatus is under front-panel control
extern bool PELTIERRUNNING;  // a Peltier run is in progress
extern int32_t MODE;         // operating-mode number of the latest frame
extern int32_t TIMEPOINTER;  // phase of the acquisition cycle, 0 to 3
extern QString MAINPATH;     // installation directory, with its trailing separator
extern QString SAVEDIRECTORY;  // offered by the measurement file dialogs
extern QString IMAGEDIRECTORY; // where chart images go
extern int32_t IMAGENUM;     // chart images written since start-up
extern bool PRINTERSELECTED; // the print dialog has been shown

#ifdef Q_OS_WIN
inline const QString BBS = QStringLiteral("\\");
#else
inline const QString BBS = QStringLiteral("/");
#endif

void RESETPROGRAMSTATE();

} // namespace thermex::app
