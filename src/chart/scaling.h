#pragma once
// Axis ranges and the maps from physical values to the chart's unit frame (0 at the left or
// bottom edge of the plot, 1 at the right or top edge).

namespace thermex::chart {

// Invariant after every range routine: SCALE = 1 / (MAX - MIN), OFFSET = -SCALE * MIN.
extern double TIMEMIN, TIMEMAX, TIMESCALE, TIMEOFFSET;
extern double TEMPMIN, TEMPMAX, TEMPSCALE, TEMPOFFSET;
extern double THERMOMIN, THERMOMAX, THERMOSCALE, THERMOOFFSET;

// Values before start-up applies them through the range edits.
void RESETRANGES();

// Physical value to unit coordinate, clamped to 0..1: values outside a range sit on the edge.
double TIMECONV(double x);
double TEMPCONV(double x);
double THERMOCONV(double x);

} // namespace thermex::chart
