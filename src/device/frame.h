#pragma once
// The apparatus's side of the wire as plain C++: its number format, the line framing of the link and
// the nine-line reply frame. No Qt, so the reader can be tested and fuzzed without a port.

#include "data/data_log.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace thermex::device {

// What the link returns for a line that did not come in time.
inline constexpr std::string_view kTimeoutLine = "timeout";
// A received line is cut into pieces of this many characters.
inline constexpr std::size_t kLinePieceLength = 50;

// Numbers from the apparatus and the command line: optional leading blanks, an optional sign,
// digits with an optional point and fraction, an optional exponent, nothing after. Always ".",
// whatever the process locale.
std::optional<double> parseFrameDouble(std::string_view text);
// The same without point or exponent, within 32 bits.
std::optional<int32_t> parseFrameInteger(std::string_view text);

// One received line from a byte source polled without waiting. readByte answers a byte, or
// nothing when none is queued; each empty poll is followed by pauseAfterEmptyPoll. Gives
// kTimeoutLine once more than idlePolls consecutive polls found nothing. The line feed ends
// the line and is not part of it, carriage returns are dropped, and a line reaching
// kLinePieceLength characters is returned at once, the rest coming with the next call.
std::string receiveLine(const std::function<std::optional<char>()> &readByte,
                        const std::function<void()> &pauseAfterEmptyPoll, int idlePolls);

// Idle polls granted to the first line of a frame and to each further line.
inline constexpr int kFirstLinePolls = 5000;
inline constexpr int kNextLinePolls = 500;
// Resynchronising gives up after this many consecutive time-outs (an apparatus that fell
// silent), or after this many lines without an "End" (a port that keeps sending something else).
inline constexpr int kResyncTimeoutLimit = 10;
inline constexpr int kResyncLineLimit = 100;

enum class FrameOutcome {
    Taken,   // sample and mode hold the frame; missing or unreadable values are 0
    Skipped, // the first line was not "Data": lines up to the next "End" were skipped
    Silent,  // no "End" came within the resync bound: the apparatus stopped answering
};

// Reads one reply frame: "Data", thermovoltage, current, T, T0, dT, time, mode, "End".
// getLine(idlePolls) is the link's line receive; skippedLine gets every line passed over while
// resynchronising. sample and mode change only when the frame is taken.
FrameOutcome readFrame(const std::function<std::string(int idlePolls)> &getLine,
                       const std::function<void(const std::string &)> &skippedLine, data::DATA_T &sample,
                       int32_t &mode);

} // namespace thermex::device
