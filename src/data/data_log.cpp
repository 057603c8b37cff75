#include "data/data_log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thermex::data {

void DataLog::APPENDCURDATA()
{
    ++DATANUM;
    if (DATANUM >= DATASIZE)
        DATANUM = DATASIZE - 1;
    DATA_LIST[DATANUM] = CURDATA;
}

double GAPSTEP(const DataLog &log)
{
    std::vector<double> steps;
    for (int32_t i = 2; i <= log.DATANUM; ++i) {
        const double step = log.DATA_LIST[i].TIME - log.DATA_LIST[i - 1].TIME;
        // Samples at one time are no sampling interval.
        if (step > 0 && std::isfinite(step))
            steps.push_back(step);
    }
    if (steps.empty())
        return std::numeric_limits<double>::quiet_NaN();
    const auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
    std::nth_element(steps.begin(), middle, steps.end());
    return 5 * *middle;
}

std::vector<int32_t> TIMEGAPS(const DataLog &log)
{
    const double gapStep = GAPSTEP(log);
    std::vector<int32_t> gaps;
    if (std::isnan(gapStep))
        return gaps;
    for (int32_t i = 2; i <= log.DATANUM; ++i) {
        if (log.DATA_LIST[i].TIME - log.DATA_LIST[i - 1].TIME > gapStep)
            gaps.push_back(i);
    }
    return gaps;
}

} // namespace thermex::data
