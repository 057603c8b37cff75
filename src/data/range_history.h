#pragma once
// The ranges as they stood before the user's last changes, so that they can be undone.

#include "data/ranges.h"

#include <cstddef>
#include <deque>
#include <optional>

namespace thermex::data {

struct RangeSnapshot {
    RangeLimits time, temperature, thermo;
    bool operator==(const RangeSnapshot &other) const;
};
RangeSnapshot SNAPSHOT(const Ranges &ranges);

// The newest kDepth snapshots; the oldest go first.
class RangeHistory {
public:
    static constexpr std::size_t kDepth = 20;

    void remember(const RangeSnapshot &before);
    // The ranges before the last change remembered, which is forgotten; nothing when none is left.
    std::optional<RangeSnapshot> takeLast();
    void clear() { mSnapshots.clear(); }

private:
    std::deque<RangeSnapshot> mSnapshots;
};

} // namespace thermex::data
