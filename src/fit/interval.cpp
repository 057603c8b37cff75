#include "fit/interval.h"

#include <utility>

namespace thermex::fit {

int32_t WALKTOMARKER(const data::DATA_T *log, int32_t count, const UnitOf &unitOf, double marker)
{
    int32_t n = 1;
    while (unitOf(log[n]) < marker && n < count)
        ++n;
    return n;
}

int32_t WALKTOCROSSING(const data::DATA_T *log, int32_t count, const UnitOf &unitOf, double marker)
{
    const double first = unitOf(log[1]);
    if (!(first > marker)) { // at or below the marker, or not a number: the walk up
        const int32_t n = WALKTOMARKER(log, count, unitOf, marker);
        if (!(unitOf(log[n]) < marker))
            return n; // reached, or a coordinate that is not a number ended the walk
        // No sample reaches the marker: the end of the log nearer to it.
        return unitOf(log[count]) >= first ? count : 1;
    }
    int32_t n = 1;
    while (unitOf(log[n]) > marker && n < count)
        ++n;
    if (!(unitOf(log[n]) > marker))
        return n; // crossed, or a coordinate that is not a number ended the walk
    // No sample comes down to the marker: the end of the log nearer to it.
    return unitOf(log[count]) < first ? count : 1;
}

namespace {

Interval sorted(int32_t a, int32_t b)
{
    Interval interval{a, b};
    if (interval.N0 > interval.N1)
        std::swap(interval.N0, interval.N1);
    return interval;
}

} // namespace

int32_t MARKERSAMPLE_DT(const data::DATA_T *log, int32_t count, const data::Ranges &ranges, double marker)
{
    return WALKTOCROSSING(log, count, [&ranges](const data::DATA_T &s) { return ranges.TEMPCONV(s.DT); }, marker);
}

int32_t MARKERSAMPLE(const data::DATA_T *log, int32_t count, const data::Ranges &ranges, double marker)
{
    return WALKTOMARKER(log, count, [&ranges](const data::DATA_T &s) { return ranges.TIMECONV(s.TIME); }, marker);
}

Interval GETINTERVAL_DT(const data::DATA_T *log, int32_t count, const data::Ranges &ranges, double marker1,
                        double marker2)
{
    return sorted(MARKERSAMPLE_DT(log, count, ranges, marker1), MARKERSAMPLE_DT(log, count, ranges, marker2));
}

Interval GETINTERVAL(const data::DATA_T *log, int32_t count, const data::Ranges &ranges, double marker1,
                     double marker2)
{
    return sorted(MARKERSAMPLE(log, count, ranges, marker1), MARKERSAMPLE(log, count, ranges, marker2));
}

} // namespace thermex::fit
