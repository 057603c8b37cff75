/*
 * Formats numbers as command text for the apparatus and for the window, and echoes diagnostics to
 * standard output. Both fractional formats share one helper that swaps the point after formatting,
 * so a locale changes only the separator.
 */
#include "device/protocol.h"

#include <cmath>
#include <cstdio>

namespace thermex::device {

namespace {

void writeDiagnosticLine(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    // Piped output is usually block-buffered; without the flush a reader would see lines late.
    std::fflush(stdout);
}

QString withSeparator(double value, int decimals, const QString &separator)
{
    // The C locale writes ASCII digits, "-" and no group separators.
    QString text = QLocale::c().toString(value, 'f', decimals);
    text.replace(QLatin1Char('.'), separator);
    return text;
}

} // namespace

QString fixedText(double value, int decimals, const QLocale &locale)
{
    return withSeparator(value, decimals, locale.decimalPoint());
}

QString scaledCurrentCommand(double amperes, const QLocale &locale)
{
    // One character is one byte on the wire: the Arabic separator would reach the apparatus as two.
    const QString separator = locale.decimalPoint();
    const bool oneByte = separator.size() == 1 && separator.front().unicode() < 0x80;
    // 4.9 A gives "CURRENT 5.000", or "CURRENT 5,000" in a locale with a decimal comma.
    return QStringLiteral("CURRENT ") + withSeparator(amperes * 5 / 4.9, 3, oneByte ? separator : QStringLiteral("."));
}

QString integerCurrentCommand(double amperes)
{
    // 2.9 gives 2 and -2.9 gives -2.
    return QStringLiteral("CURRENT ") + QString::number(static_cast<qint64>(std::trunc(amperes)));
}

void PARAMOUT(Link &link, const QStringList &parameters)
{
    if (parameters.size() < 2 || parameters[0] != QLatin1String("SETTEMP") ||
        !parseFrameDouble(parameters[1].toStdString()))
        return;
    // The value was only checked: it goes out as typed, not reformatted, and further parameters
    // are ignored.
    const QString command = parameters[0] + QLatin1Char(' ') + parameters[1];
    writeDiagnosticLine("send: " + command.toUtf8());
    link.SENDUSB(command);
}

void writeSkippedLines(const std::vector<std::string> &lines)
{
    for (const std::string &line : lines)
        writeDiagnosticLine(QByteArray::fromStdString(line));
}

} // namespace thermex::device
