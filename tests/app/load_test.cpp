/*
 * Loads measurement files into the main window through its reload button and checks what the
 * program then holds and shows: the samples, the ranges, the chart's view, the status texts and
 * the messages. A test writes a file into a temporary folder, queues its name for the scripted
 * open dialog and clicks. It then reads the results from the shared program state, the edits and
 * the chart. Several tests load file after file in one window, because what an earlier file left
 * behind must not leak into the next. Expected ranges are worked out by hand or by helpers that
 * repeat the rule apart from the window.
 */
#include "app/program_state.h"
#include "data/data_log.h"
#include "data/ranges.h"
#include "files/measurement_file.h"
#include "fit/fit_state.h"
#include "support/build_paths.h"
#include "support/main_window_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <QTest>

#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace thermex;
using namespace thermex::app;

namespace {

// T1 is worked out from the other two, so that T1 - T2 is dt: sample(1, 10, 0, 2.0, 22) gives T1 =
// 32. The thermovoltage comes before the current, so a Peltier sample has to pass a value for it,
// mostly 0.
data::DATA_T sample(double time, double dt, double thermof, double current = 0, double t2 = 20)
{
    data::DATA_T s;
    s.TIME = time;
    s.DT = dt;
    s.T1 = t2 + dt;
    s.T2 = t2;
    s.THERMOF = thermof;
    s.CURRENT = current;
    return s;
}

// The test framework builds a new fixture for each test, so files written by one test are never
// seen by another.
class LoadTest : public test_support::MainWindowTest {
protected:
    // A failed ASSERT here keeps the test body from running, so no test writes to a folder that
    // could not be created.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // The file is made by the program's own writer, so it has the layout that the reader expects.
    // The check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    // A name used again replaces the earlier file.
    QString write(const char *name, bool peltier, const std::vector<data::DATA_T> &samples)
    {
        const QString path = folder.filePath(QLatin1String(name));
        EXPECT_TRUE(files::writeMeasurementFile(path.toStdString(), peltier, samples).ok);
        return path;
    }
    // Takes the text byte for byte: binary mode keeps a "\r\n" or a zero byte as it is on every
    // platform. The stream is a temporary, so it is flushed and closed at the end of that
    // statement, before the caller can load the path.
    QString writeText(const char *name, const std::string &text)
    {
        const QString path = folder.filePath(QLatin1String(name));
        std::ofstream(path.toStdString(), std::ios::binary) << text;
        return path;
    }
    // The name has to be queued before the click, because the click runs the whole reload, dialog
    // included. With an empty queue the open dialog counts as cancelled. A reload that stops
    // before the dialog leaves its name in the queue, where a later dialog would find it.
    void reload(const QString &path)
    {
        dialogs.openNames.push_back(path);
        window().RedrawButtonClick();
    }

