#include "files/measurement_file.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

namespace thermex::files {

namespace {

using data::DATA_T;

// "°" spelled as its UTF-8 bytes so the header is byte-exact whatever the compiler's charset.
constexpr std::string_view PELTIER_HEADER =
    "# Time [s]    dTemp [\xC2\xB0" "C]   Temp [\xC2\xB0" "C]   Temp_0 [\xC2\xB0" "C]       I [A]";
constexpr std::string_view SEEBECK_HEADER =
    "# Time [s]    dTemp [\xC2\xB0" "C]   Temp [\xC2\xB0" "C]   Temp_0 [\xC2\xB0" "C]      U_T [mV]";

constexpr std::string_view LINE_END = "\r\n";
constexpr std::size_t FIELD_WIDTH = 14;
constexpr int DECIMALS = 6;
constexpr std::size_t COLUMNS = 5;
// A full log takes under 1 MB; this bound keeps a wrong choice such as a video or /dev/zero
// from filling the memory.
constexpr std::uintmax_t MAX_FILE_SIZE = std::uintmax_t{64} << 20;
// Fixed notation of the largest double: 309 integer digits, sign, point and decimals.
constexpr std::size_t NUMBER_CAPACITY = 320;

// The record's columns in file order; writer and reader share it.
std::array<double DATA_T::*, COLUMNS> recordColumns(bool peltier)
{
    return {&DATA_T::TIME, &DATA_T::DT, &DATA_T::T1, &DATA_T::T2,
            peltier ? &DATA_T::CURRENT : &DATA_T::THERMOF};
}

// A value that rounds to zero carries no sign: "-0.000000" is written as "0.000000".
bool isNegativeZero(std::string_view number)
{
    return number.starts_with('-') && number.find_first_not_of("0.", 1) == std::string_view::npos;
}

void appendField(std::string &out, double value)
{
    char buffer[NUMBER_CAPACITY];
    const char *end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, DECIMALS).ptr;
    std::string_view number(buffer, static_cast<std::size_t>(end - buffer));
    if (isNegativeZero(number))
        number.remove_prefix(1);
    // A number that fills its field still gets one blank, so neighbours never run together.
    const std::size_t padding = number.size() < FIELD_WIDTH ? FIELD_WIDTH - number.size() : 1;
    out.append(padding, ' ');
    out.append(number);
}

std::string displayName(const std::filesystem::path &file)
{
    const std::u8string name = file.u8string();
    return {reinterpret_cast<const char *>(name.data()), name.size()};
}

std::string reasonOf(int error)
{
    return error != 0 ? std::generic_category().message(error) : "unknown error";
}

SaveResult saveFailed(const std::filesystem::path &file, const std::string &reason)
{
    return {false, "Cannot save \"" + displayName(file) + "\": " + reason};
}

LoadResult loadFailed(const std::filesystem::path &file, const std::string &reason)
{
    LoadResult result;
    result.error = "Cannot read \"" + displayName(file) + "\": " + reason;
    return result;
}

bool isSeparator(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Optional sign, digits with at most one "." between digits, optional exponent with optional sign.
bool hasNumberForm(std::string_view token)
{
    std::size_t at = 0;
    const auto skipSign = [&] {
        if (at < token.size() && (token[at] == '+' || token[at] == '-'))
            ++at;
    };
    const auto skipDigits = [&] {
        const std::size_t start = at;
        while (at < token.size() && isDigit(token[at]))
            ++at;
        return at > start;
    };
    skipSign();
    if (!skipDigits())
        return false;
    if (at < token.size() && token[at] == '.') {
        ++at;
        if (!skipDigits())
            return false;
    }
    if (at < token.size() && (token[at] == 'e' || token[at] == 'E')) {
        ++at;
        skipSign();
        if (!skipDigits())
            return false;
    }
    return at == token.size();
}

// Up to 15 digits and no exponent: an exact integer over an exact power of ten, so one correctly
// rounded division gives the value from_chars gives, many times faster. Every number this program
// writes takes this path, and parsing dominates the time to load a file.
std::optional<double> shortDecimal(std::string_view token)
{
    constexpr int MAX_DIGITS = 15;
    constexpr double POWERS_OF_TEN[MAX_DIGITS + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::uint64_t digits = 0;
    int digitCount = 0;
    int fractionDigits = 0;
    bool inFraction = false;
    for (const char c : token) {
        if (isDigit(c)) {
            if (++digitCount > MAX_DIGITS)
                return std::nullopt;
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            if (inFraction)
                ++fractionDigits;
        } else if (c == '.') {
            inFraction = true;
        } else if (c == 'e' || c == 'E') {
            return std::nullopt;
        }
    }
    const double value = static_cast<double>(digits) / POWERS_OF_TEN[fractionDigits];
    return token.front() == '-' ? -value : value;
}

// A value beyond the range of double, too large or too small, counts as malformed.
std::optional<double> toNumber(std::string_view token)
{
    if (!hasNumberForm(token))
        return std::nullopt;
    if (const auto value = shortDecimal(token))
        return value;
    if (token.front() == '+')
        token.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc{} || end != token.data() + token.size())
        return std::nullopt;
    return value;
}

class TextCursor {
public:
    explicit TextCursor(std::string_view text) : text_(text) {}

    // The rest of the current line; its line end (CR LF, LF or CR) is consumed.
    std::string_view takeLine()
    {
        const std::size_t start = position_;
        while (position_ < text_.size() && text_[position_] != '\r' && text_[position_] != '\n')
            ++position_;
        const std::string_view line = text_.substr(start, position_ - start);
        if (position_ < text_.size() && text_[position_] == '\r')
            ++position_;
        if (position_ < text_.size() && text_[position_] == '\n')
            ++position_;
        return line;
    }

    // The next number after any separators, across line ends; nothing when the text ends first
    // or the number is malformed.
    std::optional<double> takeNumber()
    {
        skipSeparators();
        if (position_ == text_.size())
            return std::nullopt;
        const std::size_t start = position_;
        while (position_ < text_.size() && !isSeparator(text_[position_]))
            ++position_;
        return toNumber(text_.substr(start, position_ - start));
    }

    // Trailing blanks and empty lines do not make another record.
    bool onlySeparatorsLeft()
    {
        skipSeparators();
        return position_ == text_.size();
    }

private:
    void skipSeparators()
    {
        while (position_ < text_.size() && isSeparator(text_[position_]))
            ++position_;
    }

    std::string_view text_;
    std::size_t position_ = 0;
};

// Reads the five numbers of one record. After a malformed or missing number the rest of the
// record is 0 and false is returned: reading ends with this record.
bool readRecord(TextCursor &cursor, DATA_T &record, bool peltier)
{
    bool wellFormed = true;
    for (double DATA_T::*column : recordColumns(peltier)) {
        std::optional<double> number;
        if (wellFormed)
            number = cursor.takeNumber();
        wellFormed = number.has_value();
        record.*column = number.value_or(0);
    }
    if (wellFormed)
        cursor.takeLine();
    return wellFormed;
}

} // namespace

std::string_view measurementHeader(bool peltier)
{
    return peltier ? PELTIER_HEADER : SEEBECK_HEADER;
}

void appendHeaderLine(std::string &out, bool peltier)
{
    out.append(measurementHeader(peltier));
    out.append(LINE_END);
}

void appendRecordLine(std::string &out, bool peltier, const DATA_T &sample)
{
    for (double DATA_T::*column : recordColumns(peltier))
        appendField(out, sample.*column);
    out.append(LINE_END);
}

std::string formatMeasurement(bool peltier, std::span<const DATA_T> samples)
{
    std::string text;
    text.reserve(measurementHeader(peltier).size() + LINE_END.size() +
                 samples.size() * (COLUMNS * FIELD_WIDTH + LINE_END.size()));
    appendHeaderLine(text, peltier);
    for (const DATA_T &sample : samples)
        appendRecordLine(text, peltier, sample);
    return text;
}

SaveResult writeMeasurementFile(const std::filesystem::path &file, bool peltier,
                                std::span<const DATA_T> samples)
{
    return writeMeasurementText(file, formatMeasurement(peltier, samples));
}

SaveResult writeMeasurementText(const std::filesystem::path &file, std::string_view text)
{
    std::error_code status;
    if (std::filesystem::is_directory(file, status))
        return saveFailed(file, "it is a folder");

    std::filesystem::path temporary = file;
    temporary += ".thermex-tmp";
    const auto discardTemporary = [&] { std::filesystem::remove(temporary, status); };

    errno = 0;
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out)
        return saveFailed(file, "cannot create a file in its folder: " + reasonOf(errno));
    errno = 0;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
        const int error = errno;
        out.close();
        discardTemporary();
        return saveFailed(file, "writing failed: " + reasonOf(error));
    }
    errno = 0;
    out.close();
    if (!out) {
        const int error = errno;
        discardTemporary();
        return saveFailed(file, "closing failed: " + reasonOf(error));
    }
    std::filesystem::rename(temporary, file, status);
    if (status) {
        const std::string reason = status.message();
        discardTemporary();
        return saveFailed(file, "cannot replace it: " + reason);
    }
    return {true, {}};
}

