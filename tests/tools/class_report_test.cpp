/*
 * Tests the PDF report that thermex-fit writes about a class's measurement files, and the rounding
 * of a value by its error that the report shares. A report test writes measurement files into a
 * folder, runs the command, reads class.pdf back with pdftotext, pdfinfo or pdftoppm, which must
 * be installed, and compares the words with the table the same run printed. The strings out and
 * err hold the last run's output and class.pdf is written anew by the next report, so each run has
 * to be examined before the next one starts. The current folder and the default locale belong to
 * the whole process; the fixture sets both before a test and puts them back after it.
 */
#include "tools/fit/class_report.h"
#include "support/build_paths.h"
#include "tools/fit_command_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

using namespace thermex;
using test_support::numberOf;

namespace {

// The error is rounded first, to one digit or to two when it begins with 1, and the value is then
// cut to the same decimal place. With 0.00043 the error becomes 0.0004, so 1.24953 is shown with
// four decimals as 1.2495.
TEST(ValueWithError, TheErrorDecidesTheDigitsOfTheValue)
{
    // The rows cover the edges of the rule. An error of 0.000096 rounds up to 0.0001, which now
    // begins with 1 and so gets its second digit, 0.00010. An error of 230 rounds to 200 and takes
    // the value to whole hundreds. Very large values share one power of ten with their error, and
    // an error of 0 or nan must not spoil the value.
    const struct {
        double value, error;
        const char *text;
    } cases[] = {
        {1.24953, 0.00043, "1.2495 ± 0.0004"},
        {0.0050168, 0.0000083, "0.005017 ± 0.000008"},
        {10.0071, 0.0143, "10.007 ± 0.014"}, // an error beginning with 1 keeps two digits
        {-4.99, 0.004, "-4.990 ± 0.004"},
        {3.14159, 0.000096, "3.14159 ± 0.00010"},
        {12345.6, 230, "12300 ± 200"},
        // An amplitude referred to time 0 of the apparatus clock late in a session.
        {2106055564000114.8, 1167031827223.88, "(2.1061 ± 0.0012)E15"},
        {1.0583182079152144e+32, 1.2240174915455698e+29, "(1.0583 ± 0.0012)E32"},
        {-4.2e9, 3.1e6, "(-4.200 ± 0.003)E9"},
        {0.04, 2e-18, "0.04 ± 2E-18"}, // a fit through exact points: the value in full
        {1.5, 0, "1.5 ± 0"},
        {1.5, std::nan(""), "1.5 ± nan"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(chart::VALUEWITHERROR(c.value, c.error, QLocale::c()).toStdString(), c.text);
    }
    // The locale passed in decides the decimal sign. German would also group thousands, 12.300,
    // which reads like a decimal number elsewhere, so grouping has to stay off.
    const QLocale german(QLocale::German);
    EXPECT_EQ(chart::VALUEWITHERROR(1.24953, 0.00043, german).toStdString(), "1,2495 ± 0,0004");
    EXPECT_EQ(chart::VALUEWITHERROR(12345.6, 230, german).toStdString(), "12300 ± 200") << "no group separators";
}

// Adds to the command fixture a class's folder as the current one, a fixed locale, three sample
// runs and the readers for the finished PDF. The tests can therefore name files as a teacher types
// them, without a path, and find the same short names in the report.
class ClassReportTest : public test_support::FitCommandTest {
protected:
    // The teacher works in the class's folder, on the machine's desktop whatever its locale.
    void SetUp() override
    {
        FitCommandTest::SetUp();
        // The checks look for a decimal point and compare with texts made in the C locale, so the
        // default locale is pinned; a German desktop would otherwise print commas.
        QLocale::setDefault(QLocale::c());
        mPreviousFolder = QDir::currentPath();
        QDir::setCurrent(folder.path());
    }
    void TearDown() override
    {
        // Later tests in the same process would inherit the folder and the locale, so both are put
        // back here.
        QDir::setCurrent(mPreviousFolder);
        QLocale::setDefault(QLocale::system());
    }

    // A repeatable measurement noise at time t, in -1..1 and without a period a fit's residuals
    // would follow; seed tells one run's from another's.
    static double noise(double t, double seed)
    {
        // The fractional part of a large multiple of a sine scatters like a random number but
        // depends on t and seed alone, so each run of the tests fits the same data. Taking floor
        // keeps negatives in range: -3.25 - (-4) = 0.75, which becomes 2 * 0.75 - 1 = 0.5.
        const double hashed = std::sin(t * 12.9898 + seed * 78.233) * 43758.5453;
        return 2 * (hashed - std::floor(hashed)) - 1;
    }
    // Three Peltier runs of a class, each with its own measurement noise, by their names in the folder.
    std::vector<std::string> classFiles()
    {
        // The three runs follow A exp(-βt) + T_inf with 120 samples each, one per second. For
        // anna.txt A is 10 °C, β 0.03 1/s and T_inf -5 °C. The parameters differ from run to run,
        // so a row that showed another file's numbers would fail.
        write("anna.txt", true, 120, [](double t) { return 10 * std::exp(-0.03 * t) - 5 + 0.02 * noise(t, 1); });
        write("ben.txt", true, 120, [](double t) { return 8 * std::exp(-0.025 * t) - 4 + 0.03 * noise(t, 2); });
        write("carla.txt", true, 120, [](double t) { return 12 * std::exp(-0.035 * t) - 6 + 0.01 * noise(t, 3); });
        return {"anna.txt", "ben.txt", "carla.txt"};
    }

    // The page's text in the order it was drawn.
    QString pdfText(int page) const
    {
        // The same number after -f and -l limits the output to one page, and the final "-" sends
        // it to standard output. With -raw the text keeps the order of drawing instead of the
        // layout on the page; the regular expressions below count on that order.
        QProcess text;
        const QStringList arguments{QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                                    QStringLiteral("-raw"), report(), QStringLiteral("-")};
        text.start(QStringLiteral("pdftotext"), arguments);
        EXPECT_TRUE(text.waitForFinished());
        return QString::fromUtf8(text.readAllStandardOutput());
    }
    int pageCount() const
    {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {report()});
        EXPECT_TRUE(info.waitForFinished());
        // Without a "Pages:" line, as when there is no report, the result is -1, which no expected
        // count equals.
        const QRegularExpressionMatch pages =
            QRegularExpression(QStringLiteral("\nPages: +(\\d+)\n")).match(QString::fromUtf8(info.readAllStandardOutput()));
        return pages.hasMatch() ? pages.captured(1).toInt() : -1;
    }
    // The command gets the short relative name, because the report repeats the command line in its
    // header; the outside tools get the full path from report().
    std::string reportArgument() const { return "class.pdf"; }
    QString report() const { return folder.filePath(QStringLiteral("class.pdf")); }

private:
    QString mPreviousFolder;
};

// Within half a unit of the last digit shown.
void expectShownAs(const QString &shown, double value)
{
    // The digits after the point set the tolerance: "0.0300" has four, so the value may differ by
    // 0.00005, and "12" has none and allows 0.5. The text must be in plain notation, without an
    // exponent. The factor 1 + 1e-9 lets a value pass that lies exactly halfway between two shown
    // numbers.
    const qsizetype point = shown.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(shown.size() - point - 1);
    EXPECT_NEAR(shown.toDouble(), value, 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9)) << shown.toStdString();
}

