#include "exponential_fixture.h"
#include "fit/curve_fits.h"
#include "fit/fit_state.h"
#include "fit/interval.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <cmath>
#include <limits>
#include <utility>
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
        fitState.DIMFITSTORAGE();
    }
    fit::FitState fitState;
};

// 10 exp(-0.05 t) - 5 at t = 1..100.
Log workedRelaxation()
{
    Log log;
    for (int t = 1; t <= 100; ++t)
        log.add(t, 10 * std::exp(-0.05 * t) - 5);
    return log;
}

// A Peltier run as the simulator records it: the apparatus clock counts from the connection, the
// current was switched at t = 320.4 s, and the temperature difference, to three decimals, falls to
// -5.88 °C with a time constant of 30 s; one sample a second from 320.75 s to 719.75 s.
constexpr double kLiveSwitch = 320.4, kLiveFinal = -5.88, kLiveRate = 1 / 30.0;
Log liveRelaxation()
{
    Log log;
    for (int i = 0; i < 400; ++i) {
        const double t = 320.75 + i;
        log.add(t, std::round(1000 * kLiveFinal * (1 - std::exp(-kLiveRate * (t - kLiveSwitch)))) / 1000);
    }
    return log;
}

TEST_F(FitTest, IntervalWalksAreFirstCrossingsInEitherMarkerOrder)
{
    Log log; // dT rises to 8 and falls back; times rise
    for (double dt : {1.0, 3.0, 5.0, 8.0, 6.0, 4.0, 2.0})
        log.add(log.count() + 1, dt);
    const double nan = std::numeric_limits<double>::quiet_NaN();

    struct Case {
        const char *name;
        double m1, m2;
        int32_t n0, n1;
    } cases[] = {
        {"in order", 2.5, 5.5, 2, 4},
        {"reversed", 5.5, 2.5, 2, 4},
        {"exact value reaches its marker", 3, 8, 2, 4},
        {"both below every sample", -5, 0, 1, 1},
        {"both above every sample", 9.5, 30, 7, 7},
        {"a marker that is not a number stops at once", nan, 5.5, 1, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fit::Interval dt = fit::GETINTERVAL_DT(log.data(), log.count(), c.m1, c.m2);
        EXPECT_EQ(dt.N0, c.n0);
        EXPECT_EQ(dt.N1, c.n1);
    }
    // Along time the same markers find the first sample at or after them.
    const fit::Interval time = fit::GETINTERVAL(log.data(), log.count(), 5.5, 2.5);
    EXPECT_EQ(time.N0, 3);
    EXPECT_EQ(time.N1, 6);
    // A value that is not a number ends the walk there.
    log.samples[2].DT = nan;
    EXPECT_EQ(fit::GETINTERVAL_DT(log.data(), log.count(), 5.5, 5.5).N0, 2);
}

// A Seebeck run whose measured side cools: the temperature difference falls from 0. Each marker
// finds on it the sample that the mirrored marker finds on the mirrored, rising log.
TEST_F(FitTest, FallingTemperatureDifferencesAreWalkedAsTheirMirrorImage)
{
    Log rising, falling;
    for (double dt : {0.0, 1.0, 3.0, 2.5, 6.0, 9.0, 10.0}) {
        rising.add(rising.count() + 1, dt);
        falling.add(falling.count() + 1, -dt);
    }
    struct Case {
        const char *name;
        double marker; // on the rising log; -marker on the falling one
        int32_t sample;
    } cases[] = {
        {"below every sample: the end the log starts at", -5, 1},
        {"on the first sample", 0, 1},
        {"between the first two", 0.5, 2},
        {"first crossing, not the nearest value", 2.8, 3},
        {"after the dip", 5, 5},
        {"just before the end", 9.5, 7},
        {"on the last sample", 10, 7},
        {"above every sample: the end the log goes to", 15, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fit::MARKERSAMPLE_DT(rising.data(), rising.count(), c.marker), c.sample);
        EXPECT_EQ(fit::MARKERSAMPLE_DT(falling.data(), falling.count(), -c.marker), c.sample);
    }
    // Markers in either order: the one at -1 is reached first.
    for (const auto &[m1, m2] : {std::pair{-9.0, -1.0}, std::pair{-1.0, -9.0}}) {
        const fit::Interval interval = fit::GETINTERVAL_DT(falling.data(), falling.count(), m1, m2);
        EXPECT_EQ(interval.N0, 2);
        EXPECT_EQ(interval.N1, 6);
    }
    // A value that is not a number ends the walk down as it ends the walk up.
    falling.samples[3].DT = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(fit::MARKERSAMPLE_DT(falling.data(), falling.count(), -5), 3);
}

// Every log that never goes below its first sample, as a rising Seebeck run, is walked as
// WALKTOMARKER walks it, whatever the marker: the first sample not below the marker.
TEST_F(FitTest, LogsThatNeverGoBelowTheirFirstSampleAreWalkedAsBefore)
{
    Log noisyRise; // 0.3 + 42 (1 - exp(-t / 220)) with a scatter of +-0.2, never below the first
    for (int t = 1; t <= 600; ++t)
        noisyRise.add(t, 0.3 + 42 * (1 - std::exp(-t / 220.0)) + 0.2 * std::sin(7.1 * t) * (t > 1));
    Log riseAndFall; // the first test's log
    for (double dt : {1.0, 3.0, 5.0, 8.0, 6.0, 4.0, 2.0})
        riseAndFall.add(riseAndFall.count() + 1, dt);
    Log level; // one value throughout
    for (int t = 1; t <= 5; ++t)
        level.add(t, 4);
    const auto dtOf = [](const data::DATA_T &s) { return s.DT; };
    for (const Log *log : {&noisyRise, &riseAndFall, &level}) {
        ASSERT_EQ(std::min_element(log->samples.begin() + 1, log->samples.end(),
                                   [](const data::DATA_T &a, const data::DATA_T &b) { return a.DT < b.DT; })
                      ->DT,
                  log->samples[1].DT);
        for (int step = -100; step <= 600; ++step) {
            const double marker = step / 10.0;
            ASSERT_EQ(fit::MARKERSAMPLE_DT(log->data(), log->count(), marker),
                      fit::WALKTOMARKER(log->data(), log->count(), dtOf, marker))
                << "marker " << marker;
        }
    }
}

TEST_F(FitTest, LinearFitUsesSamplesN0ToBeforeN1)
{
    Log log;
    log.add(1, 1, 3);
    log.add(2, 2, 5);
    log.add(3, 3, 7);
    log.add(4, 4, 1000); // the sample at N1 takes no part
    const fit::FitResult result = fit::LINEARFIT(fitState, log.data(), 1, 4);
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
    const fit::FitResult result = fit::LINEARFIT(fitState, log.data(), 1, 5);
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
        EXPECT_EQ(fit::LINEARFIT(fitState, log.data(), 1, log.count()).status, c.status);
    }
}

