// The trust rules over seeded synthetic sets: how often a clean fit is flagged (false alarms) and
// how often a fault is not (misses). The rates are printed for the record and bounded here.
#include "fit/curve_fits.h"
#include "least_squares_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace thermex;

namespace {

constexpr int kRuns = 200;

double readTo(double value, double step)
{
    return step > 0 ? std::round(value / step) * step : value;
}

// One synthetic run: the log, the interval the fit takes, the fit.
struct Case {
    std::vector<data::DATA_T> log{data::DATA_T{}};
    int32_t n0 = 1, n1 = 1;
    void add(double time, double dt, double current = 0, double thermo = 0)
    {
        data::DATA_T s;
        s.TIME = time, s.DT = dt, s.CURRENT = current, s.THERMOF = thermo;
        log.push_back(s);
    }
    int32_t count() const { return int32_t(log.size()) - 1; }
};

struct Row {
    const char *name;
    fit::FitKind kind;
    bool faulty; // the fit should be flagged
    std::function<Case(reference::SeededNoise &)> make;
    double bound; // the highest false-alarm rate, or the highest miss rate
};

// A relaxation of dT switched off at 1474 s, fitted from `flatSeconds` before the switch-off; the
// current column says where the switch was when `currentKnown`.
Case relaxation(reference::SeededNoise &noise, double amplitude, double tau, double sigma, double step, int flatSeconds,
                bool currentKnown, double secondAmplitude = 0, double secondTau = 1)
{
    Case c;
    constexpr double off = 1474;
    for (int i = -60; i < 300; ++i) {
        const double t = off + i;
        const double excess = i < 0 ? amplitude + secondAmplitude
                                    : amplitude * std::exp(-i / tau) + secondAmplitude * std::exp(-i / secondTau);
        c.add(t, readTo(excess + 0.5 + noise.gaussian(sigma), step), currentKnown ? (i < 0 ? 1.5 : 0.0) : 0.5);
        if (i == -flatSeconds)
            c.n0 = c.count() - 1; // the fit points start here
    }
    c.n1 = c.count();
    return c;
}

// A Seebeck line U_T = 0.04 dT + 0.1, bending to `bend` times the slope above dT = 10.
Case line(reference::SeededNoise &noise, double sigma, double step, double bend)
{
    Case c;
    for (int i = 1; i <= 200; ++i) {
        const double dt = 0.1 * i;
        const double u = 0.04 * dt + 0.1 + (dt > 10 ? (bend - 1) * 0.04 * (dt - 10) : 0);
        c.add(i, dt, 0, readTo(u + noise.gaussian(sigma), step));
    }
    c.n0 = 1, c.n1 = c.count();
    return c;
}

} // namespace

