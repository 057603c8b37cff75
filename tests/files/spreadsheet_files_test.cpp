// The spreadsheet files as LibreOffice Calc reads them with its default import options, on a
// German and an English desktop: every number a number with its value, in its column.
#include "files/csv_export.h"
#include "files/xlsx_writer.h"
#include "support/calc_read.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace thermex;
using files::Cell;
using test_support::CalcBook;

namespace {

const QString kGerman = QStringLiteral("de_DE.UTF-8");
const QString kEnglish = QStringLiteral("en_US.UTF-8");

std::string readBytes(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Samples whose texts a spreadsheet can mistake: three decimals (a thousands separator in the
// other language), a date-like 12.5, tiny and large values, negative ones.
std::vector<data::DATA_T> awkwardSamples()
{
    std::vector<data::DATA_T> samples(4);
    const double values[4][5] = {{1, 0.44, 22.27, 21.83, 0.68},
                                 {2, 21.125, 1.249, -1.25, 12.5},
                                 {1249.4721460657781, -0.0001, 1e-7, 1234567.891, -21.125},
                                 {3.5, 0, 100, 0.1 + 0.2, 1.0 / 3}};
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i].TIME = values[i][0];
        samples[i].DT = values[i][1];
        samples[i].T1 = values[i][2];
        samples[i].T2 = values[i][3];
        samples[i].THERMOF = values[i][4];
    }
    return samples;
}

// The flat file that Calc writes holds 15 significant digits of what it read.
void expectValue(double read, double written)
{
    EXPECT_NEAR(read, written, std::abs(written) * 1e-14);
}

// The sheet's numbers arrived as numbers with their values, the texts as texts, each in its cell.
void expectSheet(const test_support::CalcSheet &read, const files::Sheet &written)
{
    ASSERT_EQ(read.rows.size(), written.rows.size());
    for (std::size_t r = 0; r < written.rows.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r + 1));
        std::size_t columns = written.rows[r].size();
        while (columns > 0 && written.rows[r][columns - 1].kind == Cell::Kind::Empty)
            --columns;
        ASSERT_EQ(read.rows[r].size(), columns);
        for (std::size_t c = 0; c < columns; ++c) {
            SCOPED_TRACE("column " + std::to_string(c + 1) + ": " + read.rows[r][c].text.toStdString());
            const Cell &cell = written.rows[r][c];
            EXPECT_EQ(read.rows[r][c].number, cell.kind == Cell::Kind::Number);
            if (cell.kind == Cell::Kind::Number)
                expectValue(read.rows[r][c].value, cell.number);
            else
                EXPECT_EQ(read.rows[r][c].text.toStdString(), cell.text);
        }
    }
}

TEST(SpreadsheetFiles, SheetNamesAreValidAndUnique)
{
    const struct {
        const char *given;
        const char *name;
    } cases[] = {
        {"cooling", "cooling"},
        {"Cooling", "Cooling (2)"},
        {"a/b\\c?d*e[f]g:h", "a_b_c_d_e_f_g_h"},
        {"'quoted'", "quoted"},
        {"", "Sheet"},
        {"Müller Müller Müller Müller Müller", "Müller Müller Müller Müller Mül"},
        {"Müller Müller Müller Müller Müllerei", "Müller Müller Müller Müller (2)"},
    };
    std::vector<files::Sheet> sheets;
    for (const auto &c : cases)
        sheets.push_back({c.given, {}});
    const std::vector<std::string> names = files::sheetNames(sheets);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].given);
        EXPECT_EQ(names[i], cases[i].name);
    }
}

