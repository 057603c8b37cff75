// How the user makes the chart show the data: Autoscale, and zoom and pan with the mouse.
#include "files/measurement_file.h"
#include "support/main_window_fixture.h"
#include "support/user_input.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include <vector>

using namespace thermex;
using namespace thermex::app;
using test_support::onNextModal;
using test_support::typeIntoEdit;

namespace {

class ChartViewTest : public test_support::MainWindowTest {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    TMAIN &load(bool peltier, const std::vector<data::DATA_T> &samples)
    {
        const QString path = folder.filePath(peltier ? "peltier.txt" : "seebeck.txt");
        EXPECT_TRUE(files::writeMeasurementFile(path.toStdString(), peltier, samples).ok);
        TMAIN &w = window();
        w.show();
        w.activateWindow(); // the window's keys act on the active window only
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        dialogs.openNames.push_back(path);
        w.RedrawButtonClick();
        return w;
    }
    std::vector<double> shownRanges()
    {
        const data::Ranges &r = state().ranges;
        return {r.TIMEMIN, r.TIMEMAX, r.TEMPMIN, r.TEMPMAX, r.THERMOMIN, r.THERMOMAX};
    }
    void typeRanges(TMAIN &w, const std::vector<const char *> &typed)
    {
        // Minimum then maximum of each range; a maximum first where the minimum lies above it now.
        const std::vector<chart::FloatSpinEdit *> edits{w.Timeeditmax, w.Timeeditmin, w.Tempeditmax,
                                                        w.Tempeditmin, w.dLeditmax,   w.dLeditmin};
        for (size_t i = 0; i < edits.size(); ++i)
            typeIntoEdit(edits[i], QString::fromLatin1(typed[i]));
    }

    // A measurement file in the test's folder, to compare.
    QString writeFile(const char *name, bool peltier, const std::vector<data::DATA_T> &samples)
    {
        const QString path = folder.filePath(QLatin1String(name));
        EXPECT_TRUE(files::writeMeasurementFile(path.toStdString(), peltier, samples).ok);
        return path;
    }
    // Pixels in the first compared file's colour in the left half of the chart's image (the
    // legend, in the right corner, shows the colour too).
    static int orangeDots(TMAIN &w)
    {
        const QImage image = w.Chart->toPixmap(800, 504, 1.0).toImage();
        int dots = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width() / 2; ++x)
                dots += image.pixelColor(x, y) == QColor(0xE6, 0x9F, 0x00);
        return dots;
    }

    QTemporaryDir folder;
};

// A Seebeck run from 100 s to 200 s heating from dT 1 to 10 K, U_T = 2 dT, with one noisy sample
// just below the first: the loading rule leaves it on the edge, Autoscale takes it in.
std::vector<data::DATA_T> heatingRun()
{
    std::vector<data::DATA_T> samples;
    for (int i = 0; i <= 100; ++i) {
        data::DATA_T s;
        s.TIME = 100 + i;
        s.DT = i == 1 ? 0.98 : 1 + 0.09 * i;
        s.THERMOF = 2 * s.DT;
        samples.push_back(s);
    }
    return samples;
}