// The expected numbers come from the CSV of the same run, so the test holds the two outputs
// against each other and needs no fit of its own. One unreadable file changes the exit code, but
// the other files still get their fits and their pages.
TEST_F(ClassReportTest, SummaryShowsTheNumbersOfTheTableAndWhyAFileHasNone)
{
    std::vector<std::string> arguments{"--exp", "--report", reportArgument()};
    const std::vector<std::string> files = classFiles();
    arguments.insert(arguments.end(), files.begin(), files.end());
    arguments.push_back("missing.txt");
    ASSERT_EQ(run(arguments), fitcli::EXIT_BADINPUT) << "an unreadable file";
    // Three files loaded give three pages after the summary; missing.txt has a row in the summary
    // but no page.
    EXPECT_EQ(pageCount(), 4) << "the summary and a page per file that loaded";

    const QString summary = pdfText(1);
    EXPECT_TRUE(summary.contains(QStringLiteral("thermex-fit --exp --report class.pdf anna.txt ben.txt carla.txt missing.txt")))
        << "the command in the header";
    EXPECT_TRUE(summary.contains(QDate::currentDate().toString(Qt::ISODate)));
    EXPECT_TRUE(summary.contains(QStringLiteral("Page 1 of 4")));

    // The CSV the same command printed, one row per file.
    std::istringstream csv(out.str());
    std::string line;
    std::getline(csv, line);
    // The header is checked in full because the columns below are picked by number: 2 to 5 are
    // samples, n0, n1 and points, 6 to 8 are A, beta and T_inf, 9 to 11 their errors, 12 is r2, 13
    // status, 14 trust, 15 to 17 describe the first fit point and 18 is the interval.
    ASSERT_EQ(line, "file,kind,samples,n0,n1,points,A,beta,T_inf,A_err,beta_err,T_inf_err,r2,status,trust,t_start,"
                    "A_start,A_start_err,interval");
    for (const std::string &file : files) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(std::getline(csv, line));
        std::vector<std::string> fields;
        std::istringstream cells(line);
        // An empty cell between two commas is kept as an empty string, so the column numbers hold.
        // std::getline gives no cell after a trailing comma, which does not matter here because
        // the last column is filled.
        for (std::string cell; std::getline(cells, cell, ',');)
            fields.push_back(cell);
        // An ASSERT, since the lines below index up to field 18 and would read past the end of a
        // shorter row.
        ASSERT_EQ(fields.size(), 19u);
        EXPECT_EQ(fields[18], "select-press") << "the current never changes";
        ASSERT_EQ(fields[13], "ok");
        EXPECT_EQ(fields[14], "ok") << "to be trusted";
        // Each parameter once with its error, the amplitude at the first fit point, and A at time 0
        // where the fit starts within a relaxation time of it.
        const QRegularExpression row(QRegularExpression::escape(QString::fromStdString(file)) +
                                     QStringLiteral("\\s+Peltier\\s+(\\d+)\\s+(\\d+) to (\\d+)\\s+\\S+ s to \\S+ s\\s+(\\d+) points\\s+markers at 10 %\\s+and 90 %\\s+"
                                                    "β = (\\S+) ± (\\S+) 1/s\\s+T_inf = (\\S+) ± (\\S+) °C\\s+"
                                                    "A at (\\S+) s = (\\S+) ± (\\S+) °C\\s+(?:A = (\\S+) ± (\\S+) °C\\s+)?"
                                                    "(\\S+)\\s+ok"));
        const QRegularExpressionMatch shown = row.match(summary);
        ASSERT_TRUE(shown.hasMatch()) << summary.toStdString();
        // The first four groups are samples, n0, n1 and points, one column further on in the CSV:
        // group 1 is field 2 and group 4 is field 5.
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(shown.captured(i).toStdString(), fields[size_t(i) + 1]) << "samples and interval";
        // Value and error alternate in the report but stand in separate blocks in the CSV. For p =
        // 0 groups 5 and 6 are beta and its error, fields 7 and 10; for p = 1 groups 7 and 8 are
        // T_inf and its error, fields 8 and 11.
        for (int p = 0; p < 2; ++p) {
            expectShownAs(shown.captured(5 + 2 * p), numberOf(fields[size_t(7 + p)]));
            expectShownAs(shown.captured(6 + 2 * p), numberOf(fields[size_t(10 + p)]));
        }
        expectShownAs(shown.captured(9), numberOf(fields[15])); // the time of the first fit point
        expectShownAs(shown.captured(10), numberOf(fields[16]));
        expectShownAs(shown.captured(11), numberOf(fields[17]));
        // The part with A at time 0 is optional in the pattern. When it is not in the row, groups
        // 12 and 13 took no part in the match, but r² keeps its number 14.
        if (shown.hasCaptured(12)) {
            expectShownAs(shown.captured(12), numberOf(fields[6]));
            expectShownAs(shown.captured(13), numberOf(fields[9]));
        }
        expectShownAs(shown.captured(14), numberOf(fields[12]));
    }
    EXPECT_TRUE(summary.contains(QStringLiteral("missing.txt unreadable: Cannot read \"missing.txt\": No such file or directory")))
        << summary.toStdString();
}

