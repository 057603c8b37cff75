#pragma once
// What thermex-fit finds in one measurement file. The printed rows and the class report are both
// written from it.

#include "data/data_log.h"
#include "fit/curve_fits.h"
#include "fit/marker_readout.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace thermex::fitcli {

// What the command line asks of every file.
enum class Mode {
    Ranges,      // the kind, the sample count and the ranges loading sets
    Linear,      // the linear fit of a Seebeck file
    Exponential, // the exponential fit of a Peltier file
    Markers,     // the values at the interval's ends and their differences
};

// The window's readout for an interval: its ends N0 and N1 and their differences.
struct IntervalEnds {
    fit::MarkerReadout readout;
    data::DATA_T first; // sample N0
    data::DATA_T last;  // sample N1
};

struct FileEvaluation {
    enum class Outcome { Evaluated, Unreadable, WrongKind };

    std::string file;
    Outcome outcome = Outcome::Evaluated;
    std::string problem; // why the file could not be read, in the loader's words
    std::string readNote; // a file loaded in part: where and why the reading stopped, in the loader's words
    bool peltier = false;
    int32_t samples = 0;
    // Mode::Ranges: TIMEMIN, TIMEMAX, TEMPMIN, TEMPMAX, THERMOMIN, THERMOMAX as loading set them.
    std::array<double, 6> ranges{};
    std::optional<fit::IntervalFit> fit; // Mode::Linear and Mode::Exponential
    std::optional<IntervalEnds> ends;    // where the markers stand, in every mode but Ranges

    bool loaded() const { return outcome != Outcome::Unreadable; }
};

} // namespace thermex::fitcli
