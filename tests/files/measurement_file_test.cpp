/*
 * Tests writing measurement samples as fixed-width text and reading such text back into a log.
 * Some tests stay in memory with formatMeasurement and parseMeasurement, others go through real
 * files with writeMeasurementFile and readMeasurementFile in a folder made anew for the test.
 * Loaded records are expected from index 1 on, in a log prefilled with a sentinel, so index 0 and
 * the entry after the last record reveal stray writes. Status, record count and message are
 * checked together with the stored values, because a load that breaks off still delivers the
 * complete records before the break.
 */
#include "files/measurement_file.h"
#include "support/build_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <csignal>
#include <fstream>
#include <iterator>
#include <locale>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace thermex;
using namespace thermex::files;
using data::DATA_T;
using data::DATASIZE;

namespace {

// The literal is split before "C]" because a hex escape swallows the hex digits that follow it,
// and C is one. The bytes C2 B0 are the degree sign in UTF-8.
constexpr std::string_view PELTIER_HEADER =
    "# Time [s]    dTemp [\xC2\xB0" "C]   Temp [\xC2\xB0" "C]   Temp_0 [\xC2\xB0" "C]       I [A]";
constexpr std::string_view SEEBECK_HEADER =
    "# Time [s]    dTemp [\xC2\xB0" "C]   Temp [\xC2\xB0" "C]   Temp_0 [\xC2\xB0" "C]      U_T [mV]";
// Must differ from the numbers the tests load, or a stray write would go unnoticed.
constexpr double UNTOUCHED = -777;

// The arguments follow the column order of a file, with both candidates for the fifth column at
// the end: current for Peltier, thermovoltage for Seebeck. A file holds one of the two.
DATA_T sample(double time, double dT, double t, double t0, double current, double thermo)
{
    DATA_T s;
    s.TIME = time;
    s.DT = dT;
    s.T1 = t;
    s.T2 = t0;
    s.CURRENT = current;
    s.THERMOF = thermo;
    return s;
}

// A heap-allocated data log whose every field starts as UNTOUCHED, so writes are visible.
struct Log {
    Log()
    {
        for (DATA_T &entry : *entries)
            entry = sample(UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED);
    }
    DATA_T &operator[](std::size_t index) { return (*entries)[index]; }
    // A view of the array, not a copy: what the parser stores through it is read back with
    // operator[].
    MeasurementLog span() { return *entries; }