    // The folder and the files in it are deleted when the fixture is destroyed.
    QTemporaryDir folder;
};

TEST_F(LoadTest, SeebeckFileSetsRangesFromFirstAndLastSampleAndShowsTheXView)
{
    TMAIN &w = window();
    reload(write("seebeck.txt", false, {sample(1, 2, 0.5), sample(2, 6, -1), sample(100, 20, -2.0)}));

    EXPECT_FALSE(state().log.PELTIERM);
    EXPECT_EQ(state().log.DATANUM, 3);
    // Time from the first sample to 5 % of the span past the last.
    EXPECT_DOUBLE_EQ(state().ranges.TIMEMIN, 1);
    EXPECT_DOUBLE_EQ(state().ranges.TIMEMAX, 1 + 1.05 * 99);
    EXPECT_DOUBLE_EQ(state().ranges.TEMPMIN, 2);
    // dT rises from 2 to 20, so it starts at the first sample and ends at 1.05 * 20 = 21. The room
    // is taken from the last value and not from the span, which would give 20.9.
    EXPECT_DOUBLE_EQ(state().ranges.TEMPMAX, 21);
    // U_T falls: from its smallest to its largest value, 5 % of that span beyond each.
    EXPECT_DOUBLE_EQ(w.dLeditmin->value(), -2.125);
    // The smallest U_T is -2 and the largest 0.5, a span of 2.5. Its 5 % are 0.125, which gives
    // -2.125 and 0.625.
    EXPECT_DOUBLE_EQ(w.dLeditmax->value(), 0.625);
    EXPECT_DOUBLE_EQ(state().ranges.THERMOMIN, -2.125);
    EXPECT_DOUBLE_EQ(state().ranges.THERMOMAX, 0.625);
    EXPECT_TRUE(w.Chart->isZeroLineShown());

    EXPECT_TRUE(window().Chart->xMode());
    EXPECT_TRUE(w.Chart->isAxisShown(chart::ThermoAxis));
    EXPECT_TRUE(w.Chart->isAxisShown(chart::TempBottomAxis));
    EXPECT_FALSE(w.Chart->isAxisShown(chart::TempAxis));
    EXPECT_FALSE(w.Chart->isAxisShown(chart::TimeAxis));
    EXPECT_FALSE(w.Chart->isTemperatureAxisOnLeft());
    EXPECT_TRUE(w.Chart->thermo_TempLineSeries->visible());
    EXPECT_EQ(w.Chart->thermo_TempLineSeries->points().size(), 3u);
    EXPECT_EQ(w.CurrentText->text(), "");
    EXPECT_EQ(w.T2Text->text(), "T0=");
    EXPECT_FALSE(state().SAVEREQUEST);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(LoadTest, PeltierFileShowsThePeltierViewAndTheLastSampleInTheStatusTexts)
{
    TMAIN &w = window();
    // The two samples differ in current and T2, so the status texts checked below show which of
    // them was used: 1.2 A and 21.85 °C are those of the last.
    reload(write("peltier.txt", true, {sample(1, 10, 0, 2.0, 22), sample(12.5, 3.25, 0, 1.2, 21.85)}));

    EXPECT_TRUE(state().log.PELTIERM);
    EXPECT_DOUBLE_EQ(state().ranges.TIMEMIN, 1);
    EXPECT_DOUBLE_EQ(state().ranges.TIMEMAX, 1 + 1.05 * 11.5);
    // dT falls: every sample with room around it, none on an axis line.
    EXPECT_DOUBLE_EQ(state().ranges.TEMPMIN, 3.25 - 0.05 * 6.75);
    // dT runs from 10 down to 3.25, a span of 6.75 with 0.3375 of room, so the range is 2.9125 to
    // 10.3375.
    EXPECT_DOUBLE_EQ(state().ranges.TEMPMAX, 10 + 0.05 * 6.75);
    EXPECT_DOUBLE_EQ(state().ranges.THERMOMIN, -200) << "the thermovoltage range is kept";
    EXPECT_FALSE(window().Chart->xMode());
    EXPECT_FALSE(w.Chart->isAxisShown(chart::ThermoAxis));
    EXPECT_TRUE(w.Chart->isAxisShown(chart::TempAxis));
    EXPECT_TRUE(w.Chart->isTemperatureAxisOnLeft());
    EXPECT_TRUE(w.Chart->Temp_TimeLineSeries->visible());
    EXPECT_FALSE(w.Chart->thermo_TimeLineSeries->visible());

    // The window writes numbers in the system's locale, so the expected texts are built with it
    // too; a fixed "1.200" would fail on a desktop with decimal commas.
    const QLocale locale = QLocale::system();
    EXPECT_EQ(w.CurrentText->text(), "Current=" + locale.toString(1.2, 'f', 3) + " A");
    EXPECT_EQ(w.T2Text->text(), "T0=" + locale.toString(21.85, 'f', 3) + " °C");
    EXPECT_DOUBLE_EQ(state().log.CURDATA.CURRENT, 1.2);

    // The X button does nothing with Peltier data loaded.
    w.xmodeButtonClick();
    EXPECT_FALSE(window().Chart->xMode());
}

// What the chart shows: its visible labelled axes by side, title and colour, and its shown series.
struct View {
    // Sets make the comparison independent of the order in which the chart keeps its axes. Side,
    // title and colour together identify an axis, since the temperature title appears at the left,
    // the right or the bottom depending on the view.
    std::set<std::tuple<QCPAxis::AxisType, QString, QString>> axes;
    std::set<QString> series;
};

// Looks at every axis of the chart's axis rectangle, not at a fixed list, so an axis left visible
// by an earlier view turns up in the result and fails the comparison.
View shownView(const chart::ThermoChart &chart)
{
    View view;
    for (QCPAxis *axis : chart.axisRect()->axes())
        if (axis->visible())
            view.axes.insert({axis->axisType(), axis->label(), axis->labelColor().name()});
    const std::pair<const char *, const chart::PointSeries *> series[] = {
        {"thermo_TimeLineSeries", chart.thermo_TimeLineSeries},
        {"Temp_TimeLineSeries", chart.Temp_TimeLineSeries},
        {"thermo_TempLineSeries", chart.thermo_TempLineSeries}};
    for (const auto &[name, s] : series)
        if (s->visible())
            view.series.insert(QString::fromLatin1(name));
    return view;
}

// The steps run in one window and each starts from what the one before left, so their order is
// part of the test: both kinds of file are loaded after the other kind.
TEST_F(LoadTest, EachViewShowsItsAxesAndSeriesWhicheverFileCameBefore)
{
    const QString green = "#008000", blue = "#0000ff", black = "#000000";
    const auto thermoLeft = std::make_tuple(QCPAxis::atLeft, QString(" U_T [mV]"), green);
    const auto tempRight = std::make_tuple(QCPAxis::atRight, QString("Temperature [C]"), blue);
    const auto tempLeft = std::make_tuple(QCPAxis::atLeft, QString("Temperature [C]"), blue);
    const auto tempBottom = std::make_tuple(QCPAxis::atBottom, QString("Temperature [C]"), blue);
    const auto time = std::make_tuple(QCPAxis::atBottom, QString("Time [s]"), black);
    const View timeView{{thermoLeft, tempRight, time}, {"thermo_TimeLineSeries", "Temp_TimeLineSeries"}};
    const View xView{{thermoLeft, tempBottom}, {"thermo_TempLineSeries"}};
    const View peltierView{{tempLeft, time}, {"Temp_TimeLineSeries"}};

    TMAIN &w = window();
    const QString seebeck = write("seebeck.txt", false, {sample(1, 2, 0.5), sample(2, 6, 3)});
    const QString peltier = write("peltier.txt", true, {sample(1, 10, 0, 2.0, 22), sample(2, 3, 0, 1.5, 21.5)});
    // These belong to the second sample of the Peltier file, 1.5 A and 21.5 °C, as the status
    // texts show the last sample.
    const QString peltierTexts[] = {"Current=" + QLocale::system().toString(1.5, 'f', 3) + " A",
                                    "T0=" + QLocale::system().toString(21.5, 'f', 3) + " °C"};
    // The view is held by reference, so that a step can be recognised by the address of its view
    // when the chart's mode is checked.
    const struct {
        const char *step;
        std::function<void()> act;
        const View &view;
        QString currentText, t2Text;
    } steps[] = {
        {"start-up", [] {}, timeView, "Current=", "T0="},
        {"Seebeck file", [&] { reload(seebeck); }, xView, "", "T0="},
        {"Peltier after Seebeck", [&] { reload(peltier); }, peltierView, peltierTexts[0], peltierTexts[1]},
        {"Seebeck after Peltier", [&] { reload(seebeck); }, xView, "", peltierTexts[1]},
        {"X button back to the time view", [&] { QTest::mouseClick(w.xmodeButton, Qt::LeftButton); }, timeView, "",
         peltierTexts[1]},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        const View shown = shownView(*w.Chart);
        EXPECT_EQ(shown.axes, s.view.axes);
        EXPECT_EQ(shown.series, s.view.series);
        // Compares addresses, not contents: true for the steps that name xView itself. A copy of
        // xView in the table would make this expect the wrong mode.
        EXPECT_EQ(window().Chart->xMode(), &s.view == &xView);
        EXPECT_FALSE(w.Chart->xAxis->visible() || w.Chart->yAxis->visible()) << "unit axes stay hidden";
        EXPECT_FALSE(w.Chart->ChartConstantLine1->visible() || w.Chart->ChartConstantLine2->visible());
        EXPECT_EQ(w.CurrentText->text(), s.currentText);
        // A Seebeck file empties the current text but leaves the T0 text alone. That is why the
        // first Seebeck step expects the bare "T0=" and the later ones still expect the Peltier
        // file's 21.5.
        EXPECT_EQ(w.T2Text->text(), s.t2Text);
    }
}

TEST_F(LoadTest, SeriesAreDrawnInTheirOrderAndColours)
{
    TMAIN &w = window();
    // Series and lines in the chart's order; the markers, the fit text and the markers' readout
    // over all of them.
    const QList<QCPLayerable *> order = {w.Chart->thermo_TimeLineSeries, w.Chart->Temp_TimeLineSeries,
                                         w.Chart->thermoConstantLine, w.Chart->thermo_TempLineSeries,
                                         w.Chart->LinFuncSeries, w.Chart->ExpFuncSeries};
    // QCustomPlot draws the children of a layer in list order, later ones over earlier ones.
    // Removing everything that is not in the expected list keeps the order of the rest, so one
    // comparison finds both a missing item and a swapped pair.
    QList<QCPLayerable *> drawn = w.Chart->layer("main")->children();
    drawn.removeIf([&](QCPLayerable *l) { return !order.contains(l); });
    EXPECT_EQ(drawn, order);
    const QList<QCPLayerable *> overlay = {w.Chart->ChartConstantLine1, w.Chart->ChartConstantLine2, w.Chart->fitText,
                                           w.Chart->markerReadout};
    QList<QCPLayerable *> over = w.Chart->layer("overlay")->children();
    over.removeIf([&](QCPLayerable *l) { return !overlay.contains(l); }); // QCustomPlot's selection rectangle
    EXPECT_EQ(over, overlay);
    EXPECT_EQ(w.Chart->layer("overlay"), w.Chart->layer(w.Chart->layerCount() - 1)) << "the top layer";
    EXPECT_EQ(w.Chart->ChartConstantLine1->pen().color().name(), "#00ff00");
    EXPECT_EQ(w.Chart->ChartConstantLine2->pen().color().name(), "#ff0000");
    EXPECT_EQ(w.Chart->thermoConstantLine->pen().color().name(), "#008000");

    // The middle sample lies inside every frame: its dot has the colour of its series.
    reload(write("seebeck.txt", false, {sample(10, 5, 10), sample(50, 7, 50), sample(100, 10, 100)}));
    const struct {
        chart::PointSeries *series;
        const char *colour;
    } series[] = {{w.Chart->thermo_TimeLineSeries, "#008000"},
                  {w.Chart->Temp_TimeLineSeries, "#0000ff"},
                  {w.Chart->thermo_TempLineSeries, "#008000"}};
    for (const auto &s : series) {
        // One series is shown at a time, so that a dot or line of another cannot cover the pixel
        // that is read.
        for (const auto &other : series)
            other.series->setVisible(other.series == s.series);
        // A scale of 1 gives one image pixel per plot pixel, so a position from coordToPixel can
        // be used as a pixel index in the image.
        const QImage image = w.Chart->toPixmap(800, 504, 1.0).toImage();
        // Index 1 is the middle sample, as the list of points counts from 0, unlike the log. Its
        // coordinates belong to the hidden xAxis and yAxis, not to the labelled axes, so these two
        // do the conversion.
        const QPointF p = s.series->points().at(1);
        const QPoint pixel(qRound(w.Chart->xAxis->coordToPixel(p.x())), qRound(w.Chart->yAxis->coordToPixel(p.y())));
        EXPECT_EQ(image.pixelColor(pixel).name(), s.colour) << s.colour;
    }
}

TEST_F(LoadTest, FallingTemperatureDifferenceIsShownWithRoomOnBothSides)
{
    window();
    // dT falls from 0 to -10, a span of 10 with 0.5 of room at each end. Stretching the last value
    // alone would give -10.5 to 0 and leave the first sample on the edge.
    reload(write("cooling.txt", false, {sample(1, 0, 1), sample(2, -10, 2)}));
    EXPECT_DOUBLE_EQ(state().ranges.TEMPMIN, -10.5);
    EXPECT_DOUBLE_EQ(state().ranges.TEMPMAX, 0.5);
}

// Before a loaded run was shown whole, its first and last samples alone set its ranges.
data::LoadedLimits firstAndLastSampleLimits(const data::DataLog &log)
{
    // Samples sit at 1 to DATANUM in the log, so the last index is DATANUM itself. The log must
    // hold at least one sample; with just one, first and last are the same.
    const data::DATA_T &first = log.DATA_LIST[1], &last = log.DATA_LIST[log.DATANUM];
    data::LoadedLimits limits{{first.TIME, first.TIME + 1.05 * (last.TIME - first.TIME)}, {first.DT, 1.05 * last.DT}, std::nullopt};
    // A falling run gives its limits the wrong way round: 5 to -29.99 becomes {5, -31.4895} and is
    // swapped. A rise below zero gets here as well: -10 to -9.8 gives 1.05 * -9.8 = -10.29, so the
    // swapped range ends at -10 and misses the last sample. The table of cases therefore states
    // its own limits for such a run.
    if (limits.temperature.max < limits.temperature.min)
        std::swap(limits.temperature.max, limits.temperature.min);
    // U_T gets no room here: a run from 0.5 to 80 is shown from exactly 0.5 to 80. For a Peltier
    // file the limits stay empty, which loadedRanges takes as the sign to keep the thermovoltage
    // range.
    if (!log.PELTIERM)
        limits.thermo = data::RangeLimits{std::min(first.THERMOF, last.THERMOF), std::max(first.THERMOF, last.THERMOF)};
    return limits;
}

// The ranges a file loaded with these limits is shown in: taken from the start-up ranges; a Peltier
// file leaves the thermovoltage range as it stood.
data::Ranges loadedRanges(const data::LoadedLimits &limits, const data::Ranges &shown)
{
    // Starts from default ranges and not from the ones shown, so nothing of an earlier file gets
    // into the time and temperature fields.
    data::Ranges loaded;
    loaded.takeLimits(limits);
    // Scale and offset are carried over with the two limits, because the four describe one range
    // and have to stay matched.
    if (!limits.thermo)
        std::tie(loaded.THERMOMIN, loaded.THERMOMAX, loaded.THERMOSCALE, loaded.THERMOOFFSET) =
            std::tie(shown.THERMOMIN, shown.THERMOMAX, shown.THERMOSCALE, shown.THERMOOFFSET);
    return loaded;
}

// Puts the fields in one list, so that a single exact comparison covers them all and a failure
// prints them together. A field missing from this list is not compared.
std::vector<double> rangeFields(const data::Ranges &r)
{
    return {r.TIMEMIN,  r.TIMEMAX,   r.TIMESCALE, r.TIMEOFFSET,  r.TEMPMIN,     r.TEMPMAX,
            r.TEMPSCALE, r.TEMPOFFSET, r.THERMOMIN, r.THERMOMAX, r.THERMOSCALE, r.THERMOOFFSET};
}

// Every sample of a loaded run lies inside its ranges. A quantity that rises and stays between its
// first and last samples keeps the ranges it always had, to the last bit; any other (falling,
// turning back, noise past its ends) is shown from its smallest to its largest value with 5 % of
// that span as room on each side.
TEST_F(LoadTest, ALoadedRunHoldsEverySampleAndARisingRunKeepsItsRanges)
{
    // Each entry is picked for where its extremes lie. In the first, dT starts at -0.01, dips to
    // -9 and ends at -2.13: the span is 8.99 and the room 0.4495. In the overshooting Seebeck run
    // dT reaches 12 but ends at 10, so the old maximum of 10.5 would cut the peak off; the span of
    // 10 gives 1.5 to 12.5 instead.
    struct Case {
        const char *name;
        bool peltier;
        std::vector<data::DATA_T> samples;
        // dT min and max, U_T min and max; empty: as before.
        std::vector<double> dT, thermo;
    } cases[] = {
        {"Peltier: cools to -9 and relaxes to -2.13", true,
         {sample(250, -0.01, 0, 2), sample(300, -6, 0, 2), sample(400, -9, 0, 0), sample(700, -2.13, 0, 0)},
         {-9 - 0.4495, -0.01 + 0.4495}, {}},
        {"Peltier: heats to 7 and relaxes to 1", true,
         {sample(10, 0.5, 0, 2), sample(20, 7, 0, 2), sample(90, 1, 0, 0)}, {0.5 - 0.325, 7 + 0.325}, {}},
        {"Seebeck: U_T and dT overshoot and settle", false,
         {sample(1, 2, 2.5), sample(5, 12, 15), sample(9, 10, 12.5)}, {1.5, 12.5}, {1.875, 15.625}},
        {"Seebeck: falls below its end and comes back", false,
         {sample(1, 0, 0), sample(5, -12, -15), sample(9, -10, -12.5)}, {-12.6, 0.6}, {-15.75, 0.75}},
        {"rising", false, {sample(1, 0.3, 0.5), sample(2, 0.3, 0.6), sample(400, 41.7, 80)}, {}, {}},
        {"rising, with U_T noise past its last sample", false,
         {sample(1, 0.3, 0.5), sample(2, 30, 40.2), sample(3, 29.9, 40)}, {}, {0.5 - 1.985, 40.2 + 1.985}},
        {"falling", true, {sample(1, 5, 0, 1), sample(2, -1, 0, 1), sample(3, -29.99, 0, 1)}, {-29.99 - 1.7495, 5 + 1.7495}, {}},
        {"rising below zero, where 1.05 times the last lies below it", false,
         {sample(1, -10, -3), sample(2, -9.8, -2)}, {-10.01, -9.79}, {}},
        {"flat", true, {sample(1, 3, 0, 1), sample(2, 3, 0, 1)}, {}, {}},
        {"one sample", false, {sample(5, 2, 1)}, {}, {}},
    };
    // Compares with the ranges that the first and last samples alone would give, without a
    // tolerance. Time is compared for every run, while the flags pick whether dT and U_T have to
    // match too.
    const auto shownAsBefore = [this](bool dT, bool thermo) {
        const data::Ranges before = loadedRanges(firstAndLastSampleLimits(state().log), state().ranges);
        const data::Ranges &r = state().ranges;
        EXPECT_EQ(std::make_tuple(r.TIMEMIN, r.TIMEMAX), std::make_tuple(before.TIMEMIN, before.TIMEMAX));
        if (dT) {
            EXPECT_EQ(std::make_tuple(r.TEMPMIN, r.TEMPMAX), std::make_tuple(before.TEMPMIN, before.TEMPMAX));
        }
        if (thermo) {
            EXPECT_EQ(std::make_tuple(r.THERMOMIN, r.THERMOMAX), std::make_tuple(before.THERMOMIN, before.THERMOMAX));
        }
    };
    const auto everySampleInside = [this] {
        const data::Ranges &r = state().ranges;
        int outside = 0;
        for (int32_t i = 1; i <= state().log.DATANUM; ++i) {
            const data::DATA_T &s = state().log.DATA_LIST[i];
            // Each condition is a negated "inside", so a NaN, for which every comparison is false,
            // counts as outside. The limits are inclusive because the first sample of a rising run
            // lies exactly on its minimum. U_T is left out for Peltier runs, whose files do not
            // set its range.
            outside += !(r.TIMEMIN <= s.TIME && s.TIME <= r.TIMEMAX) || !(r.TEMPMIN <= s.DT && s.DT <= r.TEMPMAX) ||
                       (!state().log.PELTIERM && !(r.THERMOMIN <= s.THERMOF && s.THERMOF <= r.THERMOMAX));
        }
        EXPECT_EQ(outside, 0);
    };
    // One file after another, in one window.
    TMAIN &w = window();
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reload(write(("run" + std::to_string(++n) + ".txt").c_str(), c.peltier, c.samples));
        everySampleInside();
        // An empty dT list asks for the old temperature range. An empty U_T list means the same
        // for Seebeck runs only, since a Peltier file sets no U_T limits to compare.
        shownAsBefore(c.dT.empty(), !c.peltier && c.thermo.empty());
        if (!c.dT.empty()) {
            // The tolerance absorbs the rounding in the last bits when the expected limits are
            // worked out in another order than in the program.
            EXPECT_NEAR(w.Tempeditmin->value(), c.dT[0], 1e-12);
            EXPECT_NEAR(w.Tempeditmax->value(), c.dT[1], 1e-12);
        }
        if (!c.thermo.empty()) {
            EXPECT_NEAR(w.dLeditmin->value(), c.thermo[0], 1e-12);
            EXPECT_NEAR(w.dLeditmax->value(), c.thermo[1], 1e-12);
        }
    }
    // Measured runs, with the apparatus's noise: the Peltier example cools and relaxes, so its last
    // samples lay below the range its first and last samples gave.
    for (const char *example : {"peltier.txt", "seebeck.txt"}) {
        SCOPED_TRACE(example);
        reload(QString::fromUtf8(test_support::kExamplesDir) + '/' + QLatin1String(example));
        everySampleInside();
        // Turned into a std::string so that the characters are compared and not the two pointers.
        if (std::string(example) == "peltier.txt") {
            // In this example dT lies between 1.43 and 13.28, a span of 11.85. With 0.5925 of room
            // the range is 0.8375 to 13.8725.
            EXPECT_NEAR(state().ranges.TEMPMIN, 1.43 - 0.05 * (13.28 - 1.43), 1e-9);
            EXPECT_NEAR(state().ranges.TEMPMAX, 13.28 + 0.05 * (13.28 - 1.43), 1e-9);
        }
    }
}

// The range shown before does not reach into a loaded file's ranges.
TEST_F(LoadTest, ALoadedFilesRangesDoNotCarryTheRangesShownBefore)
{
    TMAIN &w = window();
    w.Timeeditmin->setValue(100);
    // Puts the start of the time range at 100, beyond the 52.45 at which the loaded file's range
    // ends. A new maximum still held against that old minimum could not reach the values expected
    // below.
    w.display().SETTIMEMIN();
    reload(write("short.txt", false, {sample(1, 1, 1), sample(50, 2, 2)}));
    EXPECT_DOUBLE_EQ(state().ranges.TIMEMIN, 1);
    EXPECT_DOUBLE_EQ(state().ranges.TIMEMAX, 1 + 1.05 * 49);
    EXPECT_DOUBLE_EQ(w.Timeeditmax->value(), 1 + 1.05 * 49);
}

// thermex-fit sets the ranges of a loaded file without the window's edits, from the start-up ranges:
// the rule it follows must give what the edits give, to the last bit, whatever file was loaded
// before. Each file is loaded after the ones above it.
TEST_F(LoadTest, TheRangesOfALoadedFileAreTheOnesTheEditsGiveWhateverCameBefore)
{
    // The cases reach past the limits and the decimals of the edits, with a plain rising run last
    // to show that none of the extremes before it leaves a trace.
    struct Case {
        const char *name;
        bool peltier;
        std::vector<data::DATA_T> samples;
    } cases[] = {
        {"first dT above the temperature edits' start-up limit", false, {sample(1, 10, 1), sample(300, 25, 60)}},
        {"times past the time edit's reach, U_T past its reach", false, {sample(1e6, 1, 600), sample(2e6, 40, 900)}},
        {"negative times and a falling dT", true, {sample(-50, 1e-5, 0, 0.5), sample(-0.25, 3e-7, 0, 0.5)}},
        {"values with more decimals than an edit holds", false,
         {sample(0.1234567890123456, 0.0111111111111111, 0.0333333333333333),
          sample(12.345678901234567, 1.1111111111111112, 3.3333333333333335)}},
        {"a cooling run", false, {sample(1, 0, 0), sample(2, -10, -18), sample(3, -29.99, -54)}},
        {"one sample", true, {sample(5, 2, 0, 1)}},
        {"dT below the temperature edits' reach", false, {sample(1, -80, -3), sample(9, -70, 4)}},
        {"a rising run after all that", false, {sample(1, 0.3, 0.5), sample(400, 41.7, 80)}},
    };
    TMAIN &w = window();
    // loadedRanges starts from default ranges, so it predicts the window's ranges only if the
    // window starts with the same ones.
    EXPECT_EQ(rangeFields(state().ranges), rangeFields(data::Ranges())) << "the start-up ranges";
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reload(write(("file" + std::to_string(++n) + ".txt").c_str(), c.peltier, c.samples));
        // The limits are worked out again from the samples in the log, so this has to come after
        // the reload.
        const data::Ranges expected = loadedRanges(data::LOADEDLIMITS(state().log), state().ranges);
        EXPECT_EQ(rangeFields(state().ranges), rangeFields(expected));
        // An exact match with the edit means that the range holds the value the edit shows, even
        // where a sample has more decimals than the edit keeps.
        EXPECT_EQ(w.Tempeditmin->value(), expected.TEMPMIN);
        EXPECT_EQ(w.Timeeditmax->value(), expected.TIMEMAX);
    }
}

