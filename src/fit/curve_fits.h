#pragma once
// The two fits of an interval of the log: U_T = a dT + b over the samples N0..N1-1, and
// dT(t) = A exp(-beta t) + T_inf over the samples N0+1..N1. Each is a function of the log and the
// interval alone; the window's fit buttons and thermex-fit both call them. They solve in the
// shared work storage (fit_state.h), which must be dimensioned.

#include "data/data_log.h"
#include "fit/interval.h"
#include "fit/numeric/matrix.h"

#include <array>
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
    bool ok() const { return status == FitStatus::Ok; }
};

// Shift added to every observed temperature difference of the exponential fit.
inline constexpr double EXPSHIFT = 50;

// log[1..count] are the samples (DATA_LIST, DATANUM); interval from GETINTERVAL_DT / GETINTERVAL.
FitResult LINEARFIT(const data::DATA_T *log, int32_t n0, int32_t n1);
FitResult EXPONENTIALFIT(const data::DATA_T *log, int32_t count, int32_t n0, int32_t n1);

enum class FitKind { Linear, Exponential };
struct IntervalFit {
    Interval interval;
    FitResult result;
};
// The second press of a fit button: the interval walk to the two markers, then the fit.
IntervalFit FITBETWEENMARKERS(FitKind kind, const data::DATA_T *log, int32_t count, double marker1, double marker2);

// Short name of a status for machine-readable output ("ok", "too-few-points", ...).
const char *FITSTATUSKEY(FitStatus status);
// What the user is told when a fit is not shown.
const char *FITSTATUSMESSAGE(FitStatus status);

// The exponential model and its derivatives as the engine takes them. Below -1e-10 the
// derivatives are left as the previous point set them.
double REGFUNC(double X, const numeric::TVECTOR &B);
void DERIVPROC(double X, double Y, const numeric::TVECTOR &B, numeric::TVECTOR &D);
// REGFUNC at Count times at once, for the engine's vectorised objective.
void REGFUNCBATCH(const double *X, double *Y, int Count, const numeric::TVECTOR &B);

// The fitted curves with the shown results (A, ZERO; T_0, BETA, T_INF).
double LINFUNC(double X);
double EXPFUNC(double X);

} // namespace thermex::fit