    // One entry more than DATASIZE, because records start at index 1 and the last one of a full
    // log sits at index DATASIZE.
    std::unique_ptr<std::array<DATA_T, DATASIZE + 1>> entries = std::make_unique<std::array<DATA_T, DATASIZE + 1>>();
};

using Fields = std::array<double, 5>; // time, dT, T, T0, fifth column

// Picks the fifth value by kind, so one comparison serves both kinds of file. The quantity left
// out has to be checked separately.
Fields readFields(const DATA_T &record, bool peltier)
{
    return {record.TIME, record.DT, record.T1, record.T2, peltier ? record.CURRENT : record.THERMOF};
}

// A folder reads as empty.
std::string readBytes(const std::filesystem::path &file)
{
    // On Linux a folder can be opened for reading but the read itself fails, so it is answered
    // before a stream is made.
    if (std::filesystem::is_directory(file))
        return {};
    // A file that cannot be opened yields an empty string too, since a failed stream delivers no
    // characters. The failed-save test relies on this for a target in a missing folder.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the old content. The stream is a temporary that closes at the end of the statement, so
// the bytes are out of its buffer before the caller goes on.
void writeBytes(const std::filesystem::path &file, std::string_view bytes)
{
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lists the direct entries, subfolders included but not what is inside them, in whatever order the
// file system returns them.
std::vector<std::filesystem::path> filesIn(const std::filesystem::path &folder)
{
    return {std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()};
}

// Gives each test an empty folder of its own under the system's temporary folder. The process id
// in the name keeps test runs going on at the same time apart.
class MeasurementFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("thermex_" + std::string(test->name()) + "_" + std::to_string(::getpid()));
        // A run that crashed never reached TearDown, and process ids are reused, so leftovers
        // under the same name are cleared first.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

// ---- writer ----

TEST(MeasurementFormat, ThreeSamplePeltierFileIsExactlyTheFormat)
{
    // The sixth quantity, 99 in all three samples, must not show up in a Peltier file. A column is
    // 14 characters wide with six decimals: 12.5 becomes five blanks and 12.500000.
    const std::vector<DATA_T> samples = {
        sample(12.5, 3.25, 25.1, 21.85, 1.2, 99),
        sample(13.5, -0.125, 20, 20.125, 0, 99),
        sample(14, 12.345678, 100.5, -3.75, -2.5, 99),
    };
    const std::string expected = std::string(PELTIER_HEADER) + "\r\n" +
                                 "     12.500000      3.250000     25.100000     21.850000      1.200000\r\n"
                                 "     13.500000     -0.125000     20.000000     20.125000      0.000000\r\n"
                                 "     14.000000     12.345678    100.500000     -3.750000     -2.500000\r\n";
    EXPECT_EQ(formatMeasurement(true, samples), expected);
    EXPECT_EQ(measurementHeader(true), PELTIER_HEADER);
}

TEST(MeasurementFormat, SeebeckFileHoldsTheThermovoltageInTheFifthColumn)
{
    // The current of 5 must not appear in the text; the fifth column takes the -0.5.
    const std::vector<DATA_T> samples = {sample(1, 2, 3, 4, 5, -0.5)};
    EXPECT_EQ(formatMeasurement(false, samples),
              std::string(SEEBECK_HEADER) +
                  "\r\n      1.000000      2.000000      3.000000      4.000000     -0.500000\r\n");
    EXPECT_EQ(measurementHeader(false), SEEBECK_HEADER);
}

TEST(MeasurementFormat, NumbersAreRightAlignedWithSixDecimalsAndNeverRunTogether)
{
    // The width of 14 is a minimum. 999999.999999 has 13 characters and gets one blank;
    // 1000000.000000 has 14 and still gets one, so its column grows to 15 and the record becomes
    // longer.
    const struct {
        double value;
        std::string_view field;
    } cases[] = {
        {0, "      0.000000"},
        {-0.0, "      0.000000"},
        {-0.0000001, "      0.000000"}, // rounds to zero: no sign
        {0.0000015, "      0.000002"},
        {-1.5, "     -1.500000"},
        {999999.999999, " 999999.999999"},
        {-99999.5, " -99999.500000"},
        // 14 characters and more: one blank keeps them apart from the previous number
        {1000000, " 1000000.000000"},
        {-100000, " -100000.000000"},
        {1e20, " 100000000000000000000.000000"},
    };
    for (const auto &c : cases) {
        // The same value fills all five columns, so the leading blank is checked at the start of
        // the line and at each border between two numbers.
        const std::vector<DATA_T> samples = {sample(c.value, c.value, c.value, c.value, c.value, 0)};
        std::string record;
        for (int column = 0; column < 5; ++column)
            record += c.field;
        EXPECT_EQ(formatMeasurement(true, samples), std::string(PELTIER_HEADER) + "\r\n" + record + "\r\n")
            << "value " << c.value;
    }
}

// With this facet in the global locale, a C++ stream created afterwards prints 12.5 as 12,5 unless
// it is given another locale.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(MeasurementFormat, ProcessLocaleWithDecimalCommaChangesNothing)
{
    const std::vector<DATA_T> samples = {sample(12.5, 3.25, 25.1, 21.85, 1.2, 0)};
    const std::string expected = std::string(PELTIER_HEADER) +
                                 "\r\n     12.500000      3.250000     25.100000     21.850000      1.200000\r\n";

    // The C++ and the C locale are switched separately, since number conversions may follow
    // either. The new locale owns the facet and deletes it when the last copy of the locale goes
    // away.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // Called with a null pointer, setlocale just reports the current name. The name is copied
    // because a later call may overwrite the returned buffer.
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    // Fails harmlessly where the system lacks the German locale; the test then covers the C++
    // locale alone and says so in its failure message.
    const bool germanC = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    const std::string written = formatMeasurement(true, samples);
    Log log;
    const LoadResult loaded = parseMeasurement(written, log.span());
    // Both locales are process-wide, so they are put back before the first check; the messages and
    // later tests then run under the usual ones.
    std::setlocale(LC_ALL, previousC.c_str());
    std::locale::global(previous);

    EXPECT_EQ(written, expected) << (germanC ? "de_DE C locale active" : "only a comma C++ locale");
    EXPECT_EQ(loaded.records, 1);
    EXPECT_EQ(readFields(log[1], true), (Fields{12.5, 3.25, 25.1, 21.85, 1.2}));
}

// Also as a spreadsheet on a decimal-comma desktop saves them: the same samples, saved with ".".
TEST_F(MeasurementFileOnDisk, ExampleFilesLoadAndSaveByteForByte)
{
    for (const char *name : {"peltier.txt", "seebeck.txt"}) {
        const std::filesystem::path example = std::filesystem::path(test_support::kExamplesDir) / name;
        const std::string original = readBytes(example);
        // An example that cannot be opened reads as empty, so a wrong path ends the test here.
        ASSERT_FALSE(original.empty());
        std::string withCommas = original;
        // 12.500000 turns into 12,500000, the same number, so loading and saving the twin must
        // give the bytes of the original, not of the twin.
        std::replace(withCommas.begin(), withCommas.end(), '.', ',');
        const auto commaTwin = folder / (std::string("comma-") + name);
        writeBytes(commaTwin, withCommas);
        for (const std::filesystem::path &file : {example, commaTwin}) {
            SCOPED_TRACE(file.filename().string());
            Log log;
            const LoadResult loaded = readMeasurementFile(file, log.span());
            ASSERT_EQ(loaded.status, LoadStatus::Complete) << loaded.message;
            // The header is the one line without a record, so the number of line feeds less one is
            // the number of records. This counts on an example that ends its last line and splits
            // no record.
            EXPECT_EQ(loaded.records, static_cast<int32_t>(std::count(original.begin(), original.end(), '\n') - 1));
            const auto copy = folder / name;
            // The first sample is at index 1, so the span for the writer starts there; index 0
            // would add a record of sentinels.
            ASSERT_TRUE(writeMeasurementFile(copy, loaded.peltier, std::span(&log[1], static_cast<std::size_t>(loaded.records))).ok);
            EXPECT_TRUE(readBytes(copy) == original) << "the saved copy differs from the example";
        }
    }
}

TEST_F(MeasurementFileOnDisk, SaveThenLoadGivesBackTheSamples)
{
    for (const bool peltier : {true, false}) {
        const std::vector<DATA_T> samples = {
            sample(1, 0.123456789, 22.5, 22.376543, 2, -1.25),
            sample(2, -13.75, -40.000001, 1e6, -123456.789, 1234567.5),
            sample(3, 0, 0, 0, 0, 0),
        };
        const auto file = folder / (peltier ? "peltier.txt" : "seebeck.txt");
        const SaveResult saved = writeMeasurementFile(file, peltier, samples);
        ASSERT_TRUE(saved.ok) << saved.error;

        Log log;
        const LoadResult loaded = readMeasurementFile(file, log.span());
        ASSERT_EQ(loaded.status, LoadStatus::Complete) << loaded.message;
        EXPECT_EQ(loaded.message, "");
        EXPECT_EQ(loaded.peltier, peltier);
        EXPECT_EQ(loaded.records, 3);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const Fields expected = readFields(samples[i], peltier);
            const Fields actual = readFields(log[i + 1], peltier);
            // Six decimals are written, so a value may be off by half a unit of the last one,
            // 5e-7. For example, 0.123456789 is saved as 0.123457 and comes back 2.11e-7 too
            // large.
            for (std::size_t column = 0; column < expected.size(); ++column)
                EXPECT_NEAR(actual[column], expected[column], 5e-7) << "record " << i + 1 << " column " << column;
            // The quantity the file does not hold keeps its old value in the log; loading does not
            // set it to zero.
            EXPECT_EQ(peltier ? log[i + 1].THERMOF : log[i + 1].CURRENT, UNTOUCHED) << "sixth quantity";
        }
        // Three records take up indexes 1 to 3, so the neighbours on both sides must be as before.
        EXPECT_EQ(log[0].TIME, UNTOUCHED);
        EXPECT_EQ(log[4].TIME, UNTOUCHED);
    }
    EXPECT_EQ(filesIn(folder).size(), 2u) << "no temporary file is left behind";
}

TEST_F(MeasurementFileOnDisk, SaveOverAnExistingFileChangesOnlyItsContent)
{
    const std::vector<DATA_T> samples = {sample(1, 2, 3, 4, 5, 6)};
    const std::string expected = std::string(SEEBECK_HEADER) +
                                 "\r\n      1.000000      2.000000      3.000000      4.000000      6.000000\r\n";
    namespace fs = std::filesystem;

    // Access rights of the replaced file are kept.
    const auto file = folder / "run.txt";
    // Far longer than the new content, so old bytes left behind the end of the new ones would
    // show.
    writeBytes(file, std::string(100000, 'x'));
    // Read and write for the owner, read for the group and nothing for others differs from what a
    // new file gets under the common umask 022, so the rights must really be carried over.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(writeMeasurementFile(file, false, samples).ok);
    EXPECT_EQ(readBytes(file), expected);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A symbolic link is written through to its target and stays a link.
    fs::create_directory(folder / "real");
    writeBytes(folder / "real" / "target.txt", "old");
    // A relative link target is resolved from the folder that holds the link, not from the working
    // directory of the process, and the save has to resolve it that way as well.
    fs::create_symlink(fs::path("real") / "target.txt", folder / "link.txt");
    ASSERT_TRUE(writeMeasurementFile(folder / "link.txt", false, samples).ok);
    EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
    EXPECT_EQ(readBytes(folder / "real" / "target.txt"), expected);

    // Files with the names a temporary file might take are nobody's business of the save.
    writeBytes(folder / "run.txt.thermex-tmp", "unrelated");
    ASSERT_TRUE(writeMeasurementFile(file, false, samples).ok);
    EXPECT_EQ(readBytes(folder / "run.txt.thermex-tmp"), "unrelated");
    // The four entries are run.txt, the folder real, link.txt and the unrelated file; target.txt
    // lies one level down and is not counted.
    EXPECT_EQ(filesIn(folder).size(), 4u) << "no temporary file is left behind";
}

TEST_F(MeasurementFileOnDisk, FailedSaveNamesTheFileAndLeavesEverythingAsItWas)
{
    const std::vector<DATA_T> samples = {sample(1, 2, 3, 4, 5, 6)};
    std::filesystem::create_directory(folder / "a folder");
    writeBytes(folder / "a folder" / "inside.txt", "kept");
    // Three different causes: the target is itself a folder, its parent folder does not exist, or
    // the parent does not take new files.
    const std::filesystem::path targets[] = {
        folder / "a folder",
        folder / "missing folder" / "run.txt",
        "/proc/version", // an existing file in a folder where not even root can create one
    };
    for (const auto &target : targets) {
        // Both a folder and a missing file read as empty, so for the first two targets it is the
        // folder listing that would show a change. For the third it is the content.
        const std::string before = readBytes(target);
        const auto listing = filesIn(folder);

        const SaveResult saved = writeMeasurementFile(target, true, samples);

        EXPECT_FALSE(saved.ok) << target;
        EXPECT_NE(saved.error.find(target.string()), std::string::npos) << saved.error;
        EXPECT_EQ(readBytes(target), before) << target;
        EXPECT_EQ(filesIn(folder), listing) << target;
    }
    EXPECT_EQ(readBytes(folder / "a folder" / "inside.txt"), "kept");
}

TEST_F(MeasurementFileOnDisk, WriteErrorPartWayKeepsTheExistingFileByteIdentical)
{
    const auto file = folder / "run.txt";
    const std::vector<DATA_T> previous = {sample(1, 2, 3, 4, 5, 6)};
    ASSERT_TRUE(writeMeasurementFile(file, true, previous).ok);
    const std::string before = readBytes(file);
    // A record takes 5 * 14 characters and a two-byte line end, 72 bytes, so a full log of 10000
    // makes about 720000 bytes. That is well past the limit of 65536 set below, and the write
    // breaks off in the middle.
    const std::vector<DATA_T> full(DATASIZE, sample(12.5, 3.25, 25.1, 21.85, 1.2, 0));

    // A file size limit stops the write part-way with EFBIG, even for root.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit returns an error; by default the signal would
    // end the test process.
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    // The soft limit alone is lowered. Lowering the hard one too would keep a process without
    // privileges from raising it again.
    const rlimit small{64 * 1024, limit.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const SaveResult saved = writeMeasurementFile(file, true, full);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Limit and handler apply to the whole process, the output of the test program included, so
    // both are restored before anything is checked.
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.error.find(file.string()), std::string::npos) << saved.error;
    EXPECT_EQ(readBytes(file), before);
    EXPECT_EQ(filesIn(folder), std::vector<std::filesystem::path>{file}) << "temporary file removed";
}

// ---- reader ----

struct ReadCase {
    const char *name;
    // A std::string keeps its length, which the binary case needs: it contains zero bytes, at
    // which a C string would end.
    std::string text;
    bool peltier;
    std::vector<Fields> records;
    LoadStatus status = LoadStatus::Complete;
    int64_t stopLine = 0;
    const char *message = ""; // a part of the message the user sees
};

TEST(MeasurementReader, ReadsRecordsByTheReadingRules)
{
    const std::string peltier = std::string(PELTIER_HEADER) + "\r\n";
    const std::string seebeck = std::string(SEEBECK_HEADER) + "\r\n";
    const auto refused = LoadStatus::Refused;
    const auto stopped = LoadStatus::Stopped;
    // parseMeasurement knows no file name, so its messages say "the text" where
    // readMeasurementFile quotes the path.
    const char *noRecords = "\"the text\" holds no measurement records";
    const ReadCase cases[] = {
        {"records split over lines", peltier + "1 2 3 4\r\n5\r\n6\r\n7 8\r\n9 10\r\n", true,
         {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}}},
        {"extra numbers after the fifth", seebeck + "1 2 3 4 5 99 x\r\n6 7 8 9 10 11\r\n", false,
         {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}}},
        {"tabs, LF-only and CR-only line ends", "I [A]\n1\t2 3 4 5\r6 7 8 9 10\n", true,
         {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}}},
        {"no line end after the last record", seebeck + "1 2 3 4 5", false, {{1, 2, 3, 4, 5}}},
        {"blanks and empty lines after the last record", seebeck + "1 2 3 4 5\r\n\r\n  \t\r\n\r\n", false,
         {{1, 2, 3, 4, 5}}},
        {"data line taken as header", "1 2 3 4 5\r\n6 7 8 9 10\r\n", false, {{6, 7, 8, 9, 10}}},
        // no complete record: refused
        {"empty file", "", false, {}, refused, 0, noRecords},
        {"header only", peltier, true, {}, refused, 0, noRecords},
        {"header without line end", std::string(PELTIER_HEADER), true, {}, refused, 0, noRecords},
        {"header and empty lines only", seebeck + "\r\n \r\n", false, {}, refused, 0, noRecords},
        // as a spreadsheet on a decimal-comma desktop saves it
        {"decimal comma", peltier + "     12,500000      3,250000     25,100000     21,850000      1,200000\r\n",
         true, {{12.5, 3.25, 25.1, 21.85, 1.2}}},
        {"comma between the numbers", seebeck + "12.5,3.25,25.1,21.85,1.2\r\n", false, {}, refused, 2,
         "(line 2: \"12.5,3.25,25.1,21.85,1.2\" is not a number)"},
        {"first value NaN", seebeck + "nan 1 2 3 4\r\n", false, {}, refused, 2, "\"nan\" is not a number"},
        {"binary junk", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xd8 12 \x01\x02", 24), false, {}, refused, 4,
         "\"IHDR??\" is not a number"},
        {"only record cut short", seebeck + "\r\n1 2 3", false, {}, refused, 3, "ends in the middle of a record"},
        // the complete records before a broken one are loaded, the broken one is not
        {"record cut short by the end of the file", seebeck + "1 2 3 4 5\r\n6 7\r\n8", false, {{1, 2, 3, 4, 5}},
         stopped, 3, "Reading \"the text\" stopped at line 3: the file ends in the middle of a record. 1 record was loaded."},
        {"malformed number", seebeck + "1 2 3 4 5\r\n6 7 8 9 10\n11 12\r\nx 14 15\r\n16 17 18 19 20\r\n", false,
         {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}}, stopped, 5, "stopped at line 5: \"x\" is not a number. 2 records were loaded."},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        const LoadResult result = parseMeasurement(c.text, log.span());
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.peltier, c.peltier);
        EXPECT_EQ(result.stopLine, c.stopLine);
        EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
        // An empty message part is found in every string, so it takes this check to show that a
        // complete load has no message and the other outcomes have one.
        EXPECT_EQ(result.message.empty(), c.status == LoadStatus::Complete) << result.message;
        ASSERT_EQ(result.records, static_cast<int32_t>(c.records.size()));
        for (std::size_t i = 0; i < c.records.size(); ++i)
            EXPECT_EQ(readFields(log[i + 1], c.peltier), c.records[i]) << "record " << i + 1;
        EXPECT_EQ(log[0].TIME, UNTOUCHED);
        EXPECT_EQ(readFields(log[c.records.size() + 1], c.peltier),
                  (Fields{UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED}))
            << "nothing of a broken record is stored";
    }
}

