#include "fit/curve_fits.h"

#include "fit/fit_state.h"
#include "fit/numeric/linear_least_squares.h"
#include "fit/numeric/nonlinear_least_squares.h"

#include <cmath>

namespace thermex::fit {

using namespace numeric;

namespace {

constexpr int kExpMaxIter = 10000;
constexpr double kExpTolerance = 1e-4;

bool allFinite(const TVECTOR &values, int first, int last)
{
    for (int i = first; i <= last; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

// Standard errors and r2 from the residuals of the fit points 1..n with observed values y and
// the inverse matrix the engine left in V.
template <typename Residual>
void fillQuality(FitResult &result, const TVECTOR &y, int n, int parameterCount, Residual residualAt)
{
    double mean = 0;
    for (int i = 1; i <= n; ++i)
        mean += y[i];
    mean /= n;
    double sse = 0, sst = 0;
    for (int i = 1; i <= n; ++i) {
        const double residual = residualAt(i);
        sse += residual * residual;
        sst += (y[i] - mean) * (y[i] - mean);
    }
    result.r2 = 1 - sse / sst;
    const double variance = sse / (n - parameterCount);
    for (int p = 1; p <= parameterCount; ++p)
        result.errors[static_cast<size_t>(p - 1)] = std::sqrt(V[p][p] * variance);
}

} // namespace

FitResult LINEARFIT(const data::DATA_T *log, int32_t n0, int32_t n1)
{
    FitResult result;
    const int n = n1 - n0;
    result.points = n;
    bool oneTemperature = true; // every point at the same dT: the normal matrix is singular
    for (int i = 1; i <= n; ++i) {
        const data::DATA_T &sample = log[n0 + i - 1];
        XX[i][1] = sample.DT;
        XX[i][2] = 1.0;
        YY[i] = sample.THERMOF;
        oneTemperature = oneTemperature && sample.DT == log[n0].DT;
    }
    MULFIT(XX, YY, 1, n, 2, false, B, V);
    const int32_t code = MATHERR();
    if (code == MATERRDIM) {
        result.status = FitStatus::TooFewPoints;
        return result;
    }
    if (code != MATOK || oneTemperature || !allFinite(B, 1, 2)) {
        result.status = FitStatus::Singular;
        return result;
    }
    result.status = FitStatus::Ok;
    result.parameters = {B[1], B[2], 0};
    const double a = B[1], b = B[2];
    fillQuality(result, YY, n, 2, [a, b](int i) { return YY[i] - (a * XX[i][1] + b); });
    return result;
}

FitResult EXPONENTIALFIT(const data::DATA_T *log, int32_t count, int32_t n0, int32_t n1)
{
    FitResult result;
    const int n = n1 - n0;
    result.points = n;
    for (int i = 1; i <= n; ++i) {
        XXN[i] = log[n0 + i].TIME;
        YY[i] = log[n0 + i].DT + EXPSHIFT;
    }
    SETPARAMBOUNDS(1, -200, 200);
    SETPARAMBOUNDS(2, -1, 1e12);
    SETPARAMBOUNDS(3, -1000, 1000);
    // The start asymptote is the second-newest sample of the whole log, not of the interval.
    B[3] = log[count - 1].DT + EXPSHIFT;
    B[2] = -(std::log(YY[n] - B[3]) - std::log(YY[1] - B[3])) / (XXN[n] - XXN[1]);
    B[1] = (YY[1] - B[3]) / std::exp(-B[2] * XXN[1]);

    if (n <= 3) {
        result.status = FitStatus::TooFewPoints;
        return result;
    }
    if (!allFinite(B, 1, 3) || B[1] == 0 || B[2] == 0) {
        result.status = FitStatus::UnusableStartValues;
        return result;
    }
    NLFIT(REGFUNC, REGFUNCBATCH, DERIVPROC, XXN, YY, 1, n, kExpMaxIter, kExpTolerance, B, 1, 3, V);
    switch (MATHERR()) {
    case OPTOK:
        result.status = allFinite(B, 1, 3) ? FitStatus::Ok : FitStatus::NoConvergence;
        break;
    case OPTSING:
        result.status = FitStatus::Singular;
        break;
    case MATERRDIM:
        result.status = FitStatus::TooFewPoints;
        break;
    case NLNULLPAR:
        result.status = FitStatus::UnusableStartValues;
        break;
    default:
        result.status = FitStatus::NoConvergence;
        break;
    }
    if (!result.ok())
        return result;
    const double amplitude = B[1], rate = B[2], shiftedFinal = B[3];
    result.parameters = {amplitude, rate, shiftedFinal - EXPSHIFT};
    fillQuality(result, YY, n, 3,
                [=](int i) { return YY[i] - (amplitude * std::exp(-rate * XXN[i]) + shiftedFinal); });
    return result;
}

IntervalFit FITBETWEENMARKERS(FitKind kind, const data::DATA_T *log, int32_t count, double marker1, double marker2)
{
    IntervalFit fit;
    if (kind == FitKind::Linear) {
        fit.interval = GETINTERVAL_DT(log, count, marker1, marker2);
        fit.result = LINEARFIT(log, fit.interval.N0, fit.interval.N1);
    } else {
        fit.interval = GETINTERVAL(log, count, marker1, marker2);
        fit.result = EXPONENTIALFIT(log, count, fit.interval.N0, fit.interval.N1);
    }
    return fit;
}

const char *FITSTATUSKEY(FitStatus status)
{
    switch (status) {
    case FitStatus::Ok:
        return "ok";
    case FitStatus::TooFewPoints:
        return "too-few-points";
    case FitStatus::Singular:
        return "singular";
    case FitStatus::NoConvergence:
        return "no-convergence";
    case FitStatus::UnusableStartValues:
        return "unusable-start-values";
    }
    return "unknown";
}

const char *FITSTATUSMESSAGE(FitStatus status)
{
    switch (status) {
    case FitStatus::Ok:
        return "";
    case FitStatus::TooFewPoints:
        return "Too few samples between the markers for a fit: select a wider interval.";
    case FitStatus::Singular:
        return "The samples between the markers cannot determine the fit (they do not vary enough): "
               "select an interval over which the curve changes.";
    case FitStatus::NoConvergence:
        return "The fit did not converge: move the markers to a stretch that follows the curve.";
    case FitStatus::UnusableStartValues:
        return "No start values for the exponential fit from this interval: it must lie on a curve that "
               "relaxes towards its final value and end at least two samples before the last one.";
    }
    return "";
}

double REGFUNC(double X, const TVECTOR &B)
{
    return B[1] * std::exp(-B[2] * X) + B[3];
}

void DERIVPROC(double X, double Y, const TVECTOR &B, TVECTOR &D)
{
    if (Y < -1e-10)
        return;
    const double decay = std::exp(-B[2] * X);
    D[1] = decay;
    D[2] = -X * B[1] * decay;
    D[3] = 1;
}

double LINFUNC(double X)
{
    return A * X + ZERO;
}

double EXPFUNC(double X)
{
    return T_0 * std::exp(-BETA * X) + T_INF;
}

} // namespace thermex::fit
