/*
 * Maps marker values to log samples and finds where the module current changes. Each marker is
 * walked on its own, and the two indices are then put in log order. LASTRELAXATION takes the last
 * entry of CURRENTCHANGES as its start.
 */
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
    // With a single sample there is nothing to compare, so no relaxation is reported.
    const std::vector<CurrentChange> changes = CURRENTCHANGES(log, 1, count);
    if (changes.empty())
        return {};
    const CurrentChange &last = changes.back();
    return {last.switchedOff ? RelaxationStart::CurrentOff : RelaxationStart::CurrentChange, {last.at, count}};
}

std::vector<CurrentChange> CURRENTCHANGES(const data::DATA_T *log, int32_t first, int32_t last)
{
    std::vector<CurrentChange> changes;
    double level = log[first].CURRENT; // where the current last settled
    for (int32_t i = first + 1; i <= last; ++i) {
        const double current = log[i].CURRENT;
        // Only the crossing into the off range counts, so further samples near zero add no entry.
        // A fall from 0.06 to 0.04 A counts although it is smaller than CURRENTSTEP.
        const bool switchedOff = std::abs(current) < CURRENTOFF && !(std::abs(log[i - 1].CURRENT) < CURRENTOFF);
        const bool stepped = std::abs(current - level) >= CURRENTSTEP;
        // The level moves only on a full step, so a slow drift adds up: 1.00, 1.03, 1.06 A is a
        // change at the third sample.
        if (stepped)
            level = current;
        if (switchedOff || stepped)
            changes.push_back({i, switchedOff});
    }
    return changes;
}

} // namespace thermex::fit
