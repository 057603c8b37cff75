/*
 * Turns a fit's status into a fixed key for programs and into a translated message for the user.
 * When the interval spans a gap, the message takes its two times from SECONDSTEXT, written with
 * the caller's decimal point. Both status switches have no default case, so a value they do not
 * list reaches the return after them.
 */
#include "fit/fit_text.h"

#include "lang/words.h"

#include <charconv>
#include <cmath>

namespace thermex::fit {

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
    case FitStatus::AcrossGap:
        return "across-gap";
    case FitStatus::NoRelaxation:
        return "no-relaxation";
    case FitStatus::TooSlow:
        return "too-slow";
    case FitStatus::TooFast:
        return "too-fast";
    }
    return "unknown";
}

std::string FITMESSAGE(const FitResult &result, char decimalPoint)
{
    switch (result.status) {
    case FitStatus::Ok:
        // A fit made leaves the switch here and gets the empty string at the end.
        break;
    case FitStatus::TooFewPoints:
        return lang::translate("Fit", "Too few samples between the markers for a fit: select a wider interval.");
    case FitStatus::Singular:
        return lang::translate("Fit", "The samples between the markers cannot determine the fit (they do not vary "
                                      "enough): select an interval over which the curve changes.");
    case FitStatus::NoConvergence:
        return lang::translate("Fit", "The fit did not converge: move the markers to a stretch that follows the curve.");
    case FitStatus::AcrossGap:
        return lang::withArguments(lang::translate("Fit", "The interval spans a gap in the run, from %1 s to %2 s, where "
                                                          "no sample was taken. Place both markers on the same side of it."),
                                   {SECONDSTEXT(result.gapFrom, decimalPoint), SECONDSTEXT(result.gapTo, decimalPoint)});
    case FitStatus::NoRelaxation:
        return lang::translate("Fit", "No relaxation between the markers: an exponential follows the samples there no "
                                      "better than their mean. Put the markers around the decay.");
    case FitStatus::TooSlow:
        return lang::translate("Fit", "The curve between the markers does not level off: its relaxation is too slow for "
                                      "the interval to tell. Widen the interval to where the temperature difference "
                                      "settles.");
    case FitStatus::TooFast:
        return lang::translate("Fit", "The decay between the markers is over within a sample: nothing of it is left to "
                                      "fit. Move the left marker to where the decay begins.");
    }
    return {};
}

std::string SECONDSTEXT(double seconds, char decimalPoint)
{
    char text[64];
    // Rounding first takes halves away from zero: 0.125 gives 12.5, then 13, and is written 0.13.
    // The two fixed decimals put a point into the text of a finite number.
    std::string written(text, std::to_chars(text, text + sizeof text, std::round(seconds * 100) / 100,
                                            std::chars_format::fixed, 2).ptr);
    // The point stops the search, so zeros before it stay: 100.00 becomes "100." and 320.50
    // becomes "320.5".
    written.erase(written.find_last_not_of('0') + 1);
    if (written.back() == '.')
        written.pop_back();
    // Done last, because the steps above rely on the '.' that to_chars writes in any locale.
    if (const size_t point = written.find('.'); point != std::string::npos)
        written[point] = decimalPoint;
    return written;
}

} // namespace thermex::fit
