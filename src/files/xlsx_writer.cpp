/*
 * Turns sheets of cells into the bytes of an .xlsx workbook, built whole in memory. xlsxBytes
 * settles the sheet names, writes the XML parts that refer to each other by path and relationship
 * id, and hands each part to a StoredZip, which appends it to one string and remembers its offset
 * for the directory at the end. Sheet i carries the number i + 1 in its part path, content type,
 * sheetId and rId, so these must change together. Only writeXlsxFile goes to the disk, through
 * writeTextFile.
 */
#include "files/xlsx_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace thermex::files {

namespace {

// ZIP with the "stored" method: each part as it is, behind a local header, then the central
// directory that lists them. Fixed dates, so one workbook always gives the same bytes.
class StoredZip {
public:
    void add(std::string_view name, std::string_view data)
    {
        const uint32_t crc = crc32(data);
        // The offset is taken before anything is appended, so it points at the local header's
        // signature, as the directory requires. Sizes and offsets are 32-bit fields, so the
        // archive must stay below 4 GiB.
        Entry entry{std::string(name), crc, static_cast<uint32_t>(data.size()), static_cast<uint32_t>(mOut.size())};
        put32(mOut, 0x04034b50);
        putCommon(mOut, entry);
        mOut += name;
        mOut += data;
        mEntries.push_back(std::move(entry));
    }

    // Gives the string away by move and so uses the archive up: call it once, after the last add.
    std::string finish() &&
    {
        const auto directoryStart = static_cast<uint32_t>(mOut.size());
        for (const Entry &entry : mEntries) {
            put32(mOut, 0x02014b50);
            put16(mOut, 20); // made by: the version needed
            putCommon(mOut, entry);
            put16(mOut, 0); // comment length
            put16(mOut, 0); // disk number
            put16(mOut, 0); // internal attributes
            put32(mOut, 0); // external attributes
            put32(mOut, entry.offset);
            mOut += entry.name;
        }
        // Measured before the end record begins, so that it covers the directory's entries alone.
        const auto directorySize = static_cast<uint32_t>(mOut.size()) - directoryStart;
        put32(mOut, 0x06054b50);
        // The number of this disk and of the one where the directory starts, both 0 in a single
        // file.
        put16(mOut, 0);
        put16(mOut, 0);
        // The entries on this disk and in all, the same here; the field holds at most 65535.
        put16(mOut, static_cast<uint16_t>(mEntries.size()));
        put16(mOut, static_cast<uint16_t>(mEntries.size()));
        put32(mOut, directorySize);
        put32(mOut, directoryStart);
        put16(mOut, 0);
        return std::move(mOut);
    }

private:
    struct Entry {
        std::string name;
        uint32_t crc, size, offset;
    };

    static void put16(std::string &out, uint16_t value)
    {
        out += static_cast<char>(value & 0xff);
        out += static_cast<char>(value >> 8);
    }
    // Low half first, and low byte first in put16, whatever the machine's own order: 0x04034b50
    // comes out as the bytes 50 4b 03 04, which begin with "PK".
    static void put32(std::string &out, uint32_t value)
    {
        put16(out, static_cast<uint16_t>(value & 0xffff));
        put16(out, static_cast<uint16_t>(value >> 16));
    }
    // From "version needed" to the name's length, alike in the local header and the directory.
    static void putCommon(std::string &out, const Entry &entry)
    {
        put16(out, 20);     // version needed: 2.0
        put16(out, 0);      // flags
        put16(out, 0);      // method: stored
        put16(out, 0);      // time 00:00
        // Years since 1980 from bit 9, the month from bit 5, the day below: 0 + (1 << 5) + 1 =
        // 0x21.
        put16(out, 0x21);   // date 1980-01-01
        put32(out, entry.crc);
        put32(out, entry.size); // compressed
        put32(out, entry.size);
        put16(out, static_cast<uint16_t>(entry.name.size()));
        put16(out, 0); // extra field length
    }
    // The CRC-32 that ZIP asks for, one table lookup for each byte. The table is built on the
    // first call. Empty data skips the loop and gives 0xffffffff ^ 0xffffffff = 0.
    static uint32_t crc32(std::string_view data)
    {
        static const std::array<uint32_t, 256> table = [] {
            std::array<uint32_t, 256> t{};
            for (uint32_t n = 0; n < 256; ++n) {
                uint32_t c = n;
                for (int k = 0; k < 8; ++k)
                    c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
                t[n] = c;
            }
            return t;
        }();
        uint32_t crc = 0xffffffffu;
        for (unsigned char byte : data)
            crc = table[(crc ^ byte) & 0xff] ^ (crc >> 8);
        return crc ^ 0xffffffffu;
    }