TEST_F(LoadTest, ReloadAsksToSaveClearsTheFitOnlyWithANewFileAndIsRefusedDuringARun)
{
    TMAIN &w = window();
    // During a run the click must do nothing, so not even a question may appear. The flag is taken
    // back before the rest of the test, which needs reloads to work.
    acquisition().RUNNING = true;
    w.RedrawButtonClick();
    EXPECT_TRUE(dialogs.asked.isEmpty());
    acquisition().RUNNING = false;

    std::vector<data::DATA_T> relaxing;
    // dT decays from 10 towards 2 with a time constant of 15 samples and ends near 2.16 at i = 59,
    // a curve that an exponential can be fitted to.
    for (int i = 0; i < 60; ++i)
        relaxing.push_back(sample(i, 2 + 8 * std::exp(-i / 15.0), 0, 1));
    reload(write("peltier.txt", true, relaxing));
    QTest::mouseClick(w.FitexpButton, Qt::LeftButton);
    // The fit is expected after the second click, not after the first.
    QTest::mouseClick(w.FitexpButton, Qt::LeftButton);
    ASSERT_TRUE(state().fit.EXPFITB);
    state().SAVEREQUEST = true;
    // Answering No gives up the unsaved run, so SAVEREQUEST is cleared even though the open dialog
    // that follows is cancelled and nothing is loaded.
    dialogs.yesNoCancelAnswers = {Dialogs::Answer::No};
    w.RedrawButtonClick(); // open dialog cancelled
    EXPECT_FALSE(state().SAVEREQUEST);
    // The last question is the open dialog, so the question about saving came before it. The
    // dialog starts in the save directory.
    EXPECT_EQ(dialogs.asked.last(), "open: " + state().SAVEDIRECTORY);
    EXPECT_TRUE(state().fit.EXPFITB) << "the fit stays with its measurement";
    EXPECT_TRUE(w.Chart->ExpFuncSeries->visible());
    EXPECT_TRUE(w.Chart->ChartConstantLine2->visible());
    EXPECT_EQ(state().log.DATANUM, 60);

    // The dialog returns a name this time, but the reading fails. The fit may go only once a new
    // measurement has really replaced the old one.
    reload(folder.filePath("missing.txt"));
    EXPECT_TRUE(state().fit.EXPFITB) << "a file that cannot be read replaces nothing";
    reload(write("seebeck.txt", false, {sample(1, 2, 0.5), sample(2, 6, 3)}));
    EXPECT_FALSE(state().fit.EXPFITB);
    EXPECT_FALSE(w.Chart->ExpFuncSeries->visible());
    EXPECT_FALSE(w.Chart->ChartConstantLine2->visible());
}

