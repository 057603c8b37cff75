#include "data/data_log.h"

#include <algorithm>
#include <cmath>

namespace thermex::data {

void DataLog::APPENDCURDATA()
{
    ++DATANUM;
    if (DATANUM >= DATASIZE)
        DATANUM = DATASIZE - 1;
    DATA_LIST[DATANUM] = CURDATA;
}

std::vector<int32_t> TIMEGAPS(const DataLog &log)
{
    std::vector<double> steps;
    for (int32_t i = 2; i <= log.DATANUM; ++i) {
        const double step = log.DATA_LIST[i].TIME - log.DATA_LIST[i - 1].TIME;
        if (std::isfinite(step))
            steps.push_back(step);
    }
    std::vector<int32_t> gaps;
    if (steps.empty())
        return gaps;
    const auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
    std::nth_element(steps.begin(), middle, steps.end());
    const double gapAtLeast = 5 * *middle;
    if (!(gapAtLeast > 0))
        return gaps;
    for (int32_t i = 2; i <= log.DATANUM; ++i) {
        if (log.DATA_LIST[i].TIME - log.DATA_LIST[i - 1].TIME > gapAtLeast)
            gaps.push_back(i);
    }
    return gaps;
}

} // namespace thermex::data
