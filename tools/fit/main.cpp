#include "cli/standard_options.h"
#include "tools/fit/fit_command.h"

#include <QApplication>

#include <iostream>

int main(int argc, char *argv[])
{
    using namespace thermex;
    if (const auto exitCode = cli::answerStandardOptions("thermex-fit", fitcli::kHelp, argc, argv, std::cout))
        return *exitCode;
    // The window that loads the files is never shown: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return fitcli::runFitCommand(arguments, std::cout, std::cerr);
}
