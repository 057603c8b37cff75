/*
 * Checks how two marker values become sample indices, an interval and differences, where presses
 * put the markers, and how far a keyboard step moves one. SmallLog is the common data of the
 * readout and step tests; the placement test needs only the axis ranges. The readout is compared
 * both with fixed numbers and with the interval walk followed by FITPOINTS, so that the figures
 * shown and the points fitted cannot drift apart.
 */
#include "fit/marker_place.h"
#include "fit/curve_fits.h"
#include "fit/marker_readout.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace thermex;
using fit::MarkerAxis;
using fit::MarkerPlace;
using fit::MarkerPlaces;

namespace {

// Times 10..50 s; a temperature difference that rises, falls back and rises again.
struct SmallLog {
    // Samples are numbered from 1, so the five of them fill log[1] to log[5] and the constructor
    // leaves log[0] alone. The sample count passed to the functions, 5, is also the index of the
    // last sample.
    data::DATA_T log[6];
    SmallLog()
    {
        // The fall from 6 to 4 at 40 s makes the order of values differ from the order in time,
        // which the crossing and step cases rely on. U is half of dT throughout, so an expected dU
        // is half the expected dT.
        const double dT[] = {1, 3, 6, 4, 8};
        const double U[] = {0.5, 1.5, 3, 2, 4};
        for (int i = 1; i <= 5; ++i) {
            log[i].TIME = 10 * i;
            log[i].DT = dT[i - 1];
            log[i].THERMOF = U[i - 1];
        }
    }
};

TEST(MarkerReadoutTest, SamplesAtTheMarkersAndTheirDifferences)
{
    // at1 and at2 belong to the markers in the order given, while n0 and n1 run from left to
    // right. First case: 15 s walks to sample 2 at 20 s, and the fit starts one later, at 3; 35 s
    // gives sample 4. That makes dt = 40 - 30 = 10, dT = 4 - 6 = -2 and dU = 2 - 3 = -1. On dT
    // nothing is skipped: 4.5 is first reached by the 6 of sample 3, although the 4 of sample 4 is
    // nearer.
    struct Case {
        const char *name;
        MarkerAxis axis;
        double marker1, marker2;
        int32_t at1, at2, n0, n1;
        double dt, dT, dU;
    } cases[] = {
        // On time the left marker's sample is the exponential fit's first point, the one after the walk's.
        {"time: the fit's first point and the last sample at or after its marker", MarkerAxis::Time, 15, 35, 3, 4, 3, 4,
         10, -2, -1},
        {"time: markers in reverse order keep their own samples", MarkerAxis::Time, 35, 15, 4, 3, 3, 4, 10, -2, -1},
        {"time: markers beyond the log reach the second and last samples", MarkerAxis::Time, -10, 120, 2, 5, 2, 5, 30, 5,
         2.5},
        {"time: a marker on a sample takes it, the fit the one after", MarkerAxis::Time, 10, 50, 2, 5, 2, 5, 30, 5, 2.5},
        {"dT: first crossing along the log, not the nearest value", MarkerAxis::TemperatureDifference, 2, 4.5, 2, 3, 2, 3,
         10, 3, 1.5},
        {"dT: a marker no sample reaches takes the last one", MarkerAxis::TemperatureDifference, 7, 9.5, 5, 5, 5, 5, 0, 0,
         0},
        {"dT: reverse order", MarkerAxis::TemperatureDifference, 7, 3.5, 5, 3, 3, 5, 20, 2, 1},
    };
    SmallLog small;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fit::MarkerReadout r = fit::MARKERREADOUT(small.log, 5, c.axis, c.marker1, c.marker2);
        EXPECT_EQ(r.marker1, c.at1);
        EXPECT_EQ(r.marker2, c.at2);
        EXPECT_EQ(r.interval.N0, c.n0);
        EXPECT_EQ(r.interval.N1, c.n1);
        // The interval begins where the fit press's fit begins.
        const fit::Interval walked = c.axis == MarkerAxis::Time ? fit::GETINTERVAL(small.log, 5, c.marker1, c.marker2)
                                                                : fit::GETINTERVAL_DT(small.log, 5, c.marker1, c.marker2);
        // Only the exponential drops the walk's first point, so the kind has to follow the axis:
        // with Linear on time, N0 would come out one sample too early. N1 is the walk's own on
        // both axes.
        const fit::FitKind kind = c.axis == MarkerAxis::Time ? fit::FitKind::Exponential : fit::FitKind::Linear;
        EXPECT_EQ(r.interval.N0, fit::FITPOINTS(kind, walked).N0);
        EXPECT_EQ(r.interval.N1, walked.N1);
        EXPECT_DOUBLE_EQ(r.dt, c.dt);
        EXPECT_DOUBLE_EQ(r.dT, c.dT);
        EXPECT_DOUBLE_EQ(r.dU, c.dU);
        // The differences run from left to right, so reversed markers leave the sign of the rate
        // unchanged. With both markers on sample 5, dt is 0 and the readout has to give NaN.
        if (c.dt != 0)
            EXPECT_DOUBLE_EQ(r.rate, c.dT / c.dt);
        else
            EXPECT_TRUE(std::isnan(r.rate)) << "both ends at one time give no rate";
    }
}

