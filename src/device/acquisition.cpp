#include "device/acquisition.h"

#include "device/protocol.h"

namespace thermex::device {

bool CONNECTED, NOTCONNECTED, RUNNING, MANUALB, PELTIERRUNNING, SILENT, SKIPPED;
int32_t MODE, TIMEPOINTER;

void RESETACQUISITIONSTATE()
{
    CONNECTED = NOTCONNECTED = RUNNING = PELTIERRUNNING = SILENT = SKIPPED = false;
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
    if (!link.isOpen())
        return CycleStep::ApparatusSilent;
    // No frame is on its way after a skipped one (its lines went with the skip), nor from an
    // apparatus that fell silent: such a read takes only a frame that is already there.
    if ((SILENT || SKIPPED) && !link.hasQueuedInput())
        return SILENT ? CycleStep::ApparatusSilent : CycleStep::NothingQueued;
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
        SKIPPED = step == CycleStep::FrameNotTaken;
        if (SKIPPED)
            return step;
        // Otherwise the cycle moves on as after a frame, so requests keep their rhythm.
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
