#include "cli/standard_options.h"
#include "tools/fit/fit_command.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <iostream>

namespace {

// Standard error is for messages about the user's files. Qt's own notes on its environment (no
// runtime folder without a desktop session, fonts, plugins) are no business of the user's here.
void keepQtNotesOffStandardError(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << qPrintable(qFormatLogMessage(type, context, message)) << std::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    using namespace thermex;
    if (const auto exitCode = cli::answerStandardOptions("thermex-fit", fitcli::kHelp, argc, argv, std::cout))
        return *exitCode;
    qInstallMessageHandler(keepQtNotesOffStandardError);
    // The charts drawn for images and reports are never shown: no display is needed. Windows' own
    // platform needs none either, and it alone finds the system's fonts there.
#ifndef Q_OS_WIN
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return fitcli::runFitCommand(arguments, std::cout, std::cerr);
}
