#pragma once
// --help and --version, answered alike by every thermex executable, before anything else starts
// (so no display is needed to ask).

#include <optional>
#include <ostream>
#include <string_view>

namespace thermex::cli {

// The version of the thermex programs.
std::string_view version();

// Writes help for --help or "NAME VERSION" for --version (whichever comes first) to out and
// returns the exit code; returns nothing when neither was asked for.
std::optional<int> answerStandardOptions(std::string_view name, std::string_view help, int argc,
                                         const char *const argv[], std::ostream &out);

} // namespace thermex::cli
