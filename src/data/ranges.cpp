#include "data/ranges.h"

#include <algorithm>

namespace thermex::data {

namespace {
double toUnit(double x, double scale, double offset)
{
    return std::clamp(scale * x + offset, 0.0, 1.0);
}
} // namespace

double Ranges::TIMECONV(double x) const { return toUnit(x, TIMESCALE, TIMEOFFSET); }
double Ranges::TEMPCONV(double x) const { return toUnit(x, TEMPSCALE, TEMPOFFSET); }
double Ranges::THERMOCONV(double x) const { return toUnit(x, THERMOSCALE, THERMOOFFSET); }

} // namespace thermex::data
