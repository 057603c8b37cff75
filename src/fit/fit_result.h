#pragma once
// What a fit of an interval gives: its status, parameters, standard errors, r² and whether it can
// be trusted.

#include <array>
#include <cmath>
#include <cstdint>

namespace thermex::fit {

enum class FitKind { Linear, Exponential };

enum class FitStatus {
    Ok,
    TooFewPoints,  // fewer fit points than the engine needs
    Singular,      // the points do not determine the parameters
    NoConvergence, // the minimiser gave up, or a value is not a number
    AcrossGap,     // the interval spans a gap in the log's time, where nothing was measured
    NoRelaxation,  // no exponential follows the points better than their mean
    TooSlow,       // the optimum lies beyond the slowest relaxation the interval can tell from a line
    TooFast,       // the optimum is a decay over within a sample
};

// Why a fit made should not be trusted.
enum class Trust {
    Trusted,       // a fit made that passes every rule, or no fit made
    CurrentChange, // the module current changes inside the interval: not one relaxation
    ResidualRuns,  // the residuals run in long stretches of one sign: the model does not follow the points
};

struct TrustVerdict {
    Trust trust = Trust::Trusted;
    // CurrentChange: the stretch of constant current with the most fit points. It begins at
    // stretchFrom (the change before it, not a number when it begins with the interval),
    // startsBefore seconds after the first fit point, and ends before stretchTo (the change after
    // it, not a number when it ends with the interval). switchedOff: the change at stretchFrom
    // switches the current off.
    double stretchFrom = std::nan(""), stretchTo = std::nan(""), startsBefore = 0;
    bool switchedOff = false;
};

struct FitResult {
    FitStatus status = FitStatus::TooFewPoints;
    int32_t points = 0;                  // fit points handed to the engine
    std::array<double, 3> parameters{};  // linear: a, b; exponential: A, beta, T_inf
    std::array<double, 3> errors{};      // standard errors: inverse matrix scaled by SSE / (points - p)
    double r2 = 0;                       // 1 - SSE / SST over the fit points
    // Runs test on the signs of the residuals, in the fit points' order: (runs - expected) / its
    // standard deviation. Residuals within the data's resolution take no side. Far below 0, the
    // residuals run in long stretches of one sign: the model does not follow the points.
    double runsZ = 0;
    TrustVerdict verdict;
    // Exponential: the amplitude A refers to time 0 of the log, which late in a session lies so far
    // before the relaxation that A need not be representable (parameters[0] then is not finite).
    // The fit is made in the interval's own time: the same curve referred to its first fit point
    // is startAmplitude exp(-beta (t - startTime)).
    double startTime = 0;
    double startAmplitude = 0, startAmplitudeError = 0;
    // AcrossGap: the times of the samples on each side of the gap.
    double gapFrom = 0, gapTo = 0;
    bool ok() const { return status == FitStatus::Ok; }
    // The amplitude referred to time 0 can be written: it and its error are finite numbers.
    bool amplitudeAtZeroAvailable() const { return std::isfinite(parameters[0]) && std::isfinite(errors[0]); }
    // ... and means something: the first fit point lies within one relaxation time of time 0, so
    // the curve is not carried back over many relaxation times that nobody measured.
    bool amplitudeAtZeroMeaningful() const
    {
        return amplitudeAtZeroAvailable() && parameters[1] > 0 && startTime * parameters[1] <= 1;
    }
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
