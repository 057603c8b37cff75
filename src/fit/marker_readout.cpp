#include "fit/marker_readout.h"

#include <limits>

namespace thermex::fit {

MarkerReadout MARKERREADOUT(const data::DATA_T *log, int32_t count, MarkerAxis axis, double marker1,
                            double marker2)
{
    MarkerReadout r;
    r.interval = axis == MarkerAxis::Time ? GETINTERVAL(log, count, marker1, marker2)
                                          : GETINTERVAL_DT(log, count, marker1, marker2);
    // A walk to a marker further right never stops earlier, so the left marker has N0.
    r.marker1 = marker1 <= marker2 ? r.interval.N0 : r.interval.N1;
    r.marker2 = marker1 <= marker2 ? r.interval.N1 : r.interval.N0;
    const data::DATA_T &first = log[r.interval.N0];
    const data::DATA_T &last = log[r.interval.N1];
    r.dt = last.TIME - first.TIME;
    r.dT = last.DT - first.DT;
    r.dU = last.THERMOF - first.THERMOF;
    r.rate = r.dt != 0 ? r.dT / r.dt : std::numeric_limits<double>::quiet_NaN();
    return r;
}

} // namespace thermex::fit
