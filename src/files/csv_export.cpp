#include "files/csv_export.h"

#include <array>
#include <charconv>

namespace thermex::files {

namespace {

// As the measurement file's header names them.
std::array<std::string_view, 5> columnTitles(bool peltier)
{
    return {"Time [s]", "dTemp [\xC2\xB0" "C]", "Temp [\xC2\xB0" "C]", "Temp_0 [\xC2\xB0" "C]",
            peltier ? "I [A]" : "U_T [mV]"};
}

void appendField(std::string &out, std::string_view field, TableFormat format)
{
    if (field.find(format.separator) == std::string_view::npos && field.find('"') == std::string_view::npos) {
        out += field;
        return;
    }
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
    if (const size_t point = number.find('.'); point != std::string::npos)
        number[point] = decimal;
    return number;
}

} // namespace

TableFormat spreadsheetFormat(char localeDecimal)
{
    return localeDecimal == ',' ? TableFormat{';', ','} : TableFormat{',', '.'};
}

std::string formatTable(bool peltier, std::span<const data::DATA_T> samples, TableFormat format,
                        std::string_view lineEnd)
{
    std::string out;
    const auto appendRow = [&](const auto &fields) {
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                out += format.separator;
            appendField(out, fields[i], format);
        }
        out += lineEnd;
    };
    appendRow(columnTitles(peltier));
    for (const data::DATA_T &s : samples) {
        const double fifth = peltier ? s.CURRENT : s.THERMOF;
        std::array<std::string, 5> fields;
        size_t i = 0;
        for (double value : {s.TIME, s.DT, s.T1, s.T2, fifth})
            fields[i++] = numberText(value, format.decimal);
        appendRow(fields);
    }
    return out;
}

SaveResult writeCsvFile(const std::filesystem::path &file, bool peltier, std::span<const data::DATA_T> samples,
                        TableFormat format)
{
    return writeTextFile(file, "\xEF\xBB\xBF" + formatTable(peltier, samples, format, "\r\n"));
}

} // namespace thermex::files
