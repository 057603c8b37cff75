/*
 * Starts the program: finds the language, answers the options that only print, then builds the
 * application, the link to the apparatus and the windows, and runs the event loop. The order
 * matters: the help text needs its language before the application exists, and the translations
 * are installed before the first window makes its texts. The help pieces are only marked for
 * translation where they stand and are translated when help() joins them. The main window works
 * with the dialogs, the link and the connect form that live on runProgram's stack.
 */
#include "app/program.h"

#include "app/command_line.h"
#include "app/dialogs.h"
#include "app/windows.h"
#include "chart/whole_glyphs.h"
#include "cli/standard_options.h"
#include "lang/language.h"

#include <QApplication>
#include <QScreen>

#include <iostream>

namespace {

// --help in pieces a translator can take whole: the usage, the start-up of each system, the options.
const char *const kAnalysisUsage = QT_TRANSLATE_NOOP(
    "Help",
    "Usage: thermex [OPTION]\n"
    "Evaluates Peltier and Seebeck measurements of the thermoelectric teaching apparatus: loads\n"
    "measurement files, plots them, fits a straight line (the Seebeck coefficient) or a decaying\n"
    "exponential between two markers, saves the chart as a JPEG image or prints it.\n"
    "thermex-live is the same program driving the apparatus.\n");
#ifdef Q_OS_WIN
// The texts for Windows and for the other systems are separate entries for a translator, so a
// change in the start-up that concerns both has to be made twice.
const char *const kAnalysisStart = QT_TRANSLATE_NOOP(
    "Help",
    "At start-up it asks for the folder of measurement files and images. An installed thermex offers\n"
    "Documents\\thermex\\measures, with two example files in its examples\\ folder; run from a folder\n"
    "of its own it offers measures\\ beside itself.\n");
#else
const char *const kAnalysisStart = QT_TRANSLATE_NOOP(
    "Help",
    "At start-up it asks for the folder of measurement files and images. An installed thermex offers\n"
    "~/thermex/measures, with two example files in its examples/ folder; run from its build folder it\n"
    "offers measures/ beside itself.\n");
#endif
// QT_TRANSLATE_NOOP leaves the string as it is and only marks it for lupdate. The English text is
// the key to its translation, so even a changed space needs the translation brought up to date.
const char *const kAnalysisOptions = QT_TRANSLATE_NOOP(
    "Help",
    "  --lang en|de the language of the window, English or German (the desktop's until chosen);\n"
    "               remembered for the next start\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n");

const char *const kLiveUsage = QT_TRANSLATE_NOOP(
    "Help",
    "Usage: thermex-live [--port NAME] [--continue-after SECONDS] [SETTEMP VALUE]\n"
    "Records Peltier and Seebeck runs from the thermoelectric teaching apparatus, plots them as they\n"
    "arrive, saves them as measurement files and evaluates them like thermex.\n");
#ifdef Q_OS_WIN
const char *const kLiveStart = QT_TRANSLATE_NOOP(
    "Help",
    "At start-up it looks for the apparatus on the serial ports COM3 to COM6, then asks for the folder\n"
    "of measurement files and images: an installed program offers Documents\\thermex\\measures. An\n"
    "apparatus that is not there at start-up, or is lost later (cable pulled, no answer for 3 s), is\n"
    "looked for every 2 s and taken under remote control by itself. A run in progress waits for it and\n"
    "goes on in the same log when it is found again.\n");
#else
const char *const kLiveStart = QT_TRANSLATE_NOOP(
    "Help",
    "At start-up it looks for the apparatus on the USB serial ports /dev/ttyACM0 to /dev/ttyACM3 (the\n"
    "user needs to be in the dialout group), then asks for the folder of measurement files and\n"
    "images: an installed program offers ~/thermex/measures. An apparatus that is not there at\n"
    "start-up, or is lost later (cable pulled, no answer for 3 s), is looked for every 2 s and taken\n"
    "under remote control by itself. A run in progress waits for it and goes on in the same log when\n"
    "it is found again.\n");
#endif
// The descriptions start in one column; an option too long for it, as --continue-after SECONDS,
// has its description on the next line.
const char *const kLiveOptions = QT_TRANSLATE_NOOP(
    "Help",
    "  --port NAME      look for the apparatus on NAME only (for example a thermex-sim terminal)\n"
    "  --continue-after SECONDS\n"
    "                   how long a run waits for a lost apparatus before it stops (60 until set;\n"
    "                   0 stops it at once); remembered for the next start\n"
    "  SETTEMP VALUE    send the temperature command \"SETTEMP VALUE\" right after each connection\n"
    "  --lang en|de     the language of the window, English or German (the desktop's until chosen);\n"
    "                   remembered for the next start\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n");

// Each piece ends with a line break, so the one added between two pieces gives a blank line.
std::string help(const thermex::lang::Translations &translations, bool analysis)
{
    // The context "Help" has to match the one in the marks above, or the lookup misses the
    // translation.
    const auto text = [&translations](const char *source) { return translations.translate("Help", source); };
    return (text(analysis ? kAnalysisUsage : kLiveUsage) + QLatin1Char('\n') +
            text(analysis ? kAnalysisStart : kLiveStart) + QLatin1Char('\n') +
            text(analysis ? kAnalysisOptions : kLiveOptions))
        .toStdString();
}

} // namespace

int thermex::app::runProgram(int argc, char *argv[], const char *name, bool evaulb)
{
    using namespace thermex::app;
    namespace lang = thermex::lang;
    // Chosen first: --help speaks it too.
    QStringList arguments;
    // argv[0] is the program's own name, not an option.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const lang::LanguageOption option = lang::takeLanguageOption(arguments);
    // The option was there but gave no language: the start ends with exit code 2 before any window
    // opens.
    if (option.given && !option.language) {
        std::cerr << name << ": --lang takes " << lang::spokenLanguages().join(" or ").toStdString() << "\n";
        return 2;
    }
    // A language on the command line wins over the chosen one.
    lang::Translations translations(option.language.value_or(lang::chosenLanguage()));
    // Answered before QApplication is made, so --help and --version need no display.
    if (const auto exitCode = thermex::cli::answerStandardOptions(name, help(translations, evaulb), argc, argv, std::cout))
        return *exitCode;
    QApplication application(argc, argv);
    translations.installIn(application);
    // Reached only when the start goes on: with --lang de --help the return above comes first.
    if (option.language)
        lang::rememberLanguage(*option.language);
    thermex::chart::drawGlyphsWhole();
    // Lets the desktop match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(name));
    // Only the closing path of the main window ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // Locals are destroyed in reverse order: the main window, declared last, goes before the
    // connect form, the link and the dialogs it was given, and all of them before the application.
    QtDialogs dialogs;
    // QApplication has taken the options meant for Qt, such as -platform, out of this list; mid(1)
    // drops the program's name.
    thermex::device::Link link(linkSettingsFromCommandLine(QApplication::arguments().mid(1)));
    TCONNECTFORM connectForm;
    connectForm.show();
    // The callback makes exec() below return exitCode, which becomes the result of runProgram.
    // QCoreApplication::exit has an effect only while that loop runs.
    TMAIN mainWindow(evaulb, dialogs, [](int exitCode) { QCoreApplication::exit(exitCode); }, &link, std::nullopt,
                     &connectForm);
    // Done before show(), so the window does not change on the screen; availableGeometry() leaves
    // out taskbars and panels.
    mainWindow.fitToScreen(mainWindow.screen()->availableGeometry());
    mainWindow.show();
    return QApplication::exec();
}
