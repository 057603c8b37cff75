#include "chart/scaling.h"
#include "exponential_fixture.h"
#include "fit/curve_fits.h"
#include "fit/fit_state.h"
#include "fit/interval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace thermex;
using fit::FitStatus;

namespace {

// A log as DATA_LIST holds it: samples from index 1.
struct Log {
    std::vector<data::DATA_T> samples{data::DATA_T{}};
    void add(double time, double dt, double thermof = 0)
    {
        data::DATA_T s;
        s.TIME = time;
        s.DT = dt;
        s.THERMOF = thermof;
        samples.push_back(s);
    }
    const data::DATA_T *data() const { return samples.data(); }
    int32_t count() const { return static_cast<int32_t>(samples.size()) - 1; }
};

class FitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fit::RESETFITSTATE();
        fit::DIMFITSTORAGE();
        chart::RESETRANGES();
    }
    // Unit coordinate = (value - lo) / (hi - lo), as a range routine leaves it.
    static void setRange(double &scale, double &offset, double lo, double hi)
    {
        scale = 1 / (hi - lo);
        offset = -scale * lo;
    }
};

// 10 exp(-0.05 t) - 5 at t = 1..100.
Log workedRelaxation()
{
    Log log;
    for (int t = 1; t <= 100; ++t)
        log.add(t, 10 * std::exp(-0.05 * t) - 5);
    return log;
}