// The layout is tested on pixels, the wording on text. The chart is recognised by its blue, which
// must stay out of the lower half of the page.
TEST_F(ClassReportTest, FilePageHasTheChartInItsUpperHalfAndTheValuesBelow)
{
    const std::string anna = classFiles()[0];
    ASSERT_EQ(run({"--exp", "--report", reportArgument(), anna}), fitcli::EXIT_ALLVALID) << err.str();
    ASSERT_EQ(pageCount(), 2);

    const QString stem = folder.filePath(QStringLiteral("page"));
    // At 100 dots per inch the pixel limits below are tied to this resolution. With -singlefile
    // the image is named page.png, without a page number added to the stem.
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"),
                                                              QStringLiteral("2"), QStringLiteral("-png"),
                                                              QStringLiteral("-singlefile"), report(), stem}),
              0);
    const QImage page = QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    const int middle = page.height() / 2;
    int blueAbove = 0, blueBelow = 0, inkBelow = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb pixel = page.pixel(x, y);
            // Blue must be strong while red and green are weak, so white paper and black or grey
            // lines do not count.
            const bool blue = qBlue(pixel) > 120 && qRed(pixel) < 100 && qGreen(pixel) < 100;
            (y < middle ? blueAbove : blueBelow) += blue;
            // Any dark pixel counts as ink here, whatever its colour; a comparison adds 1 or 0.
            inkBelow += y >= middle && qGray(pixel) < 128;
        }
    EXPECT_GE(blueAbove, 200) << "the samples, the axis and the fit text";
    EXPECT_EQ(blueBelow, 0) << "nothing of the chart below the middle";
    EXPECT_GE(inkBelow, 2000) << "the values";

    const QString text = pdfText(2);
    // The chart is drawn before the heading with the file's name, so the text up to "anna.txt"
    // belongs to the chart and the rest to the values. Drawing them in another order would break
    // this split.
    const QString chart = text.left(text.indexOf(QStringLiteral("anna.txt")));
    for (const char *expected : {"T(t)=A exp(-", "β = ", "t= ", "Δt= ", "Time [s]"})
        EXPECT_TRUE(chart.contains(QString::fromUtf8(expected))) << "the chart's fit text and readout: " << expected;
    const QString values = text.mid(text.indexOf(QStringLiteral("anna.txt")));
    for (const char *expected : {"Peltier measurement, 120 samples", "Relaxation time τ = 1/β", "Rate β", "Final value T_inf",
                                 "Amplitude A at time 0", "r²", "At the markers", "First", "Last", "Difference",
                                 "Mean rate ΔT/Δt = ", "Page 2 of 2"})
        EXPECT_TRUE(values.contains(QString::fromUtf8(expected))) << expected << "\n" << values.toStdString();
}

