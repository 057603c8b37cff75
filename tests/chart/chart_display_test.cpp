/*
 * Drives the chart through its range edits, zoom buttons and view button, and checks the outcome
 * at several levels: the edits' values, the scales in state().ranges, the axes, the plotted points
 * and the rendered pixels. The fixtures reach all of these through window() and state(), so a test
 * can change one and read the effect in another. Plotted points are fractions of the frame: a
 * value times its scale plus its offset, clamped to 0..1. Tests that need start-up ranges or
 * another locale close the window and build a new one. The scaling test at the end needs no
 * window.
 */
#include "data/data_log.h"
#include "fit/fit_state.h"
#include "support/main_window_fixture.h"
#include "support/user_input.h"

#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

using namespace thermex;
using chart::ChartAxis;
using chart::Quantity;
using test_support::typeIntoEdit;

namespace {

// Fixture for tests that stay with one window from start to end.
class ChartDisplayTest : public test_support::MainWindowTest {
protected:
    // Bound once, when the fixture is constructed. A test that calls closeWindow() has to fetch
    // window() again afterwards, so such tests derive from TypedRangeTest, which has no such
    // member.
    app::TMAIN &w = window();

    // Reads the values the two edits hold, not state().ranges, so a caller that cares about the
    // chart's own range has to check that separately.
    std::pair<double, double> editRange(Quantity q)
    {
        auto &d = w.display();
        return {d.edit(q, chart::RangeBound::Minimum)->value(), d.edit(q, chart::RangeBound::Maximum)->value()};
    }
    // Setting an edit's value does not reach the chart by itself; confirmRangeEdit is what applies
    // it, so each value is confirmed before the other edit is touched.
    void setRange(Quantity q, double lo, double hi)
    {
        // Twice, since each edit is held within limits that follow the other one.
        auto &d = w.display();
        // Going from -10..0 to 0..10 shows the need: the new minimum equals the old maximum, which
        // by the rule in the typed-range table widens the range to -5..5. The first pass then ends
        // at -5..10, and the second brings the minimum to 0.
        for (int pass = 0; pass < 2; ++pass) {
            d.edit(q, chart::RangeBound::Minimum)->setValue(lo);
            d.confirmRangeEdit(q, chart::RangeBound::Minimum);
            d.edit(q, chart::RangeBound::Maximum)->setValue(hi);
            d.confirmRangeEdit(q, chart::RangeBound::Maximum);
        }
    }
    // Samples are numbered from 1, and entry 0 is left alone. With the start-up ranges a handful
    // of samples lies inside the frame: sample 5 has time 50 of 250, temperature -5 of -50..5 and
    // thermovoltage 50 of -200..200.
    void fillLog(int n, bool peltier)
    {
        state().log.PELTIERM = peltier;
        state().log.DATANUM = n;
        for (int i = 1; i <= n; ++i) {
            data::DATA_T &s = state().log.DATA_LIST[i];
            s.TIME = i * 10;
            s.DT = -i;
            s.THERMOF = 10.0 * i;
        }
    }
};

// A scale is 1 / (max - min) and an offset is -min / (max - min). For temperature -50..5 that
// gives 1/55 and 50/55, so -50 maps to 0 and 5 maps to 1; for -200..200 it gives 0.0025 and 0.5,
// which puts zero at mid height.
TEST_F(ChartDisplayTest, StartUpRangesAndScales)
{
    EXPECT_DOUBLE_EQ(state().ranges.TIMESCALE, 0.004);
    EXPECT_DOUBLE_EQ(state().ranges.TIMEOFFSET, 0);
    EXPECT_DOUBLE_EQ(state().ranges.TEMPSCALE, 1.0 / 55);
    EXPECT_DOUBLE_EQ(state().ranges.TEMPOFFSET, 50.0 / 55);
    EXPECT_DOUBLE_EQ(state().ranges.THERMOSCALE, 0.0025);
    EXPECT_DOUBLE_EQ(state().ranges.THERMOOFFSET, 0.5);

    // The labelled axes span the frame from minimum to maximum.
    const QCPRange time = w.Chart->axis(chart::TimeAxis)->range();
    EXPECT_DOUBLE_EQ(time.lower, 0);
    EXPECT_DOUBLE_EQ(time.upper, 250);
    // The bottom temperature axis is hidden at start-up, yet it must already carry the temperature
    // range, because the X view shows it in place of the time axis.
    for (ChartAxis a : {chart::TempAxis, chart::TempBottomAxis}) {
        EXPECT_NEAR(w.Chart->axis(a)->range().lower, -50, 1e-12);
        EXPECT_NEAR(w.Chart->axis(a)->range().upper, 5, 1e-12);
    }
    EXPECT_NEAR(w.Chart->axis(chart::ThermoAxis)->range().upper, 200, 1e-12);

    EXPECT_TRUE(w.Chart->isZeroLineShown());
    EXPECT_FALSE(window().Chart->xMode());
    for (ChartAxis a : {chart::ThermoAxis, chart::TempAxis, chart::TimeAxis})
        EXPECT_TRUE(w.Chart->isAxisShown(a)) << a;
    EXPECT_FALSE(w.Chart->isAxisShown(chart::TempBottomAxis));
    EXPECT_FALSE(w.Chart->isTemperatureAxisOnLeft());
}

// One zoom step: the range set beforehand, the button pressed and the range the edits must hold
// afterwards.
struct ZoomCase {
    Quantity quantity;
    double lo, hi;
    Qt::MouseButton button;
    double newLo, newHi;
};

TEST_F(ChartDisplayTest, ZoomButtonsHalveOrDoubleTheRangeWithinTheEditLimits)
{
    // Zooming keeps the centre: 100..200 has centre 150, so the left button gives 125..175 and the
    // right one 50..250. A time range starting at 0 keeps that start instead. Time 10..110 doubled
    // about 60 would be -40..160 and is shifted to 0..200, while temperature -50..5 doubled would
    // be -77.5..32.5 and is only cut at -50, losing width.
    const ZoomCase cases[] = {
        {Quantity::Time, 0, 250, Qt::LeftButton, 0, 125},
        {Quantity::Time, 0, 250, Qt::RightButton, 0, 500},
        {Quantity::Time, 0, 250, Qt::MiddleButton, 0, 250},
        {Quantity::Time, 100, 200, Qt::LeftButton, 125, 175},
        {Quantity::Time, 100, 200, Qt::RightButton, 50, 250},
        {Quantity::Time, 10, 110, Qt::RightButton, 0, 200}, // moves to start at 0, width kept
        {Quantity::Temperature, -50, 5, Qt::LeftButton, -36.25, -8.75},
        {Quantity::Temperature, -50, 5, Qt::RightButton, -50, 32.5}, // minimum stops at the edit's limit
        {Quantity::Thermo, -200, 200, Qt::LeftButton, -100, 100},
    };
    for (const ZoomCase &c : cases) {
        // Each row sets its own starting range, so the rows do not build on one another.
        setRange(c.quantity, c.lo, c.hi);
        w.display().zoom(c.quantity, c.button);
        const auto [lo, hi] = editRange(c.quantity);
        EXPECT_DOUBLE_EQ(lo, c.newLo) << static_cast<int>(c.quantity) << " " << c.lo << ".." << c.hi;
        EXPECT_DOUBLE_EQ(hi, c.newHi) << static_cast<int>(c.quantity) << " " << c.lo << ".." << c.hi;
    }
    // These read what the last Thermo row leaves behind. Another Thermo row after it would change
    // the expected numbers.
    EXPECT_DOUBLE_EQ(state().ranges.THERMOMIN, -100);
    EXPECT_DOUBLE_EQ(state().ranges.THERMOMAX, 100);
    EXPECT_TRUE(w.Chart->isZeroLineShown());
}

// Space on a focused zoom button is its left press (keyboard_test has the other keys).
TEST_F(ChartDisplayTest, ZoomButtonsActOnTheReleasedMouseButtonAndOnSpace)
{
    w.show();
    // The key press goes to the widget with the focus, as it would for a user, so the window is
    // shown and the button focused first.
    w.Time->setFocus();
    QTest::keyClick(w.Time, Qt::Key_Space);
    EXPECT_EQ(editRange(Quantity::Time), std::make_pair(0.0, 125.0));

    // Starts from the 0..125 that the space key left, so doubling leads back to the start-up
    // range.
    QTest::mouseClick(w.Time, Qt::RightButton);
    EXPECT_EQ(editRange(Quantity::Time), std::make_pair(0.0, 250.0));
    QTest::mouseClick(w.Temperature, Qt::LeftButton);
    EXPECT_EQ(editRange(Quantity::Temperature), std::make_pair(-36.25, -8.75));
}

// Both bounds are strict: the line shows for minimum < 0 < maximum, so a range that merely touches
// zero, such as -10..0 or 0..10, has none.
TEST_F(ChartDisplayTest, ZeroLineShownExactlyWhenTheThermoRangeSpansZero)
{
    const struct { double lo, hi; bool shown; } cases[] = {
        {-200, 200, true}, {10, 20, false}, {-10, 0, false}, {0, 10, false}, {-0.01, 0.01, true}};
    for (const auto &c : cases) {
        setRange(Quantity::Thermo, c.lo, c.hi);
        EXPECT_EQ(w.Chart->isZeroLineShown(), c.shown) << c.lo << ".." << c.hi;
    }
}

TEST_F(ChartDisplayTest, RangeEditsActOnEnterAndMouseReleaseOnly)
{
    w.show();
    w.Tempeditmax->setFocus();
    // Selecting everything first makes the typed digits replace the old number instead of being
    // inserted into it.
    w.Tempeditmax->findChild<QLineEdit *>()->selectAll();
    // The text is written with the system locale's decimal separator, as the edit itself would
    // show it.
    QTest::keyClicks(w.Tempeditmax, QLocale::system().toString(-10.0, 'f', 2));
    EXPECT_DOUBLE_EQ(state().ranges.TEMPMAX, 5) << "typing alone changes nothing on the chart";
    QTest::keyClick(w.Tempeditmax, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(state().ranges.TEMPMAX, -10);

    // A value set from code stays in the edit and leaves the chart at 250 until the edit is
    // confirmed.
    w.Timeeditmax->setValue(100);
    EXPECT_DOUBLE_EQ(state().ranges.TIMEMAX, 250);
    // The click goes to the line edit inside the spin edit, and its release confirms the waiting
    // value. The scale follows at once: 1 / 100 = 0.01.
    QTest::mouseClick(w.Timeeditmax->findChild<QLineEdit *>(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(state().ranges.TIMEMAX, 100);
    EXPECT_DOUBLE_EQ(state().ranges.TIMESCALE, 0.01);
}

// Holds no window reference, because its tests close and rebuild the window and must fetch it
// again each time.
class TypedRangeTest : public test_support::MainWindowTest {};

TEST_F(TypedRangeTest, EnterTakesTheTypedValueAndNoRangeCollapses)
{
    // Ranges at start-up: time 0..250, temperature -50..5, U_T -200..200; the edits reach time
    // 0..1000000, temperature -50..50, U_T -500..500.
    const struct {
        const char *edit;
        const char *typed;
        Quantity quantity;
        double min, max;
        const char *why;
    } cases[] = {
        {"Tempeditmax", "-10", Quantity::Temperature, -50, -10, "taken"},
        {"Timeeditmax", "1500.25", Quantity::Time, 0, 1500.25, "taken"},
        {"Tempeditmax", "99999999999", Quantity::Temperature, -50, 50, "very long: the reach"},
        {"dLeditmin", "-123456789012345678901234567890", Quantity::Thermo, -500, 200, "far beyond: the reach"},
        {"Timeeditmin", "500", Quantity::Time, 250, 500, "above the maximum: the two exchanged"},
        {"Tempeditmax", "-60", Quantity::Temperature, -50, 5, "below the minimum at the reach: no width, widened"},
        {"dLeditmin", "300", Quantity::Thermo, 200, 300, "above the maximum: exchanged"},
        {"Tempeditmin", "5", Quantity::Temperature, -22.5, 32.5, "equal to the maximum: its width about it"},
        {"dLeditmax", "-200", Quantity::Thermo, -400, 0, "equal to the minimum: its width about it"},
        {"Timeeditmax", "-5", Quantity::Time, 0, 250, "no negative time: no width at 0, widened from there"},
        {"Timeeditmax", "", Quantity::Time, 0, 250, "empty: the value stays"},
        {"dLeditmin", "abc", Quantity::Thermo, -200, 200, "letters: the value stays"},
        {"Tempeditmin", "-1x2", Quantity::Temperature, -12, 5, "a letter among digits is not taken"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " \"" + c.typed + "\": " + c.why);
        // A new window brings back the start-up ranges that every row's expected numbers are based
        // on.
        closeWindow();
        app::TMAIN &w = window();
        w.show();
        // Found by object name, so the names in the table must match those of the edits; an
        // unknown name would give a null pointer here.
        auto *edit = w.findChild<chart::FloatSpinEdit *>(QLatin1String(c.edit));
        typeIntoEdit(edit, QString::fromLatin1(c.typed));
        auto *minEdit = w.display().edit(c.quantity, chart::RangeBound::Minimum);
        auto *maxEdit = w.display().edit(c.quantity, chart::RangeBound::Maximum);
        // Builds the expected text with two decimals and takes out the group separator that
        // QLocale would put in, so 1500.25 is expected as 1500.25 and not as 1,500.25 in an
        // English locale.
        const auto shown = [](double value) { return QLocale::system().toString(value, 'f', 2).remove(QLocale::system().groupSeparator()); };
        EXPECT_DOUBLE_EQ(minEdit->value(), c.min);
        EXPECT_DOUBLE_EQ(maxEdit->value(), c.max);
        EXPECT_EQ(minEdit->text(), shown(c.min));
        EXPECT_EQ(maxEdit->text(), shown(c.max));
        // The right button on the quantity's zoom button doubles what was taken, within the reach.
        app::FaceButton *zoom = c.quantity == Quantity::Time ? w.Time : c.quantity == Quantity::Temperature ? w.Temperature : w.ThermoButton;
        QTest::mouseClick(zoom, Qt::RightButton);
        const data::RangeLimits reach = c.quantity == Quantity::Time ? data::kTimeReach
                                        : c.quantity == Quantity::Temperature ? data::kTemperatureReach
                                                                              : data::kThermoReach;
        // Works out the doubled range independently of the zoom code. The time range 250..500 has
        // centre 375 and width 250, so it runs from 125 to 625.
        const double centre = (c.min + c.max) / 2, width = c.max - c.min;
        double lowest = centre - width;
        // Raising the lower end here moves the upper end with it, since that is computed from it:
        // 0..1500.25 becomes 0..3000.5. For the other quantities the ends are only cut at the
        // reach: temperature -50..-10 doubles to -70..10 and is held to -50..10.
        if (c.quantity == Quantity::Time)
            lowest = std::max(c.min > 0 ? lowest : c.min, 0.0); // a time range from 0 keeps starting there
        EXPECT_DOUBLE_EQ(minEdit->value(), std::max(lowest, reach.min));
        EXPECT_DOUBLE_EQ(maxEdit->value(), std::min(lowest + 2 * width, reach.max));
    }
}

TEST_F(TypedRangeTest, NumbersShowNoThousandsSeparatorAndReadBackInEveryLocale)
{
    const struct {
        QLocale::Language language;
        QLocale::Territory territory;
        const char *shown;
    } locales[] = {
        {QLocale::English, QLocale::UnitedStates, "123456.00"},
        {QLocale::German, QLocale::Germany, "123456,00"},
        {QLocale::French, QLocale::France, "123456,00"},
        {QLocale::C, QLocale::AnyTerritory, "123456.00"},
    };
    // A default-constructed QLocale is the current default. It is kept because the default is
    // process-wide and later tests would otherwise run in the last locale of the table.
    const QLocale previous;
    for (const auto &l : locales) {
        const QLocale locale(l.language, l.territory);
        SCOPED_TRACE(locale.name().toStdString());
        // The default has to change before the window is built, since widgets that already exist
        // do not follow it.
        QLocale::setDefault(locale);
        closeWindow();
        app::TMAIN &w = window();
        w.show();
        // Typed with the locale's separator, then shown and read back unchanged.
        typeIntoEdit(w.Timeeditmax, QString::fromLatin1(l.shown).replace('.', locale.decimalPoint()));
        EXPECT_DOUBLE_EQ(state().ranges.TIMEMAX, 123456);
        EXPECT_EQ(w.Timeeditmax->text(), QString::fromLatin1(l.shown));
        // Feeding the edit its own text must give the same number; a group separator in the text
        // could be taken for a decimal point and change the value.
        typeIntoEdit(w.Timeeditmax, w.Timeeditmax->text());
        EXPECT_DOUBLE_EQ(state().ranges.TIMEMAX, 123456);
        // "." and "," are decimal points in every locale, never thousands separators.
        typeIntoEdit(w.Timeeditmax, QStringLiteral("300.5"));
        EXPECT_DOUBLE_EQ(state().ranges.TIMEMAX, 300.5);
        typeIntoEdit(w.Timeeditmax, QStringLiteral("1.000"));
        EXPECT_DOUBLE_EQ(state().ranges.TIMEMAX, 1);
        typeIntoEdit(w.Timeeditmax, QStringLiteral("12,5"));
        EXPECT_DOUBLE_EQ(state().ranges.TIMEMAX, 12.5);
        typeIntoEdit(w.Timeeditmax, QStringLiteral("1,000"));
        EXPECT_DOUBLE_EQ(state().ranges.TIMEMAX, 1);
    }
    QLocale::setDefault(previous);
    // Leaves no window behind that was built under one of the table's locales.
    closeWindow();
}

// What an axis shows, typed into its range edit, reads back as the value of its mark, whatever the
// desktop's locale: no group separators, and the locale's own decimal separator.
TEST_F(TypedRangeTest, WhatTheAxesShowReadsBackInEveryLocale)
{
    const QLocale previous;
    for (const char *name : {"C", "en_US", "de_DE", "fr_FR", "de_CH"}) {
        const QLocale locale(QString::fromLatin1(name));
        SCOPED_TRACE(name);
        QLocale::setDefault(locale);
        closeWindow();
        app::TMAIN &w = window();
        w.show();
        // Marks in the thousands, fractions and negative numbers.
        typeIntoEdit(w.Timeeditmax, QStringLiteral("12000"));
        typeIntoEdit(w.Tempeditmin, QStringLiteral("-0.5"));
        typeIntoEdit(w.Tempeditmax, QStringLiteral("0.5"));
        // The axes work out their marks and labels while replotting, so without this they would
        // still describe the earlier ranges.
        w.Chart->replot();

        bool thousands = false, fractions = false;
        for (const auto &[axis, quantity] : {std::pair(chart::TimeAxis, Quantity::Time),
                                             std::pair(chart::TempAxis, Quantity::Temperature),
                                             std::pair(chart::ThermoAxis, Quantity::Thermo)}) {
            const QCPAxis *shown = w.Chart->axis(axis);
            // The marks are copied before anything is typed, because each entry changes the range
            // and with it the axis's own marks.
            std::vector<std::pair<double, QString>> marks;
            for (qsizetype i = 0; i < shown->tickVector().size(); ++i)
                marks.emplace_back(shown->tickVector()[i], shown->tickVectorLabels()[i]);
            // Largest first into the maximum edit, which stays above the minimum; the minimum's own
            // mark into the minimum edit.
            std::sort(marks.rbegin(), marks.rend());
            chart::FloatSpinEdit *minEdit = w.display().edit(quantity, chart::RangeBound::Minimum);
            chart::FloatSpinEdit *maxEdit = w.display().edit(quantity, chart::RangeBound::Maximum);
            for (const auto &[value, label] : marks) {
                SCOPED_TRACE(label.toStdString());
                // The mark that equals the present minimum cannot go into the maximum edit: both
                // ends would meet and the range would be widened, leaving another value than the
                // label says. On the time axis this is the mark at 0, which comes last.
                chart::FloatSpinEdit *edit = std::abs(value - minEdit->value()) < 1e-9 ? minEdit : maxEdit;
                typeIntoEdit(edit, label);
                // The tolerance grows with the value, so marks in the thousands are held to the
                // same relative precision as small ones.
                EXPECT_NEAR(edit->value(), value, 1e-9 * std::max(1.0, std::abs(value)));
                if (value != std::round(value)) {
                    fractions = true;
                    EXPECT_TRUE(label.contains(locale.decimalPoint()));
                }
                thousands = thousands || value >= 1000;
            }
        }
        // The time axis has to supply the thousands and the narrow temperature range the
        // fractions. Without this check the test could pass on plain small integers.
        EXPECT_TRUE(thousands && fractions) << "the axes show what the test is about";
    }
    QLocale::setDefault(previous);
    closeWindow();
}

TEST_F(ChartDisplayTest, EnterOnAnUntouchedEditKeepsTheValueItHolds)
{
    // The edit shows two decimals of -49.999999; Enter must not round the range to them.
    w.display().setRangeLimits(Quantity::Temperature, {-50, -49.999999});
    w.show();
    w.Tempeditmax->setFocus();
    QTest::keyClick(w.Tempeditmax, Qt::Key_Return);
    // Rounded to two decimals the maximum would be -50.00, equal to the minimum, and the range
    // would have no width left.
    EXPECT_DOUBLE_EQ(state().ranges.TEMPMAX, -49.999999);
    EXPECT_DOUBLE_EQ(state().ranges.TEMPSCALE, 1 / (-49.999999 - -50.0));
}

TEST_F(ChartDisplayTest, OnlyTemperatureAndThermoRoutinesRedraw)
{
    fillLog(3, false);
    // The log already holds three samples, so a redraw inside either time routine would show up as
    // points in the series.
    w.display().SETTIMEMIN();
    w.display().SETTIMEMAX();
    EXPECT_TRUE(w.Chart->Temp_TimeLineSeries->points().empty()) << "time routines leave the redraw to callers";
    w.display().SETTEMPMIN();
    EXPECT_EQ(w.Chart->Temp_TimeLineSeries->points().size(), 3u);
    // Draws the samples first, so that the empty series after SETTHERMOMAX can only come from a
    // redraw of the emptied log.
    w.display().CLEANDRAW();
    state().log.DATANUM = 0;
    w.display().SETTHERMOMAX();
    EXPECT_TRUE(w.Chart->thermo_TimeLineSeries->points().empty());
}

TEST_F(ChartDisplayTest, RedrawPlotsSamplesOneToDatanumClampedToTheFrame)
{
    fillLog(5, false);
    // The entry lies inside the time range, so it would be plotted if the redraw went past
    // DATANUM.
    state().log.DATA_LIST[6].TIME = 1; // beyond DATANUM: not part of the log
    // Converted, 80 gives 130/55, well above 1, so it has to be held at the frame's edge while the
    // sample itself is kept.
    state().log.DATA_LIST[5].DT = 80;  // above TEMPMAX
    w.display().CLEANDRAW();

    const auto &temp = w.Chart->Temp_TimeLineSeries->points();
    const auto &x = w.Chart->thermo_TempLineSeries->points();
    ASSERT_EQ(temp.size(), 5u);
    ASSERT_EQ(w.Chart->thermo_TimeLineSeries->points().size(), 5u);
    ASSERT_EQ(x.size(), 5u);
    // The points count from 0 and the samples from 1, so point 0 is sample 1, and point 1 further
    // down is sample 2 with a thermovoltage of 20.
    EXPECT_DOUBLE_EQ(temp[0].x(), state().ranges.TIMECONV(10));
    EXPECT_DOUBLE_EQ(temp[0].y(), state().ranges.TEMPCONV(-1));
    EXPECT_DOUBLE_EQ(temp[4].y(), 1) << "drawn on the top edge";
    EXPECT_DOUBLE_EQ(x[4].x(), 1) << "drawn on the right edge in the X view";
    EXPECT_DOUBLE_EQ(w.Chart->thermo_TimeLineSeries->points()[1].y(), state().ranges.THERMOCONV(20));

    state().log.DATANUM = 0;
    w.display().CLEANDRAW();
    EXPECT_TRUE(w.Chart->Temp_TimeLineSeries->points().empty());
}

TEST_F(ChartDisplayTest, EverySampleIsDrawnAsOnePixel)
{
    // 600 samples on a grid of well separated pixels: none may be thinned out.
    state().log.DATANUM = 600;
    // The remainder picks one of 30 columns and the integer quotient the row, so no two samples
    // share a position. Times run from 10 to 227.5 and temperatures from -45 to -5, all inside the
    // start-up ranges.
    for (int i = 1; i <= 600; ++i) {
        state().log.DATA_LIST[i].TIME = 10 + (i % 30) * 7.5;
        state().log.DATA_LIST[i].DT = -45 + (i / 30) * 2.0;
        state().log.DATA_LIST[i].THERMOF = 0;
    }
    // Hidden so that its dots cannot cover any of the temperature dots being counted.
    w.Chart->thermo_TimeLineSeries->setVisible(false);
    w.display().CLEANDRAW();
    const QImage image = w.Chart->toPixmap(800, 504, 1.0).toImage();
    // A set, so samples falling on the same pixel count once. The size check at the end proves
    // that the grid keeps all 600 apart.
    std::set<std::pair<int, int>> expected;
    for (const QPointF &p : w.Chart->Temp_TimeLineSeries->points())
        expected.insert({qRound(w.Chart->xAxis->coordToPixel(p.x())), qRound(w.Chart->yAxis->coordToPixel(p.y()))});
    const QRect inside = w.Chart->axisRect()->rect().adjusted(2, 2, -2, -2); // off the blue axis line
    int blueDots = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            blueDots += image.pixelColor(x, y) == QColor(Qt::blue);
    // Equality works both ways: a thinned-out sample gives too few blue pixels, and a dot larger
    // than one pixel gives too many.
    EXPECT_EQ(blueDots, static_cast<int>(expected.size()));
    EXPECT_EQ(expected.size(), 600u);
}

TEST_F(ChartDisplayTest, XButtonTogglesViewsOnlyForSeebeckData)
{
    w.xmodeButtonClick();
    EXPECT_FALSE(window().Chart->xMode()) << "Peltier data at start-up: nothing happens";

    state().log.PELTIERM = false;
    // A fit and a marker are put on display first, because switching the view must take both off.
    state().fit.LINFITB = true;
    w.Chart->ChartConstantLine1->setVisible(true);
    w.xmodeButtonClick();
    EXPECT_TRUE(window().Chart->xMode());
    EXPECT_FALSE(state().fit.LINFITB);
    EXPECT_FALSE(w.Chart->ChartConstantLine1->visible());
    EXPECT_TRUE(w.Chart->isAxisShown(chart::TempBottomAxis));
    EXPECT_FALSE(w.Chart->isAxisShown(chart::TimeAxis));
    EXPECT_TRUE(w.Chart->thermo_TempLineSeries->visible());
    EXPECT_FALSE(w.Chart->Temp_TimeLineSeries->visible());

    // A second press restores the time axis and the time series, but nothing here expects the fit
    // or the marker to come back.
    w.xmodeButtonClick();
    EXPECT_FALSE(window().Chart->xMode());
    EXPECT_TRUE(w.Chart->isAxisShown(chart::TimeAxis));
    EXPECT_TRUE(w.Chart->thermo_TimeLineSeries->visible());
    EXPECT_FALSE(w.Chart->thermo_TempLineSeries->visible());
}

TEST_F(ChartDisplayTest, AxisMarksAreAtMostOneHundredPixelsApart)
{
    w.show();
    // Lays the chart out at its shown size, which the conversion to pixels below depends on.
    w.Chart->replot();
    for (ChartAxis a : {chart::ThermoAxis, chart::TempAxis, chart::TimeAxis}) {
        QCPAxis *axis = w.Chart->axis(a);
        QVector<double> ticks;
        // Asks the ticker directly for the marks of the present range; minor marks and labels are
        // not needed and are passed as null.
        axis->ticker()->generate(axis->range(), w.Chart->locale(), 'g', 6, ticks, nullptr, nullptr);
        ASSERT_GE(ticks.size(), 2);
        // Pixel positions fall as values rise on a vertical axis, hence the absolute value.
        const double spacing = std::abs(axis->coordToPixel(ticks[1]) - axis->coordToPixel(ticks[0]));
        EXPECT_LE(spacing, 100) << a;
        EXPECT_GE(spacing, 30) << a;
    }
}

// With scale 0.004, time 125 lands at 0.5, while -10 and 1000 would give -0.04 and 4 and are held
// at 0 and 1.
TEST(Scaling, ConversionsClampToTheUnitFrame)
{
    data::Ranges ranges;
    ranges.TIMESCALE = 0.004;
    EXPECT_DOUBLE_EQ(ranges.TIMECONV(125), 0.5);
    EXPECT_DOUBLE_EQ(ranges.TIMECONV(-10), 0);
    EXPECT_DOUBLE_EQ(ranges.TIMECONV(1000), 1);
}

} // namespace
