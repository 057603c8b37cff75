#pragma once
// The ways an answer to a data request goes wrong on a real serial line, and the bytes each turns a
// frame into, with the time each piece arrives. Shared by thermex-sim --chaos and the fault-schedule
// checks of the acquisition, so that what is tried by hand is what is searched automatically.
// Plain C++: no Qt, no I/O.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace thermex::sim {

enum class AnswerFault {
    Whole,         // at once
    Late,          // whole, after a pause well inside the apparatus's silence deadline
    Pieces,        // cut at random points, the pieces a little apart
    ByteByByte,    // one byte at a time
    GarbageBefore, // lines of garbage, then the frame
    NoFirstLine,   // "Data" lost
    CutAtLineEnd,  // the frame stops after one of its lines and the rest never comes
    CutInsideLine, // the frame stops inside one of its lines
    Babble,        // lines of text without "End"
    Silent,        // no answer for 0.5 to 5 s, then the frame
    HangUp,        // no answer: the cable is pulled
    Count
};

// A fault's description is shown to a person: short, in words.
inline const char *faultName(AnswerFault fault)
{
    static const char *const kNames[] = {"whole",       "late",          "in pieces",       "byte by byte",
                                         "garbage first", "no first line", "cut at a line end", "cut inside a line",
                                         "babble",      "silent",        "hang-up"};
    return kNames[static_cast<int>(fault)];
}

// The frame reaches the program as sent: nothing lost, nothing added.
inline bool keepsFrameWhole(AnswerFault fault)
{
    return fault == AnswerFault::Whole || fault == AnswerFault::Late || fault == AnswerFault::Pieces ||
           fault == AnswerFault::ByteByByte || fault == AnswerFault::Silent;
}

// Mostly whole answers: each fault comes about once in 25 requests, a hang-up once in 85.
// draw256 is a number below 256.
inline AnswerFault pickFault(unsigned draw256)
{
    if (draw256 < 160)
        return AnswerFault::Whole;
    if (draw256 >= 253)
        return AnswerFault::HangUp;
    return static_cast<AnswerFault>(1 + (draw256 - 160) % 9);
}

struct TimedBytes {
    int atMs = 0; // after the request
    std::string bytes;
};

struct ShapedAnswer {
    std::vector<TimedBytes> pieces;
    std::string detail; // the random choices, in words
};

// Draws a number below bound (bound > 0).
using Draw = std::function<unsigned(unsigned bound)>;

// The answer to a request under the fault. A hang-up answers nothing: pulling the cable is the
// caller's business.
inline ShapedAnswer shapeAnswer(AnswerFault fault, const std::string &frame, const Draw &draw)
{
    // Where each line of the frame ends, just after its line feed.
    std::vector<std::size_t> lineEnds;
    for (std::size_t at = frame.find('\n'); at != std::string::npos; at = frame.find('\n', at + 1))
        lineEnds.push_back(at + 1);
    ShapedAnswer answer;
    auto whole = [&](int atMs) { answer.pieces.push_back({atMs, frame}); };
    auto soon = [&] { return static_cast<int>(draw(20)); }; // an answer's usual delay
    // The frame whole after a delay drawn from [fromMs, fromMs + spreadMs).
    auto delayed = [&](int fromMs, unsigned spreadMs) {
        const int ms = fromMs + static_cast<int>(draw(spreadMs));
        whole(ms);
        answer.detail = std::to_string(ms) + " ms";
    };
    switch (fault) {
    case AnswerFault::Whole:
        whole(soon());
        break;
    case AnswerFault::Late:
        delayed(20, 1980);
        break;
    case AnswerFault::Pieces: {
        // Gaps short of the 500 ms a line may pause, so the frame still comes whole.
        const unsigned cuts = 1 + draw(5);
        std::vector<std::size_t> at;
        for (unsigned i = 0; i < cuts; ++i)
            at.push_back(1 + draw(static_cast<unsigned>(frame.size() - 1)));
        std::sort(at.begin(), at.end());
        at.push_back(frame.size());
        std::size_t from = 0;
        int ms = 0;
        for (std::size_t to : at) {
            if (to == from)
                continue;
            answer.pieces.push_back({ms, frame.substr(from, to - from)});
            ms += static_cast<int>(draw(450));
            from = to;
        }
        answer.detail = std::to_string(answer.pieces.size()) + " pieces over " +
                        std::to_string(answer.pieces.back().atMs) + " ms";
        break;
    }
    case AnswerFault::ByteByByte: {
        const int gap = static_cast<int>(draw(21));
        for (std::size_t i = 0; i < frame.size(); ++i)
            answer.pieces.push_back({static_cast<int>(i) * gap, frame.substr(i, 1)});
        answer.detail = std::to_string(gap) + " ms apart";
        break;
    }
    case AnswerFault::GarbageBefore: {
        static const char *const kGarbage[] = {"#?%\r\n", "ERR 17\r\n", "\r\n", "\xff\xfe\r\n", "Dat\r\n"};
        std::string garbage;
        const unsigned lines = 1 + draw(3);
        for (unsigned i = 0; i < lines; ++i)
            garbage += kGarbage[draw(5)];
        answer.pieces.push_back({soon(), garbage + frame});
        answer.detail = std::to_string(lines) + " lines";
        break;
    }
    case AnswerFault::NoFirstLine:
        answer.pieces.push_back({soon(), frame.substr(lineEnds.front())});
        break;
    case AnswerFault::CutAtLineEnd: {
        const unsigned lines = 1 + draw(static_cast<unsigned>(lineEnds.size() - 1));
        answer.pieces.push_back({soon(), frame.substr(0, lineEnds[lines - 1])});
        answer.detail = "after line " + std::to_string(lines);
        break;
    }
    case AnswerFault::CutInsideLine: {
        const unsigned line = draw(static_cast<unsigned>(lineEnds.size()));
        const std::size_t start = line == 0 ? 0 : lineEnds[line - 1];
        const std::size_t length = lineEnds[line] - start;
        // At least one byte of the line and never its line feed.
        const std::size_t kept = length > 2 ? 1 + draw(static_cast<unsigned>(length - 2)) : 1;
        answer.pieces.push_back({soon(), frame.substr(0, start + kept)});
        answer.detail = "in line " + std::to_string(line + 1) + " after " + std::to_string(kept) + " bytes";
        break;
    }
    case AnswerFault::Babble: {
        const unsigned lines = 1 + draw(160);
        std::string text;
        for (unsigned i = 1; i <= lines; ++i)
            text += "babble " + std::to_string(i) + "\r\n";
        answer.pieces.push_back({soon(), text});
        answer.detail = std::to_string(lines) + " lines";
        break;
    }
    case AnswerFault::Silent:
        delayed(500, 4501);
        break;
    case AnswerFault::HangUp:
    case AnswerFault::Count:
        break;
    }
    return answer;
}

} // namespace thermex::sim