// The form is an optional sign, digits, then optionally a separator with digits after it, then
// optionally an exponent with digits. Hence ".5" and "1." fail for want of digits on one side.
// "1e999" and "1e-999" have the form but lie outside the range of a double, and are refused
// instead of becoming infinity or zero.
TEST(MeasurementReader, AcceptsOnlyTheNumberForm)
{
    const struct {
        std::string_view token;
        // 9007199254740993 is 2^53 + 1, which a double cannot hold. The reader has to round it as
        // the compiler does, to 9007199254740992.
        std::optional<double> value; // nothing: malformed
    } cases[] = {
        {"42", 42},          {"-1.5", -1.5},      {"+1.5e+2", 150},   {"2E-3", 0.002},
        {"-0", 0},           {"007.250", 7.25},   {"0.1", 0.1},       {"22.123456", 22.123456},
        // values the compiler rounds: 15 digits, then more digits than a double holds
        {"-123456789.123456", -123456789.123456}, {"1234567890.1234567", 1234567890.1234567},
        {"9007199254740993", 9007199254740993.0}, {"1e-300", 1e-300},
        {".5", {}},          {"1.", {}},
        {"1.2.3", {}},       {"1e", {}},          {"1e+", {}},        {"e5", {}},
        {"--1", {}},         {"+-1", {}},         {"0x10", {}},
        // a comma is a decimal separator as "." is, and never groups digits
        {"1,5", 1.5},        {"-0,25", -0.25},    {"1,000", 1},       {"+1,5e+2", 150},
        {"1234567890,1234567", 1234567890.1234567},
        {",5", {}},          {"1,", {}},          {"1,2.3", {}},      {"1.2,3", {}},
        {"1,,5", {}},        {"1,000,000", {}},
        {"inf", {}},         {"nan", {}},         {"1e999", {}},      {"1e-999", {}},
        {"12.5abc", {}},     {"-", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.token);
        Log log;
        // The token opens the second record, behind a good one. A malformed token therefore gives
        // Stopped with one record; in the first record it would give Refused.
        const std::string text = "header\r\n6 7 8 9 10\r\n" + std::string(c.token) + " 2 3 4 5\r\n";
        const LoadResult result = parseMeasurement(text, log.span());
        if (c.value) {
            EXPECT_EQ(result.status, LoadStatus::Complete);
            EXPECT_EQ(result.records, 2);
            // The comparison is exact on purpose: reader and compiler must arrive at the same
            // double. "-0" passes because -0.0 and 0.0 compare equal.
            EXPECT_EQ(log[2].TIME, *c.value);
            EXPECT_EQ(log[2].DT, 2);
        } else {
            EXPECT_EQ(result.status, LoadStatus::Stopped);
            EXPECT_EQ(result.records, 1);
            EXPECT_EQ(log[2].TIME, UNTOUCHED);
        }
    }
}

