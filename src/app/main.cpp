#include "app/command_line.h"
#include "app/dialogs.h"
#include "app/mode.h"
#include "app/windows.h"
#include "chart/whole_glyphs.h"
#include "cli/standard_options.h"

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

} // namespace

int main(int argc, char *argv[])
{
    using namespace thermex::app;
    if (const auto exitCode = thermex::cli::answerStandardOptions(THERMEX_PROGRAM, EVAULB ? kAnalysisHelp : kLiveHelp,
                                                                 argc, argv, std::cout))
        return *exitCode;
    QApplication application(argc, argv);
    thermex::chart::drawGlyphsWhole();
    // Lets the desktop match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(THERMEX_PROGRAM));
    // Only the closing path of the main window ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    QtDialogs dialogs;
    thermex::device::Link link(linkSettingsFromCommandLine(QApplication::arguments().mid(1)));
    TCONNECTFORM connectForm;
    connectForm.show();
    TMAIN mainWindow(EVAULB, dialogs, [](int exitCode) { QCoreApplication::exit(exitCode); }, &link, std::nullopt,
                     &connectForm);
    mainWindow.fitToScreen(mainWindow.screen()->availableGeometry());
    mainWindow.show();
    return QApplication::exec();
}
