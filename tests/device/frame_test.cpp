#include "device/frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <optional>
#include <string>
#include <vector>

using namespace thermex;
using namespace thermex::device;

namespace {

TEST(FrameNumbers, ReadWithPointWhateverTheLocaleAndNothingAfter)
{
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // a decimal comma must change nothing
    const struct {
        const char *text;
        std::optional<double> value;
    } cases[] = {
        {"1.5", 1.5},      {"  1.5", 1.5},   {"-2.25", -2.25}, {"+3", 3},         {"1.5E1", 15},
        {"2e-3", 0.002},   {"7.", 7},        {"0012", 12},     {"1,5", {}},       {"1.5 ", {}},
        {"", {}},          {" ", {}},        {".5", {}},       {"1e", {}},        {"1e+", {}},
        {"inf", {}},       {"nan", {}},      {"0x10", {}},     {"--1", {}},       {"timeout", {}},
        {"\t1", {}},       {"1.5.2", {}},    {"1e400", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseFrameDouble(c.text), c.value);
    }
    std::setlocale(LC_ALL, "C");
}

TEST(FrameNumbers, ModeIsA32BitIntegerWithoutPointOrExponent)
{
    const struct {
        const char *text;
        std::optional<int32_t> value;
    } cases[] = {
        {"3", 3},          {" 2", 2},         {"-1", -1},    {"+5", 5}, {"3.0", {}},
        {"3e0", {}},       {"3 ", {}},        {"", {}},      {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},           {"2147483648", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseFrameInteger(c.text), c.value);
    }
}

// Bytes as they arrive: each entry is a byte, or nothing for a poll that finds none.
struct ByteScript {
    std::deque<std::optional<char>> polls;
    int emptyPolls = 0;

