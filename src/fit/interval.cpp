#include "fit/interval.h"

#include <cmath>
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

Relaxation LASTRELAXATION(const data::DATA_T *log, int32_t count)
{
    int32_t offAt = 0, changeAt = 0;
    double level = log[1].CURRENT; // where the current last settled
    for (int32_t i = 2; i <= count; ++i) {
        const double current = log[i].CURRENT;
        if (std::abs(current) < CURRENTOFF && !(std::abs(log[i - 1].CURRENT) < CURRENTOFF))
            offAt = i;
        if (std::abs(current - level) >= CURRENTSTEP) {
            changeAt = i;
            level = current;
        }
    }
    Relaxation relaxation;
    if (offAt > 0 && offAt >= changeAt)
        relaxation = {RelaxationStart::CurrentOff, {offAt, count}};
    else if (changeAt > 0)
        relaxation = {RelaxationStart::CurrentChange, {changeAt, count}};
    return relaxation;
}

} // namespace thermex::fit
