#pragma once
// How the chart follows a run as its samples come.

#include "data/data_log.h"
#include "data/ranges.h"

#include <cstdint>
#include <optional>
#include <span>

namespace thermex::data {

enum class LiveScale {
    Grow,   // a range the newest sample leaves doubles until it shows it; nothing shrinks
    Follow, // every range fits the run so far, shrinking too
    Scroll, // time shows the newest scrollSeconds; the other ranges fit the samples in it
};

struct LiveView {
    LiveScale scale = LiveScale::Grow;
    int32_t scrollSeconds = 60;
};

// The limits the run (its samples so far, oldest first; not empty) is shown in under Follow and
// Scroll, as WHOLELIMITS takes them in (the caller leaves room around them); nothing under Grow.
// The scrolling time range starts at the run's first sample until the run is longer than it, and
// runs 5 % past its seconds, so the newest sample stays off the axis.
std::optional<LoadedLimits> LIVELIMITS(const LiveView &view, std::span<const DATA_T> run, bool peltier);

} // namespace thermex::data
