#pragma once
// The fits made in a session, a row each, as a student copies them into a lab book, and the table
// as a CSV file. The window keeps it across loads; the rows hold no reference to the log.

#include "data/data_log.h"
#include "fit/curve_fits.h"
#include "fit/fit_result.h"
#include "fit/interval.h"
#include "files/xlsx_writer.h"

#include <cstddef>
#include <string>
#include <vector>

namespace thermex::fit {

// The source of a row whose samples are not a file: a run not saved, or recovered after a crash.
inline constexpr char UNSAVEDRUN[] = "unsaved run";

struct ResultRow {
    std::string source; // the measurement file's name, or UNSAVEDRUN
    FitKind kind = FitKind::Linear;
    // The fit points' extent on the markers' axis: temperature differences in °C (linear), times in
    // s (exponential); from <= to.
    double from = 0, to = 0;
    ValueWithError result;  // S in µV/K (linear), tau in s (exponential)
    ValueWithError second;  // the intercept b in mV (linear), T_inf in °C (exponential)
    double r2 = 0;
    std::string madeAt; // local date and time of the fit, "2024-05-07 09:03:12"
    TrustVerdict verdict; // whether the fit should be trusted, and why not
};

// The row of a fit made (result.ok()) over interval of log[1..].
ResultRow RESULTROW(FitKind kind, const FitResult &result, const data::DATA_T *log, const Interval &interval,
                    std::string source, std::string madeAt);

class ResultsTable {
public:
    void append(ResultRow row) { mRows.push_back(std::move(row)); }
    // Removes the rows at these indices, in any order; an index past the last row is ignored.
    void erase(std::vector<std::size_t> indices);
    const std::vector<ResultRow> &rows() const { return mRows; }
    bool empty() const { return mRows.empty(); }

    // The table for a spreadsheet, named "Fit results": a header with the units, then a row per
    // fit. Each quantity has its own column (S, b for the linear fit; tau, T_inf for the
    // exponential), the other fit's columns left empty, so a column holds one quantity.
    files::Sheet sheet() const;

private:
    std::vector<ResultRow> mRows;
};

// The titles of the cells of a fit's line that a student copies: file, fit, the interval's ends, S
// or tau and its error, r², with the units; withNote: then the trust note of a fit not to be trusted.
std::vector<std::string> RESULTLINETITLES(FitKind kind, bool withNote);
// "linear" or "exponential".
const char *FITNAME(FitKind kind);
// The shortest text that reads back as the same double, with "." in every locale.
std::string SHORTESTTEXT(double value);
// A CSV field: quoted, its quotes doubled, where it holds a comma, a quote or a line break.
std::string CSVFIELD(const std::string &text);

} // namespace thermex::fit
