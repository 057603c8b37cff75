#pragma once
// The program's state: the log, its ranges and fits, the table of fit results, the acquisition,
// whether the log is saved, the folders and the count of images. Owned by the main window, which
// hands each module its part; a new window starts from these values.

#include "data/data_log.h"
#include "data/live_view.h"
#include "data/ranges.h"
#include "device/acquisition.h"
#include "fit/fit_state.h"
#include "fit/results_table.h"

#include <QString>

#include <cstdint>

namespace thermex::app {

#ifdef Q_OS_WIN
inline const QString BBS = QStringLiteral("\\");
#else
inline const QString BBS = QStringLiteral("/");
#endif

struct ProgramState {
    data::DataLog log;
    data::Ranges ranges;
    data::LiveView live;          // how the chart follows a run
    fit::FitState fit;
    device::Acquisition acquisition; // CONNECTED, RUNNING, MANUALB, ...
    fit::ResultsTable results;    // every fit made since start-up: loads and runs leave it
    QString logFile;              // the measurement file the log holds; empty: a run's samples, or none
    bool SAVEREQUEST = false;     // the log holds measured samples not yet saved
    QString MAINPATH;             // installation directory, with its trailing separator
    QString FILESPATH;            // holds the default measures/ and prints/: MAINPATH, or ~/thermex/ when installed
    QString SAVEDIRECTORY = QStringLiteral("measures") + BBS; // offered by the measurement file dialogs
    QString IMAGEDIRECTORY = QStringLiteral("prints") + BBS;  // where chart images go
    int32_t IMAGENUM = 0;         // chart images written since start-up
    bool PRINTERSELECTED = false; // the print dialog has been shown
};

// The installation directory in the path of a Windows executable: the part before the first
// occurrence of the program's own file name, so with its trailing "\"; empty for a bare name.
QString INSTDIRFROMWINDOWSPATH(const QString &executablePath);

} // namespace thermex::app
