// Any bytes from the apparatus, in any pieces and at any pace: the line framing and the frame reader
// must neither crash nor hold a read open past its deadlines, and every number the parser accepts
// must be the value the C library reads.
#include "device/frame.h"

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
    if (input.empty())
        return 0;

    // The first byte chooses how the rest arrives: in chunks of 1 to 16 bytes, 0 to 3.5 s apart,
    // as ticks would hand it to the reader; every read that ends is followed by the next request.
    const std::size_t chunk = 1 + (bytes[0] & 0x0f);
    const device::Milliseconds gap(250 * (bytes[0] >> 4));
    device::Instant now{};
    device::FrameReader reader;
    reader.expect(now);
    auto checked = [&](const device::FrameRead &read) {
        for (const std::string &line : read.skippedLines) {
            check(line.size() <= device::kLinePieceLength);
            check(line.find('\r') == std::string::npos && line.find('\n') == std::string::npos);
            checkNumber(line);
        }
        check(read.skippedLines.size() <= static_cast<std::size_t>(device::kResyncLineLimit));
        if (read.outcome != device::FrameOutcome::Pending)
            reader.expect(now);
        return read.outcome;
    };
    for (std::size_t at = 1; at < input.size(); at += chunk) {
        now += gap;
        // Lines held after a read ended are worked off by the next reads, each ending on at least one.
        if (checked(reader.feed(input.substr(at, chunk), now)) != device::FrameOutcome::Pending) {
            while (checked(reader.feed({}, now)) != device::FrameOutcome::Pending) {
            }
        }
    }
    // Whatever came, the deadlines end the read.
    now += device::kSilence + 8 * device::kNextLineIdle;
    check(checked(reader.feed({}, now)) != device::FrameOutcome::Pending);
    return 0;
}
