#include "device/acquisition.h"

#include "device/protocol.h"

#include <QCoreApplication>

#include <algorithm>

namespace thermex::device {

void Acquisition::restartCycle()
{
    TIMEPOINTER = 0;
    SAMPLETAKEN = REQUESTINRUN = SKIPPED = false;
    FRAMEREADER.clear();
}

CycleStep Acquisition::readPhase(Link &link, data::DATA_T &CURDATA)
{
    const std::string bytes = link.readArrived();
    // After a skipped frame, a tick that brings nothing ends the read: part of a line is no frame.
    if (SKIPPED && bytes.empty() && !FRAMEREADER.holdsCompleteLine()) {
        SKIPPED = false;
        return CycleStep::NothingQueued;
    }
    const FrameRead read = FRAMEREADER.feed(bytes, link.now());
    writeSkippedLines(read.skippedLines);
    switch (read.outcome) {
    case FrameOutcome::Pending:
        return CycleStep::Reading;
    case FrameOutcome::Skipped:
        // An answer that stopped coming was skipped by its time-out: nothing of it is left to read.
        if (bytes.empty() && !FRAMEREADER.holdsCompleteLine()) {
            SKIPPED = false;
            return CycleStep::NothingQueued;
        }
        SKIPPED = true;
        return CycleStep::FrameNotTaken;
    case FrameOutcome::Silent:
        return CycleStep::ApparatusSilent;
    case FrameOutcome::Unreadable:
        return CycleStep::NoFrames;
    case FrameOutcome::Taken:
        break;
    }
    SKIPPED = false;
    CURDATA = FRAMEREADER.sample();
    MODE = FRAMEREADER.mode();
    TAKENAT = link.now();
    APPLYMODE(CURDATA, MODE);
    // A frame cut short is shown, but its missing values are no measurement to store.
    SAMPLETAKEN = REQUESTINRUN && !FRAMEREADER.sampleCut();
    return CycleStep::FrameTaken;
}

void Acquisition::STARTRUN()
{
    RUNNING = true;
    SAMPLETAKEN = REQUESTINRUN = false;
}

void APPLYMODE(data::DATA_T &sample, int32_t mode)
{
    if (mode == 0 || mode == 2)
        sample.THERMOF = 0;
    if (mode == 1 || mode == 3)
        sample.CURRENT = 0;
}

CycleStep Acquisition::READUSB(Link &link, data::DATA_T &CURDATA)
{
    if (link.portLost())
        return CycleStep::PortLost;
    switch (TIMEPOINTER) {
    case 0:
        link.SENDUSB(QStringLiteral("GETDATA"));
        FRAMEREADER.expect(link.now());
        REQUESTINRUN = RUNNING;
        READTICKS = 0;
        TIMEPOINTER = 1;
        return CycleStep::Requested;
    case 1:
        ++READTICKS;
        return readAndMoveOn(link, CURDATA);
    default:
        TIMEPOINTER = (TIMEPOINTER + 1) % 4;
        return CycleStep::Idle;
    }
}

CycleStep Acquisition::READARRIVED(Link &link, data::DATA_T &CURDATA)
{
    if (TIMEPOINTER != 1)
        return CycleStep::Idle;
    if (link.portLost())
        return CycleStep::PortLost;
    return readAndMoveOn(link, CURDATA);
}

CycleStep Acquisition::readAndMoveOn(Link &link, data::DATA_T &CURDATA)
{
    const CycleStep step = readPhase(link, CURDATA);
    // A read that took longer than one tick used up idle ticks: the next request goes out when it
    // would have after a frame read at once, or on the next tick when that time is past. A read
    // between ticks counts as the first tick's.
    if (step == CycleStep::FrameTaken || step == CycleStep::NothingQueued)
        TIMEPOINTER = std::clamp(READTICKS + 1, 2, 4) % 4;
    return step;
}

bool Acquisition::takeSample(const data::DATA_T &CURDATA)
{
    if (!RUNNING || !SAMPLETAKEN || !(CURDATA.TIME > 0))
        return false;
    SAMPLETAKEN = false;
    return true;
}

void Acquisition::LOSEAPPARATUS(Link &link)
{
    link.CLOSEUSB();
    LOST = true;
    restartCycle();
}

void Acquisition::APPARATUSFOUND()
{
    LOST = false;
    restartCycle();
}

StatusTexts statusTexts(const data::DATA_T &sample, const QLocale &locale)
{
    const QString degrees = QStringLiteral(" °C");
    const StatusTexts names = statusTextsWithoutValues();
    return {names.current + fixedText(sample.CURRENT, 3, locale) + QStringLiteral(" A"),
            names.t0 + fixedText(sample.T2, 3, locale) + degrees,
            names.t + fixedText(sample.T1, 3, locale) + degrees,
            names.time + fixedText(sample.TIME, 2, locale) + QStringLiteral(" s"),
            names.dt + fixedText(sample.DT, 3, locale) + degrees,
            names.thermo + fixedText(sample.THERMOF, 3, locale) + QStringLiteral(" mV")};
}

StatusTexts statusTextsWithoutValues()
{
    return {QCoreApplication::translate("Status", "Current="), QStringLiteral("T0="), QStringLiteral("T="),
            QCoreApplication::translate("Status", "Time="),    QStringLiteral("dT="), QStringLiteral("UT=")};
}

} // namespace thermex::device
