#pragma once
// Turning the two marker positions into the interval of log samples a fit uses.

#include "data/data_log.h"
#include "data/ranges.h"

#include <cstdint>
#include <functional>

namespace thermex::fit {

// DATA_LIST indices of the first and last sample of an interval; 1 <= N0 <= N1 for a log that
// holds samples.
struct Interval {
    int32_t N0 = 1;
    int32_t N1 = 1;
};

// A sample's unit coordinate along the axis the markers stand on.
using UnitOf = std::function<double(const data::DATA_T &)>;

// The first sample, in log order from index 1, whose unit coordinate is not below the marker, or
// the last sample when none is. A first crossing, not a search by value; a coordinate that is
// not a number ends the walk. log[1..count] are the samples.
int32_t WALKTOMARKER(const data::DATA_T *log, int32_t count, const UnitOf &unitOf, double marker);

// The first crossing of the marker from whichever side the log starts on: a log whose first sample
// is not above the marker is walked up as WALKTOMARKER walks it, one that starts above it down to
// the first sample not above the marker. A coordinate that is not a number ends the walk. When no
// sample reaches the marker, the walk ends at the end of the log nearer to it: the last sample
// unless the log ends on the far side of where it started (below its first sample for a marker
// above, not below it for a marker below), then the first. So a log that never goes below its
// first sample, as a rising curve does, gets every sample WALKTOMARKER gives it, and a falling curve
// is walked as its mirror image, a rising one, would be.
int32_t WALKTOCROSSING(const data::DATA_T *log, int32_t count, const UnitOf &unitOf, double marker);

// The sample the walk assigns to one marker: against the converted temperature difference the
// first crossing from either side (WALKTOCROSSING), so that a falling temperature difference is
// found as a rising one is; against the converted time the first sample at or after the marker
// (WALKTOMARKER): a log's times start at its earliest, so the walk always approaches the marker
// from below. Converted under ranges.
int32_t MARKERSAMPLE_DT(const data::DATA_T *log, int32_t count, const data::Ranges &ranges, double marker);
int32_t MARKERSAMPLE(const data::DATA_T *log, int32_t count, const data::Ranges &ranges, double marker);

// The walk to both markers against the converted temperature differences (linear fit) or the
// converted times (exponential fit), under the chart's ranges; markers in either order.
Interval GETINTERVAL_DT(const data::DATA_T *log, int32_t count, const data::Ranges &ranges, double marker1,
                        double marker2);
Interval GETINTERVAL(const data::DATA_T *log, int32_t count, const data::Ranges &ranges, double marker1,
                     double marker2);

} // namespace thermex::fit
