#include "fit/marker_readout.h"

#include "fit/curve_fits.h"

#include <algorithm>
#include <limits>

namespace thermex::fit {

MarkerReadout MARKERREADOUT(const data::DATA_T *log, int32_t count, MarkerAxis axis, double marker1, double marker2)
{
    MarkerReadout r;
    // Each marker's own walk: on a falling temperature difference the left marker is reached last.
    const auto sampleAt = axis == MarkerAxis::Time ? MARKERSAMPLE : MARKERSAMPLE_DT;
    r.marker1 = sampleAt(log, count, marker1);
    r.marker2 = sampleAt(log, count, marker2);
    r.interval = {std::min(r.marker1, r.marker2), std::max(r.marker1, r.marker2)};
    // The exponential fit takes the samples after the left marker's: its first fit point is shown.
    if (axis == MarkerAxis::Time && r.interval.N0 < r.interval.N1) {
        int32_t &left = r.marker1 == r.interval.N0 ? r.marker1 : r.marker2;
        left = r.interval.N0 = FITPOINTS(FitKind::Exponential, r.interval).N0;
    }
    const data::DATA_T &first = log[r.interval.N0];
    const data::DATA_T &last = log[r.interval.N1];
    r.dt = last.TIME - first.TIME;
    r.dT = last.DT - first.DT;
    r.dU = last.THERMOF - first.THERMOF;
    r.rate = r.dt != 0 ? r.dT / r.dt : std::numeric_limits<double>::quiet_NaN();
    return r;
}

} // namespace thermex::fit