TEST_F(FitTest, IntervalWalksAreFirstCrossingsInEitherMarkerOrder)
{
    setRange(chart::TEMPSCALE, chart::TEMPOFFSET, 0, 10);
    setRange(chart::TIMESCALE, chart::TIMEOFFSET, 0, 10);
    Log log; // dT rises to 8 and falls back; times rise
    for (double dt : {1.0, 3.0, 5.0, 8.0, 6.0, 4.0, 2.0})
        log.add(log.count() + 1, dt);
    const double nan = std::numeric_limits<double>::quiet_NaN();

    struct Case {
        const char *name;
        double m1, m2;
        int32_t n0, n1;
    } cases[] = {
        {"in order", 0.25, 0.55, 2, 4},
        {"reversed", 0.55, 0.25, 2, 4},
        {"exact value reaches its marker", 0.3, 0.8, 2, 4},
        {"both left of every sample", -0.5, 0.0, 1, 1},
        {"both right of every sample", 0.95, 3.0, 7, 7},
        {"a marker that is not a number stops at once", nan, 0.55, 1, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fit::Interval dt = fit::GETINTERVAL_DT(log.data(), log.count(), c.m1, c.m2);
        EXPECT_EQ(dt.N0, c.n0);
        EXPECT_EQ(dt.N1, c.n1);
    }
    // Along time the same markers find the first sample at or after them.
    const fit::Interval time = fit::GETINTERVAL(log.data(), log.count(), 0.55, 0.25);
    EXPECT_EQ(time.N0, 3);
    EXPECT_EQ(time.N1, 6);
    // A converted value that is not a number ends the walk there.
    log.samples[2].DT = nan;
    EXPECT_EQ(fit::GETINTERVAL_DT(log.data(), log.count(), 0.55, 0.55).N0, 2);
}

TEST_F(FitTest, LinearFitUsesSamplesN0ToBeforeN1)
{
    Log log;
    log.add(1, 1, 3);
    log.add(2, 2, 5);
    log.add(3, 3, 7);
    log.add(4, 4, 1000); // the sample at N1 takes no part
    const fit::FitResult result = fit::LINEARFIT(log.data(), 1, 4);
    ASSERT_EQ(result.status, FitStatus::Ok);
    EXPECT_EQ(result.points, 3);
    EXPECT_NEAR(result.parameters[0], 2, 1e-12);
    EXPECT_NEAR(result.parameters[1], 1, 1e-12);
    EXPECT_NEAR(result.r2, 1, 1e-12);
    EXPECT_NEAR(result.errors[0], 0, 1e-6);
}

TEST_F(FitTest, LinearFitErrorsAreTheInverseMatrixScaledByTheResidualVariance)
{
    Log log; // residuals +-0.1 around U = 0.5 dT
    const double dts[] = {0, 1, 2, 3};
    const double us[] = {0.1, 0.4, 1.1, 1.4};
    for (int i = 0; i < 4; ++i)
        log.add(i, dts[i], us[i]);
    log.add(5, 9, 9);
    const fit::FitResult result = fit::LINEARFIT(log.data(), 1, 5);
    ASSERT_TRUE(result.ok());
    // By hand: slope 0.46, intercept 0.06, SSE 0.032, SST 1.09, (X^T X)^-1 = [[0.2, -0.3], [-0.3, 0.7]].
    EXPECT_NEAR(result.parameters[0], 0.46, 1e-12);
    EXPECT_NEAR(result.parameters[1], 0.06, 1e-12);
    EXPECT_NEAR(result.errors[0], std::sqrt(0.2 * 0.032 / 2), 1e-12);
    EXPECT_NEAR(result.errors[1], std::sqrt(0.7 * 0.032 / 2), 1e-12);
    EXPECT_NEAR(result.r2, 1 - 0.032 / 1.09, 1e-12);
}

TEST_F(FitTest, LinearFitRefusalsAreReportedNotShown)
{
    struct Case {
        const char *name;
        std::vector<double> dts;
        FitStatus status;
    } cases[] = {
        {"two fit points", {1, 2, 3}, FitStatus::TooFewPoints},
        {"no fit point", {1}, FitStatus::TooFewPoints},
        {"three fit points", {1, 2, 3, 4}, FitStatus::Ok},
        {"five points at dT 1", {1, 1, 1, 1, 1, 2}, FitStatus::Singular},
        {"five points at dT 0.1, whose pivot passes the engine", {0.1, 0.1, 0.1, 0.1, 0.1, 2}, FitStatus::Singular},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        for (double dt : c.dts)
            log.add(log.count() + 1, dt, 2 * dt + log.count());
        EXPECT_EQ(fit::LINEARFIT(log.data(), 1, log.count()).status, c.status);
    }
}

TEST_F(FitTest, ExponentialWorkedExample)
{
    const Log log = workedRelaxation();
    const fit::FitResult result = fit::EXPONENTIALFIT(log.data(), log.count(), 1, 90);
    ASSERT_EQ(result.status, FitStatus::Ok);
    EXPECT_EQ(result.points, 89); // samples 2..90
    EXPECT_NEAR(result.parameters[0], 10, 1e-5 * 10);
    EXPECT_NEAR(result.parameters[1], 0.05, 1e-5 * 0.05);
    EXPECT_NEAR(result.parameters[2], -5, 1e-5 * 5);
    EXPECT_NEAR(result.r2, 1, 1e-12);
    for (double error : result.errors)
        EXPECT_LT(error, 1e-6);
}

TEST_F(FitTest, ExponentialStartValuesFromTheSecondNewestSample)
{
    const Log log = workedRelaxation();
    // Start values are in B when the engine refuses: here it needs more than three points.
    EXPECT_EQ(fit::EXPONENTIALFIT(log.data(), log.count(), 1, 4).status, FitStatus::TooFewPoints);
    const double asymptote = 10 * std::exp(-0.05 * 99) - 5 + 50;
    EXPECT_DOUBLE_EQ(fit::B[3], asymptote);
    const double y2 = 10 * std::exp(-0.1) + 45, y4 = 10 * std::exp(-0.2) + 45;
    const double rate = -(std::log(y4 - asymptote) - std::log(y2 - asymptote)) / 2;
    EXPECT_DOUBLE_EQ(fit::B[2], rate);
    EXPECT_DOUBLE_EQ(fit::B[1], (y2 - asymptote) / std::exp(-rate * 2));
}

TEST_F(FitTest, ExponentialFailuresAreReportedNotShown)
{
    Log withNan = workedRelaxation();
    withNan.samples[50].DT = std::numeric_limits<double>::quiet_NaN();
    Log flat;
    for (int t = 1; t <= 20; ++t)
        flat.add(t, 3);
    const Log worked = workedRelaxation();

    struct Case {
        const char *name;
        const Log &log;
        int32_t n0, n1;
        FitStatus status;
    } cases[] = {
        {"three fit points", worked, 1, 4, FitStatus::TooFewPoints},
        {"interval ends at the sample of the start asymptote", worked, 1, 99, FitStatus::UnusableStartValues},
        {"interval ends at the newest sample", worked, 1, 100, FitStatus::UnusableStartValues},
        {"a flat curve has no start rate", flat, 1, 10, FitStatus::UnusableStartValues},
        {"a value that is not a number", withNan, 1, 90, FitStatus::NoConvergence},
        {"four fit points", worked, 1, 5, FitStatus::Ok},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fit::EXPONENTIALFIT(c.log.data(), c.log.count(), c.n0, c.n1).status, c.status);
    }
}

