#pragma once
// Tables for spreadsheets: the samples of a log, a header row with each quantity and its unit
// then a row per sample, and any table of texts and numbers as CSV. No Qt.

#include "data/data_log.h"
#include "files/measurement_file.h"
#include "files/xlsx_writer.h"

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace thermex::files {

struct TableFormat {
    char separator = ',';
    char decimal = '.';
};

// The measurement file's columns, titled as in its header: time, temperature difference, the two
// temperatures, and the current (Peltier) or the thermovoltage (Seebeck); then a row per sample.
Sheet sampleSheet(std::string name, bool peltier, std::span<const data::DATA_T> samples);

// The rows as CSV. Numbers in decimal notation, the shortest that reads back as the same double,
// so nothing is lost; where that has three decimals, a zero follows, so that no spreadsheet takes
// the decimal separator for its thousands separator ("21.125" is 21125 in German). A field that
// holds a comma, a semicolon, a tab, a quote or a line break is quoted, whatever the separator:
// spreadsheets split a file at each of the first three by default. Tab-separated, for the
// clipboard, whose text spreadsheets split at tabs alone, only a tab, a quote or a line break is.
// Rows end in lineEnd.
std::string formatCsv(const std::vector<std::vector<Cell>> &rows, TableFormat format, std::string_view lineEnd);

// The samples as CSV, with sampleSheet's columns.
std::string formatTable(bool peltier, std::span<const data::DATA_T> samples, TableFormat format,
                        std::string_view lineEnd);

// The rows as a CSV file: UTF-8 with a byte order mark (so a spreadsheet reads the degree sign),
// CR LF line ends; written as a measurement file is, never destroying a file on failure.
SaveResult writeCsvFile(const std::filesystem::path &file, const std::vector<std::vector<Cell>> &rows,
                        TableFormat format);

} // namespace thermex::files
