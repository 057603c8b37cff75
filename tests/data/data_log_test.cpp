/*
 * Pins down how a log of samples fills and where gaps in its times are reported. A sample goes
 * into CURDATA, APPENDCURDATA stores it in DATA_LIST, and DATANUM then gives the index of the
 * newest one. The gap test builds its logs the same way and hands them to TIMEGAPS.
 */
#include "data/data_log.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace thermex::data;

namespace {

DATA_T sampleAt(double time)
{
    DATA_T s;
    s.TIME = time;
    s.DT = time / 10;
    return s;
}

TEST(DataLog, StartsEmptyAndAppendsFromIndexOne)
{
    DataLog log;
    EXPECT_EQ(log.DATANUM, 0);
    log.CURDATA = sampleAt(1);
    log.APPENDCURDATA();
    EXPECT_EQ(log.DATANUM, 1);
    EXPECT_EQ(log.DATA_LIST[1].TIME, 1);
    EXPECT_EQ(log.DATA_LIST[0].TIME, 0);
}

TEST(DataLog, RunNeverPassesIndex9999AndKeepsTheNewestSampleThere)
{
    DataLog log;
    for (int i = 1; i <= 10000; ++i) {
        log.CURDATA = sampleAt(i);
        log.APPENDCURDATA();
    }
    EXPECT_EQ(log.DATANUM, 9999);
    EXPECT_EQ(log.DATA_LIST[9998].TIME, 9998);
    // The 10000th append overwrites index 9999, so the sample of time 9999 is gone while its
    // neighbour at 9998 stays.
    EXPECT_EQ(log.DATA_LIST[9999].TIME, 10000);
    EXPECT_EQ(log.DATA_LIST[10000].TIME, 0) << "index 10000 is only for files";

    log.CURDATA = sampleAt(10001);
    log.APPENDCURDATA();
    EXPECT_EQ(log.DATANUM, 9999);
    EXPECT_EQ(log.DATA_LIST[9999].TIME, 10001);
}

TEST(DataLog, AGapIsAJumpInTimeOfMoreThanFiveTypicalIntervals)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char *name;
        std::vector<double> times;
        // Indices count from 1 and name the first sample after the jump: in 1, 2, 3, 8.5 the step
        // of 5.5 exceeds five intervals of 1, and 8.5 is sample 4.
        std::vector<int32_t> gaps;
    } cases[] = {
        {"no samples", {}, {}},
        {"one step", {1, 100}, {}},
        {"steady", {1, 2, 3, 4, 5}, {}},
        {"five intervals is no gap", {1, 2, 3, 8, 9, 10}, {}},
        {"one gap", {1, 2, 3, 8.5, 9.5, 10.5}, {4}},
        {"two gaps, irregular steps", {0.5, 1.5, 2.25, 30, 31, 32, 60, 61}, {4, 7}},
        {"a time that is not a number", {1, 2, nan, 3, 4, 5, 20}, {7}},
        {"all at one time", {5, 5, 5, 9}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DataLog log;
        for (double time : c.times) {
            log.CURDATA.TIME = time;
            log.APPENDCURDATA();
        }
        EXPECT_EQ(TIMEGAPS(log), c.gaps);
    }
}

} // namespace