TEST_F(LoadTest, FileWithoutACompleteRecordIsRefusedAndTheMeasurementOnScreenStays)
{
    TMAIN &w = window();
    reload(write("seebeck.txt", false, {sample(1, 2, 0.5), sample(2, 6, 3)}));
    // Kept to show that a refused file moves none of the three ranges.
    const double timeMax = state().ranges.TIMEMAX, tempMin = state().ranges.TEMPMIN, thermoMax = state().ranges.THERMOMAX;
    dialogs.messages.clear();

    // This is the Peltier header, while the measurement on screen is a Seebeck one. If a refused
    // file still switched the mode on account of its header, the PELTIERM check below would
    // notice.
    const std::string header = std::string(files::measurementHeader(true)) + "\r\n";
    const struct {
        QString file;
        const char *reason;
    } cases[] = {
        {folder.path(), "it is a folder"},
        {folder.filePath("missing.txt"), "No such file"},
        {writeText("empty.txt", ""), "holds no measurement records."},
        {writeText("header.txt", header), "holds no measurement records."},
        {writeText("random.bin", std::string("\x7f\x45\x4c\x46\x02\x01\x01\0\0\0\xb7\x1f", 12)), "holds no measurement records"},
        {writeText("comma.csv", header + "1.000000,2.000000,3.000000,4.000000,5.000000\r\n"),
         "holds no measurement records (line 2: \"1.000000,2.000000,3.0000...\" is not a number)"},
        {writeText("nan.txt", header + "nan 2 3 4 5\r\n"), "(line 2: \"nan\" is not a number)"},
        {"/dev/zero", "it is not a regular file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        reload(c.file);
        // An ASSERT, because the next line takes the first message and must not do so on an empty
        // list.
        ASSERT_EQ(dialogs.messages.size(), 1);
        // Taking the message out leaves the list empty, so that the next case again has to produce
        // exactly one.
        const QString message = dialogs.messages.takeFirst();
        EXPECT_TRUE(message.contains("\"" + c.file + "\"")) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << message.toStdString();
        EXPECT_EQ(state().log.DATANUM, 2);
        EXPECT_FALSE(state().log.PELTIERM);
        EXPECT_DOUBLE_EQ(state().ranges.TIMEMAX, timeMax);
        EXPECT_DOUBLE_EQ(state().ranges.TEMPMIN, tempMin);
        EXPECT_DOUBLE_EQ(state().ranges.THERMOMAX, thermoMax);
        EXPECT_TRUE(window().Chart->xMode());
        EXPECT_EQ(w.Chart->thermo_TempLineSeries->points().size(), 2u);
    }
}

TEST_F(LoadTest, BrokenRecordEndsTheReadingAndOnlyTheCompleteRecordsDriveTheRanges)
{
    std::vector<data::DATA_T> samples;
    for (int i = 1; i <= 100; ++i)
        samples.push_back(sample(i, i * 0.1, -i * 0.01));
    const std::string complete = files::formatMeasurement(false, samples);
    const struct {
        const char *name;
        std::string text;
        const char *message;
    } cases[] = {
        {"NaN in record 101", complete + "nan 1 2 3 4\r\n      102.000000      10.2\r\n",
         "stopped at line 102: \"nan\" is not a number. 100 records were loaded."},
        {"cut off in the middle of record 101", complete + "    101.000000     10.1",
         "stopped at line 102: the file ends in the middle of a record. 100 records were loaded."},
    };
    // Both cases use the same window and file name. The second text replaces the first, and the
    // messages are cleared so that each case is counted by itself.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        window();
        const QString path = writeText("broken.txt", c.text);
        dialogs.messages.clear();
        reload(path);
        EXPECT_EQ(state().log.DATANUM, 100);
        EXPECT_DOUBLE_EQ(state().ranges.TIMEMAX, 1 + 1.05 * 99) << "the last complete record sets the time range";
        // The last complete record has dT = 10, and 1.05 * 10 = 10.5. A 101st record would have
        // moved this limit.
        EXPECT_DOUBLE_EQ(state().ranges.TEMPMAX, 10.5);
        // U_T falls from -0.01 to -1, a span of 0.99 with 0.0495 of room, which puts the minimum
        // at -1.0495.
        EXPECT_DOUBLE_EQ(state().ranges.THERMOMIN, -1 - 0.05 * 0.99) << "U_T falls: room below it";
        EXPECT_EQ(window().Chart->thermo_TempLineSeries->points().size(), 100u);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].contains("\"" + path + "\"")) << dialogs.messages[0].toStdString();
        EXPECT_TRUE(dialogs.messages[0].contains(c.message)) << dialogs.messages[0].toStdString();
    }
}

