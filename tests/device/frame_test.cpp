/*
 * Exercises the reading of an apparatus answer from the bottom up: numbers in a line, lines in a
 * byte stream, and whole frames with their timeouts. A FrameReader is told of a request by expect,
 * then given bytes and the current instant by feed, whose outcome says whether to go on waiting.
 * Once a frame is taken, sample, mode and sampleCut describe it. Time is passed in with each call,
 * so the timeout cases run without sleeping, and an empty feed stands for a tick on which nothing
 * arrived.
 */
#include "device/frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace thermex;
using namespace thermex::device;

namespace {

// Leading blanks and a plus sign are accepted, but a tab or anything after the number refuses the
// whole text. A digit must come before the point, so "7." reads as 7 and ".5" is refused. A number
// too large for a double, such as 1e400, gives no value rather than infinity.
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
    // The C locale belongs to the whole process, so without this the tests that run later would
    // inherit the decimal comma.
    std::setlocale(LC_ALL, "C");
}

// The text must be an integer as written: "3.0" is refused although its value is whole. The limits
// of int32_t are still read, and 2147483648, one past the upper limit, gives no value instead of
// wrapping to a negative mode.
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

TEST(LineFraming, LinesEndAtLineFeedWithoutCarriageReturnsInPiecesOfFifty)
{
    const std::string sixty(60, 'x');
    const std::string fifty(50, 'y');
    // A piece is handed out as soon as it has fifty characters, and the line feed then closes
    // whatever follows. Sixty characters therefore give lines of 50 and 10, and exactly fifty give
    // the full piece and an empty line.
    const struct {
        const char *name;
        std::string bytes;
        std::vector<std::string> lines;
        bool partLeft;
    } cases[] = {
        {"CR LF", "abc\r\n", {"abc"}, false},
        {"CR inside", "a\rb\n", {"ab"}, false},
        {"lone line feed", "\n", {""}, false},
        {"sixty characters", sixty + "\n", {sixty.substr(0, 50), sixty.substr(50)}, false},
        {"exactly fifty", fifty + "\n", {fifty, ""}, false},
        {"two lines and a part", "Data\r\n1.5\r\n22", {"Data", "1.5"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // All at once, and byte by byte: the same lines.
        LineFramer whole, bytewise;
        whole.feed(c.bytes);
        for (char b : c.bytes)
            bytewise.feed(std::string_view(&b, 1));
        for (LineFramer *framer : {&whole, &bytewise}) {
            for (const std::string &expected : c.lines)
                EXPECT_EQ(framer->nextLine(), expected);
            EXPECT_EQ(framer->nextLine(), std::nullopt);
            // With no line left to hand out, the framer can still hold the start of one: "22" in
            // the last case has had no line feed yet.
            EXPECT_EQ(framer->holdsInput(), c.partLeft);
        }
    }
}

using namespace std::chrono_literals;

// The zero of the test clock; the other instants are offsets from it.
const Instant kRequest{};

// Ends every line, the last one included, with CR LF. A test that needs a line cut short appends
// the bare text to the result.
std::string frameText(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}

TEST(ReplyFrame, ValuesAreStoredInRecordOrderHoweverTheBytesArrive)
{
    // The samples are initialised in the order of the value lines, so the fields of DATA_T must
    // keep that order: the third value is T1 and the sixth TIME. An unreadable value stores 0 but
    // keeps its place, so after "1,5" and "0.25 " the 22.5 still lands in T1.
    const struct {
        const char *name;
        std::vector<std::string> lines;
        data::DATA_T sample;
        int32_t mode;
    } cases[] = {
        {"plain", {"Data", "1.5", "0.25", "22.5", "20.1", "2.4", "12.0", "3", "End"}, {1.5, 0.25, 22.5, 20.1, 2.4, 12}, 3},
        {"comma and trailing blank store 0", {"Data", "1,5", "0.25 ", "  22.5", "20.1", "2.4", "12.0", "3", "End"},
         {0, 0, 22.5, 20.1, 2.4, 12}, 3},
        {"exponent", {"Data", "1.5E1", "0", "0", "0", "0", "1", "1", "End"}, {15, 0, 0, 0, 0, 1}, 1},
        {"mode 3.0 is no integer", {"Data", "1", "2", "3", "4", "5", "6", "3.0", "End"}, {1, 2, 3, 4, 5, 6}, 0},
        {"closing line not compared", {"Data", "1", "2", "3", "4", "5", "6", "2", "Fin"}, {1, 2, 3, 4, 5, 6}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = frameText(c.lines);
        FrameReader whole, bytewise;
        whole.expect(kRequest);
        EXPECT_EQ(whole.feed(bytes, kRequest + 250ms).outcome, FrameOutcome::Taken);
        // One byte per call, 1 ms apart: the frame is complete with its last line feed.
        bytewise.expect(kRequest);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const FrameOutcome outcome = bytewise.feed(bytes.substr(i, 1), kRequest + Milliseconds(i)).outcome;
            ASSERT_EQ(outcome, i + 1 < bytes.size() ? FrameOutcome::Pending : FrameOutcome::Taken) << i;
        }
        for (const FrameReader *reader : {&whole, &bytewise}) {
            EXPECT_EQ(reader->sample().THERMOF, c.sample.THERMOF);
            EXPECT_EQ(reader->sample().CURRENT, c.sample.CURRENT);
            EXPECT_EQ(reader->sample().T1, c.sample.T1);
            EXPECT_EQ(reader->sample().T2, c.sample.T2);
            EXPECT_EQ(reader->sample().DT, c.sample.DT);
            EXPECT_EQ(reader->sample().TIME, c.sample.TIME);
            EXPECT_EQ(reader->mode(), c.mode);
        }
    }
}

// The apparatus sends a frame in one go: once a line stops coming, the rest of the frame is missing too.
TEST(ReplyFrame, AFrameCutShortIsTakenWithZerosOnceALineTimedOut)
{
    const struct {
        const char *name;
        std::string answer;
        data::DATA_T sample;
        bool cut; // a value or the mode is missing
    } cases[] = {
        {"after Data", frameText({"Data"}), {}, true},
        {"after three values", frameText({"Data", "1", "2", "3"}), {1, 2, 3, 0, 0, 0}, true},
        {"inside its fourth value", frameText({"Data", "1", "2", "3"}) + "4.5", {1, 2, 3, 0, 0, 0}, true},
        {"after its time", frameText({"Data", "1", "2", "3", "4", "5", "6"}), {1, 2, 3, 4, 5, 6}, true},
        {"without End", frameText({"Data", "1", "2", "3", "4", "5", "6", "3"}), {1, 2, 3, 4, 5, 6}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FrameReader reader;
        reader.expect(kRequest);
        const Instant arrived = kRequest + 100ms;
        EXPECT_EQ(reader.feed(c.answer, arrived).outcome, FrameOutcome::Pending);
        // The wait for the next line counts from the last arrival, not from the request. It is
        // shortened by kTickJitter so that a tick coming slightly early still ends it instead of
        // leaving the read open for another tick.
        const Instant due = arrived + kNextLineIdle - kTickJitter;
        EXPECT_EQ(reader.feed({}, due - 1ms).outcome, FrameOutcome::Pending);
        EXPECT_EQ(reader.feed({}, due).outcome, FrameOutcome::Taken);
        EXPECT_EQ(reader.sample().T1, c.sample.T1);
        EXPECT_EQ(reader.sample().TIME, c.sample.TIME);
        // The closing line carries no data, so a frame lacking only "End" counts as complete,
        // while one that stops after its time lacks the mode and is cut.
        EXPECT_EQ(reader.sampleCut(), c.cut);
    }
}

TEST(ReplyFrame, LinesBeforeDataAreSkippedUpToEndOrTheNextData)
{
    FrameReader reader;
    reader.expect(kRequest);
    // Takes a frame with time 4 and mode 3 first, so that the checks below can tell whether a
    // skipped answer overwrites them.
    ASSERT_EQ(reader.feed(frameText({"Data", "1", "2", "3", "4", "5", "4", "3", "End"}), kRequest).outcome,
              FrameOutcome::Taken);

    reader.expect(kRequest + 1s);
    // Skipping stops after "End", which leaves the "Data" line behind it unread in the reader.
    const FrameRead garbage = reader.feed(frameText({"Error", "a", "b", "c", "End", "Data"}), kRequest + 1s);
    EXPECT_EQ(garbage.outcome, FrameOutcome::Skipped);
    EXPECT_EQ(garbage.skippedLines, (std::vector<std::string>{"a", "b", "c", "End"})) << "not the first";
    EXPECT_EQ(reader.sample().TIME, 4) << "the last frame taken stays";
    EXPECT_EQ(reader.mode(), 3);
    EXPECT_TRUE(reader.holdsCompleteLine()) << "nothing read past End";

    // Lines of garbage, then a whole frame: the garbage is skipped and the frame taken.
    FrameReader garbled;
    garbled.expect(kRequest);
    // Only a line that is exactly "Data" ends the skipping and starts the frame, so "Dat" is
    // skipped like the rest. The first line, "#?%", is again left out of the reported ones.
    const FrameRead taken = garbled.feed(
        frameText({"#?%", "ERR 17", "", "Dat", "Data", "1", "2", "3", "4", "5", "6", "3", "End"}), kRequest);
    EXPECT_EQ(taken.outcome, FrameOutcome::Taken);
    EXPECT_EQ(taken.skippedLines, (std::vector<std::string>{"ERR 17", "", "Dat"}));
    EXPECT_EQ(garbled.sample().TIME, 6);
    EXPECT_FALSE(garbled.sampleCut());

    // A lost first line: the rest of the frame is skipped as well.
    FrameReader lost;
    lost.expect(kRequest);
    const FrameRead read = lost.feed(frameText({"1.5", "0.25", "22.5", "20.1", "2.4", "12.0", "3", "End"}), kRequest);
    EXPECT_EQ(read.outcome, FrameOutcome::Skipped);
    // Eight lines were read, "End" among them; the first, "1.5", is not reported.
    EXPECT_EQ(read.skippedLines.size(), 7u);
    EXPECT_FALSE(lost.holdsCompleteLine());
}

// What came of a damaged answer is gone by the next request: its frame is read whole.
TEST(ReplyFrame, ADamagedAnswerCostsNothingOfTheNextFrame)
{
    std::string babble;
    // The <= adds one line more than the limit, because the first line of the answer is not
    // counted against it.
    for (int i = 0; i <= kResyncLineLimit; ++i)
        babble += "babble\r\n";
    const struct {
        const char *name;
        std::string answer;
        FrameOutcome outcome; // once its missing lines timed out
    } cases[] = {
        {"cut inside a value line", "Data\r\n1.5\r\n0.25\r\n22.", FrameOutcome::Taken},
        {"cut inside its first line", "Da", FrameOutcome::Skipped},
        {"lines without End that stop", "babble\r\nbabble\r\n", FrameOutcome::Skipped},
        {"skipped, then part of a line", "Error\r\nEnd\r\nx", FrameOutcome::Skipped},
        {"first line and a hundred more without End", babble, FrameOutcome::Skipped},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FrameReader reader;
        reader.expect(kRequest);
        FrameRead read = reader.feed(c.answer, kRequest + 10ms);
        // The bytes alone may already have settled the answer. If not, a single late feed must do
        // it, however many lines are missing.
        if (read.outcome == FrameOutcome::Pending)
            read = reader.feed({}, kRequest + 10ms + 8 * kNextLineIdle - 1ms);
        EXPECT_EQ(read.outcome, c.outcome);

        const Instant next = kRequest + 5s;
        // Nothing of the old answer may survive this call. The "x" left by the fourth case would
        // otherwise join the new bytes as "xData", and the good frame would be skipped for want of
        // its first line.
        reader.expect(next);
        EXPECT_EQ(reader.feed(frameText({"Data", "1", "2", "3", "4", "5", "6", "3", "End"}), next + 10ms).outcome,
                  FrameOutcome::Taken);
        EXPECT_EQ(reader.sample().T1, 3);
        EXPECT_EQ(reader.sample().TIME, 6);
    }
}

// Only an apparatus that sends nothing, or nothing but lines that are no frame, for 3 s is lost.
TEST(ReplyFrame, SilenceAndLinesThatAreNoFrameEndTheReadAfterThreeSeconds)
{
    // Nothing for 3 s after the request.
    FrameReader silent;
    silent.expect(kRequest);
    // The limit is inclusive: one millisecond before kSilence the reader still waits, and at
    // kSilence itself it gives up.
    EXPECT_EQ(silent.feed({}, kRequest + kSilence - 1ms).outcome, FrameOutcome::Pending);
    EXPECT_EQ(silent.feed({}, kRequest + kSilence).outcome, FrameOutcome::Silent);

    // An answer that stops before it is a frame is damaged, not silent: it is skipped as soon as a
    // line would have timed out, so that the next request is sent.
    FrameReader stalled;
    stalled.expect(kRequest);
    // The part line "Da" arrives 2 s after the request, and the idle wait starts there. The
    // outcome is Skipped rather than Silent because something did arrive.
    EXPECT_EQ(stalled.feed("Error\r\nDa", kRequest + 2s).outcome, FrameOutcome::Pending);
    EXPECT_EQ(stalled.feed({}, kRequest + 2s + kNextLineIdle - kTickJitter - 1ms).outcome, FrameOutcome::Pending);
    EXPECT_EQ(stalled.feed({}, kRequest + 2s + kNextLineIdle - kTickJitter).outcome, FrameOutcome::Skipped);
    EXPECT_FALSE(stalled.holdsCompleteLine());

    // Lines without "End", one every 100 ms: no frame for 3 s since the request.
    FrameReader babbling;
    babbling.expect(kRequest);
    FrameRead read;
    Instant at = kRequest;
    // A line every 100 ms keeps the idle wait from running out, so it is the deadline since the
    // request that ends this read. The bound of 10 s stops the loop should that outcome not come.
    for (; at < kRequest + 10s && read.outcome == FrameOutcome::Pending; at += 100ms)
        read = babbling.feed("babble\r\n", at);
    EXPECT_EQ(read.outcome, FrameOutcome::Unreadable);
    // The loop moves the clock on once more after the feed that ended it, hence the 100 ms taken
    // off.
    EXPECT_EQ(at - 100ms, kRequest + kSilence);

    // Every answer skipped, one request every 1.25 s: the fourth is past the deadline of the first.
    FrameReader skipping;
    std::vector<FrameOutcome> outcomes;
    // The answers come at 250, 1500, 2750 and 4000 ms. A skipped answer does not renew the
    // deadline, which still counts from the first request, so the first three fall within the 3 s
    // and the fourth does not.
    for (int request = 0; request < 4; ++request) {
        const Instant sent = kRequest + request * 1250ms;
        skipping.expect(sent);
        outcomes.push_back(skipping.feed("Error\r\nEnd\r\n", sent + 250ms).outcome);
    }
    EXPECT_EQ(outcomes, (std::vector<FrameOutcome>{FrameOutcome::Skipped, FrameOutcome::Skipped, FrameOutcome::Skipped,
                                                   FrameOutcome::Unreadable}));
    // A frame taken in between starts the deadline afresh.
    skipping.expect(kRequest + 5s);
    EXPECT_EQ(skipping.feed(frameText({"Data", "1", "2", "3", "4", "5", "6", "3", "End"}), kRequest + 5s).outcome,
              FrameOutcome::Taken);
    skipping.expect(kRequest + 6s);
    // The new deadline counts from the first request after the taken frame: 6 s plus 3 s is 9 s,
    // so an answer at 8 s is merely skipped. Counted from the taken frame at 5 s, the deadline
    // would already be reached.
    EXPECT_EQ(skipping.feed("Error\r\nEnd\r\n", kRequest + 8s).outcome, FrameOutcome::Skipped);
}

} // namespace
