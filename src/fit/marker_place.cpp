/*
 * Converts markers between data values and unit positions on the plot, and decides where they go
 * on a key step, a select press or a fit press. The value is what is stored; the unit position is
 * worked out from the current ranges when needed.
 */
#include "fit/marker_place.h"

#include <algorithm>

namespace thermex::fit {

namespace {

data::RangeLimits rangeOf(const data::Ranges &ranges, MarkerAxis axis)
{
    return axis == MarkerAxis::Time ? data::RangeLimits{ranges.TIMEMIN, ranges.TIMEMAX}
                                    : data::RangeLimits{ranges.TEMPMIN, ranges.TEMPMAX};
}

} // namespace

double MARKERUNIT(const data::Ranges &ranges, MarkerPlace place)
{
    return place.axis == MarkerAxis::Time ? ranges.TIMECONV(place.value) : ranges.TEMPCONV(place.value);
}

double MARKERVALUEAT(const data::Ranges &ranges, MarkerAxis axis, double unit)
{
    const data::RangeLimits range = rangeOf(ranges, axis);
    // Held within the range, so that a marker dropped on an edge counts as on the chart.
    return std::clamp(range.min + std::clamp(unit, 0.0, 1.0) * (range.max - range.min), range.min, range.max);
}

// Scans the whole log, since temperature differences need not be in order. From 1.2 with samples
// at 1.0, 1.5 and 2.0, a step right gives 1.5 and a step left 1.0.
double MARKERSTEP(const data::Ranges &ranges, const data::DATA_T *log, int32_t count, MarkerPlace place, bool rightwards)
{
    const double from = place.value;
    double nearest = from;
    bool found = false;
    for (int32_t i = 1; i <= count; ++i) {
        const double v = place.axis == MarkerAxis::Time ? log[i].TIME : log[i].DT;
        // The strict comparison passes over samples that share the marker's own value, so repeated
        // values cannot hold it in place.
        const bool beyond = rightwards ? v > from : v < from;
        if (beyond && (!found || (rightwards ? v < nearest : v > nearest))) {
            nearest = v;
            found = true;
        }
    }
    const data::RangeLimits range = rangeOf(ranges, place.axis);
    return std::clamp(nearest, range.min, range.max);
}

bool ONCHART(const data::Ranges &ranges, MarkerPlace place)
{
    const data::RangeLimits range = rangeOf(ranges, place.axis);
    // A marker not yet placed holds no number, fails both comparisons and counts as off the chart.
    return range.min <= place.value && place.value <= range.max;
}

MarkerPlaces SELECTPLACES(const data::Ranges &ranges, MarkerAxis axis, const MarkerPlaces &shown)
{
    const auto kept = [&](MarkerPlace place) { return place.axis == axis && ONCHART(ranges, place); };
    // If either marker fails, both are placed anew; on a range of 0 to 200 they go to 20 and 180.
    if (kept(shown[0]) && kept(shown[1]))
        return shown;
    return {MarkerPlace{axis, MARKERVALUEAT(ranges, axis, kSelectFirst)},
            MarkerPlace{axis, MARKERVALUEAT(ranges, axis, kSelectSecond)}};
}

MarkerPlaces FITPLACES(const data::Ranges &ranges, MarkerAxis axis, const MarkerPlaces &now)
{
    MarkerPlaces places = now;
    // The unit position carries a marker across: 25 on a time range of 0 to 100 is 0.25, which
    // becomes 10 on a temperature range of 0 to 40.
    for (MarkerPlace &place : places)
        if (place.axis != axis)
            place = {axis, MARKERVALUEAT(ranges, axis, MARKERUNIT(ranges, place))};
    return places;
}

} // namespace thermex::fit
