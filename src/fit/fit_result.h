#pragma once
// What a fit of an interval gives: its status, parameters, standard errors and r².

#include <array>
#include <cmath>
#include <cstdint>

namespace thermex::fit {

enum class FitStatus {
    Ok,
    TooFewPoints,        // fewer fit points than the engine needs
    Singular,            // the points do not determine the parameters
    NoConvergence,       // the minimiser gave up, or its result is not a number
    UnusableStartValues, // the interval gives no finite, non-zero start values
};

struct FitResult {
    FitStatus status = FitStatus::TooFewPoints;
    int32_t points = 0;                  // fit points handed to the engine
    std::array<double, 3> parameters{};  // linear: a, b; exponential: A, beta, T_inf
    std::array<double, 3> errors{};      // standard errors: inverse matrix scaled by SSE / (points - p)
    double r2 = 0;                       // 1 - SSE / SST over the fit points
    // Runs test on the signs of the residuals, in the fit points' order: (runs - expected) / its
    // standard deviation. Far below 0, the residuals run in long stretches of one sign: the model
    // does not follow the points, however high r².
    double runsZ = 0;
    // Exponential: the amplitude A refers to time 0 of the log, which late in a session lies so far
    // before the relaxation that A need not be representable (parameters[0] then is not finite).
    // The same curve referred to its first fit point: startAmplitude exp(-beta (t - startTime)).
    double startTime = 0;
    double startAmplitude = 0, startAmplitudeError = 0;
    bool ok() const { return status == FitStatus::Ok; }
    // The amplitude referred to time 0 can be shown: it and its error are finite numbers.
    bool amplitudeAtZeroAvailable() const { return std::isfinite(parameters[0]) && std::isfinite(errors[0]); }
};

// What a student hands in, from the fitted parameters.
struct ValueWithError {
    double value = 0, error = 0;
};
// The Seebeck coefficient in µV/K from the slope a in mV/°C.
inline ValueWithError SEEBECKCOEFFICIENT(double a, double aError)
{
    return {1000 * a, 1000 * aError};
}
// The relaxation time tau = 1/beta in s: its error is beta's scaled by 1/beta².
inline ValueWithError RELAXATIONTIME(double beta, double betaError)
{
    return {1 / beta, betaError / (beta * beta)};
}

} // namespace thermex::fit
