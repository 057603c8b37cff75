#pragma once
// What the two interval markers measure: the sample the interval walk gives each marker and the
// differences between the interval's ends, as the next fit press would take them.

#include "data/data_log.h"
#include "fit/interval.h"
#include "fit/marker_place.h"

#include <cstdint>

namespace thermex::fit {

struct MarkerReadout {
    // The samples the walk assigns to ChartConstantLine1 and ChartConstantLine2 (DATA_LIST indices);
    // on the time axis, where the exponential fit takes the samples after the left marker's, the
    // left marker's is its first fit point, the sample the fit text names.
    int32_t marker1 = 1;
    int32_t marker2 = 1;
    // The same two indices in log order, N0 <= N1, as a fit takes them.
    Interval interval;
    // Sample N1 minus sample N0: time (s), temperature difference (°C), thermovoltage (mV).
    double dt = 0;
    double dT = 0;
    double dU = 0;
    // Mean rate dT / dt in °C/s; not a number when both ends share one time.
    double rate = 0;
};

// log[1..count] are the samples, count >= 1; the markers' values on the axis.
MarkerReadout MARKERREADOUT(const data::DATA_T *log, int32_t count, MarkerAxis axis, double marker1, double marker2);

} // namespace thermex::fit
