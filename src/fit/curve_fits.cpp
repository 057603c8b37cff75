#include "fit/curve_fits.h"

#include "fit/numeric/linear_least_squares.h"
#include "fit/numeric/nonlinear_least_squares.h"
#include "lang/words.h"

#include <algorithm>
#include <cmath>

namespace thermex::fit {

using namespace numeric;

namespace {

constexpr int kExpMaxIter = 10000;
constexpr double kExpTolerance = 1e-4;
// The engine's bounds of the amplitude, the rate and the shifted asymptote.
constexpr double kAmplitudeMin = -200, kAmplitudeMax = 200, kRateMin = -1, kRateMax = 1e12, kFinalMin = -1000,
                 kFinalMax = 1000;

// Inside the bounds as the engine takes them: a value on a bound is inside.
bool insideBounds(double amplitude, double rate, double shiftedFinal)
{
    return amplitude >= kAmplitudeMin && amplitude <= kAmplitudeMax && rate >= kRateMin && rate <= kRateMax &&
           shiftedFinal >= kFinalMin && shiftedFinal <= kFinalMax;
}

bool allFinite(const TVECTOR &values, int first, int last)
{
    for (int i = first; i <= last; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

// Standard errors and r2 from the residuals of the fit points 1..n with observed values y and
// the inverse matrix V the engine left; returns the residual variance SSE / (n - parameters)
// that scales the errors.
template <typename Residual>
double fillQuality(FitResult &result, const TVECTOR &y, const TMATRIX &V, int n, int parameterCount,
                   Residual residualAt)
{
    double mean = 0;
    for (int i = 1; i <= n; ++i)
        mean += y[i];
    mean /= n;
    double sse = 0, sst = 0;
    int positive = 0, negative = 0, runs = 0, lastSign = 0;
    for (int i = 1; i <= n; ++i) {
        const double residual = residualAt(i);
        sse += residual * residual;
        sst += (y[i] - mean) * (y[i] - mean);
        const int sign = (residual > 0) - (residual < 0); // a point on the curve takes no side
        if (sign == 0)
            continue;
        (sign > 0 ? positive : negative)++;
        runs += sign != lastSign;
        lastSign = sign;
    }
    result.r2 = 1 - sse / sst;
    const double signs = positive + negative, expected = 2.0 * positive * negative / signs + 1;
    const double spread = std::sqrt((expected - 1) * (expected - 2) / (signs - 1));
    result.runsZ = spread > 0 ? (runs - expected) / spread : 0;
    const double variance = sse / (n - parameterCount);
    for (int p = 1; p <= parameterCount; ++p)
        result.errors[static_cast<size_t>(p - 1)] = std::sqrt(V[p][p] * variance);
    return variance;
}

// The engine's outcome after NLFIT with the parameters B it left, as a status.
FitStatus exponentialEngineStatus(const TVECTOR &B)
{
    switch (MATHERR()) {
    case OPTOK:
        return allFinite(B, 1, 3) ? FitStatus::Ok : FitStatus::NoConvergence;
    case OPTSING:
        return FitStatus::Singular;
    case MATERRDIM:
        return FitStatus::TooFewPoints;
    case NLNULLPAR:
        return FitStatus::UnusableStartValues;
    default:
        return FitStatus::NoConvergence;
    }
}

// The fitted relaxation excess exp(-rate (t - reference)) + T_inf, its amplitude referred to the
// first fit point (at time origin) and to time 0 of the log, with the errors of both from those of
// the excess and the rate (first-order propagation through the engine's inverse matrix V, whose
// first two parameters are the excess and the rate, scaled by variance). Referred to time 0 late
// in the log, the amplitude can overflow: it is then not a number the result can show, but the fit
// stands.
void referAmplitude(FitResult &result, double excess, double rate, double reference, double origin, double variance,
                    const TMATRIX &V)
{
    auto errorAt = [&](double time) {
        // amplitude(time) = excess exp(-rate (time - reference))
        const double dExcess = std::exp(-rate * (time - reference)), dRate = -(time - reference) * (excess * dExcess);
        return std::sqrt(variance *
                         (dExcess * dExcess * V[1][1] + 2 * dExcess * dRate * V[1][2] + dRate * dRate * V[2][2]));
    };
    result.startTime = origin;
    result.startAmplitude = excess * std::exp(-rate * (origin - reference));
    result.startAmplitudeError = errorAt(origin);
    result.parameters[0] = excess * std::exp(rate * reference);
    result.errors[0] = errorAt(0);
}

// The fit from the second estimate (RELAXATIONSTARTVALUES) of the fit points YY[1..n], the samples
// log[n0+1..n0+n]. It runs in the interval's own time, counted from its first fit point, so that
// the amplitude the engine works on is the excess there and lies inside its bounds however late in
// the log the relaxation happens. When this fit is not made either, the answer is the refused one.
FitResult fitFromSecondEstimate(FitState &work, const data::DATA_T *log, int32_t n0, int n, const FitResult &refused)
{
    TVECTOR &XXN = work.XXN, &YY = work.YY, &B = work.B;
    TMATRIX &V = work.V;
    const double origin = log[n0 + 1].TIME;
    for (int i = 1; i <= n; ++i)
        XXN[i] = log[n0 + i].TIME - origin;
    std::array<double, 3> start{};
    if (!RELAXATIONSTARTVALUES(XXN, YY, n, start))
        return refused;
    B[1] = start[0], B[2] = start[1], B[3] = start[2];
    NLFIT(REGFUNC, REGFUNCBATCH, DERIVPROC, XXN, YY, 1, n, kExpMaxIter, kExpTolerance, B, 1, 3, V);
    FitResult result;
    result.points = n;
    result.status = exponentialEngineStatus(B);
    const double excess = B[1], rate = B[2], shiftedFinal = B[3];
    // A relaxation fitted: the engine's last full step can leave the bounds, or reach a curve that
    // follows the points worse than their mean does (r2 below 0); neither is shown as a fit.
    if (!result.ok() || !(rate > 0) || !insideBounds(excess, rate, shiftedFinal))
        return refused;
    result.parameters = {excess, rate, shiftedFinal - EXPSHIFT};
    const double variance = fillQuality(
        result, YY, V, n, 3, [&](int i) { return YY[i] - (excess * std::exp(-rate * XXN[i]) + shiftedFinal); });
    if (!(result.r2 > 0))
        return refused;
    referAmplitude(result, excess, rate, origin, origin, variance, V);
    return result;
}

} // namespace

FitResult LINEARFIT(FitState &work, const data::DATA_T *log, int32_t n0, int32_t n1)
{
    TMATRIX &XX = work.XX, &V = work.V;
    TVECTOR &YY = work.YY, &B = work.B;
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
    fillQuality(result, YY, V, n, 2, [&](int i) { return YY[i] - (a * XX[i][1] + b); });
    return result;
}

FitResult EXPONENTIALFIT(FitState &work, const data::DATA_T *log, int32_t count, int32_t n0, int32_t n1)
{
    TVECTOR &XXN = work.XXN, &YY = work.YY, &B = work.B;
    FitResult result;
    const int n = n1 - n0;
    result.points = n;
    for (int i = 1; i <= n; ++i) {
        XXN[i] = log[n0 + i].TIME;
        YY[i] = log[n0 + i].DT + EXPSHIFT;
    }
    SETPARAMBOUNDS(1, kAmplitudeMin, kAmplitudeMax);
    SETPARAMBOUNDS(2, kRateMin, kRateMax);
    SETPARAMBOUNDS(3, kFinalMin, kFinalMax);
    // The start asymptote is the second-newest sample of the whole log, not of the interval.
    B[3] = log[count - 1].DT + EXPSHIFT;
    B[2] = -(std::log(YY[n] - B[3]) - std::log(YY[1] - B[3])) / (XXN[n] - XXN[1]);
    B[1] = (YY[1] - B[3]) / std::exp(-B[2] * XXN[1]);

    if (n <= 3) {
        result.status = FitStatus::TooFewPoints;
        return result;
    }
    // Where these start values give no fit, the second estimate is tried; where they give one, it
    // is the result, as it always was. A start point outside the bounds gives none: the engine's
    // objective there is its cap, so it never evaluates the model, and what it returned was the
    // start values moved by whatever residuals an earlier fit had left (a relaxation late in the
    // log, whose amplitude referred to time 0 is large, or a noisy tail).
    if (!allFinite(B, 1, 3) || B[1] == 0 || B[2] == 0 || !insideBounds(B[1], B[2], B[3])) {
        result.status = FitStatus::UnusableStartValues;
        return fitFromSecondEstimate(work, log, n0, n, result);
    }
    NLFIT(REGFUNC, REGFUNCBATCH, DERIVPROC, XXN, YY, 1, n, kExpMaxIter, kExpTolerance, B, 1, 3, work.V);
    result.status = exponentialEngineStatus(B);
    if (!result.ok())
        return fitFromSecondEstimate(work, log, n0, n, result);
    const double amplitude = B[1], rate = B[2], shiftedFinal = B[3];
    result.parameters = {amplitude, rate, shiftedFinal - EXPSHIFT};
    const double variance = fillQuality(
        result, YY, work.V, n, 3, [&](int i) { return YY[i] - (amplitude * std::exp(-rate * XXN[i]) + shiftedFinal); });
    referAmplitude(result, amplitude, rate, 0, XXN[1], variance, work.V);
    return result;
}

bool RELAXATIONSTARTVALUES(const TVECTOR &t, const TVECTOR &y, int n, std::array<double, 3> &start)
{
    if (n < 4)
        return false;
    const double span = t[n] - t[1];
    if (!(span > 0 && std::isfinite(span)))
        return false;
    // The thirds of the interval's duration: their points, the mean of their values and times.
    const double third = span / 3;
    auto thirdOf = [&](int i) {
        const double elapsed = t[i] - t[1];
        return elapsed >= 2 * third ? 2 : elapsed >= third ? 1 : 0;
    };
    std::array<double, 3> mean{}, meanTime{};
    std::array<int, 3> count{};
    for (int i = 1; i <= n; ++i) {
        if ((i > 1 && !(t[i] >= t[i - 1])) || !std::isfinite(y[i]))
            return false; // times out of order, or a value that is not a number
        const int k = thirdOf(i);
        mean[k] += y[i];
        meanTime[k] += t[i];
        ++count[k];
    }
    if (count[1] == 0)
        return false; // a gap in the log the length of a third
    for (int k = 0; k < 3; ++k) {
        mean[k] /= count[k];
        meanTime[k] /= count[k];
    }
    // The scatter of single samples, from their second differences (a smooth curve has almost none),
    // and that of a third's mean.
    double squares = 0;
    for (int i = 2; i < n; ++i) {
        const double curvature = y[i + 1] - 2 * y[i] + y[i - 1];
        squares += curvature * curvature;
    }
    const double scatter = std::sqrt(squares / (6.0 * (n - 2)));
    auto meansScatter = [&](int a, int b) { return scatter * std::sqrt(1.0 / count[a] + 1.0 / count[b]); };

    double rate = std::nan(""), finalValue = std::nan(""), excess = std::nan("");
    // Three-point estimate: the means of the thirds of a relaxation approach its final value
    // geometrically, m_k - T_inf = C q^k with q = exp(-rate * spacing of the thirds).
    const double drop1 = mean[0] - mean[1], drop2 = mean[1] - mean[2];
    const double q = drop2 / drop1;
    if (q > 0 && q < 1) {
        rate = -std::log(q) / ((meanTime[2] - meanTime[0]) / 2);
        finalValue = mean[2] - drop2 * q / (1 - q);
        double decay = 0; // the mean of exp(-rate t) over the first third
        for (int i = 1; i <= n && thirdOf(i) == 0; ++i)
            decay += std::exp(-rate * t[i]);
        excess = (mean[0] - finalValue) / (decay / count[0]);
    }
    const double sign = mean[0] > mean[2] ? 1 : -1; // the direction of the relaxation
    if (!(rate > 0 && std::isfinite(rate) && std::isfinite(finalValue) && std::isfinite(excess))) {
        // The last two thirds lie on the tail: T_inf from the last third, and the rate from a
        // log-linear fit of |y - T_inf| over the points from the start down to a tenth of it;
        // the thirds must not go back against the relaxation by more than their scatter.
        if (sign * drop1 < -3 * meansScatter(0, 1) || sign * drop2 < -3 * meansScatter(1, 2))
            return false;
        finalValue = mean[2];
        double top = 0;
        for (int i = 1; i <= n && thirdOf(i) == 0; ++i)
            top = std::max(top, sign * (y[i] - finalValue));
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        int used = 0;
        for (int i = 1; i <= n && sign * (y[i] - finalValue) > 0.1 * top; ++i, ++used) {
            const double lx = t[i], ly = std::log(sign * (y[i] - finalValue));
            sx += lx, sy += ly, sxx += lx * lx, sxy += lx * ly;
        }
        const double spread = used * sxx - sx * sx;
        if (used < 3 || !(spread > 0))
            return false;
        const double slope = (used * sxy - sx * sy) / spread;
        rate = -slope;
        excess = sign * std::exp((sy - slope * sx) / used);
    }
    // A relaxation: the curve moves from the first third towards the last by more than three times
    // the samples' scatter, at a positive rate, and the start point lies inside the engine's bounds.
    if (!(std::abs(mean[0] - mean[2]) > 3 * scatter) || !(rate > 0) || !(sign * excess > 0) ||
        !insideBounds(excess, rate, finalValue))
        return false;
    start = {excess, rate, finalValue};
    return true;
}

IntervalFit FITBETWEENMARKERS(FitState &work, FitKind kind, const data::DATA_T *log, int32_t count, double marker1,
                              double marker2)
{
    IntervalFit fit;
    if (kind == FitKind::Linear) {
        fit.interval = GETINTERVAL_DT(log, count, marker1, marker2);
        fit.result = LINEARFIT(work, log, fit.interval.N0, fit.interval.N1);
    } else {
        fit.interval = GETINTERVAL(log, count, marker1, marker2);
        fit.result = EXPONENTIALFIT(work, log, count, fit.interval.N0, fit.interval.N1);
    }
    return fit;
}

void SHOWFIT(FitState &state, FitKind kind, const IntervalFit &fit)
{
    state.N0 = fit.interval.N0;
    state.N1 = fit.interval.N1;
    if (!fit.result.ok())
        return;
    const std::array<double, 3> &p = fit.result.parameters;
    if (kind == FitKind::Linear) {
        state.A = p[0];
        state.ZERO = p[1];
        state.LINFITB = true;
    } else {
        state.T_0 = p[0];
        state.BETA = p[1];
        state.T_INF = p[2];
        state.EXPFITB = true;
    }
    state.SHOWNRESULT = fit.result;
}

Interval FITPOINTS(FitKind kind, const Interval &interval)
{
    const auto [n0, n1] = std::minmax(interval.N0, interval.N1);
    return kind == FitKind::Linear ? Interval{n0, n1 - 1} : Interval{n0 + 1, n1};
}

std::vector<Residual> RESIDUALS(const FitState &state, const data::DATA_T *log)
{
    std::vector<Residual> residuals;
    if (!state.LINFITB && !state.EXPFITB)
        return residuals;
    const bool linear = state.LINFITB;
    const Interval points = FITPOINTS(linear ? FitKind::Linear : FitKind::Exponential, {state.N0, state.N1});
    for (int32_t i = points.N0; i <= points.N1; ++i)
        residuals.push_back(linear ? Residual{log[i].DT, log[i].THERMOF - state.LINFUNC(log[i].DT)}
                                   : Residual{log[i].TIME, log[i].DT - state.EXPFUNC(log[i].TIME)});
    return residuals;
}

Trust TRUST(const FitResult &result)
{
    if (!result.ok())
        return Trust::Trusted;
    if (result.runsZ < TRUSTMINRUNSZ && 1 - result.r2 >= TRUSTEXACT)
        return Trust::ResidualRuns;
    if (result.r2 < TRUSTMINR2)
        return Trust::LowR2;
    return Trust::Trusted;
}

const char *TRUSTKEY(Trust trust)
{
    switch (trust) {
    case Trust::Trusted:
        return "ok";
    case Trust::ResidualRuns:
        return "residual-runs";
    case Trust::LowR2:
        return "low-r2";
    }
    return "unknown";
}

std::string TRUSTWARNING(FitKind kind, const FitResult &result)
{
    switch (TRUST(result)) {
    case Trust::Trusted:
        return {};
    case Trust::ResidualRuns:
        return kind == FitKind::Exponential
                   ? lang::translate("Fit", "Not to be trusted: the interval holds the flat part or more than one "
                                            "relaxation.\nMove the left marker to where the decay begins.")
                   : lang::translate("Fit", "Not to be trusted: the points bend away from a straight line.\nNarrow "
                                            "the interval to its straight part.");
    case Trust::LowR2:
        return lang::translate("Fit", "Not to be trusted: the points scatter more than the fit explains (low r²).\n"
                                      "Widen the interval or check the measurement.");
    }
    return {};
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

std::string FITSTATUSMESSAGE(FitStatus status)
{
    switch (status) {
    case FitStatus::Ok:
        break;
    case FitStatus::TooFewPoints:
        return lang::translate("Fit", "Too few samples between the markers for a fit: select a wider interval.");
    case FitStatus::Singular:
        return lang::translate("Fit", "The samples between the markers cannot determine the fit (they do not vary "
                                      "enough): select an interval over which the curve changes.");
    case FitStatus::NoConvergence:
        return lang::translate("Fit", "The fit did not converge: move the markers to a stretch that follows the curve.");
    case FitStatus::UnusableStartValues:
        return lang::translate("Fit", "No start values for the exponential fit from this interval: it must contain the "
                                      "decay and its tail. Put the first marker where the temperature difference "
                                      "begins to relax and the second where it has settled at its final value.");
    }
    return {};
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

} // namespace thermex::fit
