#pragma once
// A spreadsheet file that opens with a double click, numbers as numbers in every language: Office
// Open XML (.xlsx), which Calc, Excel and the school spreadsheets read. Written here in a few lines
// (a ZIP archive of stored, uncompressed XML parts), so the Windows build needs no library more.
// No Qt.

#include "files/measurement_file.h"

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace thermex::files {

// A number, a text (UTF-8) or nothing.
struct Cell {
    enum class Kind { Empty, Number, Text };
    Kind kind = Kind::Empty;
    double number = 0;
    std::string text;

    static Cell of(double value) { return {Kind::Number, value, {}}; }
    static Cell of(std::string value) { return {Kind::Text, 0, std::move(value)}; }
};

struct Sheet {
    std::string name; // made valid and unique when written
    std::vector<std::vector<Cell>> rows; // the first row is the header, shown bold
};

// The workbook's bytes. A number that is not finite goes out as its text, since the format has no
// such number.
std::string xlsxBytes(std::span<const Sheet> sheets);

// Written as a measurement file is: never a partial file, never destroying one on failure.
SaveResult writeXlsxFile(const std::filesystem::path &file, std::span<const Sheet> sheets);

// The names the sheets get: at most 31 characters, none of []:*?/\, no apostrophe at either end,
// none empty, no two alike in any case (a name that comes again gets " (2)", " (3)"...).
std::vector<std::string> sheetNames(std::span<const Sheet> sheets);

} // namespace thermex::files
