#include "app/dialogs.h"
#include "app/mode.h"
#include "app/windows.h"
#include "device/link.h"

#include <QApplication>

namespace {

// "--port NAME" searches that port only, for an apparatus (or its simulator) on another name.
// Everything else is left to the forwarded temperature command.
thermex::device::LinkSettings linkSettingsFromCommandLine(QStringList parameters)
{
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

int main(int argc, char *argv[])
{
    using namespace thermex::app;
    QApplication application(argc, argv);
    // Only the closing path of the main window ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    QtDialogs dialogs;
    thermex::device::Link link(linkSettingsFromCommandLine(QApplication::arguments().mid(1)));
    TCONNECTFORM connectForm;
    CONNECTFORM = &connectForm;
    connectForm.show();
    TMAIN mainWindow(EVAULB, dialogs, [](int exitCode) { QCoreApplication::exit(exitCode); }, &link);
    mainWindow.show();
    return QApplication::exec();
}