TEST_F(FitTest, ExponentialWorkedExample)
{
    const Log log = workedRelaxation();
    const fit::FitResult result = fit::EXPONENTIALFIT(fitState, log.data(), log.count(), 1, 90);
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
    EXPECT_EQ(fit::EXPONENTIALFIT(fitState, log.data(), log.count(), 1, 4).status, FitStatus::TooFewPoints);
    const double asymptote = 10 * std::exp(-0.05 * 99) - 5 + 50;
    EXPECT_DOUBLE_EQ(fitState.B[3], asymptote);
    const double y2 = 10 * std::exp(-0.1) + 45, y4 = 10 * std::exp(-0.2) + 45;
    const double rate = -(std::log(y4 - asymptote) - std::log(y2 - asymptote)) / 2;
    EXPECT_DOUBLE_EQ(fitState.B[2], rate);
    // The amplitude at the first fit point: the fit runs in the interval's own time.
    EXPECT_DOUBLE_EQ(fitState.B[1], y2 - asymptote);
}

TEST_F(FitTest, ExponentialFailuresAreReportedNotShown)
{
    Log withNan = workedRelaxation();
    withNan.samples[50].DT = std::numeric_limits<double>::quiet_NaN();
    Log flat;
    for (int t = 1; t <= 20; ++t)
        flat.add(t, 3);
    const Log worked = workedRelaxation();
    const Log settled = liveRelaxation();

    struct Case {
        const char *name;
        const Log &log;
        int32_t n0, n1;
        FitStatus status;
    } cases[] = {
        {"three fit points", worked, 1, 4, FitStatus::TooFewPoints},
        {"a flat curve", flat, 1, 10, FitStatus::Singular},
        {"a settled tail has no decay", settled, 351, 390, FitStatus::Singular},
        {"a value that is not a number", withNan, 1, 90, FitStatus::NoConvergence},
        {"four fit points", worked, 1, 5, FitStatus::Ok},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fit::EXPONENTIALFIT(fitState, c.log.data(), c.log.count(), c.n0, c.n1).status, c.status);
    }
}

