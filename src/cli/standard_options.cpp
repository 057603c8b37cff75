/*
 * Compares the arguments in order with the two options and answers the first exact match.
 */
#include "cli/standard_options.h"

namespace thermex::cli {

std::string_view version()
{
    return THERMEX_VERSION;
}

std::optional<int> answerStandardOptions(std::string_view name, std::string_view help, int argc,
                                         const char *const argv[], std::ostream &out)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help")
            out << help;
        else if (argument == "--version")
            out << name << ' ' << version() << '\n';
        else
            continue;
        // Flushing first lets a failed write, such as to a full disk, show in the stream state and
        // give 1.
        out.flush();
        return out ? 0 : 1;
    }
    return std::nullopt;
}

} // namespace thermex::cli
