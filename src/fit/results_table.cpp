#include "fit/results_table.h"

#include <algorithm>
#include <charconv>
#include <functional>

namespace thermex::fit {

ResultRow RESULTROW(FitKind kind, const FitResult &result, const data::DATA_T *log, const Interval &interval,
                    std::string source, std::string madeAt)
{
    const bool linear = kind == FitKind::Linear;
    const Interval points = FITPOINTS(kind, interval);
    ResultRow row;
    row.source = std::move(source);
    row.kind = kind;
    const auto onAxis = [linear](const data::DATA_T &sample) { return linear ? sample.DT : sample.TIME; };
    row.from = row.to = onAxis(log[points.N0]);
    for (int32_t i = points.N0 + 1; i <= points.N1; ++i) {
        row.from = std::min(row.from, onAxis(log[i]));
        row.to = std::max(row.to, onAxis(log[i]));
    }
    const auto &p = result.parameters;
    const auto &e = result.errors;
    row.result = linear ? SEEBECKCOEFFICIENT(p[0], e[0]) : RELAXATIONTIME(p[1], e[1]);
    row.second = linear ? ValueWithError{p[1], e[1]} : ValueWithError{p[2], e[2]};
    row.r2 = result.r2;
    row.madeAt = std::move(madeAt);
    row.verdict = result.verdict;
    return row;
}

void ResultsTable::erase(std::vector<std::size_t> indices)
{
    std::sort(indices.begin(), indices.end(), std::greater<>());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (std::size_t index : indices)
        if (index < mRows.size())
            mRows.erase(mRows.begin() + static_cast<std::ptrdiff_t>(index));
}

std::string ResultsTable::csv() const
{
    constexpr char kLineEnd[] = "\r\n";
    std::string text = "file,fit,dT from [C],dT to [C],t from [s],t to [s],S [uV/K],S_err [uV/K],b [mV],b_err [mV],"
                       "tau [s],tau_err [s],T_inf [C],T_inf_err [C],r2,fitted at,trust,trust note";
    text += kLineEnd;
    for (const ResultRow &row : mRows) {
        const bool linear = row.kind == FitKind::Linear;
        // The columns of the fit's own quantities, between the empty ones of the other fit.
        const std::string interval = SHORTESTTEXT(row.from) + "," + SHORTESTTEXT(row.to);
        const std::string results = SHORTESTTEXT(row.result.value) + "," + SHORTESTTEXT(row.result.error) + "," +
                                    SHORTESTTEXT(row.second.value) + "," + SHORTESTTEXT(row.second.error);
        text += CSVFIELD(row.source) + "," + FITNAME(row.kind) + ",";
        text += linear ? interval + ",,," + results + ",,,,," : ",," + interval + ",,,,," + results + ",";
        text += SHORTESTTEXT(row.r2) + "," + CSVFIELD(row.madeAt) + "," + TRUSTKEY(row.verdict.trust) + "," +
                CSVFIELD(TRUSTWARNINGLINE(row.kind, row.verdict)) + kLineEnd;
    }
    return text;
}

const char *FITNAME(FitKind kind)
{
    return kind == FitKind::Linear ? "linear" : "exponential";
}

std::string SHORTESTTEXT(double value)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string CSVFIELD(const std::string &text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

} // namespace thermex::fit
