#pragma once
// The commands the program sends to the apparatus, with their number formats, and the program's
// diagnostic lines.

#include "device/frame.h"
#include "device/link.h"

#include <QLocale>
#include <QString>

namespace thermex::device {

// "CURRENT " and the edit's amperes times 5/4.9 with three decimals: the apparatus's own scale. The
// decimal separator is the user's locale's where it is one byte on the wire, "." otherwise.
QString scaledCurrentCommand(double amperes, const QLocale &locale = QLocale());
// "CURRENT " and the amperes truncated toward zero, as sent when switching to remote control.
QString integerCurrentCommand(double amperes);

// A number in the window: fixed-point in ASCII digits with "-" for a minus, the locale's decimal
// separator and nothing else of it (no grouping, no digits or minus signs of its own). The default
// locale is the user's unless a test sets another.
QString fixedText(double value, int decimals, const QLocale &locale = QLocale());

// Forwards "SETTEMP value" from the command line once the apparatus has greeted, and writes
// "send: " and the command to standard output.
void PARAMOUT(Link &link, const QStringList &parameters);

// Lines skipped while resynchronising go to standard output, one each.
void writeSkippedLines(const std::vector<std::string> &lines);

} // namespace thermex::device
