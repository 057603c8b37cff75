#include "device/acquisition.h"

#include "device/protocol.h"

namespace thermex::device {

bool CONNECTED, NOTCONNECTED, RUNNING, MANUALB, PELTIERRUNNING, SILENT;
int32_t MODE, TIMEPOINTER;

void RESETACQUISITIONSTATE()
{
    CONNECTED = NOTCONNECTED = RUNNING = PELTIERRUNNING = SILENT = false;
    MANUALB = true;
    MODE = TIMEPOINTER = 0;
}

void APPLYMODE(data::DATA_T &sample, int32_t mode)
{
    if (mode == 0 || mode == 2)
        sample.THERMOF = 0;
    if (mode == 1 || mode == 3)
        sample.CURRENT = 0;
}

namespace {

CycleStep readPhase(Link &link)
{
    // Once the apparatus fell silent, a read waits only for a frame that is already there.
    if (!link.isOpen() || (SILENT && !link.hasQueuedInput()))
        return CycleStep::ApparatusSilent;
    switch (readReplyFrame(link, data::CURDATA, MODE)) {
    case FrameOutcome::Taken:
        SILENT = false;
        APPLYMODE(data::CURDATA, MODE);
        return CycleStep::FrameTaken;
    case FrameOutcome::Skipped:
        return CycleStep::FrameNotTaken;
    case FrameOutcome::Silent:
        break;
    }
    return CycleStep::ApparatusSilent;
}

} // namespace

CycleStep READUSB(Link &link, bool analysisOnly)
{
    if (analysisOnly)
        return CycleStep::Idle;
    CycleStep step = CycleStep::Idle;
    switch (TIMEPOINTER) {
    case 0:
        link.SENDUSB(QStringLiteral("GETDATA"));
        step = CycleStep::Requested;
        break;
    case 1:
        step = readPhase(link);
        if (step == CycleStep::FrameNotTaken)
            return step;
        // Given up on: the cycle moves on as after a frame, so requests keep their rhythm.
        if (step == CycleStep::ApparatusSilent)
            SILENT = true;
        break;
    default:
        break;
    }
    if (++TIMEPOINTER > 3)
        TIMEPOINTER = 0;
    return step;
}

StatusTexts statusTexts(const data::DATA_T &sample, const QLocale &locale)
{
    const QString degrees = QStringLiteral(" °C");
    return {QStringLiteral("Current=") + fixedText(sample.CURRENT, 3, locale) + QStringLiteral(" A"),
            QStringLiteral("T0=") + fixedText(sample.T2, 3, locale) + degrees,
            QStringLiteral("T=") + fixedText(sample.T1, 3, locale) + degrees,
            QStringLiteral("Time=") + fixedText(sample.TIME, 2, locale) + QStringLiteral(" s"),
            QStringLiteral("dT=") + fixedText(sample.DT, 3, locale) + degrees,
            QStringLiteral("UT=") + fixedText(sample.THERMOF, 3, locale) + QStringLiteral(" mV")};
}

} // namespace thermex::device
