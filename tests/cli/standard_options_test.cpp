/*
 * Checks that answerStandardOptions recognises the help and version options, writes the answer to
 * the given stream and returns an exit code, or returns no value so that the program carries on.
 */
#include "cli/standard_options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

using thermex::cli::answerStandardOptions;

TEST(StandardOptionsTest, HelpAndVersionAnswerOnTheirOwnOutputAndEverythingElseGoesOn)
{
    EXPECT_EQ(thermex::cli::version(), THERMEX_VERSION);
    const std::string version = std::string("thermex-x ") + THERMEX_VERSION + "\n";
    struct Case {
        std::vector<const char *> arguments;
        std::optional<int> exitCode;
        std::string out;
    };
    // Options must match exactly, so --helpful and --version=2 pass through. They are found behind
    // other arguments too, and the first one wins: --version before --help prints just the
    // version.
    const Case cases[] = {
        {{}, std::nullopt, ""},
        {{"SETTEMP", "25"}, std::nullopt, ""},
        {{"--helpful", "-h", "--version=2"}, std::nullopt, ""},
        {{"--help"}, 0, "Usage: thermex-x\n"},
        {{"--version"}, 0, version},
        {{"--port", "/dev/ttyACM0", "--version", "--help"}, 0, version},
    };
    for (const Case &c : cases) {
        std::vector<const char *> argv{"/usr/bin/thermex-x"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(argv.size() > 1 ? argv[1] : "(no arguments)");
        std::ostringstream out;
        EXPECT_EQ(answerStandardOptions("thermex-x", "Usage: thermex-x\n", int(argv.size()), argv.data(), out),
                  c.exitCode);
        EXPECT_EQ(out.str(), c.out);
    }
}

TEST(StandardOptionsTest, AnAnswerThatCannotBeWrittenFails)
{
    const char *argv[] = {"thermex-x", "--help"};
    std::ostringstream out;
    // Puts the stream into a failed state beforehand, so the help text cannot be written and the
    // exit code becomes 1.
    out.setstate(std::ios::badbit);
    EXPECT_EQ(answerStandardOptions("thermex-x", "Usage: thermex-x\n", 2, argv, out), 1);
}

} // namespace