TEST(FitTrustTest, FalseAlarmsAndMissesOverSeededSets)
{
    using K = fit::FitKind;
    const Row rows[] = {
        {"clean relaxation, 1 K, tau 60 s, noise 0.07 K, read to 0.01", K::Exponential, false,
         [](auto &n) { return relaxation(n, 1, 60, 0.07, 0.01, 0, true); }, 0.01},
        {"clean relaxation, 3 K, tau 300 s, noise 0.05 K", K::Exponential, false,
         [](auto &n) { return relaxation(n, 3, 300, 0.05, 0, 0, true); }, 0.01},
        {"small amplitude, 0.2 K against 0.07 K noise", K::Exponential, false,
         [](auto &n) { return relaxation(n, 0.2, 60, 0.07, 0.01, 0, true); }, 0.01},
        {"no noise, read to 0.01: the residuals are rounding", K::Exponential, false,
         [](auto &n) { return relaxation(n, 0.5 + 3 * n.uniform(), 30 + 300 * n.uniform(), 0, 0.01, 0, true); }, 0},
        {"flat part of 2 samples, the current in the file", K::Exponential, true,
         [](auto &n) { return relaxation(n, 1, 60, 0.07, 0.01, 2, true); }, 0},
        {"flat part of 5 s, the current in the file", K::Exponential, true,
         [](auto &n) { return relaxation(n, 1, 60, 0.07, 0.01, 5, true); }, 0},
        {"flat part of 20 s, the current constant in the file", K::Exponential, true,
         [](auto &n) { return relaxation(n, 3, 60, 0.05, 0.01, 20, false); }, 0.05},
        // Without the current, only the residuals can tell: measured, not bounded.
        {"flat part of 5 s, the current constant in the file", K::Exponential, true,
         [](auto &n) { return relaxation(n, 1, 60, 0.07, 0.01, 5, false); }, 1},
        {"two relaxations, 2 K at 20 s and 1 K at 200 s", K::Exponential, true,
         [](auto &n) { return relaxation(n, 2, 20, 0.03, 0.01, 0, true, 1, 200); }, 0.05},
        {"clean line, noise 0.01 mV, read to 0.01", K::Linear, false, [](auto &n) { return line(n, 0.01, 0.01, 1); }, 0.01},
        {"clean line, no noise, read to 0.001", K::Linear, false, [](auto &n) { return line(n, 0, 0.001, 1); }, 0},
        {"a kink: the slope 20 % higher above 10 °C", K::Linear, true, [](auto &n) { return line(n, 0.01, 0.01, 1.2); }, 0.05},
        {"a kink: the slope 3 % higher above 10 °C", K::Linear, true, [](auto &n) { return line(n, 0.01, 0.01, 1.03); }, 1},
    };
    uint64_t seed = 7;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        fit::FitState work;
        work.DIMFITSTORAGE();
        int flagged = 0, made = 0;
        for (int run = 0; run < kRuns; ++run) {
            reference::SeededNoise noise(seed++);
            const Case c = row.make(noise);
            const fit::FitResult result = row.kind == K::Linear
                                              ? fit::LINEARFIT(work, c.log.data(), c.n0, c.n1)
                                              : fit::EXPONENTIALFIT(work, c.log.data(), c.count(), c.n0, c.n1);
            if (!result.ok())
                continue;
            ++made;
            flagged += fit::TRUST(result) != fit::Trust::Trusted;
        }
        ASSERT_GT(made, kRuns * 9 / 10) << "fits made";
        const double rate = double(row.faulty ? made - flagged : flagged) / made;
        std::printf("%-62s %s %5.1f %% of %d\n", row.name, row.faulty ? "missed " : "flagged", 100 * rate, made);
        EXPECT_LE(rate, row.bound);
    }
}

// What the current rule tells, by the samples it names.
TEST(FitTrustTest, TheCurrentsChangeIsToldWithWhereToPutTheMarker)
{
    reference::SeededNoise noise(1);
    fit::FitState work;
    work.DIMFITSTORAGE();
    const Case early = relaxation(noise, 1, 60, 0.01, 0.01, 5, true);
    const fit::FitResult result = fit::EXPONENTIALFIT(work, early.log.data(), early.count(), early.n0, early.n1);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(fit::TRUSTKEY(fit::TRUST(result)), std::string("current-change"));
    EXPECT_EQ(fit::TRUSTWARNING(fit::FitKind::Exponential, result),
              "Not to be trusted: the interval starts 5 s\nbefore the current was switched off at 1474 s.\n"
              "Move the left marker to 1474 s.");

    // Switched on again near the end: the relaxation lies before it.
    Case late = relaxation(noise, 1, 60, 0.01, 0.01, 0, true);
    for (int32_t i = late.count() - 20; i <= late.count(); ++i)
        late.log[size_t(i)].CURRENT = 1.5;
    const fit::FitResult before = fit::EXPONENTIALFIT(work, late.log.data(), late.count(), late.n0, late.n1);
    ASSERT_TRUE(before.ok());
    EXPECT_EQ(fit::TRUSTWARNING(fit::FitKind::Exponential, before, ','),
              "Not to be trusted: the current changes\nat 1753 s, inside the interval.\nMove the right marker before 1753 s.");
}