TEST_F(ChartViewTest, AutoscaleSetsEveryRangeToTheDataBothWays)
{
    TMAIN &w = load(false, heatingRun());
    QTest::mouseClick(w.xmodeButton, Qt::LeftButton); // the time view: every range on the chart
    // From the smallest to the largest value, with 5 % of that span as room on each side: time 100 s
    // to 200 s, dT 0.98 to 10 K, U_T 1.96 to 20 mV.
    const std::vector<double> whole{95, 205, 0.529, 10.451, 1.058, 20.902};
    const struct {
        const char *name;
        std::vector<const char *> typed; // time max, min; temperature max, min; U_T max, min
        bool byKey;
    } cases[] = {
        {"zoomed in, the button", {"160", "150", "4", "3", "1", "-1"}, false},
        {"zoomed out, the key", {"100000", "0", "50", "-50", "500", "-500"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        typeRanges(w, c.typed);
        ASSERT_NE(shownRanges(), whole);
        if (c.byKey) {
            QTest::keyClick(&w, Qt::Key_0, Qt::ControlModifier);
        } else {
            QTest::mouseClick(w.viewControls().AutoscaleButton, Qt::LeftButton);
        }
        const std::vector<double> ranges = shownRanges();
        ASSERT_EQ(ranges.size(), whole.size());
        for (size_t i = 0; i < whole.size(); ++i)
            EXPECT_NEAR(ranges[i], whole[i], 1e-9) << i;
        EXPECT_EQ(w.Tempeditmin->value(), state().ranges.TEMPMIN) << "the edits show it";
        EXPECT_EQ(w.Chart->Temp_TimeLineSeries->points().size(), 101u);
    }
}

TEST_F(ChartViewTest, AutoscaleLeavesThePeltierViewsHiddenThermovoltage)
{
    std::vector<data::DATA_T> samples = heatingRun();
    TMAIN &w = load(true, samples);
    typeRanges(w, {"160", "150", "4", "3", "150", "-150"});
    QTest::mouseClick(w.viewControls().AutoscaleButton, Qt::LeftButton);
    EXPECT_NEAR(shownRanges()[2], 0.529, 1e-9);
    EXPECT_EQ(shownRanges()[4], -150);
    EXPECT_EQ(shownRanges()[5], 150);
}

// The pixel of a point of the chart's unit frame.
QPoint pixelOf(chart::ThermoChart *chart, double unitX, double unitY)
{
    chart->replot();
    return QPoint(static_cast<int>(std::lround(chart->xAxis->coordToPixel(unitX))),
                  static_cast<int>(std::lround(chart->yAxis->coordToPixel(unitY))));
}

// Each range's value at a pixel, as the chart reads it.
std::vector<double> valuesAt(TMAIN &w, QPoint pixel)
{
    const QPointF unit = w.Chart->unitAt(pixel);
    const data::Ranges &r = w.state().ranges;
    return {r.TIMEMIN + unit.x() * (r.TIMEMAX - r.TIMEMIN), r.TEMPMIN + unit.y() * (r.TEMPMAX - r.TEMPMIN),
            r.THERMOMIN + unit.y() * (r.THERMOMAX - r.THERMOMIN)};
}

void expectNear(const std::vector<double> &actual, const std::vector<double> &expected, double tolerance)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << i;
}

void pressBackspace(TMAIN &w)
{
    w.setFocus(); // away from the edits, which take Backspace for themselves
    QTest::keyClick(&w, Qt::Key_Backspace);
}

// The rectangle with Shift and the left button; Backspace undoes it. A plain left press still shows
// the readout, and the markers stay on their times.
TEST_F(ChartViewTest, ShiftDragZoomsToTheRectangleAndBackspaceUndoesIt)
{
    TMAIN &w = load(true, heatingRun());
    QTest::mouseClick(w.FitexpButton, Qt::LeftButton); // the markers, on 10 % and 90 % of the time range
    const fit::MarkerPlaces markers = w.Chart->markerPlaces();
    const std::vector<double> before = shownRanges();

    QTest::mousePress(w.Chart, Qt::LeftButton, {}, pixelOf(w.Chart, 0.5, 0.5));
    EXPECT_FALSE(w.coursortext->text().isEmpty()) << "a plain press shows the readout";
    QTest::mouseRelease(w.Chart, Qt::LeftButton, {}, pixelOf(w.Chart, 0.6, 0.4));
    EXPECT_EQ(shownRanges(), before) << "and zooms nothing";

    const QPoint from = pixelOf(w.Chart, 0.2, 0.8), to = pixelOf(w.Chart, 0.6, 0.3);
    const std::vector<double> atFrom = valuesAt(w, from), atTo = valuesAt(w, to);
    QTest::mousePress(w.Chart, Qt::LeftButton, Qt::ShiftModifier, from);
    QTest::mouseMove(w.Chart, to);
    QTest::mouseRelease(w.Chart, Qt::LeftButton, Qt::ShiftModifier, to);
    // Time across; temperature up; the Peltier view's hidden U_T range as it was.
    expectNear(shownRanges(), {atFrom[0], atTo[0], atTo[1], atFrom[1], before[4], before[5]}, 1e-9);
    EXPECT_DOUBLE_EQ(w.Timeeditmin->value(), state().ranges.TIMEMIN) << "the edits show it";
    EXPECT_DOUBLE_EQ(w.Tempeditmax->value(), state().ranges.TEMPMAX);
    EXPECT_EQ(w.Chart->markerPlaces()[0].value, markers[0].value);
    EXPECT_EQ(w.Chart->markerPlaces()[1].value, markers[1].value);
    EXPECT_NEAR(w.Chart->ChartConstantLine1->position(), std::clamp(state().ranges.TIMECONV(markers[0].value), 0.0, 1.0), 1e-12)
        << "on the edge while the range leaves it out";

    pressBackspace(w);
    EXPECT_EQ(shownRanges(), before);
    pressBackspace(w);
    EXPECT_EQ(shownRanges(), before) << "nothing more to undo";

    // In an edit Backspace erases, as ever.
    w.Timeeditmax->setFocus();
    const QString typed = w.Timeeditmax->text();
    QTest::keyClick(w.Timeeditmax, Qt::Key_End);
    QTest::keyClick(w.Timeeditmax, Qt::Key_Backspace);
    EXPECT_EQ(w.Timeeditmax->text(), typed.chopped(1));
}

TEST_F(ChartViewTest, TheWheelZoomsAboutThePointerAndAMiddleDragPans)
{
    TMAIN &w = load(false, heatingRun());
    QTest::mouseClick(w.xmodeButton, Qt::LeftButton); // the time view: U_T and temperature up the side
    const std::vector<double> start = shownRanges();
    const auto widths = [this] {
        const std::vector<double> r = shownRanges();
        return std::vector<double>{r[1] - r[0], r[3] - r[2], r[5] - r[4]};
    };
    const std::vector<double> startWidths = widths();
    const QPoint pointer = pixelOf(w.Chart, 0.3, 0.6);
    const std::vector<double> underPointer = valuesAt(w, pointer);
    const auto turn = [&](int eighths) {
        QWheelEvent wheel(pointer, w.Chart->mapToGlobal(pointer), {}, {0, eighths}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.Chart, &wheel);
    };
    const struct {
        int eighths;
        double widthFactor;
    } turns[] = {{120, 0.8}, {240, 0.8 * 0.64}, {-120, 0.64}};
    for (const auto &t : turns) {
        SCOPED_TRACE(t.eighths);
        turn(t.eighths);
        expectNear(valuesAt(w, pointer), underPointer, 1e-9);
        expectNear(widths(), {startWidths[0] * t.widthFactor, startWidths[1] * t.widthFactor, startWidths[2] * t.widthFactor}, 1e-9);
    }

    // The middle button drags the ranges: the values pressed on follow the pointer, the widths stay;
    // the readout shows while it is held, as with any button.
    const std::vector<double> beforeDrag = shownRanges(), widthsBeforeDrag = widths();
    const QPoint from = pixelOf(w.Chart, 0.7, 0.4), to = pixelOf(w.Chart, 0.4, 0.6);
    const std::vector<double> pressedOn = valuesAt(w, from);
    QTest::mousePress(w.Chart, Qt::MiddleButton, {}, from);
    EXPECT_FALSE(w.coursortext->text().isEmpty());
    QTest::mouseMove(w.Chart, pixelOf(w.Chart, 0.5, 0.5));
    QTest::mouseMove(w.Chart, to);
    QTest::mouseRelease(w.Chart, Qt::MiddleButton, {}, to);
    EXPECT_TRUE(w.coursortext->text().isEmpty());
    expectNear(valuesAt(w, to), pressedOn, 1e-9);
    expectNear(widths(), widthsBeforeDrag, 1e-9);

    // One Backspace for the whole drag, one for each notch.
    pressBackspace(w);
    EXPECT_EQ(shownRanges(), beforeDrag);
    for (int i = 0; i < 3; ++i)
        pressBackspace(w);
    EXPECT_EQ(shownRanges(), start);
}

TEST_F(ChartViewTest, BackspaceUndoesTheLastTwentyChangesOfTheRanges)
{
    TMAIN &w = load(false, heatingRun());
    std::vector<std::vector<double>> shown{shownRanges()};
    for (int i = 0; i < 25; ++i) {
        QTest::mouseClick(i % 2 ? w.Time : w.ThermoButton, i % 3 ? Qt::RightButton : Qt::LeftButton);
        shown.push_back(shownRanges());
    }
    for (int i = 0; i < 25; ++i)
        pressBackspace(w);
    EXPECT_EQ(shownRanges(), shown[25 - data::RangeHistory::kDepth]);
}

// Compare...: a further file drawn over the log in a colour of its own and named in the legend, in the
// U_T-dT view and against time alike; the fit takes the log alone; the right button removes it.
TEST_F(ChartViewTest, AComparedFileIsDrawnOverTheLogUntilRemoved)
{
    std::vector<data::DATA_T> cooling = heatingRun();
    for (data::DATA_T &s : cooling) {
        s.DT = 11 - s.DT;
        s.THERMOF = 2.5 * s.DT;
    }
    const QString other = folder.filePath("cooling.txt");
    ASSERT_TRUE(files::writeMeasurementFile(other.toStdString(), false, cooling).ok);
    TMAIN &w = load(false, heatingRun());
    QTest::mouseClick(w.FitlinButton, Qt::LeftButton);
    QTest::mouseClick(w.FitlinButton, Qt::LeftButton);
    ASSERT_TRUE(state().fit.LINFITB);
    const double alone = state().fit.A;
    const auto orangeDots = [&w] {
        const QImage image = w.Chart->toPixmap(800, 504, 1.0).toImage();
        int dots = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dots += image.pixelColor(x, y) == QColor(0xE6, 0x9F, 0x00);
        return dots;
    };
    EXPECT_EQ(orangeDots(), 0);

    dialogs.openNames.push_back(other);
    QTest::mouseClick(w.comparison().CompareButton, Qt::LeftButton);
    EXPECT_EQ(dialogs.asked.last(), "open files: " + state().SAVEDIRECTORY);
    ASSERT_EQ(w.Chart->legend->entries().size(), 2u);
    EXPECT_EQ(w.Chart->legend->entries()[0].name, "seebeck.txt");
    EXPECT_EQ(w.Chart->legend->entries()[1].name, "cooling.txt");
    EXPECT_GT(orangeDots(), 50) << "in the U_T-dT view";
    // The legend's swatches are drawn as the samples are: the log's green in this view, the compared
    // file in its own colour and shape.
    EXPECT_EQ(w.Chart->legend->entries()[0].colour, QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(w.Chart->legend->entries()[1].colour, QColor(0xE6, 0x9F, 0x00));
    EXPECT_EQ(w.Chart->legend->entries()[1].shape, 0) << "a pixel has no shape";
    QTest::mouseClick(w.xmodeButton, Qt::LeftButton);
    EXPECT_GT(orangeDots(), 100) << "against time: dT and U_T";
    EXPECT_EQ(w.Chart->legend->entries()[0].colour, QColor(0x00, 0x00, 0xFF)) << "the log's dT, blue";
    EXPECT_EQ(state().log.DATANUM, 101) << "the log is the log";

    QTest::mouseClick(w.FitlinButton, Qt::LeftButton);
    QTest::mouseClick(w.FitlinButton, Qt::LeftButton);
    EXPECT_EQ(state().fit.A, alone) << "the fit takes the log alone";

    QTest::mouseClick(w.comparison().CompareButton, Qt::RightButton);
    EXPECT_EQ(w.Chart->legend->entries().size(), 1u);
    EXPECT_EQ(orangeDots(), 0);
}

// A run recorded late on the apparatus clock (3000 s to 3300 s), heating wider than the log: the
// cooling of the test's run turned round, dT from -5 to 25 K, U_T = 3 dT.
std::vector<data::DATA_T> referenceRun()
{
    std::vector<data::DATA_T> samples;
    for (int i = 0; i <= 300; ++i) {
        data::DATA_T s;
        s.TIME = 3000 + i;
        s.DT = -5 + 0.1 * i;
        s.THERMOF = 3 * s.DT;
        samples.push_back(s);
    }
    return samples;
}

// Several files chosen at once in the real dialog, one of them no measurement: the others are drawn,
// one message names it.
TEST_F(ChartViewTest, CompareTakesSeveralFilesAtOnceAndNamesTheOneItCannotRead)
{
    writeFile("reference.txt", false, referenceRun());
    std::vector<data::DATA_T> peltier = heatingRun();
    writeFile("peltier.txt", true, peltier);
    QFile broken(folder.filePath("notes.txt"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("bring the reference run on Monday\n");
    broken.close();
    TMAIN &w = load(false, heatingRun());
    state().SAVEDIRECTORY = folder.path() + BBS;
    dialogs.realOpenFilesDialog = true;
    dialogs.realMessages = true;
    QString message;
    onNextModal<QFileDialog>([&](QFileDialog *open) {
        auto *name = open->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->setText(QStringLiteral("\"reference.txt\" \"notes.txt\" \"peltier.txt\""));
        onNextModal<QMessageBox>([&](QMessageBox *box) {
            message = box->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseClick(w.comparison().CompareButton, Qt::LeftButton);

    EXPECT_TRUE(message.contains("notes.txt")) << message.toStdString();
    EXPECT_FALSE(message.contains("reference.txt") || message.contains("peltier.txt")) << message.toStdString();
    std::vector<QString> named;
    for (const auto &entry : w.Chart->legend->entries())
        named.push_back(entry.name);
    EXPECT_EQ(named, (std::vector<QString>{"seebeck.txt", "reference.txt", "peltier.txt"}));
    EXPECT_EQ(w.Chart->overlayCount(), 2);
}

// Autoscale takes in what is compared as it is drawn: from the log's first sample on, whatever hour
// of the apparatus clock it was recorded at; in the U_T-dT view and against time alike.
TEST_F(ChartViewTest, AutoscaleTakesInTheComparedFilesStartingWithTheLog)
{
    TMAIN &w = load(false, heatingRun());
    dialogs.openNames.push_back(writeFile("reference.txt", false, referenceRun()));
    QTest::mouseClick(w.comparison().CompareButton, Qt::LeftButton);
    ASSERT_EQ(w.Chart->overlayCount(), 1);
    // The log alone: time 100 s to 200 s, dT 0.98 to 10 K, U_T 1.96 to 20 mV; the reference moved
    // to start at 100 s: 100 s to 400 s, -5 to 25 K, -15 to 75 mV. With 5 % room on each side.
    const std::vector<double> both{85, 415, -6.5, 26.5, -19.5, 79.5};
    QTest::mouseClick(w.viewControls().AutoscaleButton, Qt::LeftButton);
    expectNear(shownRanges(), both, 1e-9);
    QTest::mouseClick(w.xmodeButton, Qt::LeftButton);
    typeRanges(w, {"160", "150", "4", "3", "1", "-1"});
    QTest::keyClick(&w, Qt::Key_0, Qt::ControlModifier);
    expectNear(shownRanges(), both, 1e-9);
    // Drawn there: its first dots at 100 s, room from the left edge, and none on either edge.
    const QImage image = w.Chart->toPixmap().toImage();
    const int left = static_cast<int>(w.Chart->xAxis->coordToPixel(0)),
              right = static_cast<int>(w.Chart->xAxis->coordToPixel(1));
    const auto orangeIn = [&image](int column) {
        int dots = 0;
        for (int y = 0; y < image.height(); ++y)
            dots += image.pixelColor(column, y) == QColor(0xE6, 0x9F, 0x00);
        return dots;
    };
    const int first = static_cast<int>(std::lround(w.Chart->xAxis->coordToPixel(15.0 / 330)));
    EXPECT_GT(orangeIn(first - 1) + orangeIn(first) + orangeIn(first + 1), 0);
    EXPECT_EQ(orangeIn(left) + orangeIn(left + 1) + orangeIn(left + 2) + orangeIn(left + 3), 0);
    EXPECT_EQ(orangeIn(right) + orangeIn(right - 1), 0);

    QTest::mouseClick(w.comparison().CompareButton, Qt::RightButton);
    QTest::mouseClick(w.viewControls().AutoscaleButton, Qt::LeftButton);
    expectNear(shownRanges(), {95, 205, 0.529, 10.451, 1.058, 20.902}, 1e-9);
}

// Large text makes the compared files' dots as large as the log's, each file in a shape of its own
// as well as a colour, as the legend shows them.
TEST_F(ChartViewTest, LargeTextEnlargesTheComparedFilesDotsInShapesOfTheirOwn)
{
    std::vector<data::DATA_T> cooling = heatingRun();
    for (data::DATA_T &s : cooling)
        s.DT = 11 - s.DT;
    TMAIN &w = load(false, heatingRun());
    dialogs.openNames.push_back(writeFile("cooling.txt", false, cooling));
    dialogs.openNames.push_back(writeFile("reference.txt", false, referenceRun()));
    QTest::mouseClick(w.xmodeButton, Qt::LeftButton);
    QTest::mouseClick(w.comparison().CompareButton, Qt::LeftButton);
    QTest::mouseClick(w.comparison().CompareButton, Qt::LeftButton);
    const int plain = orangeDots(w);
    ASSERT_GT(plain, 20);
    w.setFocus();
    QTest::keyClick(&w, Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(w.Chart->large());
    EXPECT_GT(orangeDots(w), 2 * plain);
    const auto &entries = w.Chart->legend->entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].shape, 0) << "the log's square dots";
    EXPECT_NE(entries[1].shape, 0);
    EXPECT_NE(entries[2].shape, 0);
    EXPECT_NE(entries[1].shape, entries[2].shape);
    EXPECT_NE(entries[1].colour, entries[2].colour);
    QTest::keyClick(&w, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(orangeDots(w), plain);
}

} // namespace
