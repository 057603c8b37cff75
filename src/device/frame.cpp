#include "device/frame.h"

#include <cctype>
#include <charconv>

namespace thermex::device {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::size_t skipDigits(std::string_view text, std::size_t at)
{
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

// The number without its leading blanks and its "+" sign, which from_chars does not take,
// or nothing when the text does not follow the grammar.
std::optional<std::string_view> numberBody(std::string_view text, bool allowFraction, bool &negative)
{
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    const std::size_t digitsStart = at;
    at = skipDigits(text, at);
    if (at == digitsStart)
        return std::nullopt;
    if (allowFraction) {
        if (at < text.size() && text[at] == '.')
            at = skipDigits(text, at + 1);
        if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
            std::size_t exponent = at + 1;
            if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
                ++exponent;
            const std::size_t exponentDigits = exponent;
            at = skipDigits(text, exponent);
            if (at == exponentDigits)
                return std::nullopt;
        }
    }
    if (at != text.size())
        return std::nullopt;
    return text.substr(digitsStart);
}

} // namespace

std::optional<double> parseFrameDouble(std::string_view text)
{
    bool negative = false;
    const std::optional<std::string_view> body = numberBody(text, true, negative);
    if (!body)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(body->data(), body->data() + body->size(), value);
    if (error != std::errc() || end != body->data() + body->size())
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<int32_t> parseFrameInteger(std::string_view text)
{
    bool negative = false;
    const std::optional<std::string_view> body = numberBody(text, false, negative);
    if (!body)
        return std::nullopt;
    // Parsed with its sign so that the lowest 32-bit value is still in range.
    int64_t magnitude = 0;
    const auto [end, error] = std::from_chars(body->data(), body->data() + body->size(), magnitude);
    if (error != std::errc() || end != body->data() + body->size())
        return std::nullopt;
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

std::string receiveLine(const std::function<std::optional<char>()> &readByte,
                        const std::function<void()> &pauseAfterEmptyPoll, int idlePolls)
{
    std::string line;
    int emptyPolls = 0;
    while (line.size() < kLinePieceLength) {
        const std::optional<char> byte = readByte();
        if (!byte) {
            pauseAfterEmptyPoll();
            ++emptyPolls;
        } else if (*byte == '\n') {
            break;
        } else {
            emptyPolls = 0;
            if (*byte != '\r')
                line += *byte;
        }
        if (emptyPolls > idlePolls)
            return std::string(kTimeoutLine);
    }
    return line;
}

FrameOutcome readFrame(const std::function<std::string(int idlePolls)> &getLine,
                       const std::function<void(const std::string &)> &skippedLine, data::DATA_T &sample,
                       int32_t &mode)
{
    if (getLine(kFirstLinePolls) != "Data") {
        int timeoutsInARow = 0;
        for (int lines = 0; lines < kResyncLineLimit; ++lines) {
            const std::string line = getLine(kNextLinePolls);
            skippedLine(line);
            if (line == "End")
                return FrameOutcome::Skipped;
            timeoutsInARow = line == kTimeoutLine ? timeoutsInARow + 1 : 0;
            if (timeoutsInARow >= kResyncTimeoutLimit)
                break;
        }
        return FrameOutcome::Silent;
    }
    for (double data::DATA_T::*field : {&data::DATA_T::THERMOF, &data::DATA_T::CURRENT, &data::DATA_T::T1,
                                        &data::DATA_T::T2, &data::DATA_T::DT, &data::DATA_T::TIME})
        sample.*field = parseFrameDouble(getLine(kNextLinePolls)).value_or(0);
    mode = parseFrameInteger(getLine(kNextLinePolls)).value_or(0);
    getLine(kNextLinePolls); // the closing "End", not compared
    return FrameOutcome::Taken;
}

} // namespace thermex::device