// Live-recorded runs: each group switched the current off at another time of its apparatus clock,
// and each file is fitted on its own last relaxation; a run stopped just after the switch has none.
TEST_F(ClassReportTest, RecordedPeltierRunsAreEachFittedOnTheirLastRelaxation)
{
    // dT climbs while 2 A flow, then relaxes from the switch to 0.4 °C with a time constant of 30 s.
    auto recorded = [this](const char *name, double start, double switchOff, double end) {
        // Samples come once a second with both ends included. For group1 the times 820 to 1235
        // give 416 samples; the current flows from 820 to 986, which is 167 samples, so the
        // relaxation begins at sample 168. These are the numbers expected in the CSV below.
        std::vector<data::DATA_T> samples;
        // Follows dT while the current flows, so the decay sets out from the last heated value and
        // the curve has no jump at the switch.
        double atSwitch = 0;
        for (double t = start; t <= end; t += 1) {
            data::DATA_T s;
            s.TIME = t;
            // The current is never quite steady: it ripples around 2 A and leaves up to 0.002 A
            // after the switch. The search for the switch has to tell these remains from a current
            // that flows.
            s.CURRENT = t < switchOff ? 2.0 + 0.004 * std::sin(3 * t) : 0.002 * std::abs(std::sin(3 * t));
            if (t < switchOff)
                atSwitch = s.DT = 12 * (1 - std::exp(-(t - start) / 60));
            else
                s.DT = (atSwitch - 0.4) * std::exp(-(t - switchOff) / 30) + 0.4;
            // Rounds to thousandths of a degree, so the fit works on values of limited resolution
            // and not on an exact exponential.
            s.DT = std::round(1000 * s.DT) / 1000;
            samples.push_back(s);
        }
        EXPECT_TRUE(files::writeMeasurementFile(folder.filePath(QString::fromUtf8(name)).toStdString(), true, samples).ok);
        return std::string(name);
    };
    const std::vector<std::string> files{recorded("group1.txt", 820, 987, 1235), recorded("group2.txt", 1950, 2140, 2390),
                                         recorded("group3.txt", 14000, 14210, 14500)};
    std::vector<std::string> arguments{"--exp", "--report", reportArgument()};
    arguments.insert(arguments.end(), files.begin(), files.end());
    ASSERT_EQ(run(arguments), fitcli::EXIT_ALLVALID) << err.str();
    std::istringstream csv(out.str());
    std::string line;
    std::getline(csv, line);
    EXPECT_TRUE(line.ends_with(",status,trust,t_start,A_start,A_start_err,interval")) << line;
    // The rows are expected in the order of the arguments, each with its sample count, first and
    // last fit sample and number of points: 416 - 168 + 1 = 249 would be the points, but the third
    // number given here is the last sample, 416.
    for (const char *first : {"group1.txt,peltier,416,168,416,", "group2.txt,peltier,441,191,441,",
                              "group3.txt,peltier,501,211,501,"}) {
        SCOPED_TRACE(first);
        ASSERT_TRUE(std::getline(csv, line));
        EXPECT_TRUE(line.starts_with(first)) << line << " : from the first sample without current to the end";
        EXPECT_TRUE(line.ends_with(",current-off")) << line;
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');)
            fields.push_back(cell);
        ASSERT_EQ(fields.size(), 19u);
        EXPECT_EQ(fields[13], "ok");
        EXPECT_EQ(fields[14], "ok") << "to be trusted: the fit starts where the current was switched off";
        // The slope of the decay is known from the time constant of 30 s; it is allowed to be off
        // by a thousandth of itself.
        EXPECT_NEAR(numberOf(fields[7]), 1 / 30.0, 1e-3 / 30) << "beta";
        EXPECT_NEAR(numberOf(fields[8]), 0.4, 1e-2) << "T_inf";
    }
    // Cells wrap their text, so line breaks are turned into single blanks before a phrase is
    // looked for.
    const QString summary = pdfText(1).simplified();
    EXPECT_EQ(summary.count(QStringLiteral("last relaxation, from the current switched off")), 3) << summary.toStdString();
    // The class's statistics over the files fitted: the rate and the final value, not the
    // amplitude referred to time 0, which depends on the clock.
    const QRegularExpressionMatch statistics =
        QRegularExpression(QStringLiteral("Class: mean ± standard deviation 3 files fitted β = (\\S+) ± (\\S+) 1/s "
                                          "T_inf = (\\S+) ± \\S+ °C"))
            .match(summary);
    ASSERT_TRUE(statistics.hasMatch()) << summary.toStdString();
    EXPECT_NEAR(statistics.captured(1).toDouble(), 1 / 30.0, 1e-5);
    // The runs share one time constant and differ only in their clock and their switch, so the
    // spread of β must be close to zero.
    EXPECT_LT(statistics.captured(2).toDouble(), 1e-5);
    EXPECT_NEAR(statistics.captured(3).toDouble(), 0.4, 1e-3);

    // A title names the class, with the date, on every page.
    arguments.insert(arguments.begin(), {"--title", "Physics 2b"});
    ASSERT_EQ(run(arguments), fitcli::EXIT_ALLVALID) << err.str();
    const QString dated = QStringLiteral("Physics 2b, ") + QDate::currentDate().toString(Qt::ISODate);
    for (int page = 1; page <= 4; ++page)
        EXPECT_TRUE(pdfText(page).contains(dated)) << page;
    EXPECT_EQ(run({"--exp", "--title", "Physics 2b", files[0]}), fitcli::EXIT_BADINPUT) << "a title without a report";

    // Stopped three samples after the switch: nothing to fit, and the row says why.
    arguments.push_back(recorded("group4.txt", 500, 700, 702));
    EXPECT_EQ(run(arguments), fitcli::EXIT_FITFAILED);
    EXPECT_NE(out.str().find("group4.txt,peltier,203,,,,,,,,,,,no-relaxation,,,,,current-off"), std::string::npos)
        << out.str();
    const QString withStopped = pdfText(1).simplified();
    EXPECT_TRUE(withStopped.contains(QStringLiteral("No relaxation to fit: the current last changes fewer than 5 samples")))
        << withStopped.toStdString();
    EXPECT_NE(err.str().find("group4.txt: No relaxation to fit"), std::string::npos) << err.str();
}

// The interval's ends are told on the axis the markers stand on, and a file read in part says so.
TEST_F(ClassReportTest, RowsTellWhereTheIntervalEndsAndWhereAReadingStopped)
{
    const std::string anna = classFiles()[0];
    {
        std::ofstream damaged(anna, std::ios::app);
        damaged << "    121.000000 a record that is not one\n";
    }
    seebeckLine();
    // The samples before the damaged line are still evaluated and the exit code stays
    // EXIT_ALLVALID; only the texts tell that the reading stopped.
    ASSERT_EQ(run({"--markers", "--from", "20", "--to", "90", "--report", reportArgument(), anna}), fitcli::EXIT_ALLVALID)
        << err.str();
    const QString stopped = QStringLiteral("Reading \"anna.txt\" stopped at line 122");
    // Cells wrap their text: compared with single blanks.
    const QString summary = pdfText(1).simplified();
    EXPECT_TRUE(summary.contains(stopped)) << summary.toStdString();
    // From the exponential fit's first point, the sample after the walk's at 20 s.
    EXPECT_TRUE(summary.contains(QStringLiteral("21 to 90 21 s to 90 s"))) << summary.toStdString();
    EXPECT_TRUE(pdfText(2).simplified().contains(stopped)) << "on the file's page too";

    // A Seebeck run has its markers on the temperature axis, so --from and --to are in °C here.
    // The line rises by 0.5 °C per sample: 5 °C is sample 10 and 20 °C is sample 40.
    ASSERT_EQ(run({"--linear", "--from", "5", "--to", "20", "--report", reportArgument(), "line.txt"}), fitcli::EXIT_ALLVALID)
        << err.str();
    const QString seebeck = pdfText(1).simplified();
    EXPECT_TRUE(seebeck.contains(QStringLiteral("10 to 40 5 °C to 20 °C"))) << seebeck.toStdString();
    // The note on anna.txt belongs to the earlier report and must not turn up for a file that was
    // read to its end.
    EXPECT_FALSE(seebeck.contains(QStringLiteral("stopped at line")));
}