TEST(MeasurementReader, PeltierHeaderIsRecognisedByIAAnywhereInLineOne)
{
    // The match is by exact characters: a lower-case a or a missing blank makes the file a Seebeck
    // one, the kind assumed for other headers.
    const struct {
        std::string_view header;
        bool peltier;
    } cases[] = {
        {"time  I [A]  whatever", true},
        {"I [A]", true},
        {"# Time dT T T0 i [a]", false},
        {"# Time dT T T0 I[A]", false},
    };
    for (const auto &c : cases) {
        Log log;
        // "I [A]" after the fifth number is not part of line 1
        const std::string text = std::string(c.header) + "\r\n1 2 3 4 5 I [A]\r\n";
        const LoadResult result = parseMeasurement(text, log.span());
        EXPECT_EQ(result.peltier, c.peltier) << c.header;
        EXPECT_EQ(result.records, 1) << c.header;
        // the fifth number goes to the column of the kind; the other one keeps its value
        EXPECT_EQ(log[1].CURRENT, c.peltier ? 5 : UNTOUCHED) << c.header;
        EXPECT_EQ(log[1].THERMOF, c.peltier ? UNTOUCHED : 5) << c.header;
    }
}

TEST(MeasurementReader, StoresAtMostTenThousandRecordsAndSaysSoOnlyWhenAnotherRecordFollows)
{
    std::vector<DATA_T> samples;
    // The time is the number of the record, so a stored entry tells which record it came from.
    for (int i = 1; i <= 2 * DATASIZE; ++i)
        samples.push_back(sample(i, 0, 0, 0, 0, 0));
    const std::string full = formatMeasurement(false, std::span(samples).first(DATASIZE));
    // A full log does not settle the outcome; the reader has to look past it. Blank lines leave
    // the load Complete, a further whole record makes it Truncated, and three lone numbers make it
    // Stopped.
    const struct {
        const char *name;
        std::string text;
        LoadStatus status;
        const char *message;
    } cases[] = {
        {"twice as many", formatMeasurement(false, samples), LoadStatus::Truncated,
         "\"the text\" holds more than 10000 records. Only the first 10000 were loaded."},
        {"exactly full, blank lines after", full + "\r\n \r\n", LoadStatus::Complete, ""},
        {"exactly full, then a broken record", full + "1 2 3\r\n", LoadStatus::Stopped, "stopped at line 10002"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A guard entry right after the log shows that nothing is written past index DATASIZE.
        std::vector<DATA_T> buffer(DATASIZE + 2, sample(UNTOUCHED, 0, 0, 0, 0, 0));
        const LoadResult result = parseMeasurement(c.text, MeasurementLog(buffer.data(), DATASIZE + 1));
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
        EXPECT_EQ(result.records, DATASIZE);
        EXPECT_EQ(buffer[1].TIME, 1);
        EXPECT_EQ(buffer[DATASIZE].TIME, DATASIZE);
        EXPECT_EQ(buffer[DATASIZE + 1].TIME, UNTOUCHED);
    }
}

TEST_F(MeasurementFileOnDisk, WhatIsNoMeasurementFileIsRefusedAtOnceAndTheLogIsUntouched)
{
    const auto fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0); // opening it would wait for a writer for ever
    const auto empty = folder / "empty.txt";
    writeBytes(empty, "");
    // /dev/zero delivers bytes without end and the fifo would block, so the type of the file must
    // be settled before it is read. /proc/self/mem passes as a regular file, but reading begins at
    // address 0, which is not mapped, hence the input/output error.
    const struct {
        std::filesystem::path file;
        const char *reason;
    } cases[] = {
        {folder / "missing.txt", "No such file or directory"},
        {folder, "it is a folder"},
        {"/dev/zero", "it is not a regular file"},
        {fifo, "it is not a regular file"},
        {empty, "holds no measurement records"},
        {"/proc/self/mem", "reading failed: Input/output error"}, // a file whose first read fails
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        Log log;
        const LoadResult result = readMeasurementFile(c.file, log.span());
        EXPECT_EQ(result.status, LoadStatus::Refused);
        EXPECT_NE(result.message.find("\"" + c.file.string() + "\""), std::string::npos) << result.message;
        EXPECT_NE(result.message.find(c.reason), std::string::npos) << result.message;
        EXPECT_EQ(result.records, 0);
        EXPECT_EQ(log[1].TIME, UNTOUCHED);
    }
}

