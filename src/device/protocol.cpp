#include "device/protocol.h"

#include <cmath>
#include <cstdio>

namespace thermex::device {

namespace {

void writeDiagnosticLine(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

QString fixedText(double value, int decimals, const QLocale &locale)
{
    QLocale ungrouped = locale;
    ungrouped.setNumberOptions(ungrouped.numberOptions() | QLocale::OmitGroupSeparator);
    return ungrouped.toString(value, 'f', decimals);
}

QString scaledCurrentCommand(double amperes, const QLocale &locale)
{
    return QStringLiteral("CURRENT ") + fixedText(amperes * 5 / 4.9, 3, locale);
}

QString integerCurrentCommand(double amperes)
{
    return QStringLiteral("CURRENT ") + QString::number(static_cast<qint64>(std::trunc(amperes)));
}

void PARAMOUT(Link &link, const QStringList &parameters)
{
    if (parameters.size() < 2 || parameters[0] != QLatin1String("SETTEMP") ||
        !parseFrameDouble(parameters[1].toStdString()))
        return;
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
