#include "fit/marker_readout.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace thermex;
using fit::MarkerAxis;

namespace {

// Times 10..50 s; a temperature difference that rises, falls back and rises again.
struct SmallLog {
    data::DATA_T log[6];
    data::Ranges ranges;
    SmallLog()
    {
        const double dT[] = {1, 3, 6, 4, 8};
        const double U[] = {0.5, 1.5, 3, 2, 4};
        for (int i = 1; i <= 5; ++i) {
            log[i].TIME = 10 * i;
            log[i].DT = dT[i - 1];
            log[i].THERMOF = U[i - 1];
        }
        // Time 0..100 s and temperature difference 0..10 °C across the frame.
        ranges.TIMESCALE = 0.01, ranges.TIMEOFFSET = 0;
        ranges.TEMPSCALE = 0.1, ranges.TEMPOFFSET = 0;
    }
};

TEST(MarkerReadoutTest, SamplesAtTheMarkersAndTheirDifferences)
{
    struct Case {
        const char *name;
        MarkerAxis axis;
        double marker1, marker2;
        int32_t at1, at2, n0, n1;
        double dt, dT, dU;
    } cases[] = {
        {"time: first sample at or after each marker", MarkerAxis::Time, 0.15, 0.35, 2, 4, 2, 4, 20, 1, 0.5},
        {"time: markers in reverse order keep their own samples", MarkerAxis::Time, 0.35, 0.15, 4, 2, 2, 4, 20, 1, 0.5},
        {"time: markers beyond the frame reach the first and last samples", MarkerAxis::Time, -0.1, 1.2, 1, 5, 1, 5, 40,
         7, 3.5},
        {"time: a marker on a sample takes it", MarkerAxis::Time, 0.1, 0.5, 1, 5, 1, 5, 40, 7, 3.5},
        {"dT: first crossing along the log, not the nearest value", MarkerAxis::TemperatureDifference, 0.2, 0.45, 2, 3, 2,
         3, 10, 3, 1.5},
        {"dT: a marker no sample reaches takes the last one", MarkerAxis::TemperatureDifference, 0.7, 0.95, 5, 5, 5, 5, 0,
         0, 0},
        {"dT: reverse order", MarkerAxis::TemperatureDifference, 0.7, 0.35, 5, 3, 3, 5, 20, 2, 1},
    };
    SmallLog small;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fit::MarkerReadout r = fit::MARKERREADOUT(small.log, 5, small.ranges, c.axis, c.marker1, c.marker2);
        EXPECT_EQ(r.marker1, c.at1);
        EXPECT_EQ(r.marker2, c.at2);
        EXPECT_EQ(r.interval.N0, c.n0);
        EXPECT_EQ(r.interval.N1, c.n1);
        // The interval is the one the fit press takes.
        const fit::Interval walked = c.axis == MarkerAxis::Time ? fit::GETINTERVAL(small.log, 5, small.ranges, c.marker1, c.marker2)
                                                                : fit::GETINTERVAL_DT(small.log, 5, small.ranges, c.marker1, c.marker2);
        EXPECT_EQ(r.interval.N0, walked.N0);
        EXPECT_EQ(r.interval.N1, walked.N1);
        EXPECT_DOUBLE_EQ(r.dt, c.dt);
        EXPECT_DOUBLE_EQ(r.dT, c.dT);
        EXPECT_DOUBLE_EQ(r.dU, c.dU);
        if (c.dt != 0)
            EXPECT_DOUBLE_EQ(r.rate, c.dT / c.dt);
        else
            EXPECT_TRUE(std::isnan(r.rate)) << "both ends at one time give no rate";
    }
}

TEST(MarkerReadoutTest, OneSampleLogGivesZeroDifferences)
{
    SmallLog small;
    const fit::MarkerReadout r = fit::MARKERREADOUT(small.log, 1, small.ranges, MarkerAxis::Time, 0.1, 0.9);
    EXPECT_EQ(r.marker1, 1);
    EXPECT_EQ(r.marker2, 1);
    EXPECT_EQ(r.dT, 0);
    EXPECT_TRUE(std::isnan(r.rate));
}

} // namespace
