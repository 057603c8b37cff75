#pragma once
// Whether a fit made can be trusted, judged by what the user can act on: a change of the module
// current inside a relaxation's interval (known exactly from a Peltier file), and residuals that
// run in long stretches of one sign (the model does not follow the points). A small amplitude
// against the noise is no reason: the fit's larger uncertainty already says so.

#include "data/data_log.h"
#include "fit/fit_result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace thermex::fit {

// A runs statistic below this many standard deviations flags the residuals: one clean fit in
// about 700 by chance.
inline constexpr double TRUSTMINRUNSZ = -3;

// The step in which values were read (0.01 for an apparatus reading to 0.01 °C): the largest power
// of ten, from 1 down to 1e-9, of which every value is a whole multiple to rounding; 0 for values
// read to no such step.
double RESOLUTION(const std::vector<double> &values);

// Runs test on the residuals' signs in their order: (runs - expected) / standard deviation. A
// residual smaller than resolution in size takes no side: a curve through values read to a step
// leaves residuals that are the reading's rounding, whose signs run with the curve's slope. 0 where
// fewer than two residuals fall on each side.
double RUNSZ(const std::vector<double> &residuals, double resolution);

// The module current over the fit points log[first..last] of a Peltier log, by the rule of
// LASTRELAXATION: Trusted where it does not change, else CurrentChange with the stretch of
// constant current that holds the most fit points.
TrustVerdict CURRENTVERDICT(const data::DATA_T *log, int32_t first, int32_t last);

// The verdict on a fit made; Trusted for one not made.
Trust TRUST(const FitResult &result);
// Its short name for machine-readable output ("ok", "current-change", "residual-runs").
const char *TRUSTKEY(Trust trust);
// What says so, in UTF-8 and the user's language: the cause, then on a line of its own what to do,
// in lines short enough for the fit box; empty for a fit to be trusted. Times carry decimalPoint.
std::string TRUSTWARNING(FitKind kind, const FitResult &result, char decimalPoint = '.');
std::string TRUSTWARNING(FitKind kind, const TrustVerdict &verdict, char decimalPoint = '.');
// The same on one line, for a table cell or a line of text.
std::string TRUSTWARNINGLINE(FitKind kind, const TrustVerdict &verdict, char decimalPoint = '.');

} // namespace thermex::fit
