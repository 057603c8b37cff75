#include "files/measurement_file.h"

#include "files/error_reason.h"
#include "files/system_file.h"
#include "lang/words.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace thermex::files {

namespace {

using data::DATA_T;
using lang::translate;
using lang::withArguments;

// "°" spelled as its UTF-8 bytes so the header is byte-exact whatever the compiler's charset.
constexpr std::string_view PELTIER_HEADER =
    "# Time [s]    dTemp [\xC2\xB0" "C]   Temp [\xC2\xB0" "C]   Temp_0 [\xC2\xB0" "C]       I [A]";
constexpr std::string_view SEEBECK_HEADER =
    "# Time [s]    dTemp [\xC2\xB0" "C]   Temp [\xC2\xB0" "C]   Temp_0 [\xC2\xB0" "C]      U_T [mV]";

constexpr std::string_view LINE_END = "\r\n";
constexpr std::size_t FIELD_WIDTH = 14;
constexpr int DECIMALS = 6;
constexpr std::size_t COLUMNS = 5;
// Fixed notation of the largest double: 309 integer digits, sign, point and decimals.
constexpr std::size_t NUMBER_CAPACITY = 320;
// The longest token read as a number; anything longer is malformed.
constexpr std::size_t TOKEN_CAPACITY = NUMBER_CAPACITY + 64;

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

SaveResult saveFailed(const std::filesystem::path &file, const std::string &reason)
{
    return {false, withArguments(translate("Files", "Cannot save \"%1\": %2"), {displayName(file), reason})};
}

LoadResult loadFailed(const std::filesystem::path &file, const std::string &reason)
{
    LoadResult result;
    result.message = withArguments(translate("Files", "Cannot read \"%1\": %2"), {displayName(file), reason});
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

// A spreadsheet on a decimal-comma desktop saves "1,000000" for 1. The blanks alone separate the
// numbers and the format never groups digits, so a comma in a number can only be its decimal point.
bool isDecimalSeparator(char c)
{
    return c == '.' || c == ',';
}

// Optional sign, digits with at most one decimal separator between digits, optional exponent with
// optional sign.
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
    if (at < token.size() && isDecimalSeparator(token[at])) {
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
// writes takes this path, and parsing dominates the time to load a file: the form is checked in the
// same pass. Any other token gives nothing here.
std::optional<double> shortDecimal(std::string_view token)
{
    constexpr int MAX_DIGITS = 15;
    constexpr double POWERS_OF_TEN[MAX_DIGITS + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::size_t at = 0;
    const bool negative = !token.empty() && token[0] == '-';
    if (!token.empty() && (token[0] == '-' || token[0] == '+'))
        ++at;
    std::uint64_t digits = 0;
    int digitCount = 0;
    // At least one digit, at most MAX_DIGITS in all.
    const auto takeDigits = [&] {
        const std::size_t start = at;
        for (; at < token.size() && isDigit(token[at]); ++at) {
            if (++digitCount > MAX_DIGITS)
                return false;
            digits = digits * 10 + static_cast<std::uint64_t>(token[at] - '0');
        }
        return at > start;
    };
    if (!takeDigits())
        return std::nullopt;
    int fractionDigits = 0;
    if (at < token.size() && isDecimalSeparator(token[at])) {
        ++at;
        const int before = digitCount;
        if (!takeDigits())
            return std::nullopt;
        fractionDigits = digitCount - before;
    }
    if (at != token.size())
        return std::nullopt;
    const double value = static_cast<double>(digits) / POWERS_OF_TEN[fractionDigits];
    return negative ? -value : value;
}

// A value beyond the range of double, too large or too small, counts as malformed.
std::optional<double> toNumber(std::string_view token)
{
    if (const auto value = shortDecimal(token))
        return value;
    if (!hasNumberForm(token))
        return std::nullopt;
    if (token.front() == '+')
        token.remove_prefix(1);
    // from_chars reads "." only.
    std::array<char, TOKEN_CAPACITY> pointed;
    if (token.size() > pointed.size())
        return std::nullopt;
    std::replace_copy(token.begin(), token.end(), pointed.begin(), ',', '.');
    const char *const end = pointed.data() + token.size();
    double value = 0;
    const auto [stop, error] = std::from_chars(pointed.data(), end, value);
    if (error != std::errc{} || stop != end)
        return std::nullopt;
    return value;
}

// The bytes of a measurement text, from memory or streamed from a file through a small buffer,
// with the number of the line being read. CR LF, LF and CR each end a line.
class ByteReader {
public:
    static constexpr int END = -1;

    explicit ByteReader(std::string_view text) : next_(text.data()), end_(text.data() + text.size()) {}
    explicit ByteReader(std::FILE *file) : file_(file), buffer_(READ_BUFFER_SIZE) {}

    int peek()
    {
        if (next_ == end_ && !refill())
            return END;
        return static_cast<unsigned char>(*next_);
    }
    int take()
    {
        const int c = peek();
        if (c == END)
            return END;
        ++next_;
        if (c == '\r' || (c == '\n' && previous_ != '\r'))
            ++line_;
        previous_ = c;
        return c;
    }
    // Consumes the rest of the line and its line end.
    template <typename OnByte> void takeLine(OnByte onByte)
    {
        for (int c = peek(); c != END && c != '\r' && c != '\n'; c = peek())
            onByte(take());
        if (take() == '\r' && peek() == '\n')
            take();
    }
    void skipSeparators()
    {
        for (int c = peek(); c != END && isSeparator(static_cast<char>(c)); c = peek())
            take();
    }
    int64_t line() const { return line_; }
    bool failed() const { return failed_; }

    // The bytes read ahead and not yet taken.
    std::string_view buffered() const { return {next_, static_cast<std::size_t>(end_ - next_)}; }
    // Takes the first count buffered bytes, which hold the rest of one line and its line end.
    void takeBufferedLine(std::size_t count)
    {
        next_ += count;
        previous_ = static_cast<unsigned char>(next_[-1]);
        ++line_;
    }

private:
    static constexpr std::size_t READ_BUFFER_SIZE = 64 * 1024;

    bool refill()
    {
        if (!file_ || failed_)
            return false;
        const std::size_t count = std::fread(buffer_.data(), 1, buffer_.size(), file_);
        if (count == 0) {
            failed_ = std::ferror(file_) != 0;
            return false;
        }
        next_ = buffer_.data();
        end_ = next_ + count;
        return true;
    }

    const char *next_ = nullptr;
    const char *end_ = nullptr;
    std::FILE *file_ = nullptr;
    std::vector<char> buffer_;
    int64_t line_ = 1;
    int previous_ = END;
    bool failed_ = false;
};

// Why a record could not be read, and where.
struct BrokenRecord {
    int64_t line;
    std::string reason;
};

// A token as the user can read it in a message: printable ASCII, at most a few dozen characters.
std::string shown(std::string_view token, bool cut)
{
    constexpr std::size_t SHOWN = 24;
    std::string text;
    for (const char c : token.substr(0, SHOWN))
        text += c > ' ' && c < 127 ? c : '?';
    if (cut || token.size() > SHOWN)
        text += "...";
    return text;
}

class RecordReader {
public:
    explicit RecordReader(ByteReader &bytes) : bytes_(bytes) {}

    // Line 1, whatever it holds; a Peltier file names the current "I [A]" in it.
    bool takeHeader()
    {
        constexpr std::string_view PELTIER_MARK = "I [A]";
        std::size_t matched = 0;
        bool found = false;
        // No proper prefix of the mark reappears inside it, so a mismatch restarts at its first byte.
        bytes_.takeLine([&](int c) {
            if (found)
                return;
            matched = c == PELTIER_MARK[matched] ? matched + 1 : (c == PELTIER_MARK[0] ? 1 : 0);
            found = matched == PELTIER_MARK.size();
        });
        return found;
    }

    // Trailing blanks and empty lines do not make another record.
    bool onlySeparatorsLeft()
    {
        bytes_.skipSeparators();
        return bytes_.peek() == ByteReader::END;
    }

    // The five numbers of the next record, then the rest of its line; or why they cannot be read.
    std::optional<BrokenRecord> takeRecord(std::array<double, COLUMNS> &values)
    {
        if (takeBufferedRecord(values))
            return std::nullopt;
        bytes_.skipSeparators();
        const int64_t recordLine = bytes_.line();
        for (double &value : values) {
            bytes_.skipSeparators();
            if (bytes_.peek() == ByteReader::END)
                return BrokenRecord{recordLine, translate("Files", "the file ends in the middle of a record")};
            const int64_t tokenLine = bytes_.line();
            std::size_t length = 0;
            bool cut = false;
            for (int c = bytes_.peek(); c != ByteReader::END && !isSeparator(static_cast<char>(c)); c = bytes_.peek()) {
                if (length == token_.size()) {
                    cut = true; // longer than any number a double needs: malformed, and no need to read on
                    break;
                }
                token_[length++] = static_cast<char>(bytes_.take());
            }
            const std::string_view token(token_.data(), length);
            const std::optional<double> number = cut ? std::nullopt : toNumber(token);
            if (!number)
                return BrokenRecord{tokenLine,
                                    withArguments(translate("Files", "\"%1\" is not a number"), {shown(token, cut)})};
            value = *number;
        }
        bytes_.takeLine([](int) {});
        return std::nullopt;
    }

private:
    // The usual record, five numbers on the line that starts the buffered bytes and ends within
    // them, read straight from the buffer; parsing dominates the time to load a file. Anything else
    // (a record across lines or past the buffer, a token that is no number) is left untaken for the
    // byte-by-byte reading, which then takes it or says why not.
    bool takeBufferedRecord(std::array<double, COLUMNS> &values)
    {
        const std::string_view rest = bytes_.buffered();
        const auto lineEnd = [](char c) { return c == '\r' || c == '\n'; };
        std::size_t at = 0;
        for (double &value : values) {
            while (at < rest.size() && isSeparator(rest[at]) && !lineEnd(rest[at]))
                ++at;
            const std::size_t start = at;
            while (at < rest.size() && !isSeparator(rest[at]))
                ++at;
            const std::string_view token = rest.substr(start, at - start);
            if (token.empty() || at == rest.size() || token.size() > token_.size())
                return false;
            const std::optional<double> number = toNumber(token);
            if (!number)
                return false;
            value = *number;
        }
        while (at < rest.size() && !lineEnd(rest[at]))
            ++at;
        // A CR must be seen with the byte after it, which may make CR LF one line end.
        if (at + 1 >= rest.size())
            return false;
        at += rest[at] == '\r' && rest[at + 1] == '\n' ? 2 : 1;
        bytes_.takeBufferedLine(at);
        return true;
    }

    ByteReader &bytes_;
    std::array<char, TOKEN_CAPACITY> token_{};
};

std::string recordCount(int32_t records)
{
    return records == 1 ? translate("Files", "1 record was")
                        : withArguments(translate("Files", "%1 records were"), {std::to_string(records)});
}

LoadResult readRecords(ByteReader &bytes, MeasurementLog log, std::string_view name)
{
    LoadResult result;
    RecordReader reader(bytes);
    result.peltier = reader.takeHeader();
    const auto columns = recordColumns(result.peltier);

    std::optional<BrokenRecord> broken;
    while (!reader.onlySeparatorsLeft()) {
        std::array<double, COLUMNS> values{};
        broken = reader.takeRecord(values);
        if (broken)
            break;
        // This complete record is the look-ahead that shows the file holds more than the log.
        if (result.records == data::DATASIZE) {
            result.status = LoadStatus::Truncated;
            result.message =
                withArguments(translate("Files", "\"%1\" holds more than %2 records. Only the first %2 were loaded."),
                              {name, std::to_string(data::DATASIZE)});
            return result;
        }
        data::DATA_T &entry = log[static_cast<std::size_t>(++result.records)];
        for (std::size_t column = 0; column < COLUMNS; ++column)
            entry.*columns[column] = values[column];
    }
    // A read error ends the reading like a broken record: the complete records before it stay loaded.
    if (bytes.failed()) {
        const std::string reason = reasonOf(errno);
        broken = BrokenRecord{bytes.line(), withArguments(translate("Files", "reading failed: %1"), {reason})};
    }
    if (result.records == 0) {
        result.status = LoadStatus::Refused;
        if (broken) {
            result.stopLine = broken->line;
            result.message = withArguments(translate("Files", "\"%1\" holds no measurement records (line %2: %3)."),
                                           {name, std::to_string(broken->line), broken->reason});
        } else {
            result.message = withArguments(translate("Files", "\"%1\" holds no measurement records."), {name});
        }
    } else if (broken) {
        result.status = LoadStatus::Stopped;
        result.stopLine = broken->line;
        result.message =
            withArguments(translate("Files", "Reading \"%1\" stopped at line %2: %3. %4 loaded."),
                          {name, std::to_string(broken->line), broken->reason, recordCount(result.records)});
    } else {
        result.status = LoadStatus::Complete;
    }
    return result;
}

// A symbolic link is written through: the file it leads to is replaced, the link stays.
std::filesystem::path followLinks(std::filesystem::path file)
{
    constexpr int MAX_LINKS = 40; // as the kernel allows; a loop ends here and fails later
    std::error_code status;
    for (int hop = 0; hop < MAX_LINKS && std::filesystem::is_symlink(file, status); ++hop) {
        const std::filesystem::path link = std::filesystem::read_symlink(file, status);
        if (status)
            break;
        file = link.is_absolute() ? link : file.parent_path() / link;
    }
    return file;
}

// A new file with a name nobody uses, beside the target, so the rename stays on one file system.
// Created exclusively: a file that happens to have such a name is never truncated or removed.
std::FILE *createTemporaryBeside(const std::filesystem::path &target, std::filesystem::path &temporary)
{
    constexpr int ATTEMPTS = 100;
    std::random_device random;
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        temporary = target;
        temporary += ".thermex-" + std::to_string(random()) + ".tmp";
        if (std::FILE *file = createNewFile(temporary))
            return file;
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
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
    return writeTextFile(file, formatMeasurement(peltier, samples));
}

SaveResult writeTextFile(const std::filesystem::path &file, std::string_view text)
{
    std::error_code status;
    const std::filesystem::path target = followLinks(file);
    if (std::filesystem::is_directory(target, status))
        return saveFailed(file, translate("Files", "it is a folder"));
    // The replaced file keeps the access rights the user gave it.
    const std::filesystem::file_status existing = std::filesystem::status(target, status);
    const bool replacing = !status && std::filesystem::is_regular_file(existing);

    std::filesystem::path temporary;
    errno = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> out(createTemporaryBeside(target, temporary), &std::fclose);
    if (!out) {
        const std::string reason = reasonOf(errno);
        return saveFailed(file, withArguments(translate("Files", "cannot create a file in its folder: %1"), {reason}));
    }
    const auto discardTemporary = [&](const std::string &reason) {
        out.reset();
        std::filesystem::remove(temporary, status);
        return saveFailed(file, reason);
    };
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), out.get()) != text.size() || std::fflush(out.get()) != 0) {
        const std::string reason = reasonOf(errno);
        return discardTemporary(withArguments(translate("Files", "writing failed: %1"), {reason}));
    }
    errno = 0;
    if (std::fclose(out.release()) != 0) {
        const std::string reason = reasonOf(errno);
        return discardTemporary(withArguments(translate("Files", "closing failed: %1"), {reason}));
    }
    if (replacing) {
        std::filesystem::permissions(temporary, existing.permissions(), status);
        if (status)
            return discardTemporary(
                withArguments(translate("Files", "cannot keep its access rights: %1"), {status.message()}));
    }
    std::filesystem::rename(temporary, target, status);
    if (status)
        return discardTemporary(withArguments(translate("Files", "cannot replace it: %1"), {status.message()}));
    return {true, {}};
}

LoadResult parseMeasurement(std::string_view text, MeasurementLog log, std::string_view name)
{
    ByteReader bytes(text);
    return readRecords(bytes, log, name);
}

std::vector<data::DATA_T> parseAllRecords(std::string_view text)
{
    ByteReader bytes(text);
    RecordReader reader(bytes);
    const auto columns = recordColumns(reader.takeHeader());
    std::vector<data::DATA_T> samples;
    std::array<double, COLUMNS> values{};
    while (!reader.onlySeparatorsLeft() && !reader.takeRecord(values)) {
        data::DATA_T &sample = samples.emplace_back();
        for (std::size_t column = 0; column < COLUMNS; ++column)
            sample.*columns[column] = values[column];
    }
    return samples;
}

LoadResult readMeasurementFile(const std::filesystem::path &file, MeasurementLog log)
{
    // A FIFO or a device such as a serial port could block the reader for ever: refuse it unopened.
    std::error_code status;
    const std::filesystem::file_status kind = std::filesystem::status(file, status);
    if (status)
        return loadFailed(file, status.message());
    if (std::filesystem::is_directory(kind))
        return loadFailed(file, translate("Files", "it is a folder"));
    if (!std::filesystem::is_regular_file(kind))
        return loadFailed(file, translate("Files", "it is not a regular file"));
    errno = 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> in(openFile(file, "rb"), &std::fclose);
    if (!in)
        return loadFailed(file, reasonOf(errno));
    ByteReader bytes(in.get());
    return readRecords(bytes, log, displayName(file));
}

} // namespace thermex::files
