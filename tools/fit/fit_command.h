#pragma once
// thermex-fit: the window's evaluation of measurement files from the command line. Each file is
// loaded by the main window's own ReLoad path (offscreen, never shown), so the reading, the ranges,
// the interval walk and the fit are the window's code, not a copy.

#include <ostream>
#include <string>
#include <vector>

namespace thermex::fitcli {

// Exit codes.
inline constexpr int EXIT_ALLVALID = 0;
inline constexpr int EXIT_FITFAILED = 1; // a fit was refused or failed
inline constexpr int EXIT_BADINPUT = 2;  // bad usage, an unreadable file or the wrong kind of file

// The text of --help: the usage printed on bad usage, then what each option does.
extern const std::string kHelp;

// Runs one command line (without the program name); needs a QApplication.
int runFitCommand(const std::vector<std::string> &arguments, std::ostream &out, std::ostream &err);

} // namespace thermex::fitcli
