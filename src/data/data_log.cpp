/*
 * Appends samples to a log of fixed size and finds the breaks in its time axis. GAPSTEP derives a
 * threshold from the log's own steps, TIMEGAPS lists the samples that exceed it, and GAPWITHIN
 * searches that list. Nothing is cached, so each query goes through the log again.
 */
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

double GAPSTEP(const DATA_T *log, int32_t count)
{
    std::vector<double> steps;
    for (int32_t i = 2; i <= count; ++i) {
        const double step = log[i].TIME - log[i - 1].TIME;
        // Samples at one time are no sampling interval.
        if (step > 0 && std::isfinite(step))
            steps.push_back(step);
    }
    if (steps.empty())
        return std::numeric_limits<double>::quiet_NaN();
    // With an even count this is the upper middle step: 1, 1, 2, 2 gives 2, so a threshold of 10.
    const auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
    std::nth_element(steps.begin(), middle, steps.end());
    return 5 * *middle;
}

double GAPSTEP(const DataLog &log)
{
    return GAPSTEP(log.DATA_LIST.data(), log.DATANUM);
}

std::vector<int32_t> TIMEGAPS(const DATA_T *log, int32_t count)
{
    const double gapStep = GAPSTEP(log, count);
    std::vector<int32_t> gaps;
    if (std::isnan(gapStep))
        return gaps;
    for (int32_t i = 2; i <= count; ++i) {
        if (log[i].TIME - log[i - 1].TIME > gapStep)
            gaps.push_back(i);
    }
    return gaps;
}

std::vector<int32_t> TIMEGAPS(const DataLog &log)
{
    return TIMEGAPS(log.DATA_LIST.data(), log.DATANUM);
}

std::optional<int32_t> GAPWITHIN(const DATA_T *log, int32_t count, int32_t first, int32_t last)
{
    const auto [from, to] = std::minmax(first, last);
    // A gap lies just before its index: between samples 3 and 7, indices 4 to 7 count.
    for (int32_t after : TIMEGAPS(log, count))
        if (after > from && after <= to)
            return after;
    return std::nullopt;
}

} // namespace thermex::data
