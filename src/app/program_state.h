#pragma once
// Program-wide state of the shell. The data log, the ranges, the chart view and the fit results
// live with their own modules; RESETPROGRAMSTATE puts all of them back to their start-up values.

#include "device/acquisition.h"

#include <QString>

#include <cstdint>

namespace thermex::app {

// The acquisition state belongs to the device module.
using device::CONNECTED, device::NOTCONNECTED, device::RUNNING, device::MANUALB, device::PELTIERRUNNING, device::MODE,
    device::TIMEPOINTER;

extern bool SAVEREQUEST;     // the log holds measured samples not yet saved
extern QString MAINPATH;     // installation directory, with its trailing separator
extern QString FILESPATH;    // holds the default measures/ and prints/: MAINPATH, or ~/thermex/ when installed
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

// The installation directory in the path of a Windows executable: the part before the first
// occurrence of the program's own file name, so with its trailing "\"; empty for a bare name.
QString INSTDIRFROMWINDOWSPATH(const QString &executablePath);

} // namespace thermex::app
