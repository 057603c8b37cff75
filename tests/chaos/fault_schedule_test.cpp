// Seeded fault schedules through the live program: a few hundred runs of a few hundred requests, each
// request answered whole or by one of the apparatus's faults, the user acting in between; a lost
// apparatus stops the run, or the run waits 3 s or 60 s for it. Any broken invariant fails with its
// seed and the schedule in words.
#include "chaos/fault_schedule.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace thermex;

namespace {

constexpr int kSchedules = 300;
// The schedules in blocks, so that test processes on several cores share them.
constexpr int kBlocks = 6;
constexpr int kSchedulesPerBlock = kSchedules / kBlocks;
static_assert(kSchedules % kBlocks == 0);
// About five bytes make one request, its answer and what the user does: some 300 requests.
constexpr std::size_t kScheduleBytes = 1500;

std::vector<uint8_t> scheduleBytes(unsigned seed, std::size_t size)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t &byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}

class FaultSchedules : public testing::TestWithParam<int>
{
};

TEST_P(FaultSchedules, NoSampleIsLostOrInventedWhateverTheApparatusAndTheUserDo)
{
    const unsigned firstSeed = 1 + GetParam() * kSchedulesPerBlock;
    const unsigned lastSeed = firstSeed + kSchedulesPerBlock - 1;
    // Outside the tests' own output: the reader writes every line it skips.
    testing::internal::CaptureStdout();
    chaos::ScheduleOutcome total;
    for (unsigned seed = firstSeed; seed <= lastSeed; ++seed) {
        const chaos::ScheduleOutcome outcome = chaos::runSchedule(
            scheduleBytes(seed, kScheduleBytes), chaos::kScheduleSettings[seed % chaos::kScheduleSettings.size()]);
        total.frames += outcome.frames;
        total.ticks += outcome.ticks;
        total.samplesStored += outcome.samplesStored;
        total.runs += outcome.runs;
        total.losses += outcome.losses;
        total.gapsCrossed += outcome.gapsCrossed;
        if (outcome.violation) {
            testing::internal::GetCapturedStdout();
            FAIL() << "seed " << seed << ": " << *outcome.violation << "\nschedule:\n" << outcome.schedule;
        }
    }
    testing::internal::GetCapturedStdout();
    std::cout << "schedules " << firstSeed << " to " << lastSeed << ": " << total.frames << " requests, " << total.ticks << " ticks, "
              << total.runs << " runs, " << total.samplesStored << " samples stored, " << total.losses
              << " losses, " << total.gapsCrossed << " runs going on after a loss\n";
    // The schedules must reach what they are for.
    EXPECT_GT(total.runs, kSchedulesPerBlock);
    EXPECT_GT(total.losses, kSchedulesPerBlock);
    EXPECT_GT(total.gapsCrossed, kSchedulesPerBlock / 3);
}

INSTANTIATE_TEST_SUITE_P(SeedBlocks, FaultSchedules, testing::Range(0, kBlocks));

// Past the 9999 samples the log keeps: the journal and the saved file still hold every one.
TEST(LongRun, ARunLongerThanTheLogKeepsEverySampleInItsJournal)
{
    // Each request answered whole at once (fault 0, no delay), nothing done but one Seebeck start at
    // the first; a stop at the end.
    std::vector<uint8_t> bytes = {0, 0, 180, 0};
    bytes.resize(4 * 10100);
    testing::internal::CaptureStdout();
    const chaos::ScheduleOutcome outcome = chaos::runSchedule(bytes);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(outcome.violation) << *outcome.violation << "\nschedule:\n" << outcome.schedule;
    EXPECT_EQ(outcome.runs, 1);
    EXPECT_GT(outcome.samplesStored, 10000);
}

} // namespace
