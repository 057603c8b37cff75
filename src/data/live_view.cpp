#include "data/live_view.h"

#include <algorithm>

namespace thermex::data {

std::optional<LoadedLimits> LIVELIMITS(const LiveView &view, std::span<const DATA_T> run, bool peltier)
{
    switch (view.scale) {
    case LiveScale::Grow:
        return std::nullopt;
    case LiveScale::Follow:
        return WHOLELIMITS(run, peltier);
    case LiveScale::Scroll:
        break;
    }
    const double newest = run.back().TIME;
    const double from = std::max(run.front().TIME, newest - view.scrollSeconds);
    // Times rise through a run, after a gap too.
    const auto first = std::ranges::lower_bound(run, from, {}, &DATA_T::TIME);
    LoadedLimits limits = WHOLELIMITS(std::span(first, run.end()), peltier);
    // Room past the newest sample, off the axis on the right.
    limits.time = {from, from + view.scrollSeconds * 1.05};
    return limits;
}

} // namespace thermex::data
