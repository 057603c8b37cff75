// Any bytes from the apparatus: the line framing and the frame reader must neither crash nor read
// without bound, and every number the parser accepts must be the value the C library reads.
#include "device/frame.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace thermex;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkNumber(std::string_view text)
{
    const std::string terminated(text);
    if (const std::optional<double> value = device::parseFrameDouble(text))
        check(*value == std::strtod(terminated.c_str(), nullptr));
    if (const std::optional<int32_t> value = device::parseFrameInteger(text))
        check(*value == std::strtol(terminated.c_str(), nullptr, 10));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(bytes), size);
    checkNumber(input);

    std::size_t at = 0;
    int lines = 0;
    auto getLine = [&](int idlePolls) {
        ++lines;
        std::string line = device::receiveLine(
            [&]() -> std::optional<char> {
                if (at == input.size())
                    return std::nullopt;
                return input[at++];
            },
            [] {}, std::min(idlePolls, 2));
        check(line.size() <= device::kLinePieceLength);
        check(line.find('\r') == std::string::npos && line.find('\n') == std::string::npos);
        checkNumber(line);
        return line;
    };
    // Read frames until the bytes run out, as the acquisition would tick after tick.
    data::DATA_T sample;
    int32_t mode = 0;
    while (at < input.size()) {
        lines = 0;
        const device::FrameOutcome outcome = device::readFrame(getLine, [](const std::string &) {}, sample, mode);
        check(outcome == device::FrameOutcome::Taken ? lines == 9 : lines <= 1 + device::kResyncLineLimit);
    }
    return 0;
}
