#pragma once
// Turning the two markers' values into the interval of log samples a fit uses.

#include "data/data_log.h"

#include <cstdint>
#include <vector>

namespace thermex::fit {

// DATA_LIST indices of the first and last sample of an interval; 1 <= N0 <= N1 for a log that
// holds samples.
struct Interval {
    int32_t N0 = 1;
    int32_t N1 = 1;
};

// The first sample, in log order from index 1, whose value (valueOf(sample)) is not below the
// marker's, or the last sample when none is. A first crossing, not a search by value; a value that
// is not a number ends the walk. log[1..count] are the samples.
template <typename ValueOf>
int32_t WALKTOMARKER(const data::DATA_T *log, int32_t count, ValueOf valueOf, double marker)
{
    int32_t n = 1;
    while (valueOf(log[n]) < marker && n < count)
        ++n;
    return n;
}

// The first crossing of the marker from whichever side the log starts on: a log whose first sample
// is not above the marker is walked up as WALKTOMARKER walks it, one that starts above it down to
// the first sample not above the marker. A value that is not a number ends the walk. When no
// sample reaches the marker, the walk ends at the end of the log nearer to it: the last sample
// unless the log ends on the far side of where it started (below its first sample for a marker
// above, not below it for a marker below), then the first. So a log that never goes below its
// first sample, as a rising curve does, gets every sample WALKTOMARKER gives it, and a falling curve
// is walked as its mirror image, a rising one, would be.
template <typename ValueOf>
int32_t WALKTOCROSSING(const data::DATA_T *log, int32_t count, ValueOf valueOf, double marker)
{
    const double first = valueOf(log[1]);
    if (!(first > marker)) { // at or below the marker, or not a number: the walk up
        const int32_t n = WALKTOMARKER(log, count, valueOf, marker);
        if (!(valueOf(log[n]) < marker))
            return n; // reached, or a value that is not a number ended the walk
        // No sample reaches the marker: the end of the log nearer to it.
        return valueOf(log[count]) >= first ? count : 1;
    }
    int32_t n = 1;
    while (valueOf(log[n]) > marker && n < count)
        ++n;
    if (!(valueOf(log[n]) > marker))
        return n; // crossed, or a value that is not a number ended the walk
    // No sample comes down to the marker: the end of the log nearer to it.
    return valueOf(log[count]) < first ? count : 1;
}

// The sample the walk assigns to one marker: against the temperature difference the first crossing
// from either side (WALKTOCROSSING), so that a falling temperature difference is found as a rising
// one is; against time the first sample at or after the marker (WALKTOMARKER): a log's times start
// at its earliest, so the walk always approaches the marker from below. The samples' values are
// compared with the marker's value as they are, whatever the chart's ranges show: a marker off the
// chart still bounds the interval where it was put.
int32_t MARKERSAMPLE_DT(const data::DATA_T *log, int32_t count, double marker);
int32_t MARKERSAMPLE(const data::DATA_T *log, int32_t count, double marker);

// The walk to both markers against the temperature differences (linear fit) or the times
// (exponential fit); markers in either order.
Interval GETINTERVAL_DT(const data::DATA_T *log, int32_t count, double marker1, double marker2);
Interval GETINTERVAL(const data::DATA_T *log, int32_t count, double marker1, double marker2);

// A Peltier run's last relaxation: the module current read below CURRENTOFF counts as off, and a
// change of at least CURRENTSTEP from the level it last settled at as a change (the apparatus reads
// the current to a few mA, which is noise well below either).
inline constexpr double CURRENTOFF = 0.05;  // A
inline constexpr double CURRENTSTEP = 0.05; // A
// Fewer samples than these from the relaxation's start to the end leave no relaxation to fit: the
// exponential fit needs more fit points than its three parameters.
inline constexpr int32_t MINRELAXATIONSAMPLES = 5;
enum class RelaxationStart {
    None,          // the current never changes: nothing tells where a relaxation starts
    CurrentOff,    // the sample where the current falls to zero, its last change
    CurrentChange, // the current's last change, where it does not end at zero
};
struct Relaxation {
    RelaxationStart start = RelaxationStart::None;
    Interval interval; // from the start to the last sample
    bool found() const { return start != RelaxationStart::None && interval.N1 - interval.N0 + 1 >= MINRELAXATIONSAMPLES; }
};
// From the current's last change to the end of log[1..count] (count >= 1): a current switched on
// again after it fell to zero starts a later relaxation.
Relaxation LASTRELAXATION(const data::DATA_T *log, int32_t count);

// A sample at which the current changes: it falls below CURRENTOFF (switchedOff), or moves
// CURRENTSTEP or more from the level it last settled at, or both.
struct CurrentChange {
    int32_t at;
    bool switchedOff;
};
// The changes over log[first..last], measured from the current at first, in log order.
std::vector<CurrentChange> CURRENTCHANGES(const data::DATA_T *log, int32_t first, int32_t last);

} // namespace thermex::fit
