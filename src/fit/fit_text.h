#pragma once
// What the user and the machine-readable outputs are told about a fit's outcome.

#include "fit/fit_result.h"

#include <string>

namespace thermex::fit {

// Short name of a status for machine-readable output ("ok", "too-few-points", ...).
const char *FITSTATUSKEY(FitStatus status);
// Why a fit is not shown and what to change, in UTF-8 and the user's language; empty for a fit
// made. Times carry decimalPoint.
std::string FITMESSAGE(const FitResult &result, char decimalPoint = '.');
// A time in seconds to the hundredth, without trailing zeros: "1474", "320.75".
std::string SECONDSTEXT(double seconds, char decimalPoint = '.');

} // namespace thermex::fit
