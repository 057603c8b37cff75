/*
 * Turns the command line into link settings by cutting out the options it knows, one after the
 * other. Each step shortens the same list, and what is left at the end becomes the forwarded
 * parameters.
 */
#include "app/command_line.h"

#include "app/user_folders.h"
#include "lang/language.h"

namespace thermex::app {

namespace {

void rememberContinueAfter(QStringList &parameters)
{
    const qsizetype at = parameters.indexOf(QStringLiteral("--continue-after"));
    if (at < 0 || at + 1 >= parameters.size())
        return;
    bool number = false;
    const int seconds = parameters[at + 1].toInt(&number);
    if (!number || seconds < 0)
        return;
    rememberContinueRunWithin(std::chrono::seconds(seconds));
    parameters.remove(at, 2);
}

} // namespace

device::LinkSettings linkSettingsFromCommandLine(QStringList parameters)
{
    lang::takeLanguageOption(parameters);
    rememberContinueAfter(parameters);
    device::LinkSettings settings;
    // For "--port X 20" the port list becomes X alone and 20 stays; a "--port" with nothing after
    // it is left in place.
    const qsizetype at = parameters.indexOf(QStringLiteral("--port"));
    if (at >= 0 && at + 1 < parameters.size()) {
        settings.portNames = {parameters[at + 1]};
        parameters.remove(at, 2);
    }
    settings.parameters = parameters;
    return settings;
}

} // namespace thermex::app
