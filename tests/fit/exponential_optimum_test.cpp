// The exponential fit gives the least-squares optimum of its points, wherever the relaxation lies on
// the apparatus clock, or refuses with its reason; never a fit made with r² <= 0.
#include "fit/curve_fits.h"
#include "least_squares_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace thermex;
using fit::FitStatus;

namespace {

// A Peltier run: the current on for a minute, switched off at `off`, then `samples` samples a
// second of dT = amplitude exp(-(t - off) / tau) + final, with noise and read to `step` (0: exact).
struct RelaxationRun {
    std::vector<data::DATA_T> log{data::DATA_T{}};
    int32_t firstOff = 0; // index of the first sample with the current off
    int32_t count() const { return int32_t(log.size()) - 1; }
};
RelaxationRun relaxationRun(double off, double amplitude, double tau, double final, int samples, double noise, double step,
                  uint64_t seed)
{
    reference::SeededNoise scatter(seed);
    RelaxationRun run;
    auto read = [step](double value) { return step > 0 ? std::round(value / step) * step : value; };
    for (int i = -60; i < samples; ++i) {
        data::DATA_T s;
        s.TIME = off + i;
        const bool on = i < 0;
        s.CURRENT = on ? 2.0 : 0.0;
        s.DT = read((on ? amplitude + final : amplitude * std::exp(-i / tau) + final) + scatter.gaussian(noise));
        run.log.push_back(s);
        if (i == 0)
            run.firstOff = run.count();
    }
    return run;
}

// The fit of the samples from firstOff + skip on, against the reference's optimum of the same points.
void expectOptimum(const RelaxationRun &run, int skip, int32_t last, const std::string &name)
{
    SCOPED_TRACE(name);
    fit::FitState work;
    work.DIMFITSTORAGE();
    const int32_t n0 = run.firstOff + skip - 1; // the fit points are n0 + 1 .. last
    const fit::FitResult result = fit::EXPONENTIALFIT(work, run.log.data(), run.count(), n0, last);
    std::vector<double> t, y;
    for (int32_t i = n0 + 1; i <= last; ++i)
        t.push_back(run.log[size_t(i)].TIME), y.push_back(run.log[size_t(i)].DT);
    double step = INFINITY;
    for (size_t i = 1; i < t.size(); ++i)
        step = std::min(step, t[i] - t[i - 1]);
    const double span = t.back() - t.front();
    const auto optimum = reference::leastSquaresExponential(t, y, 1e-5 / span, 1e5 / step);
    const bool representable = optimum && optimum->rate > fit::SLOWESTRATEPERSPAN / span &&
                               optimum->rate < fit::FASTESTRATEPERSTEP / step && optimum->r2 > 0;
    if (!representable) {
        EXPECT_FALSE(result.ok()) << "tau " << 1 / result.parameters[1] << " r2 " << result.r2;
        return;
    }
    ASSERT_EQ(result.status, FitStatus::Ok) << fit::FITMESSAGE(result);
    EXPECT_GT(result.r2, 0);
    const fit::ValueWithError tau = fit::RELAXATIONTIME(result.parameters[1], result.errors[1]);
    const double refTau = double(1 / optimum->rate), refTauError = double(optimum->errors[1] / (optimum->rate * optimum->rate));
    EXPECT_NEAR(tau.value, refTau, 1e-6 * refTau);
    EXPECT_NEAR(result.parameters[2], double(optimum->level), 1e-6 * std::abs(double(optimum->level)) + 1e-9);
    EXPECT_NEAR(result.startAmplitude, double(optimum->amplitude), 1e-6 * std::abs(double(optimum->amplitude)));
    EXPECT_EQ(result.startTime, t.front());
    if (optimum->r2 > 1 - 1e-12L) {
        // Points on the curve to their last digits: the errors are rounding.
        EXPECT_LT(tau.error, 1e-9 * refTau);
    } else {
        EXPECT_NEAR(tau.error, refTauError, 1e-3 * refTauError);
        EXPECT_NEAR(result.errors[2], double(optimum->errors[2]), 1e-3 * double(optimum->errors[2]));
        EXPECT_NEAR(result.startAmplitudeError, double(optimum->errors[0]), 1e-3 * double(optimum->errors[0]));
    }
    EXPECT_NEAR(result.r2, double(optimum->r2), 1e-9);
}

} // namespace

TEST(ExponentialOptimumTest, RelaxationsAnywhereOnTheClockGiveTheOptimumOrARefusal)
{
    struct Shape {
        const char *name;
        double amplitude, tau, final, noise, step;
        int samples;
    } shapes[] = {
        {"clean", 3, 300, 1.5, 0, 0, 600},
        {"clean, read to 0.01", 3, 300, 1.5, 0, 0.01, 600},
        {"noisy", 3, 300, 1.5, 0.05, 0, 600},
        {"noisy, read to 0.01", 1, 60, -2, 0.07, 0.01, 300},
        {"noisy, 14 samples", 3, 300, 1.5, 0.05, 0.01, 14},
        {"small against the noise", 0.3, 60, 0.5, 0.1, 0.01, 300},
        {"a noisy tail that barely moves", 0.2, 2000, 1, 0.1, 0.01, 400},
    };
    uint64_t seed = 1;
    for (const double off : {0.0, 360.0, 1500.0, 3000.0, 15000.0})
        for (const Shape &s : shapes) {
            const RelaxationRun run = relaxationRun(off, s.amplitude, s.tau, s.final, s.samples, s.noise, s.step, seed++);
            expectOptimum(run, 0, run.count(), std::string(s.name) + " at " + std::to_string(int(off)) + " s");
        }
}

// Monte Carlo sets like those where the clock-time fit came back wrong: every result the optimum.
TEST(ExponentialOptimumTest, SeededSetsOfNoisyRelaxationsLateInTheSession)
{
    for (uint64_t seed = 100; seed < 160; ++seed) {
        const RelaxationRun slow = relaxationRun(1560, 3, 300, 1.5, 300, 0.05, 0.01, seed);
        expectOptimum(slow, 0, slow.count(), "3 K, tau 300 s, off at 1560 s, seed " + std::to_string(seed));
        const RelaxationRun fast = relaxationRun(360, 1, 60, 0.5, 200, 0.05, 0.01, seed);
        expectOptimum(fast, 0, fast.count(), "1 K, tau 60 s, off at 360 s, seed " + std::to_string(seed));
        // Four points of the decay, where an exponential can follow nothing.
        expectOptimum(fast, 10, fast.firstOff + 13, "four points, seed " + std::to_string(seed));
    }
}

// The clean relaxation with its last sample 0.1 K high: the optimum bends a little, and is found.
TEST(ExponentialOptimumTest, OneOutlyingLastSample)
{
    RelaxationRun run = relaxationRun(1500, 3, 300, 1.5, 14 * 30, 0, 0, 1);
    RelaxationRun sparse; // a sample every 30 s, 14 of them
    for (int32_t i = run.firstOff; i <= run.count(); i += 30)
        sparse.log.push_back(run.log[size_t(i)]);
    sparse.firstOff = 1;
    sparse.log.back().DT += 0.1;
    expectOptimum(sparse, 0, sparse.count(), "14 samples, the last 0.1 K high");
}
