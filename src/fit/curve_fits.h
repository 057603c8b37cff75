#pragma once
// The two fits of an interval of the log: U_T = a dT + b over the samples N0..N1-1, and
// dT(t) = A exp(-beta t) + T_inf over the samples N0+1..N1. Each is a function of the log and the
// interval alone; the window's fit buttons, thermex-fit and its report all call them, so they
// cannot disagree about an interval, a gap or a warning. They solve in the work storage of a
// FitState, which must be dimensioned.

#include "data/data_log.h"
#include "fit/fit_result.h"
#include "fit/fit_state.h"
#include "fit/fit_text.h"
#include "fit/fit_trust.h"
#include "fit/interval.h"
#include "fit/numeric/matrix.h"

#include <array>
#include <cstdint>
#include <vector>

namespace thermex::fit {

// Shift added to every observed temperature difference of the exponential fit.
inline constexpr double EXPSHIFT = 50;

// log[1..count] are the samples (DATA_LIST, DATANUM); interval from GETINTERVAL_DT / GETINTERVAL.
FitResult LINEARFIT(FitState &work, const data::DATA_T *log, int32_t n0, int32_t n1);
// The least-squares optimum of the exponential over the fit points, or a refusal that says why.
// It is fitted in the interval's own time, counted from its first fit point, so that the
// amplitude the engine works on is the excess there, bounded by the data's own spread however late
// in the log the relaxation lies; A at time 0 is derived from it. The start values are tried in
// turn: the second estimate (RELAXATIONSTARTVALUES), the usual ones (from the log's second-newest
// sample), and the best rate of a scan over every rate the interval can tell. A
// result is the engine's point polished by Gauss-Newton steps to where no step lowers the sum of
// squares; one that does not converge there, lies on a bound of the rate (TooSlow, TooFast) or of
// the amplitude or asymptote (TooSlow: the curve is a line), or follows the points no better than
// their mean (NoRelaxation) is refused.
FitResult EXPONENTIALFIT(FitState &work, const data::DATA_T *log, int32_t count, int32_t n0, int32_t n1);

// The rates the exponential fit can tell in an interval of this duration (s) whose samples lie at
// least this step (s) apart: from a relaxation time of a thousand intervals, beyond which the curve
// is a line, to a decay that falls to e^-10 within a step, beyond which it is a step at the first
// point whose rate nothing measured determines.
inline constexpr double SLOWESTRATEPERSPAN = 1e-3, FASTESTRATEPERSTEP = 10;

// The second estimate of the exponential fit's start values, for a relaxation on which the usual
// ones (from the log's second-newest sample) give no fit: on a noisy or settled tail the interval's
// last point can lie at or beyond that sample, and on a rising curve the first does. t[1..n] are
// the fit points' times counted from the first (t[1] = 0, in order), y[1..n] their shifted values.
// From the means of the three thirds of the interval's duration, which approach the final value
// geometrically (exact for a clean exponential sampled evenly, settled or not); where they do not
// (the last two thirds on the tail), T_inf is the mean of the last third and the rate the slope of
// a log-linear fit of |y - T_inf| from the start down to a tenth of it. start receives the excess
// over T_inf at t = 0, the rate and T_inf (shifted). False where the points do not relax
// monotonically: the first and last thirds differ by no more than three times the samples'
// scatter, the thirds go back against the relaxation, or the rate is not positive.
bool RELAXATIONSTARTVALUES(const numeric::TVECTOR &t, const numeric::TVECTOR &y, int n, std::array<double, 3> &start);

struct IntervalFit {
    Interval interval;
    FitResult result;
};
// The second press of a fit button: the interval walk to the two markers' values (temperature
// differences for the linear fit, times for the exponential), then the fit; an interval that spans
// a gap in the log's time (data::TIMEGAPS) is refused (AcrossGap): a curve through both sides of it
// would be made up.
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

// The exponential model and its derivatives as the engine takes them. Below -1e-10 the
// derivatives are left as the previous point set them.
double REGFUNC(double X, const numeric::TVECTOR &B);
void DERIVPROC(double X, double Y, const numeric::TVECTOR &B, numeric::TVECTOR &D);
// REGFUNC at Count times at once, for the engine's vectorised objective.
void REGFUNCBATCH(const double *X, double *Y, int Count, const numeric::TVECTOR &B);

} // namespace thermex::fit