    std::string mOut;
    std::vector<Entry> mEntries;
};

// Text for XML content and attributes; the control characters XML cannot hold are dropped.
void appendEscaped(std::string &out, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            // The cast matters where char is signed: bytes from 0x80 up would compare as negative
            // and UTF-8 text would be lost.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r')
                out += c;
        }
    }
}

// The column letters of a zero-based index: A..Z, AA...
std::string columnName(std::size_t column)
{
    // Base 26 without a zero digit, hence the n - 1 in each step. Index 27 starts at n = 28: 27 %
    // 26 = 1 gives 'B', then n = 27 / 26 = 1 puts 'A' before it, "AB".
    std::string name;
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

// The shortest text that reads back as the same double.
std::string numberText(double value)
{
    // The longest results, such as -2.2250738585072014e-308, have 24 characters, so to_chars
    // cannot run out of room and its error code is not needed. It ignores the locale: the decimal
    // sign is a point, as the format requires.
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Characters, not bytes, as a spreadsheet counts them (one for each UTF-8 sequence).
std::size_t characterCount(std::string_view text)
{
    // Bytes of the form 10xxxxxx continue a character and are not counted: "é" is c3 a9 and counts
    // once.
    return static_cast<std::size_t>(
        std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

// Changes A to Z only, so the bytes of a UTF-8 sequence stay intact. sheetNames uses the result
// for comparing, not as the name it returns.
std::string lowered(std::string text)
{
    std::ranges::transform(text, text.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return text;
}

// At most limit characters, never cutting a UTF-8 sequence.
std::string cutTo(std::string text, std::size_t limit)
{
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // The count grows only at a byte that starts a character, so the cut falls in front of
        // one. With limit 2, "aéb" is cut at byte 3, the b, and keeps both bytes of the é.
        if ((static_cast<unsigned char>(text[at]) & 0xc0) != 0x80 && characters++ == limit)
            return text.substr(0, at);
    }
    return text;
}

// Builds the rows and measures the columns in one pass. The rows are kept apart in data because
// the format wants the column widths before them, while the widths are known only after the last
// cell.
std::string sheetXml(const Sheet &sheet)
{
    // Each column as wide as its widest text or number, so nothing shows as ### at first.
    std::vector<std::size_t> widths;
    const auto widen = [&widths](std::size_t column, std::size_t characters) {
        // New columns start at 8, also those skipped on the way to this one. Then 3 characters
        // leave 8, 10 give 12 and 100 give the cap of 60.
        if (widths.size() <= column)
            widths.resize(column + 1, 8);
        widths[column] = std::max(widths[column], std::min<std::size_t>(characters + 2, 60));
    };
    std::string data = "<sheetData>";
    for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
        const std::string rowNumber = std::to_string(r + 1);
        data += "<row r=\"" + rowNumber + "\">";
        // An index into the cellXfs that xlsxBytes writes into the styles part; the order there
        // must match.
        const char *style = r == 0 ? " s=\"1\"" : "";
        for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
            const Cell &cell = sheet.rows[r][c];
            // Left out altogether; the cells after it keep their columns because each states its
            // own reference.
            if (cell.kind == Cell::Kind::Empty)
                continue;
            const std::string reference = columnName(c) + rowNumber;
            if (cell.kind == Cell::Kind::Number && std::isfinite(cell.number)) {
                const std::string number = numberText(cell.number);
                // A long number can be shown with fewer digits, so it claims at most 18
                // characters, a width of 20.
                widen(c, std::min<std::size_t>(number.size(), 18));
                data += "<c r=\"" + reference + "\"" + style + "><v>" + number + "</v></c>";
                continue;
            }
            // Finite numbers have left the loop body above, so a Number that comes here is
            // infinite or not a number and is written as text such as "inf".
            const std::string text = cell.kind == Cell::Kind::Text ? cell.text : numberText(cell.number);
            widen(c, characterCount(text));
            // The text stands in the cell itself, which saves a part of shared strings. Without
            // xml:space, blanks at its ends could be lost.
            data += "<c r=\"" + reference + "\"" + style + " t=\"inlineStr\"><is><t xml:space=\"preserve\">";
            appendEscaped(data, text);
            data += "</t></is></c>";
        }
        data += "</row>";
    }
    data += "</sheetData></worksheet>";
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                      "\n<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    // The format allows no empty cols element, so a sheet without a filled cell goes without one.
    if (!widths.empty()) {
        xml += "<cols>";
        for (std::size_t c = 0; c < widths.size(); ++c)
            xml += "<col min=\"" + std::to_string(c + 1) + "\" max=\"" + std::to_string(c + 1) + "\" width=\"" +
                   std::to_string(widths[c]) + "\" customWidth=\"1\"/>";
        xml += "</cols>";
    }
    return xml + data;
}

} // namespace

std::vector<std::string> sheetNames(std::span<const Sheet> sheets)
{
    constexpr std::size_t MAX_LENGTH = 31;
    std::vector<std::string> names;
    std::vector<std::string> taken; // lowered
    for (const Sheet &sheet : sheets) {
        std::string name;
        // One '_' for each forbidden byte: "a/b" becomes "a_b". UTF-8 bytes are above 0x20 once
        // cast and stay.
        for (char c : sheet.name)
            name += std::string_view("[]:*?/\\").find(c) == std::string_view::npos &&
                            (static_cast<unsigned char>(c) >= 0x20)
                        ? c
                        : '_';
        while (!name.empty() && name.front() == '\'')
            name.erase(name.begin());
        while (!name.empty() && name.back() == '\'')
            name.pop_back();
        // Tested after the stripping, since a name made only of apostrophes is empty by now.
        if (name.empty())
            name = "Sheet";
        name = cutTo(name, MAX_LENGTH);
        std::string unique = name;
        // Each try cuts the cleaned name afresh, so suffixes do not pile up. Of 31 characters, 27
        // stay before " (2)" and 26 before " (10)"; the suffix is ASCII, so its size in bytes is
        // its count of characters.
        for (int n = 2; std::ranges::find(taken, lowered(unique)) != taken.end(); ++n) {
            const std::string suffix = " (" + std::to_string(n) + ")";
            unique = cutTo(name, MAX_LENGTH - suffix.size()) + suffix;
        }
        // The name as given out is remembered, suffix included: after two sheets "Data", a third
        // called "Data (2)" becomes "Data (2) (2)".
        taken.push_back(lowered(unique));
        names.push_back(unique);
    }
    return names;
}

std::string xlsxBytes(std::span<const Sheet> sheets)
{
    const std::string header = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n";
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::string packageRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";
    const std::string spreadsheetType = "application/vnd.openxmlformats-officedocument.spreadsheetml.";

    // The defaults go by file extension; the parts with a type of their own all end in .xml too,
    // so each needs an override by its full path.
    std::string types = header + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                 "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                                 "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                                 "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" +
                        spreadsheetType + "sheet.main+xml\"/>"
                                          "<Override PartName=\"/xl/styles.xml\" ContentType=\"" +
                        spreadsheetType + "styles+xml\"/>";
    std::string workbook = header + "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + relationships + "\"><sheets>";
    std::string workbookRelationships = header + "<Relationships xmlns=\"" + packageRelationships + "\">";
    const std::vector<std::string> names = sheetNames(sheets);
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        types += "<Override PartName=\"/xl/worksheets/sheet" + n + ".xml\" ContentType=\"" + spreadsheetType +
                 "worksheet+xml\"/>";
        workbook += "<sheet name=\"";
        appendEscaped(workbook, names[i]);
        workbook += "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        workbookRelationships += "<Relationship Id=\"rId" + n + "\" Type=\"" + relationships +
                                 "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
    }
    types += "</Types>";
    workbook += "</sheets></workbook>";
    // The id after the last sheet's, so that it meets none of them: rId4 with three sheets.
    workbookRelationships += "<Relationship Id=\"rId" + std::to_string(sheets.size() + 1) + "\" Type=\"" +
                             relationships + "/styles\" Target=\"styles.xml\"/></Relationships>";
    // Where a reader enters: this part leads to the workbook, whose own relationships lead to the
    // sheets and styles.
    const std::string rootRelationships = header + "<Relationships xmlns=\"" + packageRelationships +
                                          "\"><Relationship Id=\"rId1\" Type=\"" + relationships +
                                          "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    // Style 0 plain, style 1 bold for the header rows.
    const std::string styles =
        header + "<styleSheet xmlns=\"" + main +
        "\"><fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
        "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
        "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/></cellXfs>"
        "</styleSheet>";

    // The names given here must match the paths above. Targets in the workbook's relationships are
    // relative to xl/, so "styles.xml" there is "xl/styles.xml" here.
    StoredZip zip;
    zip.add("[Content_Types].xml", types);
    zip.add("_rels/.rels", rootRelationships);
    zip.add("xl/workbook.xml", workbook);
    zip.add("xl/_rels/workbook.xml.rels", workbookRelationships);
    zip.add("xl/styles.xml", styles);
    for (std::size_t i = 0; i < sheets.size(); ++i)
        zip.add("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", sheetXml(sheets[i]));
    return std::move(zip).finish();
}

SaveResult writeXlsxFile(const std::filesystem::path &file, std::span<const Sheet> sheets)
{
    // The workbook is complete before the file is touched. Its bytes include zeros, so they must
    // travel with their length.
    return writeTextFile(file, xlsxBytes(sheets));
}

} // namespace thermex::files