TEST_F(MeasurementFileOnDisk, LargeFileIsStreamedUpToTheRecordsTheLogHolds)
{
    // 60 MB: a full log, then a tail of blanks (sparse, so it costs no disk space).
    const auto large = folder / "large.txt";
    // One record more than the log holds, so the load must end as Truncated.
    std::vector<DATA_T> samples(DATASIZE + 1, sample(1, 2, 3, 4, 5, 6));
    writeBytes(large, formatMeasurement(true, samples));
    // Growing a file fills it with zero bytes, which the reader takes as blanks. 60 << 20 is
    // 62914560 bytes.
    std::filesystem::resize_file(large, std::uintmax_t{60} << 20);
    Log log;
    const LoadResult result = readMeasurementFile(large, log.span());
    EXPECT_EQ(result.status, LoadStatus::Truncated);
    EXPECT_EQ(result.records, DATASIZE);
    EXPECT_EQ(log[DATASIZE].CURRENT, 5);

    // The same tail after fewer records is read through to its end.
    writeBytes(large, formatMeasurement(true, std::span(samples).first(3)));
    // writeBytes cut the file down to three records, so the tail has to be added again.
    std::filesystem::resize_file(large, std::uintmax_t{60} << 20);
    // The log has room left, so the reader cannot stop early. Zero bytes up to the end are neither
    // a malformed number nor a record cut short.
    EXPECT_EQ(readMeasurementFile(large, log.span()).status, LoadStatus::Complete);
}

} // namespace
