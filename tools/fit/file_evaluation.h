#pragma once
// What thermex-fit finds in one measurement file. The printed rows and the class report are both
// written from it.

#include "data/data_log.h"
#include "fit/curve_fits.h"
#include "fit/marker_readout.h"
#include "lang/words.h"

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

// The fit of Mode::Linear or Mode::Exponential.
inline fit::FitKind fitKindOf(Mode mode)
{
    return mode == Mode::Linear ? fit::FitKind::Linear : fit::FitKind::Exponential;
}

// The window's readout for an interval: its ends N0 and N1 and their differences.
struct IntervalEnds {
    fit::MarkerReadout readout;
    data::DATA_T first; // sample N0
    data::DATA_T last;  // sample N1
};

// What placed the interval.
enum class IntervalRule {
    SelectPress,   // the markers where the select press puts them, at 10 % and 90 % of the plot
    Given,         // --from and --to
    CurrentOff,    // --exp on a Peltier file: its last relaxation, from the current falling to zero
    CurrentChange, // --exp on a Peltier file: its last relaxation, from the current's last change
};

// The rule's name in the machine-readable output, and its words in the report.
inline const char *INTERVALRULEKEY(IntervalRule rule)
{
    switch (rule) {
    case IntervalRule::SelectPress:
        return "select-press";
    case IntervalRule::Given:
        return "given";
    case IntervalRule::CurrentOff:
        return "current-off";
    case IntervalRule::CurrentChange:
        return "current-change";
    }
    return "";
}
inline std::string INTERVALRULETEXT(IntervalRule rule)
{
    switch (rule) {
    case IntervalRule::SelectPress:
        return lang::translate("thermex-fit", "markers at 10 % and 90 %");
    case IntervalRule::Given:
        return lang::translate("thermex-fit", "markers at --from and --to");
    case IntervalRule::CurrentOff:
        return lang::translate("thermex-fit", "last relaxation, from the current switched off");
    case IntervalRule::CurrentChange:
        return lang::translate("thermex-fit", "last relaxation, from the current's last change");
    }
    return {};
}

// What the user is told when a Peltier file's last relaxation is too short to fit.
inline std::string NORELAXATIONMESSAGE()
{
    return lang::withArguments(lang::translate("thermex-fit", "No relaxation to fit: the current last changes fewer "
                                                              "than %1 samples before the end of the record. Give the "
                                                              "interval with --from and --to."),
                               {std::to_string(fit::MINRELAXATIONSAMPLES)});
}

struct FileEvaluation {
    // NoRelaxation: the current's last change leaves too few samples to fit a relaxation.
    // LeftOut: named among others, but no run of the class (the journal, an example); problem says why.
    enum class Outcome { Evaluated, Unreadable, WrongKind, NoRelaxation, LeftOut };

    std::string file;
    Outcome outcome = Outcome::Evaluated;
    std::string problem; // why the file could not be read, in the loader's words, or why it was left out
    std::string readNote; // a file loaded in part: where and why the reading stopped, in the loader's words
    bool peltier = false;
    int32_t samples = 0;
    // Mode::Ranges: TIMEMIN, TIMEMAX, TEMPMIN, TEMPMAX, THERMOMIN, THERMOMAX as loading set them.
    std::array<double, 6> ranges{};
    std::optional<fit::IntervalFit> fit; // Mode::Linear and Mode::Exponential
    std::optional<IntervalEnds> ends;    // where the markers stand, in every mode but Ranges
    IntervalRule rule = IntervalRule::SelectPress;

    bool loaded() const { return outcome != Outcome::Unreadable && outcome != Outcome::LeftOut; }
};

} // namespace thermex::fitcli
