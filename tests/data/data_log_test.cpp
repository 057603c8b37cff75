#include "data/data_log.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(log.DATA_LIST[9999].TIME, 10000);
    EXPECT_EQ(log.DATA_LIST[10000].TIME, 0) << "index 10000 is only for files";

    log.CURDATA = sampleAt(10001);
    log.APPENDCURDATA();
    EXPECT_EQ(log.DATANUM, 9999);
    EXPECT_EQ(log.DATA_LIST[9999].TIME, 10001);
}

} // namespace
