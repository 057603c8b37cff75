// Time per fit of the two engines on full-size logs; the nonlinear runs also report how many
// objective evaluations (those inside the bounds, each one model call per point) and outer
// iterations one fit takes.

#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

#include "exponential_fixture.h"
#include "fit/curve_fits.h"
#include "fit/numeric/linear_least_squares.h"
#include "fit/numeric/matrix.h"
#include "fit/numeric/nonlinear_least_squares.h"

namespace {

using namespace thermex::fit::numeric;
namespace fixture = thermex::fit::numeric::fixture;

// The linear fit's call: thermovoltage against temperature difference, the column of ones
// supplying the constant.
void BM_MulfitLine9999Points(benchmark::State& state) {
    constexpr int n = 9999;
    TMATRIX X;
    TVECTOR Y;
    TVECTOR B;
    TMATRIX V;
    DIMMATRIX(X, n, 2);
    DIMVECTOR(Y, n);
    DIMVECTOR(B, 2);
    DIMMATRIX(V, 2, 2);
    std::mt19937_64 generator(7);
    std::normal_distribution<double> noise(0.0, 0.01);
    for (int k = 1; k <= n; ++k) {
        X[k][1] = -20.0 + 40.0 * k / n;
        X[k][2] = 1.0;
        Y[k] = 0.04 * X[k][1] + 0.1 + noise(generator);
    }
    for (auto _ : state) {
        MULFIT(X, Y, 1, n, 2, false, B, V);
        benchmark::DoNotOptimize(B[1]);
    }
    if (MATHERR() != MATOK) state.SkipWithError("MULFIT failed");
}
BENCHMARK(BM_MulfitLine9999Points)->Unit(benchmark::kMicrosecond);

// The program's vectorised model, counted as the point-wise model is.
void countedBatchModel(const double* X, double* Y, int count, const TVECTOR& B) {
    fixture::exponentialCalls.values += count;
    thermex::fit::REGFUNCBATCH(X, Y, count, B);
}

void runExponentialFits(benchmark::State& state, fixture::ExponentialFit& fit, TREGFUNCBATCH batchModel = nullptr) {
    const std::array<double, 3> start{fit.B[1], fit.B[2], fit.B[3]};
    fixture::exponentialCalls = {};
    for (auto _ : state) {
        for (int i = 1; i <= 3; ++i) fit.B[i] = start[static_cast<std::size_t>(i - 1)];
        fit.run(fixture::MAX_ITER, fixture::exponentialDerivatives, fixture::exponentialModel, batchModel);
        if (MATHERR() != OPTOK) {
            state.SkipWithError("the fit did not converge");
            return;
        }
    }
    const double fits = static_cast<double>(state.iterations());
    const double passes = static_cast<double>(fit.n) * fits;
    state.counters["objective_evals"] = static_cast<double>(fixture::exponentialCalls.values) / passes;
    // One derivative pass per outer iteration plus one for the final step.
    state.counters["outer_iterations"] = static_cast<double>(fixture::exponentialCalls.derivatives) / passes - 1.0;
}

// 10 exp(-0.05 t) - 5 sampled at t = 1..100 s and fitted over t = 2..90 s, noise-free.
void BM_NlfitExponentialWorkedExample(benchmark::State& state) {
    fixture::ExponentialFit fit = fixture::workedExample();
    runExponentialFits(state, fit);
}
BENCHMARK(BM_NlfitExponentialWorkedExample)->Unit(benchmark::kMicrosecond);

// 10 exp(-0.002 t) - 5 with noise of deviation 0.02, one sample every 0.25 s; the fit takes the
// first 10000 samples and its start asymptote from the end of a record twice as long.
void BM_NlfitExponentialNoisy10000Points(benchmark::State& state) {
    const std::vector<double> times = fixture::evenTimes(20000, 0.25);
    const std::vector<double> values = fixture::relaxationSamples({10.0, 0.002, -5.0}, times, 0.02, 2024);
    fixture::ExponentialFit fit(times, values, 0, 9999);
    runExponentialFits(state, fit);
}
BENCHMARK(BM_NlfitExponentialNoisy10000Points)->Unit(benchmark::kMillisecond);

// The same fits as the program runs them: the model over all points at once.
void BM_NlfitBatchExponentialWorkedExample(benchmark::State& state) {
    fixture::ExponentialFit fit = fixture::workedExample();
    runExponentialFits(state, fit, countedBatchModel);
}
BENCHMARK(BM_NlfitBatchExponentialWorkedExample)->Unit(benchmark::kMicrosecond);

void BM_NlfitBatchExponentialNoisy10000Points(benchmark::State& state) {
    const std::vector<double> times = fixture::evenTimes(20000, 0.25);
    const std::vector<double> values = fixture::relaxationSamples({10.0, 0.002, -5.0}, times, 0.02, 2024);
    fixture::ExponentialFit fit(times, values, 0, 9999);
    runExponentialFits(state, fit, countedBatchModel);
}
BENCHMARK(BM_NlfitBatchExponentialNoisy10000Points)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The program's exponential fit of an interval, start values and checks included: 10 exp(-0.002 t)
// - 5 with noise of deviation 0.02, one sample every 0.25 s in a record of 20000 samples, fitted
// over its samples 2..10000; early in a session (time 0) and late (the same run 15000 s on).
void BM_ExponentialFit10000Points(benchmark::State& state) {
    const double offset = static_cast<double>(state.range(0));
    const std::vector<double> times = fixture::evenTimes(20000, 0.25);
    const std::vector<double> values = fixture::relaxationSamples({10.0, 0.002, -5.0}, times, 0.02, 2024);
    std::vector<thermex::data::DATA_T> log(times.size() + 1);
    for (std::size_t i = 0; i < times.size(); ++i) {
        log[i + 1].TIME = offset + times[i];
        log[i + 1].DT = values[i];
    }
    thermex::fit::FitState work;
    work.DIMFITSTORAGE();
    const auto count = static_cast<std::int32_t>(times.size());
    for (auto _ : state) {
        const thermex::fit::FitResult result = thermex::fit::EXPONENTIALFIT(work, log.data(), count, 1, 10000);
        if (!result.ok()) {
            state.SkipWithError("the fit was refused");
            return;
        }
        benchmark::DoNotOptimize(result.parameters[1]);
    }
}
BENCHMARK(BM_ExponentialFit10000Points)->Arg(0)->Arg(15000)->Unit(benchmark::kMillisecond);

}  // namespace