TEST_F(LoadTest, OverlongFileLoadsTheFirstTenThousandRecordsAndSaysSo)
{
    window();
    std::vector<data::DATA_T> samples;
    // Each record's time is its number, so the time range tells which record was the last one
    // used: number 10000 gives 10499.95, number 20000 would give about 21000.
    for (int i = 1; i <= 20000; ++i)
        samples.push_back(sample(i, i * 0.001, i * 0.01));
    const QString path = write("long.txt", false, samples);
    reload(path);
    EXPECT_EQ(state().log.DATANUM, 10000);
    EXPECT_DOUBLE_EQ(state().ranges.TIMEMAX, 1 + 1.05 * 9999);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(path));
    EXPECT_TRUE(dialogs.messages[0].contains("10000"));
}

TEST_F(LoadTest, FailedSaveBeforeAReloadKeepsTheRunAndLoadsNothing)
{
    TMAIN &w = window();
    // Puts a two-sample run straight into the log, as if it had been measured and not yet saved.
    state().log.PELTIERM = false;
    state().log.DATANUM = 2;
    state().log.DATA_LIST[1] = sample(1, 1, 1);
    state().log.DATA_LIST[2] = sample(2, 2, 2);
    state().SAVEREQUEST = true;
    dialogs.yesNoCancelAnswers = {Dialogs::Answer::Yes};
    // The folder in this path does not exist, so the save that the Yes asks for has to fail.
    dialogs.saveNames = {folder.filePath("no such folder/run.txt")};
    reload(write("other.txt", true, {sample(5, 5, 5, 1)}));

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains("run.txt")) << dialogs.messages[0].toStdString();
    EXPECT_FALSE(dialogs.asked.last().startsWith("open:")) << "the reload is abandoned";
    // The reload was given up before its open dialog, so the name queued for it is still there and
    // is dropped.
    dialogs.openNames.clear();
    EXPECT_TRUE(state().SAVEREQUEST);
    EXPECT_EQ(state().log.DATANUM, 2);
    EXPECT_FALSE(state().log.PELTIERM);
    EXPECT_EQ(state().log.DATA_LIST[2].TIME, 2);

    // Quit then still asks, and a save that works lets it go.
    dialogs.yesNoCancelAnswers = {Dialogs::Answer::Yes};
    dialogs.saveNames = {folder.filePath("run.txt")};
    // SAVEREQUEST is still set, so quitting uses the queued Yes and the new file name. The exit
    // code and the file show that the save worked before the program ended.
    w.QuitClick();
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(QFile::exists(folder.filePath("run.txt")));
}

