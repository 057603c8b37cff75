#pragma once
// Axis ranges and the maps from physical values to the chart's unit frame (0 at the left or
// bottom edge of the plot, 1 at the right or top edge).

#include "data/data_log.h"

#include <optional>
#include <span>

namespace thermex::data {

enum class Quantity { Time, Temperature, Thermo };

struct RangeLimits {
    double min, max;
};

// A range narrower than this has no width: it would show a point, and doubling it would not help.
inline constexpr double kMinimumRangeWidth = 0.000001;
// The lowest minimum and the highest maximum the range edits take.
inline constexpr RangeLimits kTimeReach{0, 1000000};
inline constexpr RangeLimits kTemperatureReach{-50, 50};
inline constexpr RangeLimits kThermoReach{-500, 500};

struct LoadedLimits;

// Invariant after every range routine: SCALE = 1 / (MAX - MIN), OFFSET = -SCALE * MIN. The start-up
// values are the ones the window applies through its range edits at start-up.
struct Ranges {
    double TIMEMIN = 0, TIMEMAX = 250;
    double TIMESCALE = 1 / (TIMEMAX - TIMEMIN), TIMEOFFSET = -TIMESCALE * TIMEMIN;
    double TEMPMIN = -50, TEMPMAX = 5;
    double TEMPSCALE = 1 / (TEMPMAX - TEMPMIN), TEMPOFFSET = -TEMPSCALE * TEMPMIN;
    double THERMOMIN = -200, THERMOMAX = 200;
    double THERMOSCALE = 1 / (THERMOMAX - THERMOMIN), THERMOOFFSET = -THERMOSCALE * THERMOMIN;

    // Physical value to unit coordinate: the range's minimum at 0, its maximum at 1. A value outside
    // the range lies outside 0..1, where the chart draws nothing (never on the edge, where it would
    // read as a value that was not measured).
    double TIMECONV(double x) const;
    double TEMPCONV(double x) const;
    double THERMOCONV(double x) const;

    // Sets a range to the limits asked for as the window's two range edits of it take them: each
    // held to the 15 decimals an edit holds and within the quantity's reach. Limits asked the wrong
    // way round are exchanged; a range of no width keeps the width it had, centred on that value
    // and held within the reach, so no range ever collapses to a point.
    void takeLimits(Quantity quantity, RangeLimits asked);
    // SCALE and OFFSET of a range from its MIN and MAX, after either changed.
    void rescale(Quantity quantity);
    // The ranges a loaded file is shown in, each taken as above; a Peltier file keeps the U_T range.
    void takeLimits(const LoadedLimits &loaded);
};

// The limits a loaded log is shown in: time from its first sample to 5 % of its span past its last
// (the apparatus clock counts from the connection, so a run seldom starts near 0), the temperature
// difference from its first sample to 1.05 times its last, and for a Seebeck log the thermovoltage
// from its first to its last sample; each kept only where the quantity rises and those limits hold
// every sample. Any other quantity (falling, or turning back: cooled, then relaxing) is shown from
// its smallest to its largest value with room around them (LEAVEROOM). log holds samples.
struct LoadedLimits {
    RangeLimits time, temperature;
    std::optional<RangeLimits> thermo;
};
LoadedLimits LOADEDLIMITS(const DataLog &log);
// The smallest and largest value of each quantity over samples, values that are not numbers left
// out; peltier: a Peltier log, which has no U_T range (its U_T range stays as it is).
LoadedLimits WHOLELIMITS(std::span<const DATA_T> samples, bool peltier);
// Every range of limits (the time range too where time) widened by 5 % of its span on each side.
void LEAVEROOM(LoadedLimits &limits, bool time);

// How far the times of a measurement compared with the log move on the chart: its first sample is
// drawn where the log's first is (at 0 while the log is empty), so runs recorded at any hour of the
// apparatus clock start together. compared holds samples.
double OVERLAYSHIFT(const DataLog &log, const DataLog &compared);
// Limits that take in nothing yet: the first value taken in sets both ends of each.
LoadedLimits NOLIMITS(bool withThermo);
// limits widened to take in a compared measurement as the chart draws it: its times moved by shift,
// its temperature differences, and its thermovoltages where limits has a U_T range and it is a
// Seebeck measurement. withinTime: only the samples whose moved times lie in limits.time, which
// stays (a scrolling window). Values that are not numbers are left out.
void TAKEINCOMPARED(LoadedLimits &limits, const DataLog &compared, double shift, bool withinTime);

} // namespace thermex::data