    static ByteScript of(const std::string &bytes)
    {
        ByteScript s;
        for (char c : bytes)
            s.polls.push_back(c);
        return s;
    }
    std::string line(int idlePolls)
    {
        return receiveLine(
            [this]() -> std::optional<char> {
                if (polls.empty())
                    return std::nullopt;
                const std::optional<char> next = polls.front();
                polls.pop_front();
                return next;
            },
            [this] { ++emptyPolls; }, idlePolls);
    }
};

TEST(LineFraming, LinesEndAtLineFeedWithoutCarriageReturnsInPiecesOfFifty)
{
    const std::string sixty(60, 'x');
    const std::string fifty(50, 'y');
    const struct {
        const char *name;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"CR LF", "abc\r\n", {"abc"}},
        {"CR inside", "a\rb\n", {"ab"}},
        {"lone line feed", "\n", {""}},
        {"sixty characters", sixty + "\n", {sixty.substr(0, 50), sixty.substr(50)}},
        {"exactly fifty", fifty + "\n", {fifty, ""}},
        {"two lines", "Data\r\n1.5\r\n", {"Data", "1.5"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ByteScript script = ByteScript::of(c.bytes);
        for (const std::string &expected : c.lines)
            EXPECT_EQ(script.line(500), expected);
        EXPECT_TRUE(script.polls.empty());
        EXPECT_EQ(script.emptyPolls, 0);
    }
}

TEST(LineFraming, TimeoutCountsIdlePollsFromTheCallOrTheLastByte)
{
    ByteScript silent;
    EXPECT_EQ(silent.line(500), "timeout");
    EXPECT_EQ(silent.emptyPolls, 501);

    ByteScript none;
    EXPECT_EQ(none.line(0), "timeout");
    EXPECT_EQ(none.emptyPolls, 1);

    // 30 idle polls before each byte: a line that keeps coming never times out at 50.
    ByteScript slow;
    for (char c : std::string("slow line\n")) {
        slow.polls.insert(slow.polls.end(), 30, std::nullopt);
        slow.polls.push_back(c);
    }
    EXPECT_EQ(slow.line(50), "slow line");

    // What arrived of a line before the silence is dropped with it.
    ByteScript cut = ByteScript::of("Da");
    EXPECT_EQ(cut.line(5), "timeout");
}

// A link whose lines are given in advance; after them, every read times out.
struct LineScript {
    explicit LineScript(std::deque<std::string> given = {}) : lines(std::move(given)) {}

    std::deque<std::string> lines;
    std::vector<int> polls;
    std::vector<std::string> skipped;
    data::DATA_T sample;
    int32_t mode = -7;

    FrameOutcome read()
    {
        return readFrame(
            [this](int idlePolls) {
                polls.push_back(idlePolls);
                if (lines.empty())
                    return std::string(kTimeoutLine);
                std::string next = lines.front();
                lines.pop_front();
                return next;
            },
            [this](const std::string &line) { skipped.push_back(line); }, sample, mode);
    }
};

TEST(ReplyFrame, ValuesAreStoredInRecordOrder)
{
    const struct {
        const char *name;
        std::deque<std::string> lines;
        data::DATA_T sample;
        int32_t mode;
    } cases[] = {
        {"plain", {"Data", "1.5", "0.25", "22.5", "20.1", "2.4", "12.0", "3", "End"}, {1.5, 0.25, 22.5, 20.1, 2.4, 12}, 3},
        {"comma and trailing blank store 0", {"Data", "1,5", "0.25 ", "  22.5", "20.1", "2.4", "12.0", "3", "End"},
         {0, 0, 22.5, 20.1, 2.4, 12}, 3},
        {"exponent", {"Data", "1.5E1", "0", "0", "0", "0", "1", "1", "End"}, {15, 0, 0, 0, 0, 1}, 1},
        {"mode 3.0 is no integer", {"Data", "1", "2", "3", "4", "5", "6", "3.0", "End"}, {1, 2, 3, 4, 5, 6}, 0},
        {"closing line not compared", {"Data", "1", "2", "3", "4", "5", "6", "2", "Fin"}, {1, 2, 3, 4, 5, 6}, 2},
        {"cut short after Data", {"Data"}, {}, 0},
        {"cut short after three values", {"Data", "1", "2", "3"}, {1, 2, 3, 0, 0, 0}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LineScript script{c.lines};
        EXPECT_EQ(script.read(), FrameOutcome::Taken);
        EXPECT_EQ(script.sample.THERMOF, c.sample.THERMOF);
        EXPECT_EQ(script.sample.CURRENT, c.sample.CURRENT);
        EXPECT_EQ(script.sample.T1, c.sample.T1);
        EXPECT_EQ(script.sample.T2, c.sample.T2);
        EXPECT_EQ(script.sample.DT, c.sample.DT);
        EXPECT_EQ(script.sample.TIME, c.sample.TIME);
        EXPECT_EQ(script.mode, c.mode);
        EXPECT_TRUE(script.skipped.empty());
        // 5000 idle polls for the first line, 500 for each of the eight others.
        ASSERT_EQ(script.polls.size(), 9u);
        EXPECT_EQ(script.polls.front(), kFirstLinePolls);
        EXPECT_EQ(script.polls.back(), kNextLinePolls);
    }
}

TEST(ReplyFrame, AFrameNotBeginningWithDataIsSkippedUpToEnd)
{
    LineScript script{{"Error", "a", "b", "c", "End", "Data"}};
    script.sample.TIME = 4;
    EXPECT_EQ(script.read(), FrameOutcome::Skipped);
    EXPECT_EQ(script.skipped, (std::vector<std::string>{"a", "b", "c", "End"}));
    EXPECT_EQ(script.lines.front(), "Data") << "nothing read past End";
    EXPECT_EQ(script.sample.TIME, 4);
    EXPECT_EQ(script.mode, -7);

    // A lost first line: the rest of the frame is skipped as well.
    LineScript lost{{"1.5", "0.25", "22.5", "20.1", "2.4", "12.0", "3", "End"}};
    EXPECT_EQ(lost.read(), FrameOutcome::Skipped);
    EXPECT_EQ(lost.skipped.size(), 7u);
}

TEST(ReplyFrame, ResynchronisingGivesUpOnASilentOrBabblingApparatus)
{
    // Silent: the first time-out, then ten more in a row.
    LineScript silent;
    EXPECT_EQ(silent.read(), FrameOutcome::Silent);
    EXPECT_EQ(silent.polls.size(), 1u + kResyncTimeoutLimit);

    // A line between time-outs starts the count again: first line, eight time-outs, the noise, ten more.
    LineScript patchy;
    patchy.lines.assign(9, "timeout");
    patchy.lines.push_back("noise");
    EXPECT_EQ(patchy.read(), FrameOutcome::Silent);
    EXPECT_EQ(patchy.polls.size(), 1u + 8 + 1 + kResyncTimeoutLimit);

    // Endless lines without "End": bounded too.
    LineScript babbling;
    babbling.lines.assign(1000, "garbage");
    EXPECT_EQ(babbling.read(), FrameOutcome::Silent);
    EXPECT_EQ(babbling.skipped.size(), static_cast<std::size_t>(kResyncLineLimit));
}

} // namespace
