/*
 * Checks the fit command from its arguments to its exit code, printed numbers, messages, images
 * and workbook. The input files mostly come from formulas, so the expected results can be worked
 * out by hand. One input file is read back as key=value lines, several as a comma-separated table
 * with a header row. Further checks compare the output with an independent reader: Calc for the
 * workbook, the main window for the image, and the separate program for what reaches standard
 * error. Each run empties the streams, so whatever a test needs from one run must be taken before
 * the next.
 */
#include "app/program_state.h"
#include "chart/chart_render.h"
#include "data/data_log.h"
#include "files/measurement_file.h"
#include "fit/fit_state.h"
#include "support/build_paths.h"
#include "support/calc_read.h"
#include "support/decimal_comma_locale.h"
#include "support/main_window_fixture.h"
#include "tools/fit_command_fixture.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

using namespace thermex;
using test_support::FitCommandTest;
using test_support::numberOf;
using test_support::calcAvailable;
using test_support::CalcCell;
using test_support::readWithCalc;

namespace {

// The file follows 10 exp(-0.05 t) - 5, so the fit has to give back A = 10, beta = 0.05 and T_inf
// = -5.
TEST_F(FitCommandTest, ExponentialWorkedExampleBetweenGivenTimes)
{
    ASSERT_EQ(run({"--exp", "--from", "2", "--to", "90", relaxation()}), fitcli::EXIT_ALLVALID) << err.str();
    auto v = keyValues();
    EXPECT_EQ(v["kind"], "peltier");
    EXPECT_EQ(v["samples"], "100");
    EXPECT_EQ(v["n0"], "2");
    EXPECT_EQ(v["n1"], "90");
    // The fit begins with the sample after n0: samples 3 to 90 make 90 - 2 = 88 points.
    EXPECT_EQ(v["points"], "88");
    // The tolerances scale with each constant; the file's six decimals keep the fit from returning
    // the constants exactly.
    EXPECT_NEAR(numberOf(v["A"]), 10, 1e-5 * 10);
    EXPECT_NEAR(numberOf(v["beta"]), 0.05, 1e-5 * 0.05);
    EXPECT_NEAR(numberOf(v["T_inf"]), -5, 1e-5 * 5);
    EXPECT_LT(numberOf(v["beta_err"]), 1e-6);
    EXPECT_EQ(v["status"], "ok");
}

// Without --from and --to the markers come from the loaded temperature range, not from the first
// and last sample.
TEST_F(FitCommandTest, LinearFitAtTheSelectPressMarkersAndTheLoadedRanges)
{
    const std::string line = seebeckLine();
    ASSERT_EQ(run({"--linear", line}), fitcli::EXIT_ALLVALID) << err.str();
    auto v = keyValues();
    // dT 0.5..25 loads as the range 0.5..26.25: 10 % is dT 3.075 (sample 7), 90 % dT 23.675 (sample 48).
    EXPECT_EQ(v["n0"], "7");
    // A marker takes the first sample that reaches its value: sample 6 has dT 3.0, short of 3.075,
    // and sample 7 has 3.5; in the same way 47 has 23.5 and 48 has 24.
    EXPECT_EQ(v["n1"], "48");
    EXPECT_EQ(v["points"], "41");
    EXPECT_NEAR(numberOf(v["a"]), 0.04, 1e-6);
    EXPECT_NEAR(numberOf(v["b"]), 0.25, 1e-5);

    // With no fit option the command still succeeds and reports the ranges the file was loaded
    // with.
    ASSERT_EQ(run({line}), fitcli::EXIT_ALLVALID);
    v = keyValues();
    EXPECT_EQ(v["kind"], "seebeck");
    EXPECT_EQ(v["temp_min"], "0.5");
    EXPECT_EQ(v["temp_max"], "26.25");
    EXPECT_EQ(v["time_min"], "1") << "the first sample";
    // The upper limit lies 2.45 above the last time, 50, which is 5 % of the 49 s between the
    // first and last sample.
    EXPECT_EQ(v["time_max"], "52.45");
    // count is used because v["a"] would insert an empty entry and could not tell an absent key
    // from an empty value.
    EXPECT_EQ(v.count("a"), 0u);
}

// A file that cannot be fitted keeps its row, with its status in place of results, and the other
// files are still handled. The exit code covers them all: one wrong or unreadable file is enough
// for EXIT_BADINPUT.
TEST_F(FitCommandTest, SeveralFilesMakeOneTableAndTheWorstOutcomeIsTheExitCode)
{
    const std::string good = relaxation();
    const std::string line = seebeckLine();
    const std::string missing = folder.filePath("missing.txt").toStdString();
    // Splits the current content of out on every call, so it always shows the table of the latest
    // run.
    auto rows = [this] {
        std::vector<std::string> lines;
        std::istringstream text(out.str());
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    };
    EXPECT_EQ(run({"--exp", good, good}), fitcli::EXIT_ALLVALID);
    // The header and one row per argument; naming the same file twice gives two rows.
    ASSERT_EQ(rows().size(), 3u);
    EXPECT_EQ(rows()[0], "file,kind,samples,n0,n1,points,A,beta,T_inf,A_err,beta_err,T_inf_err,r2,status,trust,"
                         "t_start,A_start,A_start_err,interval");
    EXPECT_TRUE(rows()[1].starts_with(good + ",peltier,100,")) << rows()[1];
    EXPECT_NE(rows()[2].find(",ok,ok,"), std::string::npos) << rows()[2] << ": made, and to be trusted";

    // Two seconds hold too few samples for a fit.
    EXPECT_EQ(run({"--exp", "--from", "2", "--to", "4", good, good}), fitcli::EXIT_FITFAILED);
    // The markers give n0 = 2, n1 = 4 and 2 points, fewer than the three unknowns A, beta and
    // T_inf. The seven columns from A to r2 stay empty, so eight commas stand between the points
    // and the status.
    EXPECT_TRUE(rows()[1].ends_with(",2,4,2,,,,,,,,too-few-points,,,,,given")) << rows()[1];
    EXPECT_NE(err.str().find("Too few samples"), std::string::npos);

    EXPECT_EQ(run({"--exp", good, line, missing}), fitcli::EXIT_BADINPUT);
    // The kind and the sample count are known here because the file did load; the ten columns from
    // n0 to r2 are empty.
    EXPECT_NE(out.str().find(",seebeck,50,,,,,,,,,,,wrong-kind"), std::string::npos) << out.str();
    // Nothing could be read from this file, so kind and samples are empty as well, which makes
    // thirteen commas after the name.
    EXPECT_NE(out.str().find(",,,,,,,,,,,,,unreadable"), std::string::npos) << out.str();
    EXPECT_NE(err.str().find(line + ": a Seebeck measurement"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(missing + ": "), std::string::npos) << err.str();
}

// --xlsx: the table printed for several files as a workbook that Calc opens as it is, every value in
// its cell (numbers as numbers), each fit's trust mark, and the class's mean and standard deviation
// below, computed here from the printed values.
TEST_F(FitCommandTest, XlsxHoldsTheTableOfEveryFileAndTheClassStatistics)
{
    const std::string first = seebeckLine();
    const std::string second = write("steeper.txt", false, 50, [](double t) { return 0.5 * t; },
                                     [](double dt) { return 0.05 * dt + 0.125; });
    const std::string wrong = relaxation();
    const std::string workbook = folder.filePath("class.xlsx").toStdString();
    // The Peltier file does not suit --linear and sets the exit code, but the workbook is still
    // written with all three files in it.
    EXPECT_EQ(run({"--linear", first, second, wrong, "--xlsx", workbook}), fitcli::EXIT_BADINPUT) << err.str();
    // The table has to be split up now, since the next run empties out.
    std::vector<std::vector<std::string>> printed;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        // getline returns no field after a final comma, so a row whose last column is empty comes
        // out shorter than the header.
        for (std::string field; std::getline(cells, field, ',');)
            fields.push_back(field);
        printed.push_back(fields);
    }
    ASSERT_EQ(printed.size(), 4u);
    // A folder where nothing can be written: the message names the file, and no file is left.
    EXPECT_EQ(run({"--linear", first, "--xlsx", "/proc/class.xlsx"}), fitcli::EXIT_BADINPUT);
    EXPECT_NE(err.str().find("Cannot save \"/proc/class.xlsx\""), std::string::npos) << err.str();
    EXPECT_FALSE(QFile::exists("/proc/class.xlsx"));
    // The checks above need no Calc and have already run; only reading the workbook back is
    // skipped.
    if (!calcAvailable())
        GTEST_SKIP() << "LibreOffice Calc (soffice) is not installed: scripts/install-deps installs it";
    const QString file = QString::fromStdString(workbook);
    // Calc runs under a locale with a decimal comma, where a number stored as a number must still
    // arrive as one.
    const auto read = readWithCalc({file}, QStringLiteral("de_DE.UTF-8"));
    ASSERT_TRUE(read) << "soffice failed";
    ASSERT_EQ(read->at(file).size(), 1u);
    const auto &rows = read->at(file)[0].rows;
    ASSERT_EQ(rows.size(), 4u + 1 + 1 + 3 + 2) << "the table, an empty row, the statistics";
    for (std::size_t r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        for (std::size_t c = 0; c < printed[r].size(); ++c) {
            SCOPED_TRACE(printed[r][0] + ": " + printed[0][c]);
            const std::string &value = printed[r][c];
            // The sheet's row may be shorter than the printed one; a default cell then takes the
            // place of the absent one.
            const CalcCell cell = c < rows[r].size() ? rows[r][c] : CalcCell{};
            // numberOf sorts the fields: headings, names and empty fields give NaN and are
            // compared as text, everything else must be a numeric cell.
            if (std::isnan(numberOf(value)))
                EXPECT_EQ(cell.text.toStdString(), value);
            else
                // Calc's flat file holds 15 significant digits of the cell's double.
                EXPECT_TRUE(cell.number && std::abs(cell.value - numberOf(value)) <= std::abs(numberOf(value)) * 1e-14)
                    << cell.text.toStdString();
        }
    }
    EXPECT_EQ(rows[0].back().text, "trust");
    EXPECT_EQ(rows[1].back().text, "ok");
    EXPECT_EQ(rows[2].back().text, "ok");
    // The column is found by its heading, so the check does not depend on the order of the
    // columns.
    const std::size_t a = std::find(printed[0].begin(), printed[0].end(), "a") - printed[0].begin();
    const double a1 = numberOf(printed[1][a]), a2 = numberOf(printed[2][a]);
    EXPECT_EQ(rows[5][0].text, "class");
    EXPECT_EQ(rows[6][0].text, "a [mV/°C]");
    EXPECT_NEAR(rows[6][1].value, (a1 + a2) / 2, 1e-12);
    // For two values the sample deviation reduces to their difference over the root of 2: slopes
    // of 0.04 and 0.05 give 0.01 / 1.414 = 0.00707.
    EXPECT_NEAR(rows[6][2].value, std::abs(a1 - a2) / std::sqrt(2.0), 1e-12) << "the sample standard deviation";
    EXPECT_EQ(rows[8][0].text, "S [µV/K]");
    // S is the mean slope turned from mV to µV: 0.045 mV/°C becomes 45 µV/K.
    EXPECT_NEAR(rows[8][1].value, 1000 * (a1 + a2) / 2, 1e-9);
    EXPECT_EQ(rows[9][0].text, "files fitted");
    // The Peltier file has a row in the table but does not count as fitted.
    EXPECT_EQ(rows[9][1].value, 2);
}

// A Seebeck run whose measured side cools (thermex-sim's default target): the temperature difference
// falls from 0. It used to give "1 to 1, 0 points" whatever the markers.
TEST_F(FitCommandTest, CoolingSeebeckRunFitsAtTheDefaultAndTheGivenMarkers)
{
    const std::string cooling = write("cooling.txt", false, 400, [](double t) { return -22 * (1 - std::exp(-t / 60)); },
                                      [](double dt) { return 1.25 * dt + 0.1; });
    ASSERT_EQ(run({"--linear", cooling}), fitcli::EXIT_ALLVALID) << err.str();
    auto v = keyValues();
    EXPECT_EQ(v["status"], "ok");
    EXPECT_GT(numberOf(v["points"]), 100);
    EXPECT_NEAR(numberOf(v["a"]), 1.25, 1e-6);
    EXPECT_NEAR(numberOf(v["b"]), 0.1, 1e-5);

    // dT -5 is first reached at t = 60 ln(22/17) = 15.5 s, dT -15 at 68.4 s: samples 16 and 69,
    // whichever marker is given first.
    for (const auto &[from, to] : {std::pair{"-5", "-15"}, std::pair{"-15", "-5"}}) {
        SCOPED_TRACE(from);
        ASSERT_EQ(run({"--linear", "--from", from, "--to", to, cooling}), fitcli::EXIT_ALLVALID) << err.str();
        v = keyValues();
        EXPECT_EQ(v["n0"], "16");
        EXPECT_EQ(v["n1"], "69");
        EXPECT_EQ(v["points"], "53");
        EXPECT_NEAR(numberOf(v["a"]), 1.25, 1e-6);
        ASSERT_EQ(run({"--markers", "--from", from, "--to", to, cooling}), fitcli::EXIT_ALLVALID) << err.str();
        v = keyValues();
        EXPECT_EQ(v["n0"], "16");
        EXPECT_EQ(v["n1"], "69");
        // Later minus earlier: about -15.03 at sample 69 less -5.15 at sample 16 is -9.88. Taking
        // the ends in the order of the options would turn the sign in one of the two cases.
        EXPECT_LT(numberOf(v["ddT"]), -9.5) << "the difference of the interval's ends, in log order";
    }
}

// Relaxations the usual start values could not start: the cut example, a live run late in the
// apparatus clock, and what the user is told when an interval holds no decay.
TEST_F(FitCommandTest, RelaxationsThatWereRefusedAreFittedAndARefusalSaysWhatToChange)
{
    QFile example(QString::fromUtf8(test_support::kExamplesDir) + "/peltier.txt");
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    const QString cutPath = folder.filePath(QStringLiteral("peltier-198.txt"));
    QFile cut(cutPath);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    for (int line = 0; line <= 198; ++line)
        cut.write(example.readLine());
    // Closing writes out what QFile still buffers; the command opens the file by its path and
    // would otherwise find it incomplete.
    cut.close();
    ASSERT_EQ(run({"--exp", cutPath.toStdString()}), fitcli::EXIT_ALLVALID) << err.str();
    auto v = keyValues();
    EXPECT_EQ(v["samples"], "198");
    EXPECT_EQ(v["status"], "ok");
    // The tolerances are wide because this file is a stored example and not a curve computed here.
    EXPECT_NEAR(numberOf(v["A"]), 12, 0.3);
    EXPECT_NEAR(numberOf(v["beta"]), 0.02, 5e-4);
    EXPECT_NEAR(numberOf(v["T_inf"]), 1.5, 0.05);

    // As thermex-sim records it: the current switched at 320.4 s of the apparatus clock, dT to
    // three decimals falling to -5.88 °C with a time constant of 30 s.
    std::vector<data::DATA_T> samples;
    for (int i = 0; i < 400; ++i) {
        data::DATA_T s;
        s.TIME = 320.75 + i;
        // Rounding in thousandths and then dividing by 1000 leaves dT with three decimals, the
        // resolution the fit has to cope with.
        s.DT = std::round(-5880 * (1 - std::exp(-(s.TIME - 320.4) / 30))) / 1000;
        samples.push_back(s);
    }
    const std::string live = folder.filePath(QStringLiteral("live.txt")).toStdString();
    ASSERT_TRUE(files::writeMeasurementFile(live, true, samples).ok);
    // Both ends lie far into the tail: at 550 s more than seven time constants have passed, so
    // most of the interval is nearly flat.
    for (const char *to : {"550", "600"}) {
        SCOPED_TRACE(to);
        ASSERT_EQ(run({"--exp", "--from", "324", "--to", to, live}), fitcli::EXIT_ALLVALID) << err.str();
        v = keyValues();
        EXPECT_EQ(v["status"], "ok");
        EXPECT_NEAR(numberOf(v["beta"]), 1 / 30.0, 1e-3 / 30);
        EXPECT_NEAR(numberOf(v["T_inf"]), -5.88, 1e-3);
        // A fit that succeeds must not leave a warning either.
        EXPECT_EQ(err.str(), "");
    }

    // The same run four hours into the session: the amplitude at time 0 overflows and is not
    // available; the fit stands, with the amplitude at its first fit point.
    const std::string late = folder.filePath(QStringLiteral("late.txt")).toStdString();
    // Moving the clock by 14400 s leaves the curve alone but multiplies the amplitude at time 0 by
    // exp(14400 / 30) = exp(480). beta and the amplitude at the first fit point do not change.
    for (data::DATA_T &s : samples)
        s.TIME += 14400;
    ASSERT_TRUE(files::writeMeasurementFile(late, true, samples).ok);
    ASSERT_EQ(run({"--exp", "--from", "14724", "--to", "15000", late}), fitcli::EXIT_ALLVALID) << err.str();
    v = keyValues();
    EXPECT_EQ(v["status"], "ok");
    EXPECT_EQ(v["A"], "n/a");
    EXPECT_EQ(v["A_err"], "n/a");
    EXPECT_NEAR(numberOf(v["beta"]), 1 / 30.0, 1e-3 / 30);
    // The marker at 14724 takes the sample at 14724.75 and the fit starts one later. Quarters are
    // exact in binary, so the text can be compared as it is.
    EXPECT_EQ(v["t_start"], "14725.75") << "the first fit point, the sample after the first marker's";
    // The shift cancels out, so the times of the unshifted run serve here: 5.88 exp(-5.35 / 30) is
    // about 4.92.
    EXPECT_NEAR(numberOf(v["A_start"]), 5.88 * std::exp(-(325.75 - 320.4) / 30), 1e-2);
    EXPECT_LT(numberOf(v["A_start_err"]), 1e-2);

    // Both markers on the settled tail: refused, and told what the interval must hold.
    EXPECT_EQ(run({"--exp", "--from", "650", "--to", "710", live}), fitcli::EXIT_FITFAILED);
    EXPECT_EQ(keyValues()["status"], "singular");
    EXPECT_NE(err.str().find(live + ": The samples between the markers cannot determine the fit (they do not vary "
                                    "enough): select an interval over which the curve changes."),
              std::string::npos)
        << err.str();
}

// The window's readout between the markers: the interval's ends in log order, from the fit's first
// point, and their differences.
TEST_F(FitCommandTest, MarkersGiveTheValuesAtTheIntervalEndsAndTheirDifferences)
{
    // values lists the keys to compare as numbers; emptyKeys names, separated by spaces, the keys
    // that must be printed without a value.
    struct Case {
        const char *name;
        bool peltier;
        const char *from, *to;
        std::map<std::string, double> values;
        const char *emptyKeys;
    } cases[] = {
        // The walk gives the sample at 21 s; the exponential fit, and so the readout, starts after it.
        {"Peltier file: times from the fit's first point, no thermovoltage", true, "20.4", "60",
         {{"n0", 22}, {"n1", 60}, {"t0", 22}, {"t1", 60}, {"dt", 38}, {"dT0", 10 * std::exp(-1.1) - 5},
          {"dT1", 10 * std::exp(-3.0) - 5}, {"ddT", 10 * (std::exp(-3.0) - std::exp(-1.1))},
          {"rate", 10 * (std::exp(-3.0) - std::exp(-1.1)) / 38}},
         "U0 U1 dU"},
        {"Seebeck file: temperature differences, markers in reverse order", false, "10", "5",
         {{"n0", 10}, {"n1", 20}, {"t0", 10}, {"t1", 20}, {"dt", 10}, {"dT0", 5}, {"dT1", 10}, {"ddT", 5}, {"U0", 0.45},
          {"U1", 0.65}, {"dU", 0.2}, {"rate", 0.5}},
         ""},
        {"both ends on one sample: no rate", true, "30", "30", {{"n0", 30}, {"n1", 30}, {"dt", 0}, {"ddT", 0}}, "rate"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = c.peltier ? relaxation() : seebeckLine();
        ASSERT_EQ(run({"--markers", "--from", c.from, "--to", c.to, file}), fitcli::EXIT_ALLVALID) << err.str();
        auto v = keyValues();
        EXPECT_EQ(v["kind"], c.peltier ? "peltier" : "seebeck");
        EXPECT_EQ(v["status"], "ok");
        for (const auto &[key, value] : c.values) {
            SCOPED_TRACE(key);
            // Indexing a map with an unknown key yields an empty text, so this also stops at a key
            // that was not printed.
            ASSERT_FALSE(v[key].empty());
            EXPECT_NEAR(numberOf(v[key]), value, 2e-6); // the file holds six decimals
        }
        std::istringstream empty(c.emptyKeys);
        // at throws for an unknown key: the key has to be printed, with nothing after the "=".
        for (std::string key; empty >> key;)
            EXPECT_EQ(v.at(key), "") << key;
    }
    // Without --from/--to the markers stand where the select press puts them.
    ASSERT_EQ(run({"--markers", seebeckLine()}), fitcli::EXIT_ALLVALID);
    // The same samples as the default markers of --linear on this file.
    EXPECT_EQ(keyValues()["n0"], "7");
    EXPECT_EQ(keyValues()["n1"], "48");
    EXPECT_EQ(run({"--markers", "--exp", seebeckLine()}), fitcli::EXIT_BADINPUT);
}

// A teacher reads the numbers, a spreadsheet takes them: each is the shortest text that reads back as
// the same double, with "." on a German desktop too.
TEST_F(FitCommandTest, NumbersAreTheShortestTextOfTheSameDoubleWithAPointInEveryLocale)
{
    // The file is written before the locale changes, so the locale can only affect the command.
    const std::string line = seebeckLine();
    const test_support::DecimalCommaLocale german;
    // If the C library kept writing a point, the checks below would pass without proving anything.
    ASSERT_TRUE(german.cLibraryWritesComma()) << "de_DE.UTF-8 is missing: scripts/install-deps generates it";
    ASSERT_EQ(run({"--markers", "--from", "10", "--to", "5", line}), fitcli::EXIT_ALLVALID) << err.str();
    auto v = keyValues();
    // Texts are compared and not numbers, so "0,45" or "5.000000" would fail.
    for (const auto &[key, text] : std::map<std::string, std::string>{
             {"t0", "10"}, {"dT0", "5"}, {"dT1", "10"}, {"U0", "0.45"}, {"U1", "0.65"}, {"rate", "0.5"}, {"dU", "0.2"}})
        EXPECT_EQ(v[key], text) << key;

    ASSERT_EQ(run({"--linear", line}), fitcli::EXIT_ALLVALID) << err.str();
    v = keyValues();
    // The fitted values are not known digit by digit, so each printed text is read as a double and
    // written again; a superfluous digit would be lost on the way and show up as a difference.
    for (const char *key : {"a", "b", "a_err", "b_err", "r2"}) {
        SCOPED_TRACE(key);
        const double value = numberOf(v[key]);
        ASSERT_TRUE(std::isfinite(value)) << v[key];
        char shortest[32];
        // to_chars without a precision gives the shortest text that reads back as the same double.
        // It writes no terminating zero, hence the end pointer.
        EXPECT_EQ(v[key], std::string(shortest, std::to_chars(shortest, shortest + sizeof shortest, value).ptr));
    }
}

// The list covers no arguments, no file, one marker without the other, a decimal comma, markers
// without a fit, two fits at once and an unknown option. Where a file is named it is a good one,
// so the arguments alone cause the refusal.
TEST_F(FitCommandTest, BadUsageAndTheWrongKindOfFileAreExitTwo)
{
    const std::string good = relaxation();
    for (const std::vector<std::string> &arguments : std::vector<std::vector<std::string>>{
             {}, {"--exp"}, {"--exp", "--from", "2", good}, {"--exp", "--from", "2,5", "--to", "9", good},
             {"--from", "1", "--to", "2", good}, {"--exp", "--linear", good}, {"--fast", good}}) {
        SCOPED_TRACE(arguments.size());
        EXPECT_EQ(run(arguments), fitcli::EXIT_BADINPUT);
        EXPECT_FALSE(err.str().empty());
    }
    // The usage is right here; the refusal comes from the kind of file, and the message says which
    // kind the option takes.
    EXPECT_EQ(run({"--linear", good}), fitcli::EXIT_BADINPUT);
    EXPECT_NE(err.str().find("a Peltier measurement; --linear fits Seebeck files"), std::string::npos);
}

// Draws one file through the command and through the window's buttons and compares the two images,
// so a change to only one of the two paths shows up here.
TEST_F(FitCommandTest, ImageIsWhatTheImageButtonWritesAfterTheSameFitPresses)
{
    const std::string file = relaxation();
    const QString image = folder.filePath(QStringLiteral("relaxation.jpg"));
    ASSERT_EQ(run({"--exp", "--image", image.toStdString(), file}), fitcli::EXIT_ALLVALID) << err.str();
    EXPECT_EQ(QImageReader(image).size(), QSize(800, 504 + chart::kCaptionHeight)) << "the chart and its caption line";

    // The user: ReLoad, Fit exp. twice with the markers where the first press put them, Image.
    test_support::ScriptedDialogs dialogs;
    app::TMAIN window(true, dialogs, [](int) {});
    window.Timer1.stop();
    // The file name has to be queued before the click, because the scripted dialogs answer in
    // place of the user.
    dialogs.openNames.push_back(QString::fromStdString(file));
    window.RedrawButtonClick();
    window.FitexpButtonClick();
    window.FitexpButtonClick();
    // Without a completed fit in the window the images would differ for a reason that has nothing
    // to do with drawing.
    ASSERT_TRUE(window.state().fit.EXPFITB);
    // A new, empty folder, so the single file found in it later must be the one the window wrote.
    const QDir pressed(folder.filePath(QStringLiteral("pressed")));
    ASSERT_TRUE(pressed.mkpath(QStringLiteral(".")));
    window.state().IMAGEDIRECTORY = pressed.path() + app::BBS;
    window.ImageClick();
    const QStringList written = pressed.entryList(QDir::Files);
    // Must hold before written[0] is used.
    ASSERT_EQ(written.size(), 1);

    QFile fromCommand(image), fromWindow(pressed.filePath(written[0]));
    ASSERT_TRUE(fromCommand.open(QIODevice::ReadOnly) && fromWindow.open(QIODevice::ReadOnly));
    // EXPECT_TRUE on the comparison keeps a failure from printing two whole images.
    EXPECT_TRUE(fromCommand.readAll() == fromWindow.readAll()) << "the same chart, byte for byte";
}

// An image takes its file's name with .jpg in place of .txt.
TEST_F(FitCommandTest, ImageDirHoldsOneImagePerFileNamedAfterIt)
{
    const std::string good = relaxation();
    const std::string line = seebeckLine();
    const QString images = folder.filePath(QStringLiteral("images"));
    ASSERT_TRUE(QDir().mkpath(images));
    EXPECT_EQ(run({"--exp", "--image-dir", images.toStdString(), good, line}), fitcli::EXIT_BADINPUT)
        << "the Seebeck file is the wrong kind for --exp";
    // entryList sorts by name, so the order does not depend on the order of the arguments.
    EXPECT_EQ(QDir(images).entryList(QDir::Files), QStringList({"line.jpg", "relaxation.jpg"}))
        << "the wrong kind of file still shows its loaded chart";
    // The images do not replace the table for several files, which still begins with its heading.
    EXPECT_EQ(out.str().substr(0, 5), "file,");
}

// Two files must not share one image, and an image that cannot be written must be reported.
TEST_F(FitCommandTest, ImageOptionsThatWouldLoseAnImageAndUnwritableImagesAreExitTwo)
{
    const std::string good = relaxation();
    const std::string line = seebeckLine();
    const std::string elsewhere = folder.filePath(QStringLiteral("other")).toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(elsewhere)));
    const std::string sameName = elsewhere + "/relaxation.txt";
    // The copy has the same name in another folder, so both files would be drawn to
    // relaxation.jpg.
    ASSERT_TRUE(QFile::copy(QString::fromStdString(good), QString::fromStdString(sameName)));
    const std::string dir = folder.path().toStdString();

