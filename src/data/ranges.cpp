#include "data/ranges.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <span>

namespace thermex::data {

namespace {

double toUnit(double x, double scale, double offset)
{
    return std::clamp(scale * x + offset, 0.0, 1.0);
}

// A value as an edit holding 15 decimals keeps it: written with 15 decimals and read back.
double heldByEdit(double value)
{
    char text[400]; // the widest double with 15 decimals, and its sign
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 15);
    double held = value;
    std::from_chars(text, written.ptr, held);
    return held;
}

// A run that only rises or only falls still wobbles with the apparatus's noise: samples this far
// beyond the range its first and last samples give (a fraction of that range) stay at its edge.
constexpr double kNoiseBeyondEnds = 0.05;

} // namespace

double Ranges::TIMECONV(double x) const { return toUnit(x, TIMESCALE, TIMEOFFSET); }
double Ranges::TEMPCONV(double x) const { return toUnit(x, TEMPSCALE, TEMPOFFSET); }
double Ranges::THERMOCONV(double x) const { return toUnit(x, THERMOSCALE, THERMOOFFSET); }

void Ranges::takeLimits(Quantity quantity, RangeLimits asked)
{
    struct Range {
        double &min, &max;
        RangeLimits reach;
    };
    const Range r = quantity == Quantity::Time          ? Range{TIMEMIN, TIMEMAX, kTimeReach}
                    : quantity == Quantity::Temperature ? Range{TEMPMIN, TEMPMAX, kTemperatureReach}
                                                        : Range{THERMOMIN, THERMOMAX, kThermoReach};
    const auto held = [&r](double value) { return std::clamp(heldByEdit(value), r.reach.min, r.reach.max); };
    RangeLimits taken{held(std::min(asked.min, asked.max)), held(std::max(asked.min, asked.max))};
    if (!(taken.max >= heldByEdit(taken.min + kMinimumRangeWidth))) {
        const double width = r.max - r.min;
        const double min = std::clamp((taken.min + taken.max) / 2 - width / 2, r.reach.min, r.reach.max - width);
        taken = {held(min), held(min + width)};
    }
    r.min = taken.min;
    r.max = taken.max;
    rescale(quantity);
}

void Ranges::rescale(Quantity quantity)
{
    auto scaled = [](double min, double max, double &scale, double &offset) {
        scale = 1 / (max - min);
        offset = -scale * min;
    };
    switch (quantity) {
    case Quantity::Time:
        scaled(TIMEMIN, TIMEMAX, TIMESCALE, TIMEOFFSET);
        return;
    case Quantity::Temperature:
        scaled(TEMPMIN, TEMPMAX, TEMPSCALE, TEMPOFFSET);
        return;
    case Quantity::Thermo:
        scaled(THERMOMIN, THERMOMAX, THERMOSCALE, THERMOOFFSET);
        return;
    }
}

void Ranges::takeLimits(const LoadedLimits &loaded)
{
    takeLimits(Quantity::Time, loaded.time);
    takeLimits(Quantity::Temperature, loaded.temperature);
    if (loaded.thermo)
        takeLimits(Quantity::Thermo, *loaded.thermo);
}

namespace {

LoadedLimits loadingRule(std::span<const DATA_T> samples, bool peltier)
{
    // The limits a quantity is shown in, from its first and last samples, or from its extremes
    // ordered as first and last would be in a run that only rises or only falls; the range of a run
    // that turns back beyond its first and last samples by more than noise.
    const auto shown = [samples](double DATA_T::*quantity, auto limitsFromFirstAndLast) {
        const double first = samples.front().*quantity, last = samples.back().*quantity;
        const auto [lowest, highest] = std::ranges::minmax(samples, {}, quantity);
        const RangeLimits fromEnds = limitsFromFirstAndLast(first, last);
        const RangeLimits fromExtremes = last < first ? limitsFromFirstAndLast(highest.*quantity, lowest.*quantity)
                                                      : limitsFromFirstAndLast(lowest.*quantity, highest.*quantity);
        const double noise = kNoiseBeyondEnds * (fromEnds.max - fromEnds.min);
        const bool turnsBack = fromExtremes.min < fromEnds.min - noise || fromExtremes.max > fromEnds.max + noise;
        return turnsBack ? fromExtremes : fromEnds;
    };
    const auto ordered = [](double a, double b) { return a <= b ? RangeLimits{a, b} : RangeLimits{b, a}; };
    LoadedLimits limits{
        shown(&DATA_T::TIME, [](double first, double last) { return RangeLimits{first, first + 1.05 * (last - first)}; }),
        shown(&DATA_T::DT, [&](double first, double last) { return ordered(first, 1.05 * last); }), std::nullopt};
    if (!peltier)
        limits.thermo = shown(&DATA_T::THERMOF, ordered);
    return limits;
}

} // namespace

LoadedLimits LOADEDLIMITS(const DataLog &log)
{
    return loadingRule(std::span(log.DATA_LIST.data() + 1, log.DATANUM), log.PELTIERM);
}

LoadedLimits WHOLELIMITS(std::span<const DATA_T> samples, bool peltier)
{
    LoadedLimits limits = loadingRule(samples, peltier);
    const auto takeIn = [samples](RangeLimits &limits, double DATA_T::*quantity) {
        const auto [lowest, highest] = std::ranges::minmax(samples, {}, quantity);
        limits = {std::min(limits.min, lowest.*quantity), std::max(limits.max, highest.*quantity)};
    };
    takeIn(limits.time, &DATA_T::TIME);
    takeIn(limits.temperature, &DATA_T::DT);
    if (limits.thermo)
        takeIn(*limits.thermo, &DATA_T::THERMOF);
    return limits;
}

double OVERLAYSHIFT(const DataLog &log, const DataLog &compared)
{
    const double start = log.DATANUM > 0 ? log.DATA_LIST[1].TIME : 0;
    return start - compared.DATA_LIST[1].TIME;
}

LoadedLimits NOLIMITS(bool withThermo)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr RangeLimits none{inf, -inf};
    return {none, none, withThermo ? std::optional(none) : std::nullopt};
}

void TAKEINCOMPARED(LoadedLimits &limits, const DataLog &compared, double shift, bool withinTime)
{
    const auto takeIn = [](RangeLimits &range, double value) {
        if (std::isfinite(value))
            range = {std::min(range.min, value), std::max(range.max, value)};
    };
    const bool thermo = limits.thermo && !compared.PELTIERM;
    for (int32_t i = 1; i <= compared.DATANUM; ++i) {
        const DATA_T &s = compared.DATA_LIST[i];
        const double time = s.TIME + shift;
        if (withinTime && !(limits.time.min <= time && time <= limits.time.max))
            continue;
        if (!withinTime)
            takeIn(limits.time, time);
        takeIn(limits.temperature, s.DT);
        if (thermo)
            takeIn(*limits.thermo, s.THERMOF);
    }
}

} // namespace thermex::data