TEST_F(LoadTest, SavedRunReloadsToTheSameSamples)
{
    window();
    // The values have few decimals, so writing them as text and reading them back loses nothing
    // and they can be compared as equal.
    const std::vector<data::DATA_T> run = {sample(1, 3.5, 0, 1.25, 21), sample(2, 3.25, 0, 1.2, 21.1),
                                           sample(3, 3.0, 0, 1.15, 21.2)};
    state().log.PELTIERM = true;
    state().log.DATANUM = 3;
    // Copied from index 1 on, since the log does not use index 0 for a sample.
    std::copy(run.begin(), run.end(), state().log.DATA_LIST.data() + 1);
    state().SAVEREQUEST = true;
    dialogs.saveNames = {folder.filePath("run.txt")};
    window().SaveClick();

    // Empties the log, so that the three samples found afterwards must come from the file.
    state().log.DATANUM = 0;
    reload(folder.filePath("run.txt"));
    ASSERT_EQ(state().log.DATANUM, 3);
    EXPECT_TRUE(state().log.PELTIERM);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(state().log.DATA_LIST[i + 1].TIME, run[i].TIME);
        EXPECT_DOUBLE_EQ(state().log.DATA_LIST[i + 1].DT, run[i].DT);
        EXPECT_DOUBLE_EQ(state().log.DATA_LIST[i + 1].CURRENT, run[i].CURRENT);
    }
}

