#pragma once
// Runs the live program's acquisition against an apparatus that fails as the schedule says, on a
// fake clock, and checks after every step that no sample is lost or invented. The schedule is read
// from bytes as it goes: a fuzzer's input or a seeded generator's. Plain of GoogleTest, so the
// fuzzer can run it too.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace thermex::chaos {

struct ScheduleOutcome {
    std::optional<std::string> violation; // the first invariant broken, in words
    std::string schedule;                 // what happened, in words, ordinary frames left out
    int64_t frames = 0;                   // requests answered (or not) by the apparatus
    int64_t ticks = 0;
    int64_t samplesStored = 0;
    int runs = 0, losses = 0;
    int gapsCrossed = 0; // runs that went on after a loss
};

// The user's setting for the schedule: how long a run waits for a lost apparatus; zero, a loss
// stops the run.
struct ScheduleSettings {
    std::chrono::seconds continueAfter{0};
};
// The settings schedules are run with: a loss stops the run, or the run waits 3 s (often in vain,
// as a replug takes up to 5 s) or 60 s.
inline constexpr std::array<ScheduleSettings, 3> kScheduleSettings{
    {{std::chrono::seconds(0)}, {std::chrono::seconds(3)}, {std::chrono::seconds(60)}}};

// Runs one schedule to its end: when the bytes are used up, a run in progress is stopped and
// the last checks made. Needs a QApplication.
ScheduleOutcome runSchedule(std::span<const uint8_t> bytes, ScheduleSettings settings = {});

} // namespace thermex::chaos
