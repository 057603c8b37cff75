#pragma once

// The exponential fit's problem as the engine sees it: the model, its derivatives, samples of a
// relaxing temperature difference and the start values the fit button derives from them.

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "fit/numeric/matrix.h"
#include "fit/numeric/nonlinear_least_squares.h"

namespace thermex::fit::numeric::fixture {

// Calls of the model and of its derivatives since the last reset; each objective evaluation
// inside the bounds calls the model once per point, each outer iteration (and the final step)
// the derivatives once per point.
struct CallCounts {
    std::int64_t values = 0;
    std::int64_t derivatives = 0;
};
inline CallCounts exponentialCalls;

inline double exponentialModel(double t, const TVECTOR& B) {
    ++exponentialCalls.values;
    return B[1] * std::exp(-B[2] * t) + B[3];
}

inline void exponentialDerivatives(double t, double y, const TVECTOR& B, TVECTOR& D) {
    ++exponentialCalls.derivatives;
    if (y < -1e-10) return;
    const double decay = std::exp(-B[2] * t);
    D[1] = decay;
    D[2] = -t * B[1] * decay;
    D[3] = 1.0;
}

struct Relaxation {
    double amplitude;
    double rate;
    double finalValue;
};

// Temperature differences at the given times, with Gaussian noise of the given deviation.
inline std::vector<double> relaxationSamples(const Relaxation& curve, const std::vector<double>& times,
                                             double sigma = 0.0, unsigned seed = 1) {
    std::mt19937_64 generator(seed);
    std::normal_distribution<double> noise(0.0, sigma);
    std::vector<double> values;
    for (double t : times)
        values.push_back(curve.amplitude * std::exp(-curve.rate * t) + curve.finalValue +
                         (sigma > 0.0 ? noise(generator) : 0.0));
    return values;
}

inline constexpr double SHIFT = 50.0;
inline constexpr int MAX_ITER = 10000;
inline constexpr double TOL = 1e-4;

// One fit as the fit button sets it up: points 1..n are the samples first..last (0-based) of the
// record, shifted by SHIFT; the start asymptote is the record's second-newest sample.
struct ExponentialFit {
    TVECTOR times;
    TVECTOR values;
    TVECTOR B;
    TMATRIX V;
    int n = 0;

    ExponentialFit(const std::vector<double>& recordTimes, const std::vector<double>& recordValues, int first,
                   int last) {
        n = last - first + 1;
        DIMVECTOR(times, n);
        DIMVECTOR(values, n);
        for (int i = 1; i <= n; ++i) {
            times[i] = recordTimes[static_cast<std::size_t>(first + i - 1)];
            values[i] = recordValues[static_cast<std::size_t>(first + i - 1)] + SHIFT;
        }
        DIMVECTOR(B, 3);
        DIMMATRIX(V, 3, 3);
        B[3] = recordValues[recordValues.size() - 2] + SHIFT;
        B[2] = -(std::log(values[n] - B[3]) - std::log(values[1] - B[3])) / (times[n] - times[1]);
        B[1] = (values[1] - B[3]) / std::exp(-B[2] * times[1]);
    }

    static void setBounds() {
        SETPARAMBOUNDS(1, -200.0, 200.0);
        SETPARAMBOUNDS(2, -1.0, 1e12);
        SETPARAMBOUNDS(3, -1000.0, 1000.0);
    }

    void run(int maxIter = MAX_ITER, TDERIVPROC derivatives = exponentialDerivatives,
             TREGFUNC model = exponentialModel, TREGFUNCBATCH batchModel = nullptr) {
        setBounds();
        NLFIT(model, batchModel, derivatives, times, values, 1, n, maxIter, TOL, B, 1, 3, V);
    }
};

inline std::vector<double> evenTimes(int count, double step) {
    std::vector<double> times;
    for (int i = 1; i <= count; ++i) times.push_back(i * step);
    return times;
}

// The worked example: 10 exp(-0.05 t) - 5 at t = 1..100 s, fitted over t = 2..90 s.
inline constexpr Relaxation WORKED_CURVE{10.0, 0.05, -5.0};
inline ExponentialFit workedExample() {
    const std::vector<double> times = evenTimes(100, 1.0);
    return ExponentialFit(times, relaxationSamples(WORKED_CURVE, times), 1, 89);
}

}  // namespace thermex::fit::numeric::fixture