TEST_F(ClassReportTest, LongSummaryContinuesWithTheHeadingOnTheNextPage)
{
    const std::string anna = classFiles()[0];
    std::vector<std::string> arguments{"--exp", "--report", reportArgument()};
    // The same name 25 times is enough to overflow the first page; repeated files are not merged,
    // and each has its own row and page.
    arguments.insert(arguments.end(), 25, anna);
    ASSERT_EQ(run(arguments), fitcli::EXIT_ALLVALID) << err.str();
    // Two pages of summary and 25 file pages. If the rows needed more or less room, this number
    // and the "of 27" below would change.
    EXPECT_EQ(pageCount(), 27);
    const QString second = pdfText(2);
    EXPECT_TRUE(second.contains(QStringLiteral("thermex-fit report (continued)")));
    EXPECT_TRUE(second.contains(QStringLiteral("File Kind Samples Interval"))) << "the column titles again";
    EXPECT_TRUE(second.contains(QStringLiteral("Page 2 of 27")));
    // Each row ends in " ok", so the counts of both pages must add up to 25: a row lost or drawn
    // twice at the page break would show here.
    EXPECT_EQ(pdfText(1).count(QStringLiteral(" ok\n")) + second.count(QStringLiteral(" ok\n")), 25);
}

// A fit refused and a file of the wrong kind are results, with a row and a page each, while a
// wrong command line stops the run before a report exists.
TEST_F(ClassReportTest, WrongKindAndRefusedFitsHaveTheirRowAndUsageErrorsWriteNoReport)
{
    const std::string anna = classFiles()[0];
    const std::string line = seebeckLine();
    // Between 2 °C and 3 °C the line has only a few samples, at 0.5 °C apiece, so its fit is
    // refused; anna.txt is a Peltier file, for which --linear has no fit. With both in one run the
    // exit code is EXIT_BADINPUT.
    EXPECT_EQ(run({"--linear", "--from", "2", "--to", "3", "--report", reportArgument(), line, anna}), fitcli::EXIT_BADINPUT);
    EXPECT_EQ(pageCount(), 3);
    const QString summary = pdfText(1);
    EXPECT_TRUE(summary.contains(QStringLiteral("Too few samples between the markers"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("Peltier 120 Peltier file: no linear fit"))) << summary.toStdString();

    // The report made above has to go first, or the check that no file exists would find the old
    // one.
    ASSERT_TRUE(QFile::remove(report()));
    // In turn: no kind of evaluation chosen, --report without a name after it, and --from without
    // --to.
    for (const std::vector<std::string> &usage : std::vector<std::vector<std::string>>{
             {"--report", reportArgument(), anna}, {"--exp", anna, "--report"}, {"--exp", "--from", "1", "--report", reportArgument(), anna}}) {
        SCOPED_TRACE(usage.size());
        EXPECT_EQ(run(usage), fitcli::EXIT_BADINPUT);
        EXPECT_FALSE(QFile::exists(report()));
    }
}

// A cooling Seebeck run used to stand in the report as "1 to 1, 0 points" and a refusal.
TEST_F(ClassReportTest, CoolingSeebeckRunHasItsFitInTheSummary)
{
    // dT falls from 0 towards -22 °C, so the samples run backwards along the temperature axis. The
    // voltage is exactly 1.25 dT + 0.1, which makes the slope known in advance.
    write("cooling.txt", false, 400, [](double t) { return -22 * (1 - std::exp(-t / 60)); },
          [](double dt) { return 1.25 * dt + 0.1; });
    ASSERT_EQ(run({"--linear", "--report", reportArgument(), "cooling.txt"}), fitcli::EXIT_ALLVALID) << err.str();
    const std::map<std::string, std::string> v = keyValues();
    const QString summary = pdfText(1);
    // The pattern asks for line breaks near its end, so it is matched against the text as read and
    // not against a simplified copy.
    const QRegularExpressionMatch shown =
        QRegularExpression(QStringLiteral("cooling\\.txt\\s+Seebeck\\s+400\\s+(\\d+) to (\\d+)\\s+-\\S+ °C to\\s+-\\S+ °C\\s+(\\d+) points\\s+markers at 10 %\\s+and 90 %\\s+"
                                          "a = (\\S+) ± \\S+\\s+mV/°C\\s+b = [^\\n]+\\n\\S+ ok\\n"))
            .match(summary);
    ASSERT_TRUE(shown.hasMatch()) << summary.toStdString();
    EXPECT_EQ(shown.captured(1).toStdString(), v.at("n0"));
    EXPECT_EQ(shown.captured(2).toStdString(), v.at("n1"));
    EXPECT_EQ(shown.captured(3).toStdString(), v.at("points"));
    // Guards against an interval that has collapsed to a few points, which would still match the
    // pattern above.
    EXPECT_GT(shown.captured(3).toInt(), 100);
    expectShownAs(shown.captured(4), numberOf(v.at("a")));
    EXPECT_NEAR(numberOf(v.at("a")), 1.25, 1e-6);
}

TEST_F(ClassReportTest, MarkersReportShowsTheDifferencesOfTheTable)
{
    const std::string anna = classFiles()[0];
    seebeckLine();
    ASSERT_EQ(run({"--markers", "--report", reportArgument(), anna, "line.txt"}), fitcli::EXIT_ALLVALID) << err.str();
    EXPECT_EQ(pageCount(), 3);
    const QString summary = pdfText(1);
    std::istringstream csv(out.str());
    std::string line;
    std::getline(csv, line);
    // Checked in full because the fields are picked by number below: 3 and 4 are n0 and n1, 7 is
    // dt, 10 is ddT, 13 is dU and 14 is the rate.
    ASSERT_EQ(line, "file,kind,samples,n0,n1,t0,t1,dt,dT0,dT1,ddT,U0,U1,dU,rate,status");
    while (std::getline(csv, line)) {
        SCOPED_TRACE(line);
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');)
            fields.push_back(cell);
        const bool seebeck = fields[1] == "seebeck";
        // A Peltier row has no voltage; the empty group "()" stands in its place, so the rate is
        // group 7 for both kinds.
        const QRegularExpressionMatch shown =
            QRegularExpression(QRegularExpression::escape(QString::fromStdString(fields[0])) +
                               QStringLiteral("\\s+\\S+\\s+(\\d+)\\s+(\\d+) to (\\d+)\\s+\\S+ (?:s|°C) to \\S+ (?:s|°C)\\s+markers at 10 %\\s+and 90 %\\s+"
                                              "Δt = (\\S+) s\\s+ΔT = (\\S+) °C\\s+") +
                               (seebeck ? QStringLiteral("ΔU_T = (\\S+) mV\\s+") : QStringLiteral("()")) +
                               QStringLiteral("ΔT/Δt = (\\S+) °C/s\\s+ok"))
                .match(summary);
        ASSERT_TRUE(shown.hasMatch()) << summary.toStdString();
        EXPECT_EQ(shown.captured(2).toStdString(), fields[3]);
        EXPECT_EQ(shown.captured(3).toStdString(), fields[4]);
        // Four significant digits, as the window's readout shows them.
        const std::pair<int, size_t> compared[] = {{4, 7}, {5, 10}, {7, 14}};
        // Rounding to four digits shifts a number by at most half a unit of the fourth digit.
        // Relative to the number this is largest when it begins with 1: 1.0005 shown as 1.001 is
        // off by 0.0005, hence the factor 5e-4.
        for (const auto &[capture, field] : compared)
            EXPECT_NEAR(shown.captured(capture).toDouble(), numberOf(fields[field]), 5e-4 * std::abs(numberOf(fields[field])));
        if (seebeck) {
            EXPECT_NEAR(shown.captured(6).toDouble(), numberOf(fields[13]), 5e-4 * std::abs(numberOf(fields[13])));
        }
    }
    EXPECT_TRUE(pdfText(3).contains(QStringLiteral("U_T= "))) << "the Seebeck page's chart shows the markers' readout";
}

TEST_F(ClassReportTest, ReportNeverReplacesAMeasurementFile)
{
    const std::string anna = classFiles()[0];
    // The bytes are taken before the command runs and compared at the end, so even a file emptied
    // and then refused would be noticed.
    const QByteArray measured = [] {
        QFile file(QStringLiteral("anna.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // Three spellings of one file: as typed, with its full path and with "./". A comparison of the
    // plain texts would miss the last two. The file is the second input, so checking the first
    // alone would not be enough either.
    for (const std::string &report : {std::string("anna.txt"), folder.filePath(QStringLiteral("anna.txt")).toStdString(),
                                      std::string("./anna.txt")}) {
        SCOPED_TRACE(report);
        EXPECT_EQ(run({"--exp", "--report", report, "ben.txt", anna}), fitcli::EXIT_BADINPUT);
        EXPECT_NE(err.str().find("would replace the measurement file"), std::string::npos) << err.str();
    }
    QFile file(QStringLiteral("anna.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), measured);
}

TEST_F(ClassReportTest, ReportThatCannotBeWrittenLeavesNoFile)
{
    const std::string anna = classFiles()[0];
    EXPECT_EQ(run({"--exp", "--report", "missing/class.pdf", anna}), fitcli::EXIT_BADINPUT);
    EXPECT_NE(err.str().find("Cannot save \"missing/class.pdf\": "), std::string::npos) << err.str();
    // The folder named in the path must not be created for the report's sake.
    EXPECT_FALSE(QDir(folder.filePath(QStringLiteral("missing"))).exists());

    // The name taken while the report is written (a folder now stands there): the report cannot
    // be put in place, and its temporary file goes.
    const fitcli::ChartOnPage nameTaken = [this](const fitcli::FileEvaluation &, QCPPainter &, const QPaintDevice &) {
        // Runs while the page is being drawn, after the report was opened for writing. The folder
        // gets a subfolder so that it is not empty and cannot simply be replaced by a file.
        QDir(folder.path()).mkpath(QStringLiteral("class.pdf/inside"));
        return QRect();
    };
    fitcli::FileEvaluation loaded;
    loaded.file = anna;
    // Even a file of the wrong kind gets a page, and drawing that page is what calls nameTaken; no
    // fit has to be prepared for it.
    loaded.outcome = fitcli::FileEvaluation::Outcome::WrongKind;
    const QString error =
        fitcli::writeClassReport(QStringLiteral("class.pdf"), fitcli::Mode::Exponential, {loaded}, {QDateTime(), QString(), QString()}, nameTaken);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot save \"class.pdf\": "))) << error.toStdString();
    // A temporary file whose name begins like the report's would appear in this list beside the
    // folder.
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("class*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("class.pdf")})
        << "the folder alone, no temporary file";
}

// thermex-fit speaks the desktop's language, or the one --lang names, in its report and in what it
// says about the files; what it prints for machines stays the same in every language.
TEST_F(ClassReportTest, TheReportSpeaksTheLanguageAndThePrintedValuesStayAsTheyAre)
{
    relaxation();
    // Each row pairs a desktop locale with a possible --lang. The last two set them against each
    // other, and the option has to win in both directions.
    const struct {
        const char *lang;
        QStringList option;
        QStringList reportWords;
        const char *unreadable;
    } desktops[] = {
        {"C", {}, {"thermex-fit report", "Page 1 of 2", "Exponential fit", "markers at 10 %"}, "Cannot read \"missing.txt\""},
        {"en_US.UTF-8", {}, {"thermex-fit report", "Page 1 of 2", "Exponential fit"}, "Cannot read \"missing.txt\""},
        {"de_DE.UTF-8", {},
         {"thermex-fit-Bericht", "Seite 1 von 2", "Exponentialanpassung", "Marker bei 10 %", "Relaxationszeit τ = 1/β"},
         "„missing.txt“ kann nicht gelesen werden"},
        {"de_DE.UTF-8", {"--lang", "en"}, {"thermex-fit report", "Page 1 of 2"}, "Cannot read \"missing.txt\""},
        {"C", {"--lang", "de"}, {"thermex-fit-Bericht", "Seite 1 von 2"}, "„missing.txt“ kann nicht gelesen werden"},
    };
    QByteArray printedInEnglish;
    for (const auto &d : desktops) {
        SCOPED_TRACE(d.lang + (" " + d.option.join(' ')).toStdString());
        // A process of its own, since the language follows the environment the program is started
        // with.
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // LANGUAGE, LC_ALL and LC_MESSAGES take precedence over LANG and would hide the language
        // under test. Without DISPLAY and QT_QPA_PLATFORM the program must also manage where there
        // is no screen.
        for (const char *variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(variable);
        environment.insert("LANG", d.lang);
        environment.insert("XDG_CONFIG_HOME", folder.filePath("settings")); // no language remembered
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(folder.path());
        program.start(test_support::kThermexFitPath, d.option + QStringList{"--exp", "--report", "class.pdf", "relaxation.txt", "missing.txt"});
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitCode(), fitcli::EXIT_BADINPUT);
        const QByteArray printed = program.readAllStandardOutput();
        // The first row, the C locale, provides the reference; the later ones must print the same
        // bytes, with decimal points in German too.
        if (printedInEnglish.isEmpty())
            printedInEnglish = printed;
        EXPECT_EQ(printed, printedInEnglish) << "the CSV, byte for byte";
        const QString said = QString::fromUtf8(program.readAllStandardError());
        EXPECT_TRUE(said.contains(QString::fromUtf8(d.unreadable))) << said.toStdString();
        const QString pages = pdfText(1) + pdfText(2);
        for (const QString &words : d.reportWords)
            EXPECT_TRUE(pages.contains(words)) << words.toStdString() << " in " << pages.toStdString();
    }
    EXPECT_TRUE(printedInEnglish.startsWith("file,kind,samples,")) << printedInEnglish.toStdString();
}

// Each file's page has a table of its results, what a student hands in first; the class's
// statistics give the relaxation time (the Seebeck coefficient) too. A fit made that should not be
// trusted is valid, and says so on standard error, in its row, in the count of the class and on
// its page.
TEST_F(ClassReportTest, FilePagesHaveATableOfResultsAndFitsNotToBeTrustedSaySo)
{
    std::vector<std::string> files = classFiles();
    // The interval at 10 % and 90 % takes in the flat part before the relaxation.
    files.push_back(write("dora.txt", true, 300, [](double t) {
        // At t = 60 the second branch gives 10.5 + 1.5 = 12, so the flat part passes into the
        // decay without a jump.
        return (t <= 60 ? 12 : 10.5 * std::exp(-0.02 * (t - 60)) + 1.5) + 0.01 * noise(t, 4);
    }));
    std::vector<std::string> arguments{"--exp", "--report", reportArgument()};
    arguments.insert(arguments.end(), files.begin(), files.end());
    // A doubtful fit still counts as valid for the exit code. The warning must be the only line on
    // standard error, so the comparison covers the whole text and shows that the other three files
    // raise none.
    ASSERT_EQ(run(arguments), fitcli::EXIT_ALLVALID) << err.str();
    EXPECT_EQ(err.str(), files.back() + ": Not to be trusted: the interval holds the flat part or more than one relaxation. "
                                        "Move the left marker to where the decay begins.\n");

    std::istringstream csv(out.str());
    std::string line;
    std::getline(csv, line);
    std::vector<double> taus;
    while (std::getline(csv, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');)
            fields.push_back(cell);
        ASSERT_EQ(fields[13], "ok");
        // The CSV holds the rate, so the relaxation time is its inverse, taken file by file. The
        // mean of the times is not the inverse of the mean rate: rates of 0.025, 0.03 and 0.035
        // 1/s average to 0.03, or 33.3 s, while their times average to about 34.0 s.
        taus.push_back(1 / numberOf(fields[7]));
    }
    ASSERT_EQ(taus.size(), 4u);
    double mean = 0, squares = 0;
    for (double tau : taus)
        mean += tau / 4;
    for (double tau : taus)
        squares += (tau - mean) * (tau - mean);

    const QString summary = pdfText(1).simplified();
    EXPECT_TRUE(summary.contains(QStringLiteral("dora.txt Peltier 300"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("ok, not to be trusted"))) << summary.toStdString();
    const QRegularExpressionMatch statistics =
        QRegularExpression(QStringLiteral("4 files fitted, 1 not to be trusted β = \\S+ ± \\S+ 1/s T_inf = \\S+ ± \\S+ °C "
                                          "τ = (\\S+ ± \\S+) s"))
            .match(summary);
    ASSERT_TRUE(statistics.hasMatch()) << summary.toStdString();
    // Dividing by 3 for four files gives the sample standard deviation. Both numbers go through
    // the same rounding as in the report, so the texts must be equal to the last character.
    EXPECT_EQ(statistics.captured(1), chart::VALUEWITHERROR(mean, std::sqrt(squares / 3), QLocale::c()))
        << "the mean of the files' relaxation times";

    // Page 1 is the summary and the files follow in the order of the arguments, so anna.txt is on
    // page 2 and dora.txt on page 5.
    const QString anna = pdfText(2).simplified();
    const QRegularExpressionMatch table =
        QRegularExpression(QStringLiteral("Result Value ± standard error Unit Relaxation time τ = 1/β (\\S+) ± \\S+ s "
                                          "Rate β \\S+ ± \\S+ 1/s Final value T_inf \\S+ ± \\S+ °C "
                                          "Amplitude at the first fit point, \\S+ s \\S+ ± \\S+ °C "
                                          "Amplitude A at time 0 \\S+ ± \\S+ °C r² \\S+"))
            .match(anna);
    ASSERT_TRUE(table.hasMatch()) << anna.toStdString();
    expectShownAs(table.captured(1), taus[0]);
    EXPECT_FALSE(anna.contains(QStringLiteral("Not to be trusted")));
    EXPECT_TRUE(pdfText(5).simplified().contains(QStringLiteral(
        "Not to be trusted: the interval holds the flat part or more than one relaxation. Move the left marker")))
        << pdfText(5).toStdString();

    // The linear fit's page and statistics: the Seebeck coefficient first.
    ASSERT_EQ(run({"--linear", "--report", reportArgument(), seebeckLine()}), fitcli::EXIT_ALLVALID) << err.str();
    EXPECT_EQ(err.str(), "") << "a line exact to its last digits";
    EXPECT_TRUE(pdfText(1).simplified().contains(QStringLiteral("S = 40"))) << pdfText(1).toStdString();
    EXPECT_TRUE(pdfText(2).simplified().contains(QStringLiteral("Seebeck coefficient S = a 40"))) << pdfText(2).toStdString();
}


// A report over a measurement folder's *.txt: the journal of a run not saved and the examples are
// no runs of the class and are left out, saying so; a run with a gap inside its interval is
// refused as the window refuses it; one file's statistics are its values alone.
TEST_F(ClassReportTest, AFolderOfAClassLeavesOutTheJournalAndTheExamplesAndRefusesAFitAcrossAGap)
{
    const std::vector<std::string> runs = classFiles();
    // A copy of anna.txt, which is fitted without trouble under its own name, so it is the file's
    // name that has it left out and not its content.
    ASSERT_TRUE(QFile::copy(folder.filePath("anna.txt"), folder.filePath("thermex-unsaved-run.txt")));
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(test_support::kExamplesDir) + "/peltier.txt", folder.filePath("peltier.txt")));
    // A live run that lost its apparatus for 30 s in the middle of its relaxation.
    std::vector<data::DATA_T> samples;
    for (int i = 1; i <= 120; ++i) {
        data::DATA_T s;
        // The times go from 60 s straight to 91 s, while dT follows the clock and so continues on
        // the same curve. Only the missing time can give the gap away.
        s.TIME = i <= 60 ? i : i + 30;
        s.DT = 10 * std::exp(-0.03 * s.TIME) - 5;
        samples.push_back(s);
    }
    ASSERT_TRUE(files::writeMeasurementFile(folder.filePath("gap.txt").toStdString(), true, samples).ok);

    const std::vector<std::string> all{"anna.txt", "ben.txt", "carla.txt", "gap.txt", "peltier.txt", "thermex-unsaved-run.txt"};
    std::vector<std::string> arguments{"--exp", "--report", reportArgument()};
    arguments.insert(arguments.end(), all.begin(), all.end());
    // The refused gap.txt sets the exit code; the files left out would not be a failure of their
    // own.
    EXPECT_EQ(run(arguments), fitcli::EXIT_FITFAILED) << err.str();
    std::map<std::string, std::string> statusOf;
    std::istringstream csv(out.str());
    std::string line;
    std::getline(csv, line);
    while (std::getline(csv, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');)
            fields.push_back(cell);
        // A row may end before the status column, as trailing empty cells are not returned by
        // std::getline; its last cell is taken then.
        statusOf[fields[0]] = fields.size() > 13 ? fields[13] : fields.back();
    }
    EXPECT_EQ(statusOf["thermex-unsaved-run.txt"], "left-out");
    EXPECT_EQ(statusOf["peltier.txt"], "left-out");
    EXPECT_EQ(statusOf["gap.txt"], "across-gap");
    EXPECT_EQ(statusOf["anna.txt"], "ok");
    EXPECT_NE(err.str().find("thermex-unsaved-run.txt: left out: the journal of a run not saved"), std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("peltier.txt: left out: an example file"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("gap.txt: The interval spans a gap in the run, from 60 s to 91 s"), std::string::npos)
        << err.str();
    const QString summary = pdfText(1).simplified();
    EXPECT_TRUE(summary.contains("left out: the journal of a run not saved")) << summary.toStdString();
    EXPECT_TRUE(summary.contains("left out: an example file that comes with thermex")) << summary.toStdString();
    EXPECT_TRUE(summary.contains("spans a gap in the run")) << summary.toStdString();
    // Only anna, ben and carla enter the statistics; gap.txt was loaded and has a page, but has no
    // fit to contribute.
    EXPECT_TRUE(summary.contains("3 files fitted")) << summary.toStdString();
    EXPECT_EQ(pageCount(), 1 + 4) << "a page for each file loaded, none for those left out";

    // Named alone, the journal is evaluated; one file's statistics carry no spread.
    EXPECT_EQ(run({"--exp", "thermex-unsaved-run.txt"}), fitcli::EXIT_ALLVALID) << err.str();
    EXPECT_EQ(keyValues()["status"], "ok");
    EXPECT_EQ(run({"--exp", "--report", reportArgument(), "anna.txt"}), fitcli::EXIT_ALLVALID) << err.str();
    const QString one = pdfText(1).simplified();
    EXPECT_TRUE(one.contains("1 file fitted")) << one.toStdString();
    // A sample standard deviation of one value divides zero by zero, so the report must give the
    // value without a spread.
    EXPECT_FALSE(one.contains("nan")) << one.toStdString();
}

} // namespace