TEST(MarkerReadoutTest, OneSampleLogGivesZeroDifferences)
{
    // The count of 1 hides the other four filled samples. There is no later sample for the time
    // axis to move on to, so the left marker stays on sample 1 instead of reaching 2.
    SmallLog small;
    const fit::MarkerReadout r = fit::MARKERREADOUT(small.log, 1, MarkerAxis::Time, 10, 90);
    EXPECT_EQ(r.marker1, 1);
    EXPECT_EQ(r.marker2, 1);
    EXPECT_EQ(r.dT, 0);
    EXPECT_TRUE(std::isnan(r.rate));
}

// The start-up ranges: time 0..250 s, temperature -50..5 °C.
TEST(MarkerPlaceTest, WherePressesPutTheMarkers)
{
    // Default ranges are used as they are; the expected places below depend on them. 25 and 225 s
    // lie at 10 % and 90 % of 0..250 s.
    const data::Ranges r;
    const MarkerAxis time = MarkerAxis::Time, dT = MarkerAxis::TemperatureDifference;
    const MarkerPlaces select{MarkerPlace{time, 25}, MarkerPlace{time, 225}};
    // The last case changes axis by the position on the plot: 25 s is a tenth of the width, hence
    // -50 + 0.1 * 55 = -44.5, and 300 s is drawn on the right edge, hence 5.
    struct Case {
        const char *name;
        bool selectPress;
        MarkerAxis axis;
        MarkerPlaces now, placed;
    } cases[] = {
        {"select: never placed, or hidden", true, time, {}, select},
        {"select: both on this axis and on the chart stay", true, time, {MarkerPlace{time, 30}, {time, 200}},
         {MarkerPlace{time, 30}, {time, 200}}},
        {"select: one on the edge stays", true, time, {MarkerPlace{time, 0}, {time, 250}}, {MarkerPlace{time, 0}, {time, 250}}},
        {"select: one off the chart", true, time, {MarkerPlace{time, 30}, {time, 250.5}}, select},
        {"select: on the other axis", true, time, {MarkerPlace{dT, -10}, {dT, 0}}, select},
        {"fit: on this axis, off the chart too, they stay", false, time, {MarkerPlace{time, -20}, {time, 300}},
         {MarkerPlace{time, -20}, {time, 300}}},
        {"fit: on the other axis, where they stand on the plot", false, dT, {MarkerPlace{time, 25}, {time, 300}},
         {MarkerPlace{dT, -44.5}, {dT, 5}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MarkerPlaces placed = c.selectPress ? fit::SELECTPLACES(r, c.axis, c.now) : fit::FITPLACES(r, c.axis, c.now);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(placed[i].axis, c.placed[i].axis) << i;
            EXPECT_DOUBLE_EQ(placed[i].value, c.placed[i].value) << i;
        }
    }
    // Drawn on the edge while off the chart; moved to a value held within the range.
    EXPECT_EQ(fit::MARKERUNIT(r, {time, -20}), 0);
    EXPECT_EQ(fit::MARKERUNIT(r, {dT, 9}), 1);
    // The way back from a plot position is held to 0..1 before it becomes a value: -0.3 gives the
    // lower end and 1.2 the upper one, exactly. Halfway is -50 + 0.5 * 55 = -22.5.
    EXPECT_EQ(fit::MARKERVALUEAT(r, time, -0.3), 0);
    EXPECT_EQ(fit::MARKERVALUEAT(r, dT, 1.2), 5);
    EXPECT_DOUBLE_EQ(fit::MARKERVALUEAT(r, dT, 0.5), -22.5);
}

} // namespace

namespace {

// The keyboard's step goes by the values the samples take along the axis, not by their order in the
// log, and never past the range a drag is held within.
TEST(MarkerStepTest, ToTheNearestSampleValueBeyondHeldWithinTheRange)
{
    const SmallLog small;
    // TEMPMAX lies below the largest sample, 8, so a step right from 6 must stop at 7. TIMEMAX
    // lies beyond the last sample, so staying at 50 s comes from the lack of a sample and not from
    // the edge.
    data::Ranges ranges;
    ranges.TIMEMIN = 0;
    ranges.TIMEMAX = 60;
    ranges.TEMPMIN = 0;
    ranges.TEMPMAX = 7;
    // From 4 rightwards the answer is 6, which the log holds before the 4; from 6 leftwards it is
    // 4, the next lower value, and not the 3 that precedes the 6 in time.
    const struct {
        const char *name;
        MarkerAxis axis;
        double from;
        bool rightwards;
        double to;
    } cases[] = {
        {"between two values, right", MarkerAxis::TemperatureDifference, 3.5, true, 4},
        {"between two values, left", MarkerAxis::TemperatureDifference, 3.5, false, 3},
        {"on a value: the next one up, wherever the log has it", MarkerAxis::TemperatureDifference, 4, true, 6},
        {"on a value: the next one down", MarkerAxis::TemperatureDifference, 6, false, 4},
        {"from the range's edge to the first sample", MarkerAxis::TemperatureDifference, 0, true, 1},
        {"no sample further left: stays", MarkerAxis::TemperatureDifference, 1, false, 1},
        {"the next sample beyond the range: the range's edge", MarkerAxis::TemperatureDifference, 6, true, 7},
        {"time, right", MarkerAxis::Time, 25, true, 30},
        {"time, left", MarkerAxis::Time, 25, false, 20},
        {"time, past the last sample: stays", MarkerAxis::Time, 50, true, 50},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fit::MARKERSTEP(ranges, small.log, 5, MarkerPlace{c.axis, c.from}, c.rightwards), c.to);
    }
}

} // namespace
