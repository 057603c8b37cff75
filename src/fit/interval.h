#pragma once
// Turning the two marker positions into the interval of log samples a fit uses.

#include "data/data_log.h"

#include <cstdint>

namespace thermex::fit {

// DATA_LIST indices of the first and last sample of an interval; 1 <= N0 <= N1 for a log that
// holds samples.
struct Interval {
    int32_t N0 = 1;
    int32_t N1 = 1;
};

// The first sample, in log order from index 1, whose unit coordinate is not below the marker, or
// the last sample when none is. A first crossing, not a search by value; a coordinate that is
// not a number ends the walk. log[1..count] are the samples.
int32_t WALKTOMARKER(const data::DATA_T *log, int32_t count, double (*unitOf)(const data::DATA_T &),
                     double marker);

// The walk to both markers against the converted temperature differences (linear fit) or the
// converted times (exponential fit), under the chart's current ranges; markers in either order.
Interval GETINTERVAL_DT(const data::DATA_T *log, int32_t count, double marker1, double marker2);
Interval GETINTERVAL(const data::DATA_T *log, int32_t count, double marker1, double marker2);

} // namespace thermex::fit
