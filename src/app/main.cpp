#include "app/dialogs.h"
#include "app/mode.h"
#include "app/windows.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    using namespace thermex::app;
    QApplication application(argc, argv);
    // Only the closing path of the main window ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    QtDialogs dialogs;
    TCONNECTFORM connectForm;
    CONNECTFORM = &connectForm;
    connectForm.show();
    TMAIN mainWindow(EVAULB, dialogs, [](int exitCode) { QCoreApplication::exit(exitCode); });
    mainWindow.show();
    return QApplication::exec();
}
