// thermex on a virtual display, evaluated with the keyboard alone (xdotool keys through the X
// server, no mouse event at all): the Seebeck example opened, both markers placed, the fit made,
// copied, the Results window opened, its table saved and the window closed with Escape, the chart
// printed to a PDF file, and the program quit. Every wait is bounded and waits for a condition.
#include "support/build_paths.h"
#include "support/x_display.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace thermex::test_support;

const QString kMainTitle = QStringLiteral("Peltier & Seebeck effects");

struct Sample {
    double time, dt, thermo;
};

// The example's samples, read here from the file's columns (time, dT, T, T0, U_T after the header
// line), independently of the program.
std::vector<Sample> exampleSamples()
{
    std::ifstream file(std::string(kExamplesDir) + "/seebeck.txt");
    std::string line;
    std::getline(file, line);
    std::vector<Sample> samples;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        double time, dt, t, t0, thermo;
        if (fields >> time >> dt >> t >> t0 >> thermo)
            samples.push_back({time, dt, thermo});
    }
    return samples;
}

// The first sample, in log order, whose temperature difference reaches the value.
size_t reaching(const std::vector<Sample> &samples, double value)
{
    size_t i = 0;
    while (i + 1 < samples.size() && samples[i].dt < value)
        ++i;
    return i;
}

// The least-squares slope of U_T against dT over samples[first..last], in long double.
long double slope(const std::vector<Sample> &samples, size_t first, size_t last)
{
    long double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = first; i <= last; ++i) {
        const long double x = samples[i].dt, y = samples[i].thermo;
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

class KeyboardOnly : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "runs on a virtual display (xvfb-run)";
        ASSERT_TRUE(copyProgramInto(dir.path(), kThermexPath));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("XDG_CONFIG_HOME", dir.path()); // the user's settings stay untouched
        environment.insert("HOME", dir.path());           // where the print dialog offers its file
        program.setProcessEnvironment(environment);
        program.setProgram(dir.filePath("thermex"));
        program.start();
        ASSERT_TRUE(program.waitForStarted());
        clipboardWatch = QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, [this](QClipboard::Mode mode) {
            copies += mode == QClipboard::Clipboard;
        });
    }

    void TearDown() override
    {
        QObject::disconnect(clipboardWatch);
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    }

    // Waits for a dialog, types a path into the field that has the focus (after selecting what it
    // holds) and presses Enter; the dialog is then gone.
    void answerWithPath(const QString &title, const QString &path, const QStringList &toTheField = {"ctrl+a"})
    {
        const QString dialog = waitForWindow(title);
        ASSERT_FALSE(dialog.isEmpty()) << title.toStdString() << ": " << toolTrouble.toStdString()
                                       << "; shown: " << visibleWindowNames().join(", ").toStdString();
        ASSERT_TRUE(pressKeys(dialog, toTheField)) << toolTrouble.toStdString();
        ASSERT_TRUE(typeText(dialog, path)) << toolTrouble.toStdString();
        ASSERT_TRUE(pressKeys(dialog, {"Return"})) << toolTrouble.toStdString();
        ASSERT_TRUE(windowGone(title, dialog)) << title.toStdString();
    }

    QTemporaryDir dir;
    QProcess program;
    int copies = 0;
    QMetaObject::Connection clipboardWatch;
};

