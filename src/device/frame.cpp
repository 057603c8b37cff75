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

void LineFramer::feed(std::string_view bytes)
{
    for (char byte : bytes) {
        if (byte == '\n') {
            mLines.push_back(std::move(mPartial));
            mPartial.clear();
        } else if (byte != '\r') {
            mPartial += byte;
            if (mPartial.size() == kLinePieceLength) {
                mLines.push_back(std::move(mPartial));
                mPartial.clear();
            }
        }
    }
}

std::optional<std::string> LineFramer::nextLine()
{
    if (mLines.empty())
        return std::nullopt;
    std::string line = std::move(mLines.front());
    mLines.pop_front();
    return line;
}

void LineFramer::clear()
{
    mPartial.clear();
    mLines.clear();
}

void FrameReader::expect(Instant now)
{
    mLines.dropPartialLine();
    mStage = Stage::FirstLine;
    mLastActivity = now;
    mLinesTaken = 0;
    mAnswerBegun = false;
    if (!mAwaitedSince)
        mAwaitedSince = now;
}

void FrameReader::clear()
{
    mLines.clear();
    mStage = Stage::Idle;
    mAnswerBegun = false;
    mLinesTaken = 0;
    mAwaitedSince.reset();
}

FrameRead FrameReader::feed(std::string_view bytes, Instant now)
{
    FrameRead read;
    if (!bytes.empty()) {
        mLines.feed(bytes);
        mLastActivity = now;
        mAnswerBegun = mStage != Stage::Idle;
    }
    if (mStage == Stage::Idle)
        return read;
    while (std::optional<std::string> line = mLines.nextLine()) {
        if (const std::optional<FrameOutcome> done = take(line, read))
            return finish(*done, read, now, !bytes.empty());
    }
    // Time-outs, once the lines that arrived are used up.
    if (mStage == Stage::Values) {
        if (lineIdle(now)) {
            // The apparatus sends its frame in one go: a line that stopped coming ends the frame, and
            // the rest is missing as well. Waiting for each line in turn held the next request back.
            mLines.dropPartialLine();
            std::optional<FrameOutcome> done;
            while (!done)
                done = take(std::nullopt, read);
            return finish(*done, read, now, !bytes.empty());
        }
    } else if (mAnswerBegun && lineIdle(now)) {
        // An answer that stopped before it made a frame was damaged; the apparatus waits for the next
        // request, which would never come.
        mLines.dropPartialLine();
        mStage = Stage::FirstLine;
        return finish(FrameOutcome::Skipped, read, now, false);
    } else if (now - mLastActivity >= kSilence) {
        return finish(FrameOutcome::Silent, read, now, false);
    }
    return finish(FrameOutcome::Pending, read, now, !bytes.empty());
}

FrameRead &FrameReader::finish(FrameOutcome outcome, FrameRead &read, Instant now, bool bytesCame)
{
    if (outcome != FrameOutcome::Pending)
        mAnswerBegun = false;
    if (outcome == FrameOutcome::Taken) {
        mAwaitedSince.reset();
    } else if (outcome == FrameOutcome::Silent) {
        mStage = Stage::Idle;
    } else if (bytesCame && (outcome == FrameOutcome::Skipped || mStage == Stage::Resync) && mAwaitedSince &&
               now - *mAwaitedSince >= kSilence) {
        // Lines keep coming, frames do not. (A frame cut short is taken once its lines time out; an
        // apparatus that stops sending falls silent.)
        mStage = Stage::Idle;
        outcome = FrameOutcome::Unreadable;
    }
    read.outcome = outcome;
    return read;
}

std::optional<FrameOutcome> FrameReader::take(const std::optional<std::string> &line, FrameRead &read)
{
    static constexpr double data::DATA_T::*kFields[] = {&data::DATA_T::THERMOF, &data::DATA_T::CURRENT,
                                                        &data::DATA_T::T1,      &data::DATA_T::T2,
                                                        &data::DATA_T::DT,      &data::DATA_T::TIME};
    constexpr int kValueLines = 6;
    switch (mStage) {
    case Stage::Idle:
        break;
    case Stage::Values:
        if (!line && mLinesTaken <= kValueLines)
            mIncomingCut = true;
        if (mLinesTaken < kValueLines) {
            mIncoming.*kFields[mLinesTaken] = line ? parseFrameDouble(*line).value_or(0) : 0;
        } else if (mLinesTaken == kValueLines) {
            mIncomingMode = line ? parseFrameInteger(*line).value_or(0) : 0;
        } else {
            // The closing "End", not compared.
            mSample = mIncoming;
            mMode = mIncomingMode;
            mSampleCut = mIncomingCut;
            mStage = Stage::Idle;
            return FrameOutcome::Taken;
        }
        ++mLinesTaken;
        break;
    case Stage::FirstLine:
    case Stage::Resync:
        // "Data" begins a frame, after lines of garbage too: that frame is whole.
        if (*line == "Data") {
            mLinesTaken = 0;
            mIncomingCut = false;
            mStage = Stage::Values;
            break;
        }
        if (mStage == Stage::FirstLine) {
            mLinesTaken = 0;
            mStage = Stage::Resync;
            break;
        }
        read.skippedLines.push_back(*line);
        if (*line == "End") {
            // The next frame may still come in the same read.
            mStage = Stage::FirstLine;
            return FrameOutcome::Skipped;
        }
        if (++mLinesTaken >= kResyncLineLimit) {
            mStage = Stage::FirstLine;
            return FrameOutcome::Skipped;
        }
        break;
    }
    return std::nullopt;
}

} // namespace thermex::device