// A file's field is quoted where a spreadsheet's default separators would split it, whatever
// separator it uses; pasted text, split at tabs alone, only where a tab, quote or line break would.
TEST(SpreadsheetFiles, FieldsAreQuotedWhereTheReaderWouldSplitThem)
{
    const std::vector<std::vector<Cell>> rows{
        {Cell::of(0.44), Cell::of(21.125), Cell::of("a;b"), Cell::of("say \"hi\""), Cell::of(-3)}};
    const struct {
        files::TableFormat format;
        const char *text;
    } cases[] = {
        {{';', ','}, "\"0,44\";\"21,1250\";\"a;b\";\"say \"\"hi\"\"\";-3\n"},
        {{',', '.'}, "0.44,21.1250,\"a;b\",\"say \"\"hi\"\"\",-3\n"},
        {{';', '.'}, "0.44;21.1250;\"a;b\";\"say \"\"hi\"\"\";-3\n"},
        {{'\t', ','}, "0,44\t21,1250\ta;b\t\"say \"\"hi\"\"\"\t-3\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(files::formatCsv(rows, c.format, "\n"), c.text);
    }
}

TEST(SpreadsheetFiles, CalcOpensTheWorkbookWithNumbersAsNumbersInEveryLanguage)
{
    if (!test_support::calcAvailable())
        GTEST_SKIP() << "LibreOffice Calc (soffice) is not installed: scripts/install-deps installs it";
    QTemporaryDir folder;
    std::vector<files::Sheet> sheets;
    sheets.push_back(files::sampleSheet("Müller & Co <1>", false, awkwardSamples()));
    sheets.push_back({"Fit results",
                      {{Cell::of("file"), Cell::of("S [\xC2\xB5V/K]"), Cell::of("b [mV]"), Cell::of("trust")},
                       {Cell::of("group 1, \"Anna\".txt"), Cell::of(41.25), Cell{}, Cell::of("ok")},
                       {Cell::of("=1+1"), Cell{}, Cell::of(-0.5), Cell::of("residual-runs")}}});
    const QString file = folder.filePath(QStringLiteral("run.xlsx"));
    ASSERT_TRUE(files::writeXlsxFile(file.toStdString(), sheets).ok);

    for (const QString &language : {kGerman, kEnglish}) {
        SCOPED_TRACE(language.toStdString());
        const auto read = test_support::readWithCalc({file}, language);
        ASSERT_TRUE(read) << "soffice failed";
        const CalcBook &book = read->at(file);
        ASSERT_EQ(book.size(), 2u);
        EXPECT_EQ(book[0].name, QStringLiteral("Müller & Co <1>"));
        EXPECT_EQ(book[1].name, QStringLiteral("Fit results"));
        expectSheet(book[0], sheets[0]);
        expectSheet(book[1], sheets[1]);
    }
}

// Each CSV type in the language whose decimal separator it writes: every number as a number. In
// the other language a decimal cannot be a number (Calc reads its own separator only), but no
// field is split and no number arrives as a wrong one: such a cell stays text, as the user sees.
TEST(SpreadsheetFiles, CalcReadsEveryCsvTypeWithItsDefaults)
{
    if (!test_support::calcAvailable())
        GTEST_SKIP() << "LibreOffice Calc (soffice) is not installed: scripts/install-deps installs it";
    QTemporaryDir folder;
    const files::Sheet written = files::sampleSheet({}, false, awkwardSamples());
    const files::TableFormat formats[] = {{';', ','}, {',', '.'}, {';', '.'}, {',', ','}};
    QStringList csvFiles;
    for (const files::TableFormat &format : formats) {
        const QString file = folder.filePath(QStringLiteral("sep%1-dec%2.csv")
                                                 .arg(format.separator == ';' ? "semicolon" : "comma",
                                                      format.decimal == ',' ? "comma" : "point"));
        ASSERT_TRUE(files::writeCsvFile(file.toStdString(), written.rows, format).ok);
        csvFiles << file;
    }
    for (const QString &language : {kGerman, kEnglish}) {
        SCOPED_TRACE(language.toStdString());
        const auto read = test_support::readWithCalc(csvFiles, language, test_support::kCalcTextImportDefaults);
        ASSERT_TRUE(read) << "soffice failed";
        for (std::size_t f = 0; f < std::size(formats); ++f) {
            SCOPED_TRACE(csvFiles[static_cast<qsizetype>(f)].toStdString());
            const CalcBook &book = read->at(csvFiles[static_cast<qsizetype>(f)]);
            ASSERT_EQ(book.size(), 1u);
            const bool ownLanguage = (formats[f].decimal == ',') == (language == kGerman);
            if (ownLanguage) {
                expectSheet(book[0], written);
                continue;
            }
            const auto &rows = book[0].rows;
            ASSERT_EQ(rows.size(), written.rows.size());
            for (std::size_t r = 1; r < rows.size(); ++r) {
                ASSERT_EQ(rows[r].size(), 5u) << "row " << r + 1 << ": no field split";
                for (std::size_t c = 0; c < 5; ++c) {
                    if (rows[r][c].number) {
                        expectValue(rows[r][c].value, written.rows[r][c].number);
                    }
                }
            }
        }
    }
}

// Neither writer leaves a partial file, nor touches the file it would replace, and the message
// names the file and the reason: a folder where not even root may create a file, and a write that
// stops part-way as on a full disk (a file size limit, which holds for root too).
TEST(SpreadsheetFiles, FailedWritesNameTheFileAndLeaveNothingBehind)
{
    const files::Sheet sheet = files::sampleSheet("run", true, std::vector<data::DATA_T>(20000));
    const struct {
        const char *name;
        std::function<files::SaveResult(const std::filesystem::path &)> write;
    } writers[] = {
        {"xlsx", [&](const std::filesystem::path &file) { return files::writeXlsxFile(file, std::span(&sheet, 1)); }},
        {"csv", [&](const std::filesystem::path &file) { return files::writeCsvFile(file, sheet.rows, {';', ','}); }},
    };
    for (const auto &writer : writers) {
        SCOPED_TRACE(writer.name);
        const files::SaveResult readOnly = writer.write("/proc/run.out");
        EXPECT_FALSE(readOnly.ok);
        EXPECT_NE(readOnly.error.find("/proc/run.out"), std::string::npos) << readOnly.error;
        EXPECT_FALSE(std::filesystem::exists("/proc/run.out"));

        QTemporaryDir folder;
        const std::filesystem::path file = folder.filePath(QStringLiteral("run.out")).toStdString();
        { std::ofstream(file, std::ios::binary) << "the earlier file"; }
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        const rlimit small{64 * 1024, limit.rlim_max};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const files::SaveResult full = writer.write(file);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_FALSE(full.ok);
        EXPECT_NE(full.error.find(file.string()), std::string::npos) << full.error;
        EXPECT_EQ(readBytes(file), "the earlier file");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path().toStdString()), {}), 1)
            << "no temporary file left";
    }
}

} // namespace
