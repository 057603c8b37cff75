/*
 * Turns samples into a sheet of typed cells and any such rows into delimited text. Samples pass
 * through sampleSheet, then formatCsv, which renders each number before quoting it; the file
 * writer adds the byte order mark and hands over one complete text.
 */
#include "files/csv_export.h"

#include <charconv>

namespace thermex::files {

namespace {

void appendField(std::string &out, std::string_view field, char separator)
{
    // Pasted text is split at tabs alone.
    const char *splitters = separator == '\t' ? "\t\"\r\n" : ",;\t\"\r\n";
    if (field.find_first_of(splitters) == std::string_view::npos) {
        out += field;
        return;
    }
    // Quotes inside are doubled, so a"b becomes "a""b".
    out += '"';
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

std::string numberText(double value, char decimal)
{
    char text[400]; // the longest double in decimal notation, its sign and point
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    std::string number(text, written.ptr);
    if (const size_t point = number.find('.'); point != std::string::npos) {
        number[point] = decimal;
        // The count includes the point: "21.125" has 6 characters with the point at 2, so it
        // becomes "21.1250".
        if (number.size() - point == 4)
            number += '0';
    }
    return number;
}

} // namespace

Sheet sampleSheet(std::string name, bool peltier, std::span<const data::DATA_T> samples)
{
    Sheet sheet{std::move(name), {}};
    sheet.rows.reserve(samples.size() + 1);
    // The literals are split before "C" because it is a hex digit and would be read into the \xB0
    // escape. The last title must follow the same peltier choice as the values below.
    sheet.rows.push_back({Cell::of("Time [s]"), Cell::of("dTemp [\xC2\xB0" "C]"), Cell::of("Temp [\xC2\xB0" "C]"),
                          Cell::of("Temp_0 [\xC2\xB0" "C]"), Cell::of(peltier ? "I [A]" : "U_T [mV]")});
    for (const data::DATA_T &s : samples)
        sheet.rows.push_back({Cell::of(s.TIME), Cell::of(s.DT), Cell::of(s.T1), Cell::of(s.T2),
                              Cell::of(peltier ? s.CURRENT : s.THERMOF)});
    return sheet;
}

std::string formatCsv(const std::vector<std::vector<Cell>> &rows, TableFormat format, std::string_view lineEnd)
{
    std::string out;
    for (const std::vector<Cell> &row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                out += format.separator;
            const Cell &cell = row[i];
            // Numbers are quoted too when needed: 1.5 with a decimal comma becomes "1,5" in
            // quotes, unless the separator is a tab. A cell of neither kind adds no text but keeps
            // its separator, so later columns stay in place.
            if (cell.kind == Cell::Kind::Number)
                appendField(out, numberText(cell.number, format.decimal), format.separator);
            else if (cell.kind == Cell::Kind::Text)
                appendField(out, cell.text, format.separator);
        }
        out += lineEnd;
    }
    return out;
}

std::string formatTable(bool peltier, std::span<const data::DATA_T> samples, TableFormat format,
                        std::string_view lineEnd)
{
    // The sheet's name stays empty because only its rows are used.
    return formatCsv(sampleSheet({}, peltier, samples).rows, format, lineEnd);
}

SaveResult writeCsvFile(const std::filesystem::path &file, const std::vector<std::vector<Cell>> &rows,
                        TableFormat format)
{
    return writeTextFile(file, "\xEF\xBB\xBF" + formatCsv(rows, format, "\r\n"));
}

} // namespace thermex::files