// Clean relaxations whose usual start values give no fit: the fit starts from the second estimate.
TEST_F(FitTest, ExponentialFitsRelaxationsTheUsualStartValuesCannotStart)
{
    Log rising; // the worked example upside down: the curve rises to its final value
    Log late;   // the worked example 300 s later in the log
    for (int t = 1; t <= 100; ++t) {
        rising.add(t, -10 * std::exp(-0.05 * t) + 5);
        late.add(t + 300, 10 * std::exp(-0.05 * t) - 5);
    }
    const Log worked = workedRelaxation(), live = liveRelaxation();
    struct Case {
        const char *name;
        const Log &log;
        int32_t n0, n1;
        double amplitude, rate, finalValue, tolerance; // relative
    } cases[] = {
        {"the interval ends at the sample of the start asymptote", worked, 1, 99, 10, 0.05, -5, 1e-5},
        {"the interval ends at the newest sample", worked, 1, 100, 10, 0.05, -5, 1e-5},
        {"a rising curve", rising, 1, 90, -10, 0.05, 5, 1e-5},
        {"late in the log: the amplitude at time 0 is beyond the bounds", late, 1, 90, 10 * std::exp(0.05 * 300), 0.05, -5,
         1e-5},
        // 324-600 s: the curve has settled to the last decimal long before the interval ends.
        {"a live run's relaxation, 324-600 s", live, 5, 281, -kLiveFinal * std::exp(kLiveRate * kLiveSwitch), kLiveRate,
         kLiveFinal, 2e-3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fit::FitResult result = fit::EXPONENTIALFIT(fitState, c.log.data(), c.log.count(), c.n0, c.n1);
        ASSERT_EQ(result.status, FitStatus::Ok);
        EXPECT_EQ(result.points, c.n1 - c.n0);
        EXPECT_NEAR(result.parameters[0], c.amplitude, c.tolerance * std::abs(c.amplitude));
        EXPECT_NEAR(result.parameters[1], c.rate, c.tolerance * c.rate);
        EXPECT_NEAR(result.parameters[2], c.finalValue, c.tolerance * std::abs(c.finalValue));
        EXPECT_GT(result.r2, 0.99999);
        // The errors belong to the parameters shown: the amplitude's is relative as the rate's.
        EXPECT_LT(result.errors[0] / std::abs(result.parameters[0]), 1e-2);
        EXPECT_LT(result.errors[1] / result.parameters[1], 1e-2);
    }
}

// A Peltier run's last relaxation starts at the current's last change, its noise aside.
TEST(LastRelaxationTest, StartsAtTheCurrentsLastChange)
{
    using fit::RelaxationStart;
    auto run = [](std::vector<double> currents) {
        Log log;
        for (size_t i = 0; i < currents.size(); ++i) {
            log.add(1000 + double(i), 0);
            log.samples.back().CURRENT = currents[i];
        }
        return log;
    };
    // Twelve samples at 2 A with the apparatus's few mA of noise, then what the case adds.
    auto on = [](std::vector<double> then) {
        std::vector<double> currents{2.0, 2.004, 1.997, 2.0, 2.003, 1.998, 2.0, 2.001, 1.996, 2.0, 2.002, 2.0};
        currents.insert(currents.end(), then.begin(), then.end());
        return currents;
    };
    const struct {
        const char *name;
        Log log;
        RelaxationStart start;
        int32_t n0;
        bool found;
    } cases[] = {
        {"switched off", run(on({0.003, 0, 0.002, 0, 0, 0.001})), RelaxationStart::CurrentOff, 13, true},
        {"ramped down to zero", run(on({1.2, 0.4, 0.04, 0, 0, 0, 0})), RelaxationStart::CurrentOff, 15, true},
        {"switched from 2 A to 1 A", run(on({1.0, 1.003, 0.998, 1.0, 1.0})), RelaxationStart::CurrentChange, 13, true},
        {"off, then on again", run(on({0, 0, 0, 1.5, 1.5, 1.502, 1.5, 1.5})), RelaxationStart::CurrentChange, 16, true},
        {"never changes beyond its noise", run(on({})), RelaxationStart::None, 1, false},
        {"no current at all", run(std::vector<double>(20, 0.0)), RelaxationStart::None, 1, false},
        {"switched off four samples before the end", run(on({0, 0, 0, 0})), RelaxationStart::CurrentOff, 13, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fit::Relaxation relaxation = fit::LASTRELAXATION(c.log.data(), c.log.count());
        EXPECT_EQ(relaxation.start, c.start);
        EXPECT_EQ(relaxation.found(), c.found);
        if (c.start != RelaxationStart::None) {
            EXPECT_EQ(relaxation.interval.N0, c.n0);
            EXPECT_EQ(relaxation.interval.N1, c.log.count());
        }
    }
}

// The apparatus clock counts from the connection: a clean decay fits alike at any time of it, with
// its amplitude at the first fit point; referred to time 0, hours into a session, the amplitude
// overflows, and it is then not available, never a reason to refuse the fit.
TEST_F(FitTest, ExponentialFitAndItsAmplitudeAtTheFirstFitPointDoNotDependOnTheClock)
{
    for (const double offset : {0.0, 300.0, 15000.0}) {
        SCOPED_TRACE(offset);
        Log log;
        for (int t = 1; t <= 100; ++t)
            log.add(offset + t, 10 * std::exp(-0.05 * t) - 5);
        const fit::FitResult result = fit::EXPONENTIALFIT(fitState, log.data(), log.count(), 1, 90);
        ASSERT_EQ(result.status, FitStatus::Ok);
        EXPECT_NEAR(result.parameters[1], 0.05, 1e-5 * 0.05);
        EXPECT_NEAR(result.parameters[2], -5, 1e-5 * 5);
        EXPECT_EQ(result.startTime, offset + 2);
        EXPECT_NEAR(result.startAmplitude, 10 * std::exp(-0.1), 1e-5 * 10);
        EXPECT_LT(result.startAmplitudeError, 1e-6);
        EXPECT_EQ(result.amplitudeAtZeroAvailable(), offset < 15000);
        if (result.amplitudeAtZeroAvailable()) {
            EXPECT_NEAR(result.parameters[0], 10 * std::exp(0.05 * offset), 1e-5 * 10 * std::exp(0.05 * offset));
        }
    }
}

// A fit made is told not to be trusted where its residuals run in long stretches of one sign, with
// the likely cause; a clean fit, noisy or not, is not.
TEST_F(FitTest, FitsThatShouldNotBeTrustedSaySo)
{
    uint64_t state = 12345; // a repeatable scatter, uniform in -1..1
    auto scatter = [&state] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return double(state >> 11) * 0x1p-52 - 1;
    };
    Log decay, flatThenDecay, kink, noise, noisyLine, exactLine;
    const Log live = liveRelaxation();
    for (int t = 1; t <= 100; ++t)
        decay.add(t, 10 * std::exp(-0.05 * t) - 5 + 0.01 * scatter());
    // As examples/peltier.txt, after 60 s at its steady value.
    for (int t = 1; t <= 300; ++t)
        flatThenDecay.add(t, (t <= 60 ? 12 : 10.5 * std::exp(-0.02 * (t - 60)) + 1.5) + 0.01 * scatter());
    for (int i = 1; i <= 80; ++i) {
        const double dt = 0.5 * i;
        kink.add(i, dt, (dt <= 20 ? 0.04 * dt : 0.8 + 0.02 * (dt - 20)) + 0.002 * scatter());
        noise.add(i, dt, 0.5 + 0.1 * scatter());
        noisyLine.add(i, dt, 0.04 * dt + 0.1 + 0.01 * scatter());
        exactLine.add(i, dt, std::round(1e6 * (0.04 * dt + 0.25)) / 1e6); // as a file's six decimals hold it
    }
    const struct {
        const char *name;
        fit::FitKind kind;
        const Log &log;
        int32_t n0, n1;
        const char *says; // a part of the warning; empty for none
    } cases[] = {
        {"a clean decay with its scatter", fit::FitKind::Exponential, decay, 1, 90, ""},
        {"a live run's relaxation to three decimals, long settled at the end", fit::FitKind::Exponential, live, 5, 281, ""},
        {"the flat part before the decay included", fit::FitKind::Exponential, flatThenDecay, 1, 290, "flat part"},
        {"the same run from where the decay begins", fit::FitKind::Exponential, flatThenDecay, 60, 290, ""},
        {"a line with a kink", fit::FitKind::Linear, kink, 1, 80, "straight line"},
        {"one side of the kink", fit::FitKind::Linear, kink, 1, 40, ""},
        // Its large error says what there is to say.
        {"noise without a line", fit::FitKind::Linear, noise, 1, 80, ""},
        {"a line with its noise", fit::FitKind::Linear, noisyLine, 1, 80, ""},
        {"a line exact to its last digits, whose residuals are rounding", fit::FitKind::Linear, exactLine, 1, 80, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fit::FitResult result =
            c.kind == fit::FitKind::Linear ? fit::LINEARFIT(fitState, c.log.data(), c.n0, c.n1)
                                           : fit::EXPONENTIALFIT(fitState, c.log.data(), c.log.count(), c.n0, c.n1);
        ASSERT_TRUE(result.ok());
        const std::string warning = fit::TRUSTWARNING(c.kind, result);
        EXPECT_EQ(warning.empty(), *c.says == 0) << warning << " r2 " << result.r2 << " runs " << result.runsZ;
        EXPECT_NE(warning.find(c.says), std::string::npos) << warning;
    }
}

// A fit whose start point lay outside the bounds used to depend on the fit made before it: the
// engine's objective there is its cap, and its first step came from the residuals left behind.
TEST_F(FitTest, ExponentialResultDoesNotDependOnTheFitBefore)
{
    const Log live = liveRelaxation(), worked = workedRelaxation();
    const fit::FitResult first = fit::EXPONENTIALFIT(fitState, live.data(), live.count(), 4, 230);
    ASSERT_TRUE(fit::EXPONENTIALFIT(fitState, worked.data(), worked.count(), 1, 90).ok());
    const fit::FitResult again = fit::EXPONENTIALFIT(fitState, live.data(), live.count(), 4, 230);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(again.parameters, first.parameters);
    EXPECT_NEAR(first.parameters[1], kLiveRate, 2e-3 * kLiveRate);
}

// The second estimate: exact on a clean exponential, settled or not; none where nothing relaxes.
TEST_F(FitTest, SecondEstimateOfTheStartValues)
{
    auto estimate = [](const std::vector<double> &times, double (*curve)(double), std::array<double, 3> &start) {
        fit::numeric::TVECTOR t, y;
        fit::numeric::DIMVECTOR(t, static_cast<int>(times.size()));
        fit::numeric::DIMVECTOR(y, static_cast<int>(times.size()));
        for (size_t i = 0; i < times.size(); ++i) {
            t[static_cast<int>(i) + 1] = times[i] - times[0];
            y[static_cast<int>(i) + 1] = curve(times[i]) + 50;
        }
        return fit::RELAXATIONSTARTVALUES(t, y, static_cast<int>(times.size()), start);
    };
    std::vector<double> seconds;
    for (int t = 10; t <= 99; ++t)
        seconds.push_back(t);
    std::array<double, 3> start{};
    // Three thirds of equal duration: exact.
    ASSERT_TRUE(estimate(seconds, [](double t) { return 10 * std::exp(-0.05 * t) - 5; }, start));
    EXPECT_NEAR(start[0], 10 * std::exp(-0.05 * 10), 1e-9);
    EXPECT_NEAR(start[1], 0.05, 1e-9);
    EXPECT_NEAR(start[2], 45, 1e-9);
    // The last two thirds on the tail, to the last decimal: the log-linear estimate.
    ASSERT_TRUE(estimate(seconds, [](double t) { return std::round(1000 * (6 * std::exp(-0.3 * t) - 2)) / 1000; }, start));
    EXPECT_NEAR(start[1], 0.3, 0.03);
    EXPECT_NEAR(start[2], 48, 1e-3);
    // Nothing that relaxes: a level, a scatter without a trend, a curve that rises and falls back.
    EXPECT_FALSE(estimate(seconds, [](double) { return 1.5; }, start));
    EXPECT_FALSE(estimate(seconds, [](double t) { return 1.5 + 0.03 * std::sin(5.3 * t); }, start));
    EXPECT_FALSE(estimate(seconds, [](double t) { return std::sin(3.14159 * t / 110); }, start));
}

TEST_F(FitTest, FittedCurvesUseTheShownResults)
{
    fitState.A = 2;
    fitState.ZERO = -1;
    fitState.T_0 = 10;
    fitState.SHOWNRESULT.startTime = 2; // the curve as the fit refers it to its first fit point
    fitState.SHOWNRESULT.startAmplitude = 10 * std::exp(-1.0);
    fitState.BETA = 0.5;
    fitState.T_INF = 1;
    EXPECT_DOUBLE_EQ(fitState.LINFUNC(3), 5);
    EXPECT_DOUBLE_EQ(fitState.EXPFUNC(2), 10 * std::exp(-1.0) + 1);
    EXPECT_DOUBLE_EQ(fitState.EXPFUNC(0), 10 + 1);
    fit::numeric::TVECTOR b, d;
    fit::numeric::DIMVECTOR(b, 3);
    fit::numeric::DIMVECTOR(d, 3);
    b[1] = 10, b[2] = 0.5, b[3] = 1;
    EXPECT_DOUBLE_EQ(fit::REGFUNC(2, b), fitState.EXPFUNC(2));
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
