#include "fit/interval.h"

#include "chart/scaling.h"

#include <utility>

namespace thermex::fit {

int32_t WALKTOMARKER(const data::DATA_T *log, int32_t count, double (*unitOf)(const data::DATA_T &),
                     double marker)
{
    int32_t n = 1;
    while (unitOf(log[n]) < marker && n < count)
        ++n;
    return n;
}

namespace {

Interval walkBoth(const data::DATA_T *log, int32_t count, double (*unitOf)(const data::DATA_T &),
                  double marker1, double marker2)
{
    Interval interval{WALKTOMARKER(log, count, unitOf, marker1), WALKTOMARKER(log, count, unitOf, marker2)};
    if (interval.N0 > interval.N1)
        std::swap(interval.N0, interval.N1);
    return interval;
}

double unitTemperatureDifference(const data::DATA_T &sample) { return chart::TEMPCONV(sample.DT); }
double unitTime(const data::DATA_T &sample) { return chart::TIMECONV(sample.TIME); }

} // namespace

Interval GETINTERVAL_DT(const data::DATA_T *log, int32_t count, double marker1, double marker2)
{
    return walkBoth(log, count, unitTemperatureDifference, marker1, marker2);
}

Interval GETINTERVAL(const data::DATA_T *log, int32_t count, double marker1, double marker2)
{
    return walkBoth(log, count, unitTime, marker1, marker2);
}

} // namespace thermex::fit