LoadResult parseMeasurement(std::string_view text, MeasurementLog log)
{
    LoadResult result;
    result.opened = true;
    TextCursor cursor(text);
    result.peltier = cursor.takeLine().find("I [A]") != std::string_view::npos;
    do {
        if (result.records == data::DATASIZE) {
            result.truncated = true;
            break;
        }
        ++result.records;
        if (!readRecord(cursor, log[static_cast<std::size_t>(result.records)], result.peltier))
            break;
    } while (!cursor.onlySeparatorsLeft());
    return result;
}

LoadResult readMeasurementFile(const std::filesystem::path &file, MeasurementLog log)
{
    std::error_code status;
    if (std::filesystem::is_directory(file, status))
        return loadFailed(file, "it is a folder");
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return loadFailed(file, reasonOf(errno));

    const std::string tooLarge = "larger than " + std::to_string(MAX_FILE_SIZE >> 20) + " MiB, not a measurement file";
    const auto size = std::filesystem::file_size(file, status);
    if (!status && size > MAX_FILE_SIZE)
        return loadFailed(file, tooLarge);
    std::string text;
    if (!status)
        text.reserve(size);
    std::array<char, 1 << 16> chunk;
    errno = 0;
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
        text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        if (text.size() > MAX_FILE_SIZE)
            return loadFailed(file, tooLarge);
    }
    if (in.bad())
        return loadFailed(file, reasonOf(errno));
    return parseMeasurement(text, log);
}

} // namespace thermex::files
