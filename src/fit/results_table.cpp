/*
 * Condenses a fit into a table row and lays the collected rows out as a sheet, with helpers for
 * text output. A row keeps two fitted quantities whose meaning depends on the fit kind, so the
 * kind must travel with it to choose the columns. The order of the titles is shared knowledge: the
 * sheet fills cells by position and the result line picks titles by index, so moving a column
 * means changing both.
 */
#include "fit/results_table.h"

#include <algorithm>
#include <charconv>
#include <functional>

namespace thermex::fit {

namespace {

// The table's columns, with the units.
constexpr const char *kTitles[] = {
    "file", "fit", "dT from [\xC2\xB0" "C]", "dT to [\xC2\xB0" "C]", "t from [s]", "t to [s]", "S [\xC2\xB5V/K]",
    "S_err [\xC2\xB5V/K]", "b [mV]", "b_err [mV]", "tau [s]", "tau_err [s]", "T_inf [\xC2\xB0" "C]",
    "T_inf_err [\xC2\xB0" "C]", "r\xC2\xB2", "fitted at", "trust", "trust note"};

} // namespace

ResultRow RESULTROW(FitKind kind, const FitResult &result, const data::DATA_T *log, const Interval &interval,
                    std::string source, std::string madeAt)
{
    const bool linear = kind == FitKind::Linear;
    const Interval points = FITPOINTS(kind, interval);
    ResultRow row;
    row.source = std::move(source);
    row.kind = kind;
    const auto onAxis = [linear](const data::DATA_T &sample) { return linear ? sample.DT : sample.TIME; };
    // Starts from the first fitted point, so log must hold index N0 even when the interval has no
    // further points. The loop then takes the extremes, since the axis values need not rise with
    // the index.
    row.from = row.to = onAxis(log[points.N0]);
    for (int32_t i = points.N0 + 1; i <= points.N1; ++i) {
        row.from = std::min(row.from, onAxis(log[i]));
        row.to = std::max(row.to, onAxis(log[i]));
    }
    const auto &p = result.parameters;
    const auto &e = result.errors;
    // The linear fit reports parameters 0 and 1, the exponential one 1 and 2; its parameter 0 does
    // not reach the row.
    row.result = linear ? SEEBECKCOEFFICIENT(p[0], e[0]) : RELAXATIONTIME(p[1], e[1]);
    row.second = linear ? ValueWithError{p[1], e[1]} : ValueWithError{p[2], e[2]};
    row.r2 = result.r2;
    row.madeAt = std::move(madeAt);
    row.verdict = result.verdict;
    return row;
}

void ResultsTable::erase(std::vector<std::size_t> indices)
{
    // Descending order keeps the remaining indices valid while rows vanish, and brings duplicates
    // together for unique: {1, 3, 1} becomes {3, 1}. Indices past the end are skipped.
    std::sort(indices.begin(), indices.end(), std::greater<>());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (std::size_t index : indices)
        if (index < mRows.size())
            mRows.erase(mRows.begin() + static_cast<std::ptrdiff_t>(index));
}

files::Sheet ResultsTable::sheet() const
{
    using files::Cell;
    files::Sheet table{"Fit results", {}};
    std::vector<Cell> header;
    for (const char *title : kTitles)
        header.push_back(Cell::of(title));
    table.rows.push_back(std::move(header));
    for (const ResultRow &row : mRows) {
        const bool linear = row.kind == FitKind::Linear;
        // The fit's own quantities in their columns, between the empty ones of the other fit.
        std::vector<Cell> cells{Cell::of(row.source), Cell::of(FITNAME(row.kind))};
        const std::vector<Cell> interval{Cell::of(row.from), Cell::of(row.to)};
        const std::vector<Cell> results{Cell::of(row.result.value), Cell::of(row.result.error),
                                        Cell::of(row.second.value), Cell::of(row.second.error)};
        const auto empty = [&cells](int count) { cells.insert(cells.end(), static_cast<std::size_t>(count), Cell{}); };
        // Both branches add 12 cells, so r² lands in column 14 either way: linear fills 2-3 and
        // 6-9, exponential 4-5 and 10-13.
        if (linear) {
            cells.insert(cells.end(), interval.begin(), interval.end());
            empty(2);
            cells.insert(cells.end(), results.begin(), results.end());
            empty(4);
        } else {
            empty(2);
            cells.insert(cells.end(), interval.begin(), interval.end());
            empty(4);
            cells.insert(cells.end(), results.begin(), results.end());
        }
        cells.push_back(Cell::of(row.r2));
        cells.push_back(Cell::of(row.madeAt));
        cells.push_back(Cell::of(TRUSTKEY(row.verdict.trust)));
        const std::string note = TRUSTWARNINGLINE(row.kind, row.verdict);
        cells.push_back(note.empty() ? Cell{} : Cell::of(note));
        table.rows.push_back(std::move(cells));
    }
    return table;
}

std::vector<std::string> RESULTLINETITLES(FitKind kind, bool withNote)
{
    const bool linear = kind == FitKind::Linear;
    std::vector<std::string> titles;
    // A linear fit takes columns 0, 1, 2, 3, 6, 7 and 14; the second quantity is left out.
    for (int column : {0, 1, linear ? 2 : 4, linear ? 3 : 5, linear ? 6 : 10, linear ? 7 : 11, 14})
        titles.emplace_back(kTitles[column]);
    if (withNote)
        titles.emplace_back(kTitles[17]);
    return titles;
}

const char *FITNAME(FitKind kind)
{
    return kind == FitKind::Linear ? "linear" : "exponential";
}

std::string SHORTESTTEXT(double value)
{
    char text[32];
    // The shortest text that reads back as the same double needs at most 24 characters. to_chars
    // writes no terminator, so the returned end pointer bounds the string.
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string CSVFIELD(const std::string &text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    // Inner quotes are doubled: a"b becomes "a""b".
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

} // namespace thermex::fit
