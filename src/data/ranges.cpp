#include "data/ranges.h"

#include <algorithm>
#include <charconv>
#include <utility>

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
    const double maximum = std::clamp(heldByEdit(asked.max), heldByEdit(r.min + kMinimumRangeWidth), r.reach.max);
    r.min = std::clamp(heldByEdit(asked.min), r.reach.min, heldByEdit(r.max - kMinimumRangeWidth));
    r.max = std::max(maximum, heldByEdit(r.min + kMinimumRangeWidth));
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

LoadedLimits LOADEDLIMITS(const DataLog &log)
{
    const DATA_T &first = log.DATA_LIST[1];
    const DATA_T &last = log.DATA_LIST[log.DATANUM];
    LoadedLimits limits{{0, 1.05 * last.TIME}, {first.DT, 1.05 * last.DT}, std::nullopt};
    if (limits.temperature.max < limits.temperature.min)
        std::swap(limits.temperature.max, limits.temperature.min);
    if (!log.PELTIERM) {
        const auto [lowest, highest] = std::minmax(first.THERMOF, last.THERMOF);
        limits.thermo = RangeLimits{lowest, highest};
    }
    return limits;
}

} // namespace thermex::data