TEST_F(KeyboardOnly, LoadPlaceBothMarkersFitCopySaveTheTableCloseItPrintAndQuit)
{
    const QString folderDialog = waitForWindow("Select Measure Directory");
    ASSERT_FALSE(folderDialog.isEmpty()) << "no folder question; " << toolTrouble.toStdString();
    ASSERT_TRUE(pressKeys(folderDialog, {"Escape"})) << toolTrouble.toStdString();
    ASSERT_TRUE(windowGone("Select Measure Directory", folderDialog));
    QString main = waitForWindow(kMainTitle);
    ASSERT_FALSE(main.isEmpty()) << toolTrouble.toStdString();

    // Ctrl+O: the example, typed into the open dialog.
    ASSERT_TRUE(pressKeys(main, {"ctrl+o"})) << toolTrouble.toStdString();
    answerWithPath("Open", QString::fromUtf8(kExamplesDir) + "/seebeck.txt");
    main = waitForWindow("seebeck.txt - " + kMainTitle);
    ASSERT_FALSE(main.isEmpty()) << "the example is not loaded: " << visibleWindowNames().join(", ").toStdString();

    // Alt+N: Fit linear shows the markers and hands the keys to the chart. The first marker from
    // the plot's left edge 40 samples on, the second from the right edge 60 back; Enter fits. Then
    // Tab walks from the chart to the temperature range's minimum, which is copied.
    QStringList keys{"alt+n", "Home"};
    for (int i = 0; i < 40; ++i)
        keys << "Right";
    keys << "space" << "End";
    for (int i = 0; i < 60; ++i)
        keys << "Left";
    keys << "Return";
    ASSERT_TRUE(pressKeys(main, keys)) << toolTrouble.toStdString();
    const int copiesBefore = copies;
    ASSERT_TRUE(pressKeys(main, {"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "ctrl+a", "ctrl+c"})) << toolTrouble.toStdString();
    ASSERT_TRUE(waitFor([&] { return copies > copiesBefore; }, kXStepMs)) << "nothing copied";
    const QString temperatureMinimum = QGuiApplication::clipboard()->text();

    // The Results window opens by itself at the first fit; Ctrl+C copies the fit once the edit has
    // no text selected.
    ASSERT_FALSE(waitForWindow("Fit results").isEmpty()) << "no fit was made";
    const int copiesOfTheRange = copies;
    ASSERT_TRUE(pressKeys(main, {"End", "ctrl+c"})) << toolTrouble.toStdString();
    ASSERT_TRUE(waitFor([&] { return copies > copiesOfTheRange; }, kXStepMs)) << "nothing copied";
    // The titles with the units, then the values.
    const QStringList cells = QGuiApplication::clipboard()->text().section('\n', 1).split('\t');
    ASSERT_GE(cells.size(), 7) << QGuiApplication::clipboard()->text().toStdString(); // a warning may follow
    EXPECT_EQ(cells[0], "seebeck.txt");
    const double copiedSeebeck = cells[4].toDouble();

    // Where the keys put the markers, worked out here: the range runs from the smallest
    // temperature difference (the edit shows it) to past the largest, so the first marker stands on
    // the 41st smallest value the samples take and the second on the 60th largest. The fit takes
    // the samples from the first that reaches the one to the last before the first that reaches
    // the other; its slope in µV/K is S.
    const std::vector<Sample> samples = exampleSamples();
    std::set<double> values;
    for (const Sample &sample : samples)
        values.insert(sample.dt);
    const std::vector<double> sorted(values.begin(), values.end());
    EXPECT_EQ(temperatureMinimum, QString::number(sorted.front(), 'f', 2)) << "the temperature range's minimum";
    const size_t first = reaching(samples, sorted[40]), last = reaching(samples, sorted[sorted.size() - 60]) - 1;
    ASSERT_GT(last, first + 100);
    const long double reference = 1000 * slope(samples, first, last);
    EXPECT_NEAR(copiedSeebeck, double(reference), 1e-9 * std::abs(double(reference))) << "what Ctrl+C copied";

    // Ctrl+T brings the Results window; Alt+S saves its table; Escape closes it.
    ASSERT_TRUE(pressKeys(main, {"ctrl+t"})) << toolTrouble.toStdString();
    const QString results = waitForWindow("Fit results");
    ASSERT_FALSE(results.isEmpty());
    ASSERT_TRUE(pressKeys(results, {"alt+s"})) << toolTrouble.toStdString();
    const QString table = dir.filePath("results.csv");
    answerWithPath("Save As", table);
    EXPECT_TRUE(waitFor([&] { return QFile::exists(table); }, kXStepMs)) << "the table is not saved";
    QFile saved(table);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // A name typed with ".csv" gets CSV in the desktop's numbers: a comma and a decimal point, or a
    // semicolon and a decimal comma, which is quoted.
    const QStringList lines = QString::fromUtf8(saved.readAll()).split("\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    const QChar separator = lines[0].contains(';') ? ';' : ',';
    const QStringList header = lines[0].trimmed().split(separator), row = lines[1].trimmed().split(separator);
    const QString savedSeebeck = row.value(header.indexOf("S [µV/K]")).remove('"').replace(',', '.');
    EXPECT_EQ(savedSeebeck.toDouble(), copiedSeebeck) << "the saved table";

    ASSERT_TRUE(pressKeys(results, {"Escape"})) << toolTrouble.toStdString();
    EXPECT_TRUE(windowGone("Fit results", results)) << "Escape did not close the Results window";

    // Ctrl+P: the print dialog's output file (Alt+F) is a PDF of the test's own.
    const QString pdf = dir.filePath("chart.pdf");
    ASSERT_TRUE(pressKeys(main, {"ctrl+p"})) << toolTrouble.toStdString();
    answerWithPath("Print", pdf, {"alt+f", "ctrl+a"});
    EXPECT_TRUE(waitFor([&] {
        QFile printed(pdf);
        return printed.open(QIODevice::ReadOnly) && printed.readAll().contains("%%EOF");
    }, kXStepMs)) << "nothing printed";

    ASSERT_TRUE(pressKeys(main, {"ctrl+q"})) << toolTrouble.toStdString();
    EXPECT_TRUE(program.waitForFinished(kXStepMs)) << "Quit";
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace

int main(int argc, char *argv[])
{
    // The clipboard of the display the program runs on.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
