/*
 * Holds the axis ranges as globals shared by the whole program and maps physical values through
 * them to the clamped unit frame.
 */
#include "chart/scaling.h"

#include <algorithm>

namespace thermex::chart {

double TIMEMIN, TIMEMAX, TIMESCALE, TIMEOFFSET;
double TEMPMIN, TEMPMAX, TEMPSCALE, TEMPOFFSET;
double THERMOMIN, THERMOMAX, THERMOSCALE, THERMOOFFSET;

void RESETRANGES()
{
    TIMEMIN = 0, TIMEMAX = 250, TIMESCALE = 1, TIMEOFFSET = 0;
    TEMPMIN = -50, TEMPMAX = 5, TEMPSCALE = 1, TEMPOFFSET = 0;
    THERMOMIN = -200, THERMOMAX = 200, THERMOSCALE = 1, THERMOOFFSET = 0;
}

namespace {
double toUnit(double x, double scale, double offset)
{
    // With scale 0.004 and offset 0, 100 gives 0.4, while 300 gives 1.2 and is held at 1.
    return std::clamp(scale * x + offset, 0.0, 1.0);
}
} // namespace

double TIMECONV(double x) { return toUnit(x, TIMESCALE, TIMEOFFSET); }
double TEMPCONV(double x) { return toUnit(x, TEMPSCALE, TEMPOFFSET); }
double THERMOCONV(double x) { return toUnit(x, THERMOSCALE, THERMOOFFSET); }

} // namespace thermex::chart
