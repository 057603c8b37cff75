/*
 * Turns samples into axis limits, and axis limits into the linear maps that place values on the
 * chart. LOADEDLIMITS and WHOLELIMITS compute limits from samples, TAKEINCOMPARED and LEAVEROOM
 * widen them, and takeLimits applies them one quantity at a time. There a range is rounded,
 * clamped and given a usable width before rescale derives its SCALE and OFFSET, which the CONV
 * methods read.
 */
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
    return scale * x + offset;
}

// A value as an edit holding 15 decimals keeps it: written with 15 decimals and read back.
double heldByEdit(double value)
{
    // The largest double has 309 digits before the point; with sign, point and 15 decimals that
    // makes 326 characters.
    char text[400]; // the widest double with 15 decimals, and its sign
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 15);
    double held = value;
    std::from_chars(text, written.ptr, held);
    return held;
}

// The room left around the samples where a range is taken from them, as a fraction of their span on
// each side: no sample sits on an axis line, where the line would hide it.
constexpr double kRoom = 0.05;

// Starting from the {inf, -inf} of NOLIMITS, a first value of 3 gives {3, 3}. Infinite values are
// left out too.
void takeIn(RangeLimits &range, double value)
{
    if (std::isfinite(value))
        range = {std::min(range.min, value), std::max(range.max, value)};
}

// 0 to 10 becomes -0.5 to 10.5; limits that took nothing in stay {inf, -inf}.
RangeLimits withRoom(RangeLimits limits)
{
    const double room = kRoom * (limits.max - limits.min);
    return {limits.min - room, limits.max + room};
}

} // namespace

double Ranges::TIMECONV(double x) const { return toUnit(x, TIMESCALE, TIMEOFFSET); }
double Ranges::TEMPCONV(double x) const { return toUnit(x, TEMPSCALE, TEMPOFFSET); }
double Ranges::THERMOCONV(double x) const { return toUnit(x, THERMOSCALE, THERMOOFFSET); }

void Ranges::takeLimits(Quantity quantity, RangeLimits asked)
{
    // The references make the assignments at the end write to the chosen range's own members.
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
        // The width must be read before r is overwritten. With time at 0 to 250, asking for 400 to
        // 400 gives 275 to 525; asking for 100 to 100 would start at -25, so it is moved to 0 to
        // 250.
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
    // Needs max to differ from min, which takeLimits ensures. For -50 to 5 the scale is 1/55 and
    // the offset 50/55, so -50 maps to 0 and 5 to 1.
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

LoadedLimits LOADEDLIMITS(const DataLog &log)
{
    // Entry 0 holds no sample, so the span starts at 1.
    const std::span samples(log.DATA_LIST.data() + 1, log.DATANUM);
    // A quantity that rises from its first to its last sample keeps the limits from those two where
    // they hold every sample; any other is shown from its extremes with room around them.
    const auto shown = [samples](double DATA_T::*quantity, auto limitsFromFirstAndLast) {
        const double first = samples.front().*quantity, last = samples.back().*quantity;
        const auto [lowest, highest] = std::ranges::minmax(samples, {}, quantity);
        const RangeLimits fromEnds = limitsFromFirstAndLast(first, last);
        // The ends can miss samples even when a quantity rises: for DT from -10 to -2, 1.05 times
        // the last is -2.1, below -2, so the extremes with room are used, -10.4 to -1.6.
        const bool holdsAll = fromEnds.min <= lowest.*quantity && highest.*quantity <= fromEnds.max;
        return first <= last && holdsAll ? fromEnds : withRoom({lowest.*quantity, highest.*quantity});
    };
    LoadedLimits limits{
        shown(&DATA_T::TIME, [](double first, double last) { return RangeLimits{first, first + 1.05 * (last - first)}; }),
        shown(&DATA_T::DT, [](double first, double last) { return RangeLimits{first, 1.05 * last}; }), std::nullopt};
    if (!log.PELTIERM)
        limits.thermo = shown(&DATA_T::THERMOF, [](double first, double last) { return RangeLimits{first, last}; });
    return limits;
}

LoadedLimits WHOLELIMITS(std::span<const DATA_T> samples, bool peltier)
{
    LoadedLimits limits = NOLIMITS(!peltier);
    for (const DATA_T &s : samples) {
        takeIn(limits.time, s.TIME);
        takeIn(limits.temperature, s.DT);
        if (limits.thermo)
            takeIn(*limits.thermo, s.THERMOF);
    }
    return limits;
}

void LEAVEROOM(LoadedLimits &limits, bool time)
{
    // The scrolling time range of LIVELIMITS already has its room on the right.
    if (time)
        limits.time = withRoom(limits.time);
    limits.temperature = withRoom(limits.temperature);
    if (limits.thermo)
        limits.thermo = withRoom(*limits.thermo);
}

double OVERLAYSHIFT(const DataLog &log, const DataLog &compared)
{
    const double start = log.DATANUM > 0 ? log.DATA_LIST[1].TIME : 0;
    // If the log starts at 120 s and the compared one at 15 s, the shift is 105 s.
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
    const bool thermo = limits.thermo && !compared.PELTIERM;
    for (int32_t i = 1; i <= compared.DATANUM; ++i) {
        const DATA_T &s = compared.DATA_LIST[i];
        const double time = s.TIME + shift;
        // Written as a negation so that a time that is not a number also fails the test and the
        // whole sample is left out.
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
