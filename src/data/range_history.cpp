/*
 * Keeps a bounded stack of axis limits for undo: remember adds at the back and takeLast removes
 * there, so changes come back newest first.
 */
#include "data/range_history.h"

namespace thermex::data {

bool RangeSnapshot::operator==(const RangeSnapshot &other) const
{
    const auto same = [](RangeLimits a, RangeLimits b) { return a.min == b.min && a.max == b.max; };
    return same(time, other.time) && same(temperature, other.temperature) && same(thermo, other.thermo);
}

RangeSnapshot SNAPSHOT(const Ranges &ranges)
{
    // SCALE and OFFSET are left out, so they must be derived again when a snapshot is put back.
    return {{ranges.TIMEMIN, ranges.TIMEMAX}, {ranges.TEMPMIN, ranges.TEMPMAX}, {ranges.THERMOMIN, ranges.THERMOMAX}};
}

void RangeHistory::remember(const RangeSnapshot &before)
{
    mSnapshots.push_back(before);
    if (mSnapshots.size() > kDepth)
        mSnapshots.pop_front();
}

std::optional<RangeSnapshot> RangeHistory::takeLast()
{
    if (mSnapshots.empty())
        return std::nullopt;
    const RangeSnapshot last = mSnapshots.back();
    mSnapshots.pop_back();
    return last;
}

} // namespace thermex::data
