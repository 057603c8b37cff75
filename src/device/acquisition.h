#pragma once
// The acquisition state and the four-phase cycle that polls the apparatus: request a frame, read
// it as it arrives, then two idle ticks. A tick never waits: it takes what has arrived.

#include "data/data_log.h"
#include "device/frame.h"
#include "device/link.h"

#include <QLocale>
#include <QString>

#include <cstdint>

namespace thermex::device {

extern bool CONNECTED;      // the apparatus answered the start-up search
extern bool NOTCONNECTED;   // the failed connection has been reported; the cycle stays idle
extern bool RUNNING;        // a run is in progress: samples go to the log
extern bool MANUALB;        // the apparatus is under front-panel control
extern bool PELTIERRUNNING; // a Peltier run is in progress
extern int32_t MODE;        // operating-mode number of the latest frame
extern int32_t TIMEPOINTER; // phase of the cycle: 0 request, 1 read, 2 and 3 idle
extern bool LOST;           // the apparatus was connected and is gone: it is being searched for again
extern bool SAMPLETAKEN;    // CURDATA holds a frame of the run, taken since the last sample stored
extern bool REQUESTINRUN;   // the request awaiting its answer went out during the run
extern bool SKIPPED;        // the last read skipped a frame, so the phase stayed at reading
extern FrameReader FRAMEREADER;

// Start-up values of everything above.
void RESETACQUISITIONSTATE();

// A run begins, its start command sent: its samples come from frames requested from now on, as
// one taken earlier was measured in the apparatus's previous mode.
void STARTRUN();

enum class CycleStep {
    Idle,
    Requested,
    Reading,         // the frame has not all arrived; the phase stays at reading
    FrameTaken,      // CURDATA and MODE hold the new frame, the mode already applied
    FrameNotTaken,   // a frame was skipped; the phase stays at reading
    NothingQueued,   // reading again after a skip found nothing; the phase moves on
    ApparatusSilent, // no byte within the silence deadline while an answer was awaited
    NoFrames,        // bytes come, but no frame has been taken within the silence deadline
    PortLost,        // the port reported an error or a hang-up
};

// One step of the cycle. In analysis-only mode it does nothing.
CycleStep READUSB(Link &link, bool analysisOnly, data::DATA_T &CURDATA);

// The apparatus is gone: its port is closed and the cycle starts afresh once it is found again.
void LOSEAPPARATUS(Link &link);
void APPARATUSFOUND();

// The mode tells which of thermovoltage and current the apparatus did not measure.
void APPLYMODE(data::DATA_T &sample, int32_t mode);

// The six status texts of the window for a sample.
struct StatusTexts {
    QString current, t0, t, time, dt, thermo;
};
StatusTexts statusTexts(const data::DATA_T &sample, const QLocale &locale = QLocale::system());
// The same texts without values, while no apparatus is connected.
StatusTexts statusTextsWithoutValues();

} // namespace thermex::device