// A file re-saved by a spreadsheet on a decimal-comma desktop loads as the file it came from.
TEST_F(LoadTest, AFileWithDecimalCommasLoadsAsItsDecimalPointTwin)
{
    TMAIN &w = window();
    for (const char *name : {"peltier.txt", "seebeck.txt"}) {
        SCOPED_TRACE(name);
        // Opened without text mode, so that the twin differs from the example in its commas and
        // not in its line ends.
        QFile example(QString::fromUtf8(test_support::kExamplesDir) + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(example.open(QIODevice::ReadOnly));
        const QByteArray original = example.readAll();
        // Replacing works in place, so it is done on a copy. Every point in the file is changed,
        // the ones in the header too if it has any.
        const QString twin = writeText("comma.txt", QByteArray(original).replace('.', ',').toStdString());

        // Returns copies of everything a load sets, because the second load overwrites the log,
        // the ranges and the texts that the first one is compared by.
        const auto loaded = [&](const QString &path) {
            reload(path);
            const data::DataLog &log = state().log;
            std::vector<std::tuple<double, double, double, double, double>> samples;
            for (int32_t i = 1; i <= log.DATANUM; ++i) {
                const data::DATA_T &s = log.DATA_LIST[i];
                // The last value depends on the kind of file: the current for Peltier, the
                // thermovoltage for Seebeck.
                samples.emplace_back(s.TIME, s.DT, s.T1, s.T2, log.PELTIERM ? s.CURRENT : s.THERMOF);
            }
            const data::Ranges &r = state().ranges;
            return std::tuple(log.PELTIERM, samples, std::vector{r.TIMEMIN, r.TIMEMAX, r.TEMPMIN, r.TEMPMAX, r.THERMOMIN,
                                                                 r.THERMOMAX}, w.CurrentText->text(), w.T2Text->text());
        };
        const auto fromPoints = loaded(example.fileName());
        // Without this check, two loads that both failed would compare as equal.
        EXPECT_GT(std::get<1>(fromPoints).size(), 100u);
        EXPECT_EQ(loaded(twin), fromPoints);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    }
}

} // namespace
