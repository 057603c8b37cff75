#include "fit/interval.h"

#include <utility>

namespace thermex::fit {

namespace {

Interval sorted(int32_t a, int32_t b)
{
    Interval interval{a, b};
    if (interval.N0 > interval.N1)
        std::swap(interval.N0, interval.N1);
    return interval;
}

} // namespace

int32_t MARKERSAMPLE_DT(const data::DATA_T *log, int32_t count, double marker)
{
    return WALKTOCROSSING(log, count, [](const data::DATA_T &s) { return s.DT; }, marker);
}

int32_t MARKERSAMPLE(const data::DATA_T *log, int32_t count, double marker)
{
    return WALKTOMARKER(log, count, [](const data::DATA_T &s) { return s.TIME; }, marker);
}

Interval GETINTERVAL_DT(const data::DATA_T *log, int32_t count, double marker1, double marker2)
{
    return sorted(MARKERSAMPLE_DT(log, count, marker1), MARKERSAMPLE_DT(log, count, marker2));
}

Interval GETINTERVAL(const data::DATA_T *log, int32_t count, double marker1, double marker2)
{
    return sorted(MARKERSAMPLE(log, count, marker1), MARKERSAMPLE(log, count, marker2));
}

} // namespace thermex::fit
