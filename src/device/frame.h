#pragma once
// The apparatus's side of the wire as plain C++: its number format, the line framing of the link and
// the nine-line reply frame. No Qt and no I/O, so the reader can be tested and fuzzed without a port.

#include "data/data_log.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace thermex::device {

using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;
using Milliseconds = std::chrono::milliseconds;

// A received line is cut into pieces of this many characters.
inline constexpr std::size_t kLinePieceLength = 50;

// Numbers from the apparatus and the command line: optional leading blanks, an optional sign,
// digits with an optional point and fraction, an optional exponent, nothing after. Always ".",
// whatever the process locale.
std::optional<double> parseFrameDouble(std::string_view text);
// The same without point or exponent, within 32 bits.
std::optional<int32_t> parseFrameInteger(std::string_view text);

// Cuts the bytes that arrive into lines: a line feed ends a line and is not part of it, carriage
// returns are dropped, and a line reaching kLinePieceLength characters is complete at once, the
// rest coming as the next line.
class LineFramer {
public:
    void feed(std::string_view bytes);
    std::optional<std::string> nextLine();
    // Part of a line has arrived, or a complete line waits to be taken.
    bool holdsInput() const { return !mPartial.empty() || !mLines.empty(); }
    bool holdsCompleteLine() const { return !mLines.empty(); }
    // A line that stopped coming is not continued by whatever arrives next.
    void dropPartialLine() { mPartial.clear(); }
    void clear();

private:
    std::string mPartial;
    std::deque<std::string> mLines;
};

// A value line that did not come within this idle time counts as missing and stores 0.
inline constexpr Milliseconds kNextLineIdle{500};
// The reads come at ticks a few milliseconds early or late: an idle time this close to
// kNextLineIdle has reached it, so that a line missing for two ticks' time is missing at the second.
inline constexpr Milliseconds kTickJitter{20};
// An apparatus that sends nothing for this long while its answer is awaited has fallen silent; one
// that sends bytes but no frame for this long since its answer was first awaited is lost as well.
inline constexpr Milliseconds kSilence{3000};
// Resynchronising gives up after this many lines without an "End" (a port that keeps sending
// something else): that frame is not taken.
inline constexpr int kResyncLineLimit = 100;

enum class FrameOutcome {
    Pending,    // the frame is not complete yet: feed the reader again later
    Taken,      // sample() and mode() hold the frame; missing or unreadable values are 0
    Skipped,    // the first line was not "Data": lines up to the next "End", or kResyncLineLimit
                // lines, were skipped; or the answer stopped for kNextLineIdle before it made a frame
    Silent,     // nothing came for kSilence after the request
    Unreadable, // bytes keep coming, but no frame was taken for kSilence since an answer was first
                // awaited
};

struct FrameRead {
    FrameOutcome outcome = FrameOutcome::Pending;
    std::vector<std::string> skippedLines; // passed over while resynchronising
};

// Reads the reply frame "Data", thermovoltage, current, T, T0, dT, time, mode, "End" from the
// bytes as they arrive, without waiting: each call gets what arrived since the last one and the
// current time, and the reader keeps its place between calls. Idle time-outs are deadlines on
// that time.
class FrameReader {
public:
    // A request was sent: its answer is awaited from now. Part of a line held from before cannot
    // begin the answer and is dropped.
    void expect(Instant now);
    FrameRead feed(std::string_view bytes, Instant now);
    // A whole line is held that the reader has not looked at yet.
    bool holdsCompleteLine() const { return mLines.holdsCompleteLine(); }
    const data::DATA_T &sample() const { return mSample; }
    int32_t mode() const { return mMode; }
    // A value or the mode of the frame taken never came: the zeros in its place were not measured.
    bool sampleCut() const { return mSampleCut; }
    void clear();

private:
    enum class Stage { Idle, FirstLine, Values, Resync };
    // One line of the frame, or nothing for a value line that timed out.
    std::optional<FrameOutcome> take(const std::optional<std::string> &line, FrameRead &read);
    // Nothing came for kNextLineIdle, as far as the ticks tell.
    bool lineIdle(Instant now) const { return now - mLastActivity >= kNextLineIdle - kTickJitter; }
    // The outcome of one feed, with the deadline on frames that never come whole.
    FrameRead &finish(FrameOutcome outcome, FrameRead &read, Instant now, bool bytesCame);

    LineFramer mLines;
    Stage mStage = Stage::Idle;
    Instant mLastActivity{};
    std::optional<Instant> mAwaitedSince; // the oldest request not answered by a frame taken
    int mLinesTaken = 0; // of the values, or of the lines skipped
    bool mAnswerBegun = false; // bytes came since the request, or since the last frame skipped
    data::DATA_T mIncoming{}, mSample{};
    int32_t mIncomingMode = 0, mMode = 0;
    bool mIncomingCut = false, mSampleCut = false;
};

} // namespace thermex::device
