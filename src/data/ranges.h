#pragma once
// Axis ranges and the maps from physical values to the chart's unit frame (0 at the left or
// bottom edge of the plot, 1 at the right or top edge).

namespace thermex::data {

// Invariant after every range routine: SCALE = 1 / (MAX - MIN), OFFSET = -SCALE * MIN. The
// scales and offsets start unset: the window applies the ranges through its edits at start-up.
struct Ranges {
    double TIMEMIN = 0, TIMEMAX = 250, TIMESCALE = 1, TIMEOFFSET = 0;
    double TEMPMIN = -50, TEMPMAX = 5, TEMPSCALE = 1, TEMPOFFSET = 0;
    double THERMOMIN = -200, THERMOMAX = 200, THERMOSCALE = 1, THERMOOFFSET = 0;

    // Physical value to unit coordinate, clamped to 0..1: values outside a range sit on the edge.
    double TIMECONV(double x) const;
    double TEMPCONV(double x) const;
    double THERMOCONV(double x) const;
};

} // namespace thermex::data
