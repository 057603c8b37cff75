#pragma once
// Where an interval marker stands: on a value of the data, a time or a temperature difference. A
// change of the chart's ranges moves a marker on the plot, never off the samples it was put on.

#include "data/data_log.h"
#include "data/ranges.h"

#include <array>
#include <limits>

namespace thermex::fit {

// The quantity the markers stand on: time for the exponential fit (the time and Peltier views),
// the temperature difference for the linear fit (the X view).
enum class MarkerAxis { Time, TemperatureDifference };

struct MarkerPlace {
    MarkerAxis axis = MarkerAxis::Time;
    double value = std::numeric_limits<double>::quiet_NaN(); // not a number until a fit places it
};
using MarkerPlaces = std::array<MarkerPlace, 2>; // ChartConstantLine1, ChartConstantLine2

// Where a select press puts the two markers: these fractions of the axis's range.
inline constexpr double kSelectFirst = 0.1, kSelectSecond = 0.9;

// The unit position a marker is drawn at: its value's, or the plot's edge when the range leaves
// the value out.
double MARKERUNIT(const data::Ranges &ranges, MarkerPlace place);
// The value at a unit position of the axis, held within its range: a marker never leaves the plot.
double MARKERVALUEAT(const data::Ranges &ranges, MarkerAxis axis, double unit);
// The keyboard's step of a marker by one sample: to the nearest value of a sample of log[1..count]
// beyond the marker's on its axis, rightwards (up the axis) or leftwards, held within the range as
// a drag holds it; where no sample lies beyond, the marker stays.
double MARKERSTEP(const data::Ranges &ranges, const data::DATA_T *log, int32_t count, MarkerPlace place, bool rightwards);
// Whether the range shows the marker's value.
bool ONCHART(const data::Ranges &ranges, MarkerPlace place);

// The select press: the markers stay where the user left them (shown) while both stand on this
// axis and on the chart; otherwise they go to kSelectFirst and kSelectSecond of the axis's range.
// shown: where they stand while they are shown; none (MarkerPlaces{}) after a reload, a new run or a
// change of view hid them.
MarkerPlaces SELECTPLACES(const data::Ranges &ranges, MarkerAxis axis, const MarkerPlaces &shown);
// The fit press: markers left on the other axis (a selection of the other fit, left open across a
// reload) stand on this one where they stand on the plot.
MarkerPlaces FITPLACES(const data::Ranges &ranges, MarkerAxis axis, const MarkerPlaces &now);

} // namespace thermex::fit