TEST_F(FitTest, FittedCurvesUseTheShownResults)
{
    fit::A = 2;
    fit::ZERO = -1;
    fit::T_0 = 10;
    fit::BETA = 0.5;
    fit::T_INF = 1;
    EXPECT_DOUBLE_EQ(fit::LINFUNC(3), 5);
    EXPECT_DOUBLE_EQ(fit::EXPFUNC(2), 10 * std::exp(-1.0) + 1);
    fit::numeric::TVECTOR b, d;
    fit::numeric::DIMVECTOR(b, 3);
    fit::numeric::DIMVECTOR(d, 3);
    b[1] = 10, b[2] = 0.5, b[3] = 1;
    EXPECT_DOUBLE_EQ(fit::REGFUNC(2, b), fit::EXPFUNC(2));
    fit::DERIVPROC(2, 5, b, d);
    EXPECT_DOUBLE_EQ(d[2], -2 * 10 * std::exp(-1.0));
    fit::DERIVPROC(4, -1, b, d); // below the threshold: left as the previous point set them
    EXPECT_DOUBLE_EQ(d[1], std::exp(-1.0));
}

} // namespace

namespace {

using namespace fit::numeric;

void countedBatch(const double *X, double *Y, int count, const TVECTOR &B)
{
    fixture::exponentialCalls.values += count;
    fit::REGFUNCBATCH(X, Y, count, B);
}

// The vectorised objective changes only the last bits of exp and of the sums: the fits end at the
// same parameters with the same code, and the benchmark's problems after as many evaluations
// and iterations. (Where the line search stops between values equal to rounding, one more or one
// fewer golden-section step can be taken; an interval too short to determine the rate wanders
// along a flat valley for thousands of iterations, where any last bit takes another path.)
TEST(BatchModelTest, FitsAsThePointWiseModelDoes)
{
    const std::vector<double> times = fixture::evenTimes(20000, 0.25);
    const std::vector<double> noisy = fixture::relaxationSamples({10.0, 0.002, -5.0}, times, 0.02, 2024);
    std::vector<double> huge = fixture::relaxationSamples({10.0, 0.002, -5.0}, times);
    for (double &value : huge)
        value *= 1e13; // squares of 1e28 and more: the sum passes the 1e30 cap within the first 100 points
    fixture::ExponentialFit pastCap(times, huge, 0, 9996);
    pastCap.B[1] = 100, pastCap.B[2] = 0.01, pastCap.B[3] = 500; // inside the bounds
    const std::vector<double> seconds = fixture::evenTimes(100, 1.0);
    struct Case {
        const char *name;
        fixture::ExponentialFit fit;
        bool sameCounts;
    } cases[] = {
        {"worked example", fixture::workedExample(), true},
        {"10000 noisy points", fixture::ExponentialFit(times, noisy, 0, 9999), true},
        {"40 noisy points", fixture::ExponentialFit(seconds, fixture::relaxationSamples({10.0, 0.05, -5.0}, seconds, 0.05, 7), 10, 49), false},
        {"objective past the cap: both end without a number", pastCap, false},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        fixture::ExponentialFit pointWise = c.fit;
        // The fixture's handles share storage: give each run its own parameters.
        fit::numeric::TVECTOR start;
        DIMVECTOR(start, 3);
        for (int i = 1; i <= 3; ++i)
            start[i] = c.fit.B[i];
        pointWise.B = TVECTOR();
        DIMVECTOR(pointWise.B, 3);
        for (int i = 1; i <= 3; ++i)
            pointWise.B[i] = start[i];

        fixture::exponentialCalls = {};
        pointWise.run();
        const int32_t pointWiseCode = MATHERR();
        const fixture::CallCounts pointWiseCalls = fixture::exponentialCalls;

        fixture::exponentialCalls = {};
        c.fit.run(fixture::MAX_ITER, fixture::exponentialDerivatives, fixture::exponentialModel, countedBatch);
        EXPECT_EQ(MATHERR(), pointWiseCode);
        if (c.sameCounts) {
            EXPECT_EQ(fixture::exponentialCalls.values, pointWiseCalls.values);
            EXPECT_EQ(fixture::exponentialCalls.derivatives, pointWiseCalls.derivatives);
        }
        for (int i = 1; i <= 3; ++i) {
            if (std::isnan(pointWise.B[i]))
                EXPECT_TRUE(std::isnan(c.fit.B[i])) << "parameter " << i;
            else
                EXPECT_NEAR(c.fit.B[i], pointWise.B[i], 1e-9 * std::abs(pointWise.B[i])) << "parameter " << i;
        }
    }
}

} // namespace
