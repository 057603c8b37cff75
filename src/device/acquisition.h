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

enum class CycleStep {
    Idle,
    Requested,
    Reading,         // the frame has not all arrived; the phase stays at reading
    FrameTaken,      // CURDATA and the mode hold the new frame, the mode already applied
    FrameNotTaken,   // a frame was skipped; the phase stays at reading
    NothingQueued,   // nothing is left to read after a skip; the phase moves on
    ApparatusSilent, // no byte within the silence deadline while an answer was awaited
    NoFrames,        // bytes come, but no frame has been taken within the silence deadline
    PortLost,        // the port reported an error or a hang-up
};

// The acquisition state of one link and its cycle. The program sets the flags of the apparatus and
// the run; the cycle's own state changes only through the routines below.
class Acquisition {
public:
    bool CONNECTED = false;      // the apparatus has answered a search
    bool NOTCONNECTED = false;   // the failed start-up search has been reported; the search goes on
    bool RUNNING = false;        // a run is in progress: samples go to the log
    bool MANUALB = true;         // the apparatus is under front-panel control
    bool PELTIERRUNNING = false; // a Peltier run is in progress

    // A run begins, its start command sent: its samples come from frames requested from now on, as
    // one taken earlier was measured in the apparatus's previous mode.
    void STARTRUN();

    // One step of the cycle; a frame taken goes to CURDATA.
    CycleStep READUSB(Link &link, data::DATA_T &CURDATA);
    // Between ticks, as a run stops: reads what has arrived for the request awaiting its answer, so
    // that a frame already at the port is not lost with the run; Idle when no answer is awaited.
    CycleStep READARRIVED(Link &link, data::DATA_T &CURDATA);
    // After a step: whether CURDATA is a sample to store, a frame requested during the run, taken
    // whole since the last sample stored, with a time. Answers true once for each such frame.
    bool takeSample(const data::DATA_T &CURDATA);

    // The apparatus is gone: its port is closed and the cycle starts afresh once it is found again.
    void LOSEAPPARATUS(Link &link);
    void APPARATUSFOUND();

    int32_t mode() const { return MODE; }              // operating-mode number of the latest frame
    Instant takenAt() const { return TAKENAT; }         // when the latest frame was taken, on the link's clock
    // Phase of the cycle: 0 request, 1 read, 2 and 3 idle; a read longer than a tick takes the idle
    // ticks' place.
    int32_t timePointer() const { return TIMEPOINTER; }
    // The apparatus is gone, or was not there at start-up: it is being searched for.
    bool lost() const { return LOST; }

private:
    void restartCycle();
    CycleStep readPhase(Link &link, data::DATA_T &CURDATA);
    // readPhase, and the phase after it once the read is over.
    CycleStep readAndMoveOn(Link &link, data::DATA_T &CURDATA);

    int32_t MODE = 0;
    int32_t TIMEPOINTER = 0;
    int32_t READTICKS = 0; // ticks of the read phase so far
    Instant TAKENAT{};
    bool LOST = false;
    bool SAMPLETAKEN = false;  // CURDATA holds a frame of the run, taken since the last sample stored
    bool REQUESTINRUN = false; // the request awaiting its answer went out during the run
    bool SKIPPED = false;      // the last read skipped a frame, so the phase stayed at reading
    FrameReader FRAMEREADER;
};

// The mode tells which of thermovoltage and current the apparatus did not measure.
void APPLYMODE(data::DATA_T &sample, int32_t mode);

// The six status texts of the window for a sample.
struct StatusTexts {
    QString current, t0, t, time, dt, thermo;
};
StatusTexts statusTexts(const data::DATA_T &sample, const QLocale &locale = QLocale());
// The same texts without values, while no apparatus is connected.
StatusTexts statusTextsWithoutValues();

} // namespace thermex::device
