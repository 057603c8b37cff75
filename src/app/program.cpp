#include "app/program.h"

#include "app/dialogs.h"
#include "app/user_folders.h"
#include "app/windows.h"
#include "cli/standard_options.h"
#include "device/link.h"

#include <QApplication>
#include <QScreen>

#include <iostream>

namespace {

const char kAnalysisHelp[] =
    "Usage: thermex [OPTION]\n"
    "Evaluates Peltier and Seebeck measurements of the thermoelectric teaching apparatus: loads\n"
    "measurement files, plots them, fits a straight line (the Seebeck coefficient) or a decaying\n"
    "exponential between two markers, saves the chart as a JPEG image or prints it.\n"
    "thermex-live is the same program driving the apparatus.\n"
    "\n"
#ifdef Q_OS_WIN
    "At start-up it asks for the folder of measurement files and images. An installed thermex offers\n"
    "Documents\\thermex\\measures, which starts with two example files; run from a folder of its own\n"
    "it offers measures\\ beside itself.\n"
#else
    "At start-up it asks for the folder of measurement files and images. An installed thermex offers\n"
    "~/thermex/measures, which starts with two example files; run from its build folder it offers\n"
    "measures/ beside itself.\n"
#endif
    "\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n";

const char kLiveHelp[] =
    "Usage: thermex-live [--port NAME] [--continue-after SECONDS] [SETTEMP VALUE]\n"
    "Records Peltier and Seebeck runs from the thermoelectric teaching apparatus, plots them as they\n"
    "arrive, saves them as measurement files and evaluates them like thermex.\n"
    "\n"
#ifdef Q_OS_WIN
    "At start-up it looks for the apparatus on the serial ports COM3 to COM6, then asks for the folder\n"
    "of measurement files and images: an installed program offers Documents\\thermex\\measures. An\n"
    "apparatus that is not there at start-up, or is lost later (cable pulled, no answer for 3 s), is\n"
    "looked for every 2 s and taken under remote control by itself. A run in progress waits for it and\n"
    "goes on in the same log when it is found again.\n"
#else
    "At start-up it looks for the apparatus on the USB serial ports /dev/ttyACM0 to /dev/ttyACM3 (the\n"
    "user needs to be in the dialout group), then asks for the folder of measurement files and\n"
    "images: an installed program offers ~/thermex/measures. An apparatus that is not there at\n"
    "start-up, or is lost later (cable pulled, no answer for 3 s), is looked for every 2 s and taken\n"
    "under remote control by itself. A run in progress waits for it and goes on in the same log when\n"
    "it is found again.\n"
#endif
    "\n"
    "  --port NAME      look for the apparatus on NAME only (for example a thermex-sim terminal)\n"
    "  --continue-after SECONDS\n"
    "                   how long a run waits for a lost apparatus before it stops (60 until set;\n"
    "                   0 stops it at once); remembered for the next start\n"
    "  SETTEMP VALUE    send the temperature command \"SETTEMP VALUE\" right after each connection\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n";

// "--continue-after SECONDS" sets how long a run waits for a lost apparatus, from now on. A value
// that is no whole number of seconds is left in the parameters, as the forwarded command's.
void rememberContinueAfter(QStringList &parameters)
{
    const qsizetype at = parameters.indexOf(QStringLiteral("--continue-after"));
    if (at < 0 || at + 1 >= parameters.size())
        return;
    bool number = false;
    const int seconds = parameters[at + 1].toInt(&number);
    if (!number || seconds < 0)
        return;
    thermex::app::rememberContinueRunWithin(std::chrono::seconds(seconds));
    parameters.remove(at, 2);
}

// "--port NAME" searches that port only, for an apparatus (or its simulator) on another name.
// Everything else is left to the forwarded temperature command.
thermex::device::LinkSettings linkSettingsFromCommandLine(QStringList parameters)
{
    rememberContinueAfter(parameters);
    thermex::device::LinkSettings settings;
    const qsizetype at = parameters.indexOf(QStringLiteral("--port"));
    if (at >= 0 && at + 1 < parameters.size()) {
        settings.portNames = {parameters[at + 1]};
        parameters.remove(at, 2);
    }
    settings.parameters = parameters;
    return settings;
}

} // namespace

int thermex::app::runProgram(int argc, char *argv[], const char *name, bool evaulb)
{
    if (const auto exitCode = thermex::cli::answerStandardOptions(name, evaulb ? kAnalysisHelp : kLiveHelp, argc, argv,
                                                                 std::cout))
        return *exitCode;
    QApplication application(argc, argv);
    // Lets the desktop match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(name));
    // Only the closing path of the main window ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    QtDialogs dialogs;
    thermex::device::Link link(linkSettingsFromCommandLine(QApplication::arguments().mid(1)));
    TCONNECTFORM connectForm;
    connectForm.show();
    TMAIN mainWindow(evaulb, dialogs, [](int exitCode) { QCoreApplication::exit(exitCode); }, &link, std::nullopt,
                     &connectForm);
    mainWindow.fitToScreen(mainWindow.screen()->availableGeometry());
    mainWindow.show();
    return QApplication::exec();
}
