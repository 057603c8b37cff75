#pragma once
// The samples of a log as a table a spreadsheet reads: a header row with each quantity and its unit,
// then a row per sample. No Qt.

#include "data/data_log.h"
#include "files/measurement_file.h"

#include <filesystem>
#include <span>
#include <string>

namespace thermex::files {

struct TableFormat {
    char separator = ',';
    char decimal = '.';
};
// What the desktop's spreadsheet reads as numbers: where the locale writes a decimal comma, a
// semicolon between the fields and the decimal comma; else a comma and the decimal point.
TableFormat spreadsheetFormat(char localeDecimal);

// The measurement file's columns, titled as in its header: time, temperature difference, the two
// temperatures, and the current (Peltier) or the thermovoltage (Seebeck). Numbers in decimal
// notation, the shortest that reads back as the same double, so nothing is lost; a field that holds
// the separator is quoted. Rows end in lineEnd.
std::string formatTable(bool peltier, std::span<const data::DATA_T> samples, TableFormat format,
                        std::string_view lineEnd);

// The table as a CSV file: UTF-8 with a byte order mark (so a spreadsheet reads the degree sign),
// CR LF line ends; written as a measurement file is, never destroying a file on failure.
SaveResult writeCsvFile(const std::filesystem::path &file, bool peltier, std::span<const data::DATA_T> samples,
                        TableFormat format);

} // namespace thermex::files
