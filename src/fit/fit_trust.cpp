/*
 * Judges whether a fit can be relied on and words the warning. RUNSZ scores how the residuals'
 * signs cluster, leaving out those below a given reading step, which RESOLUTION can find from the
 * values. CURRENTVERDICT looks for current changes and records the longest constant stretch in a
 * TrustVerdict. The TRUSTWARNING functions turn such a verdict into text, and that text depends on
 * which ends of the stretch were filled in.
 */
#include "fit/fit_trust.h"

#include "fit/fit_text.h"
#include "fit/interval.h"
#include "lang/words.h"

#include <algorithm>
#include <cmath>

namespace thermex::fit {

// Tries steps from coarse to fine and returns the first that fits every value. For 0.25 and 1.5,
// step 1 fails, 0.1 fails at 2.5 steps, and 0.01 gives 25 and 150. An empty list passes at once
// and gives 1; a value that is not finite gives 0.
double RESOLUTION(const std::vector<double> &values)
{
    // The bound lies just under 1e-9 because repeated division by 10 can leave the last step
    // slightly off that value.
    for (double step = 1; step >= 0.99e-9; step /= 10) {
        const bool multiples = std::all_of(values.begin(), values.end(), [step](double value) {
            const double steps = value / step;
            // Rounding of a value read to a step: far below the step, yet above a double's last digits.
            return std::isfinite(steps) && std::abs(steps - std::round(steps)) <= 1e-6 + 1e-12 * std::abs(steps);
        });
        if (multiples)
            return step;
    }
    return 0;
}

// Strongly negative means fewer sign changes than chance would give. Four positive residuals
// followed by four negative ones make 2 runs against 5 expected, with a spread of about 1.31, so
// the result is about -2.3.
double RUNSZ(const std::vector<double> &residuals, double resolution)
{
    int positive = 0, negative = 0, runs = 0, lastSign = 0;
    for (double residual : residuals) {
        const int sign = std::abs(residual) < resolution ? 0 : (residual > 0) - (residual < 0);
        // A skipped residual leaves lastSign alone, so plus, skipped, plus is still one run.
        if (sign == 0)
            continue;
        (sign > 0 ? positive : negative)++;
        // lastSign starts at 0, so the first residual that takes a side opens the first run.
        runs += sign != lastSign;
        lastSign = sign;
    }
    if (positive < 2 || negative < 2)
        return 0;
    // The factor 2.0 comes first so that the product of the counts is formed in double and cannot
    // overflow int. With two or more on each side, expected is at least 3 and the root below is of
    // a positive number.
    const double signs = positive + negative, expected = 2.0 * positive * negative / signs + 1;
    const double spread = std::sqrt((expected - 1) * (expected - 2) / (signs - 1));
    return spread > 0 ? (runs - expected) / spread : 0;
}

// With samples 1 to 100 and changes at 40 and 70, the stretches are 1-39, 40-69 and 70-100. The
// first is longest, so only stretchTo is set, to the time of sample 40.
TrustVerdict CURRENTVERDICT(const data::DATA_T *log, int32_t first, int32_t last)
{
    const std::vector<CurrentChange> changes = CURRENTCHANGES(log, first, last);
    TrustVerdict verdict;
    if (changes.empty())
        return verdict;
    // The stretches between the changes; at equal length the later, which follows the last change.
    int32_t bestFrom = first, bestTo = changes.front().at - 1;
    size_t bestChange = 0; // index + 1 of the change that begins the best stretch; 0: the interval's start
    for (size_t c = 0; c < changes.size(); ++c) {
        const int32_t from = changes[c].at, to = c + 1 < changes.size() ? changes[c + 1].at - 1 : last;
        if (to - from >= bestTo - bestFrom) {
            bestFrom = from, bestTo = to;
            bestChange = c + 1;
        }
    }
    verdict.trust = Trust::CurrentChange;
    // Changes lie after first, so a later start means bestChange is at least 1 and the index below
    // is valid.
    if (bestFrom > first) {
        verdict.stretchFrom = log[bestFrom].TIME;
        verdict.startsBefore = log[bestFrom].TIME - log[first].TIME;
        verdict.switchedOff = changes[bestChange - 1].switchedOff;
    }
    // The sample after the stretch is the one where the next change was found.
    if (bestTo < last)
        verdict.stretchTo = log[bestTo + 1].TIME;
    return verdict;
}

Trust TRUST(const FitResult &result)
{
    return result.ok() ? result.verdict.trust : Trust::Trusted;
}

const char *TRUSTKEY(Trust trust)
{
    switch (trust) {
    case Trust::Trusted:
        return "ok";
    case Trust::CurrentChange:
        return "current-change";
    case Trust::ResidualRuns:
        return "residual-runs";
    }
    return "unknown";
}

namespace {

std::string currentChangeWarning(const TrustVerdict &v, char decimalPoint)
{
    auto seconds = [decimalPoint](double time) { return SECONDSTEXT(time, decimalPoint); };
    // A time that is not a number marks a side without a change. CURRENTVERDICT sets at least one
    // of the two whenever it reports a change, so the last return can use stretchFrom.
    const bool changeBefore = !std::isnan(v.stretchFrom), changeAfter = !std::isnan(v.stretchTo);
    if (changeBefore && changeAfter)
        return lang::withArguments(lang::translate("Fit", "Not to be trusted: the current changes\nat %1 s and at %2 s, "
                                                          "inside the interval.\nPut both markers between %1 s and %2 s."),
                                   {seconds(v.stretchFrom), seconds(v.stretchTo)});
    if (changeAfter)
        return lang::withArguments(lang::translate("Fit", "Not to be trusted: the current changes\nat %1 s, inside the "
                                                          "interval.\nMove the right marker before %1 s."),
                                   {seconds(v.stretchTo)});
    return lang::withArguments(
        v.switchedOff ? lang::translate("Fit", "Not to be trusted: the interval starts %1 s\nbefore the current was "
                                               "switched off at %2 s.\nMove the left marker to %2 s.")
                      : lang::translate("Fit", "Not to be trusted: the interval starts %1 s\nbefore the current changed "
                                               "at %2 s.\nMove the left marker to %2 s."),
        {seconds(v.startsBefore), seconds(v.stretchFrom)});
}

} // namespace

std::string TRUSTWARNING(FitKind kind, const FitResult &result, char decimalPoint)
{
    return result.ok() ? TRUSTWARNING(kind, result.verdict, decimalPoint) : std::string();
}

std::string TRUSTWARNINGLINE(FitKind kind, const TrustVerdict &verdict, char decimalPoint)
{
    std::string line = TRUSTWARNING(kind, verdict, decimalPoint);
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

std::string TRUSTWARNING(FitKind kind, const TrustVerdict &verdict, char decimalPoint)
{
    switch (verdict.trust) {
    case Trust::Trusted:
        return {};
    case Trust::CurrentChange:
        return currentChangeWarning(verdict, decimalPoint);
    case Trust::ResidualRuns:
        return kind == FitKind::Exponential
                   ? lang::translate("Fit", "Not to be trusted: the interval holds the flat part or more than one "
                                            "relaxation.\nMove the left marker to where the decay begins.")
                   : lang::translate("Fit", "Not to be trusted: the points bend away from a straight line.\nNarrow "
                                            "the interval to its straight part.");
    }
    return {};
}

} // namespace thermex::fit
