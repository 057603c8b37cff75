#include "app/program_state.h"


namespace thermex::app {

QString INSTDIRFROMWINDOWSPATH(const QString &executablePath)
{
    // The program's own name: thermex-live.exe finds its folder as thermex.exe does.
    const QString name = executablePath.mid(executablePath.lastIndexOf(QLatin1Char('\\')) + 1);
    const qsizetype at = executablePath.indexOf(name);
    return at <= 0 ? QString() : executablePath.left(at);
}

} // namespace thermex::app
