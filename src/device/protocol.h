#pragma once
// The commands the program sends to the apparatus, with their number formats, and the reading of
// its reply frame from the link.

#include "device/frame.h"
#include "device/link.h"

#include <QLocale>
#include <QString>

namespace thermex::device {

// "CURRENT " and the edit's amperes times 5/4.9 with three decimals in the user's locale: the
// apparatus's own scale.
QString scaledCurrentCommand(double amperes, const QLocale &locale = QLocale::system());
// "CURRENT " and the amperes truncated toward zero, as sent when switching to remote control.
QString integerCurrentCommand(double amperes);

// A number in the window: fixed-point, the locale's decimal separator, no grouping.
QString fixedText(double value, int decimals, const QLocale &locale = QLocale::system());

// Forwards "SETTEMP value" from the command line once the apparatus has greeted, and writes
// "send: " and the command to standard output.
void PARAMOUT(Link &link, const QStringList &parameters);

// The read phase: one reply frame through the link; lines skipped while resynchronising go to
// standard output.
FrameOutcome readReplyFrame(Link &link, data::DATA_T &sample, int32_t &mode);

} // namespace thermex::device