    const struct {
        std::vector<std::string> arguments;
        const char *message;
    } cases[] = {
        {{"--exp", "--image", dir + "/x.jpg", good, sameName}, "--image draws one file"},
        {{"--exp", "--image", dir + "/x.jpg", "--image-dir", dir, good}, "--image draws one file"},
        {{"--exp", "--image-dir", dir, good, sameName}, "two files would be drawn to"},
        {{"--exp", "--image"}, "--image needs a path"},
        {{"--exp", "--image", dir + "/missing/x.jpg", good}, "Cannot save \""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(run(c.arguments), fitcli::EXIT_BADINPUT);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
    // The refusals come before any drawing: not even the first of two clashing files has left an
    // image in the folder.
    EXPECT_EQ(QDir(folder.path()).entryList({"*.jpg"}, QDir::Files), QStringList());
}

// The program itself, as a user runs it on a machine without a desktop session: nothing on standard
// error but what concerns the files.
TEST_F(FitCommandTest, StandardErrorCarriesOnlyMessagesAboutTheFiles)
{
    const QString good = QString::fromStdString(seebeckLine());
    const QString missing = folder.filePath("missing.txt");
    // told says whether standard error must name the missing file; otherwise it must be empty.
    const struct {
        QStringList arguments;
        int exitCode;
        bool told;
    } cases[] = {
        {{good}, fitcli::EXIT_ALLVALID, false},
        {{"--linear", good, "--image", folder.filePath("line.jpg")}, fitcli::EXIT_ALLVALID, false},
        {{"--linear", missing}, fitcli::EXIT_BADINPUT, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child inherits the test's environment, and any of these could give it a display or a
        // platform setting that a machine without a desktop does not have.
        for (const char *desktop : {"XDG_RUNTIME_DIR", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(desktop);
        program.setProcessEnvironment(environment);
        program.start(test_support::kThermexFitPath, c.arguments);
        // The exit code and the error text are complete only once the program has ended; the limit
        // of 60 s keeps a hanging program from blocking the tests.
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitCode(), c.exitCode);
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        if (c.told)
            EXPECT_TRUE(err.contains(missing)) << err.toStdString();
        else
            EXPECT_EQ(err.toStdString(), "");
    }
}

} // namespace
