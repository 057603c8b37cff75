#pragma once
// The two fits of an interval of the log: U_T = a dT + b over the samples N0..N1-1, and
// dT(t) = A exp(-beta t) + T_inf over the samples N0+1..N1. Each is a function of the log and the
// interval alone; the window's fit buttons and thermex-fit both call them. They solve in the work
// storage of a FitState, which must be dimensioned.

#include "data/data_log.h"
#include "fit/fit_result.h"
#include "fit/fit_state.h"
#include "fit/interval.h"
#include "fit/numeric/matrix.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace thermex::fit {

// Shift added to every observed temperature difference of the exponential fit.
inline constexpr double EXPSHIFT = 50;

// log[1..count] are the samples (DATA_LIST, DATANUM); interval from GETINTERVAL_DT / GETINTERVAL.
// EXPONENTIALFIT starts from its usual start values; where they give no fit (not finite, outside
// the engine's bounds, or the engine fails from them) it fits from RELAXATIONSTARTVALUES instead,
// and where that gives none either the answer is the first refusal.
FitResult LINEARFIT(FitState &work, const data::DATA_T *log, int32_t n0, int32_t n1);
FitResult EXPONENTIALFIT(FitState &work, const data::DATA_T *log, int32_t count, int32_t n0, int32_t n1);

// The second estimate of the exponential fit's start values, for a relaxation on which the usual
// ones (from the log's second-newest sample) give no fit: on a noisy or settled tail the interval's last
// point can lie at or beyond that sample, on a rising curve the first does, and late in the log the
// amplitude they refer to time 0 is beyond its bounds. t[1..n] are the fit points' times counted
// from the first (t[1] = 0, in order), y[1..n] their shifted values. From the means of the three
// thirds of the interval's duration, which approach the final value geometrically (exact for a
// clean exponential sampled evenly, settled or not); where they do not (the last two thirds on the
// tail), T_inf is the mean of the last third and the rate the slope of a log-linear fit of
// |y - T_inf| from the start down to a tenth of it. start receives the excess over T_inf at t = 0,
// the rate and T_inf (shifted). False where the points do not relax monotonically: the first and
// last thirds differ by no more than three times the samples' scatter, the thirds go back against
// the relaxation, the rate is not positive, or the start point lies outside the fit's bounds.
bool RELAXATIONSTARTVALUES(const numeric::TVECTOR &t, const numeric::TVECTOR &y, int n, std::array<double, 3> &start);

enum class FitKind { Linear, Exponential };
struct IntervalFit {
    Interval interval;
    FitResult result;
};
// The second press of a fit button: the interval walk to the two markers' values (temperature
// differences for the linear fit, times for the exponential), then the fit.
IntervalFit FITBETWEENMARKERS(FitState &work, FitKind kind, const data::DATA_T *log, int32_t count, double marker1,
                              double marker2);

// A fit press's result in the fit state: the interval it took (N0, N1), and a fit made shown with
// its parameters (LINFITB with A and ZERO; EXPFITB with T_0, BETA and T_INF). A refused or failed
// fit is never shown as one.
void SHOWFIT(FitState &state, FitKind kind, const IntervalFit &fit);

// The samples a fit of the interval takes, first and last (markers in either order): N0..N1-1 for
// the linear fit, N0+1..N1 for the exponential.
Interval FITPOINTS(FitKind kind, const Interval &interval);

// A fit point's residual, observed minus fitted, at its place on the markers' axis: its temperature
// difference (linear fit) or its time (exponential fit).
struct Residual {
    double x, r;
};
// The residuals of the fit shown in state at its fit points, the samples of log[1..] its interval
// gives them; none while no fit is shown.
std::vector<Residual> RESIDUALS(const FitState &state, const data::DATA_T *log);

// A fit made that should not be trusted: its residuals run in fewer stretches of one sign than
// chance gives by more than -TRUSTMINRUNSZ standard deviations (the model does not follow the
// points), or r² is below TRUSTMINR2 (the points scatter more than the fit explains). A fit whose
// 1 - r² is below TRUSTEXACT meets the points to their last digits: its residuals are rounding,
// whose signs tell nothing.
inline constexpr double TRUSTMINRUNSZ = -3;
inline constexpr double TRUSTMINR2 = 0.98;
inline constexpr double TRUSTEXACT = 1e-10;
enum class Trust {
    Trusted,      // a fit made that passes both tests, or no fit made
    ResidualRuns, // the residuals run in long stretches of one sign
    LowR2,        // r² below TRUSTMINR2
};
Trust TRUST(const FitResult &result);
// Its short name for machine-readable output ("ok", "residual-runs", "low-r2").
const char *TRUSTKEY(Trust trust);
// What says so, in UTF-8 and the user's language: the likely cause, a line break and what to do;
// empty for a fit to be trusted.
std::string TRUSTWARNING(FitKind kind, const FitResult &result);

// Short name of a status for machine-readable output ("ok", "too-few-points", ...).
const char *FITSTATUSKEY(FitStatus status);
// What the user is told when a fit is not shown, in UTF-8 and the user's language.
std::string FITSTATUSMESSAGE(FitStatus status);

// The exponential model and its derivatives as the engine takes them. Below -1e-10 the
// derivatives are left as the previous point set them.
double REGFUNC(double X, const numeric::TVECTOR &B);
void DERIVPROC(double X, double Y, const numeric::TVECTOR &B, numeric::TVECTOR &D);
// REGFUNC at Count times at once, for the engine's vectorised objective.
void REGFUNCBATCH(const double *X, double *Y, int Count, const numeric::TVECTOR &B);

} // namespace thermex::fit
