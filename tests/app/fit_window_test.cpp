#include "chart/chart_overlay.h"
#include "data/data_log.h"
#include "files/measurement_file.h"
#include "fit/curve_fits.h"
#include "fit/fit_state.h"
#include "support/build_paths.h"
#include "support/chart_mouse.h"
#include "support/main_window_fixture.h"
#include "support/user_input.h"

#include <QClipboard>
#include <QComboBox>
#include <QRegularExpression>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

using namespace thermex;
using namespace thermex::app;

namespace {

class FitWindowTest : public test_support::MainWindowTest {
public: // the case tables below drive the window through these
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Samples i = 1..count from a rule, written as a measurement file and loaded through ReLoad.
    void load(bool peltier, int count, const std::function<data::DATA_T(int)> &sample)
    {
        std::vector<data::DATA_T> samples;
        for (int i = 1; i <= count; ++i)
            samples.push_back(sample(i));
        const QString path = folder.filePath(peltier ? "peltier.txt" : "seebeck.txt");
        ASSERT_TRUE(files::writeMeasurementFile(path.toStdString(), peltier, samples).ok);
        dialogs.openNames.push_back(path);
        window().RedrawButtonClick();
        ASSERT_EQ(state().log.DATANUM, count);
    }
    // U_T = 2 dT + 1 with dT = 1..20 and times 1..20.
    void loadSeebeckLine()
    {
        load(false, 20, [](int i) {
            data::DATA_T s;
            s.TIME = i;
            s.DT = i;
            s.THERMOF = 2 * i + 1;
            return s;
        });
    }
    // 10 exp(-0.05 t) - 5 at t = 1..100.
    void loadRelaxation()
    {
        load(true, 100, [](int t) {
            data::DATA_T s;
            s.TIME = t;
            s.DT = 10 * std::exp(-0.05 * t) - 5;
            return s;
        });
    }

    // A Seebeck run with thermex-sim's default set temperature: the measured side cools from the
    // ambient, dT = -22 (1 - exp(-t / 60)) at t = 1..400, U_T = 1.25 dT + 0.1 with a scatter.
    void loadCoolingSeebeck()
    {
        load(false, 400, [](int t) {
            data::DATA_T s;
            s.TIME = t;
            s.DT = -22 * (1 - std::exp(-t / 60.0));
            s.THERMOF = 1.25 * s.DT + 0.1 + 0.02 * std::sin(5.3 * t);
            return s;
        });
    }
    // A Peltier run as thermex-sim records it: the clock counts from the connection, the current
    // was switched at 320.4 s and dT falls to -5.88 °C with a time constant of 30 s, to three
    // decimals; a sample a second from 320.75 s to 719.75 s.
    static constexpr double kLiveRate = 1 / 30.0, kLiveFinal = -5.88;
    void loadLiveRelaxation()
    {
        load(true, 400, [](int i) {
            data::DATA_T s;
            s.TIME = 319.75 + i;
            s.DT = std::round(1000 * kLiveFinal * (1 - std::exp(-kLiveRate * (s.TIME - 320.4)))) / 1000;
            return s;
        });
    }
    // The first sample, in log order, at or below a unit position of the temperature axis.
    int32_t firstAtOrBelow(double unit)
    {
        for (int32_t i = 1; i <= state().log.DATANUM; ++i)
            if (state().ranges.TEMPCONV(state().log.DATA_LIST[i].DT) <= unit)
                return i;
        return -1;
    }

    static void click(FaceButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // A repeatable scatter of sample i, in -1..1 and without a period the fits could follow.
    static double scatter(int i)
    {
        const double hashed = std::sin(i * 12.9898) * 43758.5453;
        return 2 * (hashed - std::floor(hashed)) - 1;
    }

    QPoint pixelOf(double unitX) { return test_support::chartPixelOf(*window().Chart, unitX); }
    void drag(chart::IntervalMarker *marker, double toUnitX)
    {
        test_support::dragMarker(*window().Chart, marker, toUnitX);
    }
    // The unit position of a temperature difference (linear fit) or a time (exponential fit) under
    // the ranges now set, on the plot's edge when the range leaves it out.
    double unitOf(bool linear, double value)
    {
        return std::clamp(linear ? state().ranges.TEMPCONV(value) : state().ranges.TIMECONV(value), 0.0, 1.0);
    }
    // The pixel column where a marker at that value is drawn.
    double columnOf(bool linear, double value)
    {
        window().Chart->replot();
        return window().Chart->xAxis->coordToPixel(unitOf(linear, value));
    }

    QTemporaryDir folder;
};

TEST_F(FitWindowTest, LinearFitInTwoPressesOnASeebeckFile)
{
    TMAIN &w = window();
    loadSeebeckLine();
    w.xmodeButtonClick(); // the fit itself puts the chart back in the X view
    ASSERT_FALSE(window().Chart->xMode());

    click(w.FitlinButton);
    EXPECT_EQ(test_support::shownCaption(w.FitlinButton->text()), "Select interval");
    EXPECT_EQ(w.FitlinButton->faceColour(), QColor(0xFF, 0, 0));
    EXPECT_TRUE(window().Chart->xMode());
    EXPECT_TRUE(w.Chart->thermo_TempLineSeries->visible());
    EXPECT_TRUE(w.Chart->ChartConstantLine1->visible() && w.Chart->ChartConstantLine2->visible());
    EXPECT_DOUBLE_EQ(w.Chart->ChartConstantLine1->position(), 0.1);
    EXPECT_DOUBLE_EQ(w.Chart->ChartConstantLine2->position(), 0.9);
    EXPECT_FALSE(w.Chart->LinFuncSeries->visible());
    EXPECT_FALSE(state().fit.LINFITB);

    click(w.FitlinButton);
    EXPECT_EQ(test_support::shownCaption(w.FitlinButton->text()), "Fit linear");
    EXPECT_EQ(w.FitlinButton->faceColour(), QColor(0xC0, 0xC0, 0xC0));
    // dT 1..21 spans the axis: 10 % is dT 3 (sample 3), 90 % is dT 19 (sample 19).
    EXPECT_EQ(state().fit.N0, 3);
    EXPECT_EQ(state().fit.N1, 19);
    EXPECT_NEAR(state().fit.A, 2, 1e-12);
    EXPECT_NEAR(state().fit.ZERO, 1, 1e-12);
    EXPECT_TRUE(state().fit.LINFITB);
    EXPECT_FALSE(state().fit.EXPFITB);
    EXPECT_TRUE(w.Chart->LinFuncSeries->visible());
    EXPECT_TRUE(w.Chart->ChartConstantLine1->visible()) << "the markers stay where the user left them";
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The curve at the unit position of dT = 10 is the unit position of U_T = 21.
    EXPECT_NEAR(w.Chart->LinFuncSeriesCalculate(state().ranges.TEMPCONV(10)), state().ranges.THERMOCONV(21), 1e-12);
}

// The fault of a falling temperature difference: both markers went to sample 1 and the fit was refused.
TEST_F(FitWindowTest, CoolingSeebeckRunFitsInTwoPresses)
{
    TMAIN &w = window();
    loadCoolingSeebeck();
    click(w.FitlinButton);
    click(w.FitlinButton);

    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("\n").toStdString();
    ASSERT_TRUE(state().fit.LINFITB);
    EXPECT_TRUE(w.Chart->LinFuncSeries->visible());
    // The axis runs from 1.05 x the last dT (left) to the first dT (right): the right marker at
    // 90 % is the first the cooling curve crosses, the left one at 10 % the last.
    EXPECT_EQ(state().fit.N0, firstAtOrBelow(0.9));
    EXPECT_EQ(state().fit.N1, firstAtOrBelow(0.1));
    EXPECT_GT(state().fit.N1 - state().fit.N0, 100);
    EXPECT_NEAR(state().fit.A, 1.25, 1e-3);
    EXPECT_NEAR(state().fit.ZERO, 0.1, 1e-2);
    EXPECT_NEAR(w.Chart->LinFuncSeriesCalculate(state().ranges.TEMPCONV(-10)), state().ranges.THERMOCONV(1.25 * -10 + 0.1), 1e-3);

    // The left marker dragged past the plot's edge takes the interval to the end of the run, as
    // dragging it past the edge on a heating run takes it to the start.
    click(w.FitlinButton);
    drag(w.Chart->ChartConstantLine1, -0.05);
    click(w.FitlinButton);
    ASSERT_TRUE(state().fit.LINFITB) << dialogs.messages.join("\n").toStdString();
    EXPECT_EQ(state().fit.N0, firstAtOrBelow(0.9));
    EXPECT_EQ(state().fit.N1, state().log.DATANUM);
}

// The fault of the cut Peltier example: "No start values" for a clean relaxation.
TEST_F(FitWindowTest, PeltierExampleCutAt198SamplesFitsInTwoPresses)
{
    TMAIN &w = window();
    QFile example(QString::fromUtf8(test_support::kExamplesDir) + "/peltier.txt");
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    QFile cut(folder.filePath(QStringLiteral("peltier-198.txt")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    for (int line = 0; line <= 198; ++line) // the heading and 198 samples
        cut.write(example.readLine());
    cut.close();
    dialogs.openNames.push_back(cut.fileName());
    w.RedrawButtonClick();
    ASSERT_EQ(state().log.DATANUM, 198);

    click(w.FitexpButton);
    click(w.FitexpButton);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("\n").toStdString();
    ASSERT_TRUE(state().fit.EXPFITB);
    EXPECT_TRUE(w.Chart->ExpFuncSeries->visible());
    // The example's curve: 12 exp(-0.02 t) + 1.5 with the scatter of the apparatus.
    EXPECT_NEAR(state().fit.T_0, 12, 0.3);
    EXPECT_NEAR(state().fit.BETA, 0.02, 5e-4);
    EXPECT_NEAR(state().fit.T_INF, 1.5, 0.05);
}

// A live run's relaxation late in the apparatus clock, through to its settled tail.
TEST_F(FitWindowTest, LiveRunRelaxationFitsWhereverItsIntervalEnds)
{
    TMAIN &w = window();
    loadLiveRelaxation();
    const struct {
        const char *name;
        std::optional<std::pair<double, double>> seconds; // none: where the select press puts the markers
    } intervals[] = {{"the select press's markers", std::nullopt}, {"324-550 s", std::pair{324.0, 550.0}},
                     {"324-600 s", std::pair{324.0, 600.0}}};
    for (const auto &interval : intervals) {
        SCOPED_TRACE(interval.name);
        dialogs.messages.clear();
        click(w.FitexpButton);
        if (interval.seconds) {
            drag(w.Chart->ChartConstantLine1, state().ranges.TIMECONV(interval.seconds->first));
            drag(w.Chart->ChartConstantLine2, state().ranges.TIMECONV(interval.seconds->second));
        }
        click(w.FitexpButton);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("\n").toStdString();
        ASSERT_TRUE(state().fit.EXPFITB);
        EXPECT_NEAR(state().fit.BETA, kLiveRate, 1e-3 * kLiveRate);
        EXPECT_NEAR(state().fit.T_INF, kLiveFinal, 1e-3);
        // A is referred to time 0 of the apparatus clock, 320 s before the relaxation: the samples'
        // rounding to 0.001 °C grows with exp(t / 30) on the way there.
        EXPECT_NEAR(state().fit.T_0, -kLiveFinal * std::exp(kLiveRate * 320.4), 5e-3 * 2.6e5);
        // The curve drawn lies on the samples.
        for (int i : {10, 40, 100}) {
            const data::DATA_T &s = state().log.DATA_LIST[i];
            EXPECT_NEAR(w.Chart->ExpFuncSeriesCalculate(state().ranges.TIMECONV(s.TIME)), state().ranges.TEMPCONV(s.DT), 1e-3) << s.TIME;
        }
    }
}

TEST_F(FitWindowTest, ExponentialWorkedExampleThroughTheWindow)
{
    TMAIN &w = window();
    w.show(); // the chart's layout, without which a drag lands only to the nearest second
    loadRelaxation();
    click(w.FitexpButton);
    EXPECT_EQ(test_support::shownCaption(w.FitexpButton->text()), "Select interval");
    EXPECT_FALSE(window().Chart->xMode()) << "the exponential fit keeps the view";
    // Samples 1..90: the first marker left of every sample, the second between t = 89 and 90.
    drag(w.Chart->ChartConstantLine1, -0.05);
    drag(w.Chart->ChartConstantLine2, state().ranges.TIMECONV(89.6));
    click(w.FitexpButton);

    EXPECT_EQ(test_support::shownCaption(w.FitexpButton->text()), "Fit exp.");
    EXPECT_EQ(state().fit.N0, 1);
    EXPECT_EQ(state().fit.N1, 90);
    ASSERT_TRUE(state().fit.EXPFITB) << dialogs.messages.join("\n").toStdString();
    // The file holds six decimals, so the fit sees the curve rounded to 1e-6.
    EXPECT_NEAR(state().fit.T_0, 10, 1e-5 * 10);
    EXPECT_NEAR(state().fit.BETA, 0.05, 1e-5 * 0.05);
    EXPECT_NEAR(state().fit.T_INF, -5, 1e-5 * 5);
    EXPECT_TRUE(w.Chart->ExpFuncSeries->visible());
    EXPECT_NEAR(w.Chart->ExpFuncSeriesCalculate(state().ranges.TIMECONV(20)), state().ranges.TEMPCONV(state().fit.EXPFUNC(20)), 1e-12);
}

// The fit box's results for a relaxation with a little noise, recorded early and hours into a
// session (the apparatus clock counts from the connection): the same relaxation time, final value
// and amplitude at the interval's first point, and no refusal.
TEST_F(FitWindowTest, FitBoxShowsTheSameResultsEarlyAndLateOnTheApparatusClock)
{
    TMAIN &w = window();
    w.show(); // the chart at its real size: a drag is as precise as a pixel of it
    std::vector<QStringList> results;
    for (const double offset : {0.0, 15000.0}) {
        SCOPED_TRACE(offset);
        load(true, 100, [offset](int t) {
            data::DATA_T s;
            s.TIME = offset + t;
            s.DT = 10 * std::exp(-0.05 * t) - 5 + 0.01 * scatter(t);
            return s;
        });
        // The time range on the relaxation, as a student sets it late in a session.
        test_support::typeIntoEdit(w.Timeeditmax, QString::number(offset + 100));
        test_support::typeIntoEdit(w.Timeeditmin, QString::number(offset));
        click(window().FitexpButton);
        drag(window().Chart->ChartConstantLine1, unitOf(false, offset + 5.5));
        drag(window().Chart->ChartConstantLine2, unitOf(false, offset + 89.5));
        click(window().FitexpButton);
        ASSERT_TRUE(state().fit.EXPFITB) << dialogs.messages.join("\n").toStdString();
        EXPECT_TRUE(dialogs.messages.isEmpty());
        EXPECT_EQ(state().fit.N0, 6);
        QStringList box;
        for (const chart::FitTextLine &line : chart::FITTEXTLINES(state().fit, 21, QLocale::c()))
            box << line.pieces.join(QString());
        // A at time 0 only where it lies within a relaxation time of the fit, not hours before it.
        ASSERT_EQ(box.size(), offset > 0 ? 6 : 7);
        EXPECT_EQ(box.filter(QRegularExpression("^A = ")).size(), offset > 0 ? 0 : 1) << box.join("\n").toStdString();
        // The amplitude at the first fit point, the sample after the first marker's.
        const QString at = QStringLiteral("A(%1 s) = ").arg(offset + 7);
        ASSERT_TRUE(box[3].startsWith(at)) << box[3].toStdString();
        box[3].remove(0, at.size());
        box.removeIf([](const QString &line) { return line.startsWith("A = "); });
        results.push_back(box.mid(1));
        // Every line drawn, inside the plot.
        w.Chart->replot();
        const QRectF drawn = w.Chart->fitText->drawnArea();
        EXPECT_TRUE(QRectF(w.Chart->axisRect()->rect()).contains(drawn));
        const int h = int(std::lround(1.5 * QFontMetrics(w.Chart->fitText->font()).size(0, QStringLiteral("A")).height()));
        EXPECT_GT(drawn.bottom(), chart::FITTEXTY0 + (offset > 0 ? 5 : 6) * h) << "the results below the formula and parameters";
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0].filter(QRegularExpression(QStringLiteral("^τ = 1/&beta = 20\\.0"))).size(), 1)
        << results[0].join("\n").toStdString();
}

// The flat part before a relaxation taken into the interval: the box says not to trust the fit and
// where the left marker belongs, exactly where the file holds the current; moved there, the fit is
// trusted. The results table marks the fit with the same words.
TEST_F(FitWindowTest, FitBoxWarnsOfTheFlatPartBeforeTheDecay)
{
    TMAIN &w = window();
    w.show(); // the chart at its real size: a drag is as precise as a pixel of it
    auto warnings = [this] {
        QStringList lines;
        for (const chart::FitTextLine &line : chart::FITTEXTLINES(state().fit, 21, QLocale::c()))
            if (line.warning)
                lines << line.pieces.join(QString());
        return lines;
    };
    for (const bool currentInFile : {false, true}) {
        SCOPED_TRACE(currentInFile ? "the current switched off at 61 s in the file" : "the current constant in the file");
        load(true, 300, [currentInFile](int t) {
            data::DATA_T s;
            s.TIME = t;
            s.DT = (t <= 60 ? 12 : 10.5 * std::exp(-0.02 * (t - 60)) + 1.5) + 0.01 * scatter(t);
            s.CURRENT = currentInFile && t > 60 ? 0 : 1.5;
            return s;
        });
        for (const double from : {1.5, 60.5}) {
            SCOPED_TRACE(from);
            click(w.FitexpButton);
            drag(w.Chart->ChartConstantLine1, unitOf(false, from));
            drag(w.Chart->ChartConstantLine2, unitOf(false, 289.5));
            click(w.FitexpButton);
            ASSERT_TRUE(state().fit.EXPFITB) << dialogs.messages.join("\n").toStdString();
            const QString marked = w.Results->rowsView->item(w.Results->rowsView->rowCount() - 1, 7)->text();
            if (from > 60) {
                EXPECT_EQ(warnings(), QStringList());
                EXPECT_EQ(marked, QString());
                EXPECT_NEAR(state().fit.BETA, 0.02, 2e-4);
            } else if (currentInFile) {
                // The walk gives the sample at 2 s, the fit starts at 3 s.
                EXPECT_EQ(warnings(), QStringList({"Not to be trusted: the interval starts 58 s",
                                                   "before the current was switched off at 61 s.",
                                                   "Move the left marker to 61 s."}));
                EXPECT_EQ(marked, warnings().join(' '));
            } else {
                EXPECT_EQ(warnings(), QStringList({"Not to be trusted: the interval holds the flat part or more than one relaxation.",
                                                   "Move the left marker to where the decay begins."}));
                EXPECT_EQ(marked, warnings().join(' '));
            }
        }
    }
}

TEST_F(FitWindowTest, PressesOnTheWrongKindOfLogChangeNothing)
{
    struct Case {
        const char *name;
        bool loadPeltier;
        bool linear;
    } cases[] = {{"linear on Peltier data", true, true}, {"exponential on Seebeck data", false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TMAIN &w = window();
        if (c.loadPeltier)
            loadRelaxation();
        else
            loadSeebeckLine();
        FaceButton *button = c.linear ? w.FitlinButton : w.FitexpButton;
        const QString caption = button->text();
        const bool xmode = window().Chart->xMode();
        click(button);
        EXPECT_EQ(button->text(), caption);
        EXPECT_EQ(window().Chart->xMode(), xmode);
        EXPECT_FALSE(w.Chart->ChartConstantLine1->visible());
    }
    state().log.DATANUM = 0;
    click(window().FitlinButton);
    EXPECT_EQ(test_support::shownCaption(window().FitlinButton->text()), "Fit linear");
}

// One case per reason a fit is refused or fails: the user is told, nothing is shown as a fit.
TEST_F(FitWindowTest, FailedFitsAreToldAndNeverShown)
{
    struct Case {
        const char *name;
        std::function<void(FitWindowTest &, TMAIN &)> prepare;
        bool linear;
        fit::FitStatus status;
    } cases[] = {
        {"too few points: both markers on one spot",
         [](FitWindowTest &t, TMAIN &w) {
             t.loadSeebeckLine();
             click(w.FitlinButton);
             t.drag(w.Chart->ChartConstantLine2, 0.1);
         },
         true, fit::FitStatus::TooFewPoints},
        {"singular: every fit point at one temperature difference",
         [](FitWindowTest &t, TMAIN &) {
             t.load(false, 8, [](int i) {
                 data::DATA_T s;
                 s.TIME = i;
                 s.DT = i == 1 ? 0 : i == 8 ? 10 : 5;
                 s.THERMOF = i;
                 return s;
             });
         },
         true, fit::FitStatus::Singular},
        {"no convergence: a value that is not a number in the interval",
         [](FitWindowTest &t, TMAIN &w) {
             t.loadRelaxation();
             w.state().log.DATA_LIST[50].DT = std::numeric_limits<double>::quiet_NaN(); // as a frame could bring it
         },
         false, fit::FitStatus::NoConvergence},
        {"no relaxation: both markers on the settled tail, no decay between them",
         [](FitWindowTest &t, TMAIN &w) {
             t.loadLiveRelaxation();
             click(w.FitexpButton);
             t.drag(w.Chart->ChartConstantLine1, w.state().ranges.TIMECONV(650));
             t.drag(w.Chart->ChartConstantLine2, 1.2);
         },
         false, fit::FitStatus::Singular},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TMAIN &w = window();
        dialogs.messages.clear();
        FaceButton *button = c.linear ? w.FitlinButton : w.FitexpButton;
        c.prepare(*this, w);
        if (test_support::shownCaption(button->text()) != "Select interval")
            click(button);
        click(button);

        fit::FitResult refused;
        refused.status = c.status;
        EXPECT_EQ(dialogs.messages, QStringList{QString::fromStdString(fit::FITMESSAGE(refused))});
        EXPECT_FALSE(state().fit.LINFITB || state().fit.EXPFITB);
        EXPECT_FALSE(w.Chart->LinFuncSeries->visible() || w.Chart->ExpFuncSeries->visible());
        EXPECT_EQ(test_support::shownCaption(button->text()), c.linear ? "Fit linear" : "Fit exp.");
    }
}

// A marker stands on a time or a temperature difference: a range change draws it where that value
// now lies, on the plot's edge when the range leaves it out, and the fit takes the samples it was
// put on.
TEST_F(FitWindowTest, MarkersKeepTheirPlaceInTheDataWhenARangeChanges)
{
    TMAIN &w = window();
    w.show(); // the chart at its real size: a drag is as precise as a pixel of it
    const struct {
        const char *change;
        bool linear;
        std::function<void()> act;
    } cases[] = {
        {"time maximum typed, then Enter", false, [&w] { test_support::typeIntoEdit(w.Timeeditmax, "210"); }},
        {"time minimum typed past the first marker", false, [&w] { test_support::typeIntoEdit(w.Timeeditmin, "30"); }},
        {"left click on Time: the second marker off the chart", false, [&w] { click(w.Time); }},
        {"right click on Time", false, [&w] { QTest::mouseClick(w.Time, Qt::RightButton); }},
        {"temperature maximum typed, then Enter", true, [&w] { test_support::typeIntoEdit(w.Tempeditmax, "41"); }},
        {"left click on Temperature: the first marker off the chart", true, [&w] { click(w.Temperature); }},
        {"right click on Temperature", true, [&w] { QTest::mouseClick(w.Temperature, Qt::RightButton); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        // Samples 6 and 16 of dT = 1..20 (U_T = 2 dT + 1); samples 21 and 61 of t = 1..100.
        const double first = c.linear ? 5.5 : 20.4, second = c.linear ? 15.5 : 60.4;
        const int32_t n0 = c.linear ? 6 : 21, n1 = c.linear ? 16 : 61;
        FaceButton *button = c.linear ? w.FitlinButton : w.FitexpButton;
        if (c.linear)
            loadSeebeckLine();
        else
            loadRelaxation();
        click(button);
        drag(w.Chart->ChartConstantLine1, unitOf(c.linear, first));
        drag(w.Chart->ChartConstantLine2, unitOf(c.linear, second));
        // A drag puts a marker within half a pixel of the pointer; a zoom doubles that at most.
        const double columnSlack = 1.01;

        c.act();
        EXPECT_NEAR(w.Chart->ChartConstantLine1->pixelX(), columnOf(c.linear, first), columnSlack);
        EXPECT_NEAR(w.Chart->ChartConstantLine2->pixelX(), columnOf(c.linear, second), columnSlack);
        click(button);
        ASSERT_EQ(test_support::shownCaption(button->text()), c.linear ? "Fit linear" : "Fit exp.");
        EXPECT_EQ(state().fit.N0, n0);
        EXPECT_EQ(state().fit.N1, n1);
        EXPECT_TRUE(state().fit.LINFITB || state().fit.EXPFITB) << dialogs.messages.join("\n").toStdString();
        dialogs.messages.clear();
    }
}

// A select press after a fit of the same kind: the markers stay where the user left them, unless one
// of them is off the chart.
TEST_F(FitWindowTest, ASecondSelectPressKeepsTheMarkersWhileBothAreOnTheChart)
{
    TMAIN &w = window();
    w.show(); // the chart at its real size: a drag is as precise as a pixel of it
    chart::ThermoChart *c = w.Chart;
    loadRelaxation();
    click(w.FitexpButton);
    drag(c->ChartConstantLine1, unitOf(false, 20.4));
    drag(c->ChartConstantLine2, unitOf(false, 60.4));
    click(w.FitexpButton);
    ASSERT_TRUE(state().fit.EXPFITB) << dialogs.messages.join("\n").toStdString();
    const double column1 = c->ChartConstantLine1->pixelX(), column2 = c->ChartConstantLine2->pixelX();

    click(w.FitexpButton);
    EXPECT_EQ(test_support::shownCaption(w.FitexpButton->text()), "Select interval");
    EXPECT_EQ(c->ChartConstantLine1->pixelX(), column1) << "where the user left it";
    EXPECT_EQ(c->ChartConstantLine2->pixelX(), column2);
    click(w.FitexpButton);
    EXPECT_EQ(state().fit.N0, 21);
    EXPECT_EQ(state().fit.N1, 61);

    // The second marker's 60.4 s off a range of 1 to 52.975 s: the select press starts afresh.
    click(w.Time);
    ASSERT_DOUBLE_EQ(state().ranges.TIMEMAX, 52.975);
    click(w.FitexpButton);
    EXPECT_NEAR(c->ChartConstantLine1->pixelX(), columnOf(false, 1 + 0.1 * 51.975), 1e-9);
    EXPECT_NEAR(c->ChartConstantLine2->pixelX(), columnOf(false, 1 + 0.9 * 51.975), 1e-9);
    click(w.FitexpButton);
    EXPECT_EQ(state().fit.N0, 7);
    EXPECT_EQ(state().fit.N1, 48);

    // A reload hides the markers: a select press on the file it loaded starts afresh.
    loadRelaxation();
    click(w.FitexpButton);
    EXPECT_NEAR(c->ChartConstantLine1->pixelX(), columnOf(false, 1 + 0.1 * 103.95), 1e-9);
    EXPECT_NEAR(c->ChartConstantLine2->pixelX(), columnOf(false, 1 + 0.9 * 103.95), 1e-9);
}

TEST_F(FitWindowTest, ReloadDuringSelectionFitsWithTheMarkersLastPositions)
{
    TMAIN &w = window();
    loadSeebeckLine();
    click(w.FitlinButton);
    drag(w.Chart->ChartConstantLine1, state().ranges.TEMPCONV(5.5));
    loadSeebeckLine(); // hides the markers, keeps the caption
    EXPECT_FALSE(w.Chart->ChartConstantLine1->visible());
    ASSERT_EQ(test_support::shownCaption(w.FitlinButton->text()), "Select interval");
    click(w.FitlinButton);
    EXPECT_EQ(state().fit.N0, 6);
    EXPECT_TRUE(state().fit.LINFITB);
}

TEST_F(FitWindowTest, MarkersDragWithTheLeftButtonAndTheReadoutShowsOtherwise)
{
    TMAIN &w = window();
    w.show();
    chart::ThermoChart *c = w.Chart;

    // At start-up, a right press in the middle of the plot.
    c->replot();
    const QPoint middle = c->axisRect()->center();
    QTest::mousePress(c, Qt::RightButton, {}, middle);
    EXPECT_EQ(w.coursortext->text(), chart::CURSORREADOUT(c->unitAt(middle).x(), c->unitAt(middle).y(), state().ranges, QLocale::system()));
    EXPECT_EQ(chart::CURSORREADOUT(0.5, 0.5, state().ranges, QLocale::c()), "(Time= 125.0 s, U_T 0.000 mV, Temp -22.5 C)");
    QTest::mouseRelease(c, Qt::RightButton, {}, middle);
    EXPECT_EQ(w.coursortext->text(), "");

    // A hidden marker cannot be grabbed: the press shows the readout.
    QTest::mousePress(c, Qt::LeftButton, {}, pixelOf(0));
    EXPECT_NE(w.coursortext->text(), "");
    QTest::mouseRelease(c, Qt::LeftButton, {}, pixelOf(0));

    loadSeebeckLine();
    click(w.FitlinButton);
    chart::IntervalMarker *first = c->ChartConstantLine1;
    // A press up to 6 pixels either side of the line drawn grabs the marker and shows no readout.
    c->replot();
    const int drawnAt = static_cast<int>(std::lround(first->pixelX()));
    const QPoint onLine(drawnAt, c->axisRect()->center().y());
    for (int beside : {-6, -4, 4, 6}) {
        SCOPED_TRACE(beside);
        QTest::mousePress(c, Qt::LeftButton, {}, onLine + QPoint(beside, 0));
        EXPECT_EQ(w.coursortext->text(), "");
        QTest::mouseRelease(c, Qt::LeftButton, {}, onLine + QPoint(beside, 0));
        EXPECT_EQ(std::lround(first->pixelX()), drawnAt) << "a press alone does not move it";
    }
    // Escape does not put it back.
    QTest::mousePress(c, Qt::LeftButton, {}, onLine);
    QTest::mouseMove(c, pixelOf(0.5));
    QTest::keyClick(c, Qt::Key_Escape);
    QTest::mouseRelease(c, Qt::LeftButton, {}, pixelOf(0.5));
    EXPECT_NEAR(first->position(), c->xAxis->pixelToCoord(pixelOf(0.5).x()), 1e-12);

    // Dragged past either edge of the plot, a marker stays on that edge, where it is grabbed again.
    const struct {
        const char *edge;
        chart::IntervalMarker *marker;
        double beyond, edgeUnit, back;
    } edges[] = {{"left", first, -0.05, 0, 0.3}, {"right", c->ChartConstantLine2, 1.05, 1, 0.7}};
    for (const auto &edge : edges) {
        SCOPED_TRACE(edge.edge);
        test_support::dragMarker(*c, edge.marker, edge.beyond);
        EXPECT_EQ(edge.marker->position(), edge.edgeUnit);
        EXPECT_EQ(edge.marker->pixelX(), c->xAxis->coordToPixel(edge.edgeUnit));
        EXPECT_EQ(w.coursortext->text(), "");
        QTest::mousePress(c, Qt::LeftButton, {}, pixelOf(edge.edgeUnit));
        EXPECT_EQ(w.coursortext->text(), "") << "grabbed on the edge";
        QTest::mouseMove(c, pixelOf(edge.back));
        QTest::mouseRelease(c, Qt::LeftButton, {}, pixelOf(edge.back));
        EXPECT_NEAR(edge.marker->position(), c->xAxis->pixelToCoord(pixelOf(edge.back).x()), 1e-12);
    }

    // Seven pixels away from both markers: the readout, and nothing moves.
    test_support::dragMarker(*c, c->ChartConstantLine2, 0.9);
    const double second = c->ChartConstantLine2->position();
    QTest::mousePress(c, Qt::LeftButton, {}, pixelOf(0.9) + QPoint(7, 0));
    EXPECT_NE(w.coursortext->text(), "");
    QTest::mouseMove(c, pixelOf(0.5));
    QTest::mouseRelease(c, Qt::LeftButton, {}, pixelOf(0.5));
    EXPECT_EQ(c->ChartConstantLine2->position(), second);
    EXPECT_EQ(w.coursortext->text(), "");
}

TEST_F(FitWindowTest, ADragEndsWhenItsReleaseGoesElsewhere)
{
    TMAIN &w = window();
    w.show(); // a modal window blocks only windows that are shown
    chart::ThermoChart *c = w.Chart;
    loadSeebeckLine();
    click(w.FitlinButton);
    chart::IntervalMarker *first = c->ChartConstantLine1;
    const struct {
        const char *how;
        std::function<void()> loseRelease;
    } ways[] = {
        {"a modal window opens during the drag (a message) and takes the release",
         [&] {
             QDialog message(&w);
             message.setModal(true);
             message.show();
             message.hide();
         }},
        {"the pointer moves with the button no longer held",
         [&] {
             const QPoint at = pixelOf(0.6);
             QMouseEvent move(QEvent::MouseMove, at, c->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
             QApplication::sendEvent(c, &move);
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        QTest::mousePress(c, Qt::LeftButton, {}, pixelOf(first->position()));
        QTest::mouseMove(c, pixelOf(0.5));
        const double dropped = first->position();
        way.loseRelease();
        QTest::mouseMove(c, pixelOf(0.7));
        EXPECT_EQ(first->position(), dropped) << "the marker still follows the pointer";
        QTest::mouseRelease(c, Qt::LeftButton, {}, pixelOf(0.7));
        // The next drag takes it again.
        drag(first, 0.3);
        EXPECT_NEAR(first->position(), c->xAxis->pixelToCoord(pixelOf(0.3).x()), 1e-12);
    }
}

// A run that waited for its apparatus, loaded: the jump in time is shaded on the chart, and a fit
// across it is refused, saying where the gap is; one on a side of it is made.
TEST_F(FitWindowTest, AGapInTheRunIsShadedAndAFitAcrossItRefused)
{
    TMAIN &w = window();
    load(true, 80, [](int i) {
        data::DATA_T s;
        s.TIME = i <= 40 ? i : i + 20; // 40 s, then nothing until 61 s
        s.DT = 10 * std::exp(-0.05 * s.TIME) - 5;
        return s;
    });
    ASSERT_EQ(w.Chart->gapBands->bands().size(), 1u);
    EXPECT_DOUBLE_EQ(w.Chart->gapBands->bands()[0].first, state().ranges.TIMECONV(40));
    EXPECT_DOUBLE_EQ(w.Chart->gapBands->bands()[0].second, state().ranges.TIMECONV(61));
    EXPECT_TRUE(w.Chart->gapBands->visible());

    const struct {
        const char *name;
        double from, to;
        bool refused;
    } intervals[] = {{"across the gap", 10.5, 90.5, true}, {"after it", 61.5, 99.5, false}};
    for (const auto &interval : intervals) {
        SCOPED_TRACE(interval.name);
        dialogs.messages.clear();
        click(w.FitexpButton);
        drag(w.Chart->ChartConstantLine1, state().ranges.TIMECONV(interval.from));
        drag(w.Chart->ChartConstantLine2, state().ranges.TIMECONV(interval.to));
        click(w.FitexpButton);
        EXPECT_EQ(state().fit.EXPFITB, !interval.refused);
        EXPECT_EQ(w.Chart->ExpFuncSeries->visible(), !interval.refused);
        if (interval.refused) {
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_EQ(dialogs.messages[0], "The interval spans a gap in the run, from 40 s to 61 s, where no "
                                           "sample was taken. Place both markers on the same side of it.");
        } else {
            EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("\n").toStdString();
        }
    }
}

// Every fit made appends a row to the results table, whose window opens itself at the first fit
// and keeps its rows when another file is loaded; a row goes with the Delete key, and the table is
// saved as CSV through the real save dialog.
// The fit box and the markers' values keep clear of the axes' labels and of each other, on a lab PC
// and on a projector, with and without Large text, the window filling the screen.
TEST_F(FitWindowTest, FitBoxAndMarkerValuesKeepClearOfTheAxesAndOfEachOther)
{
    const struct {
        const char *name;
        QRect screen;
        bool large;
    } cases[] = {
        {"1024x768", QRect(0, 0, 1024, 740), false},
        {"1024x768, Large text", QRect(0, 0, 1024, 740), true},
        {"1920x1080", QRect(0, 0, 1920, 1040), false},
        {"1920x1080, Large text", QRect(0, 0, 1920, 1040), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        closeWindow();
        TMAIN &w = window();
        w.fitToScreen(c.screen);
        w.show();
        w.resize(c.screen.size());
        w.Chart->showLarge(c.large);
        loadRelaxation();
        click(w.FitexpButton);
        click(w.FitexpButton);
        ASSERT_TRUE(state().fit.EXPFITB);
        w.Chart->replot();
        const QRectF plot = w.Chart->axisRect()->rect();
        const QRectF fitBox = w.Chart->fitText->drawnArea();
        EXPECT_TRUE(plot.contains(fitBox)) << "clear of the axes and their labels";
        const auto &boxes = w.Chart->markerReadout->drawnBoxes();
        ASSERT_EQ(boxes.size(), 3u);
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(plot.contains(boxes[i].rect)) << i;
            EXPECT_FALSE(boxes[i].rect.intersects(fitBox)) << i;
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(boxes[i].rect.intersects(boxes[j].rect)) << j << " and " << i;
        }
    }
}

// The results window opens where a user looks and leaves the chart's fit box (top left) alone:
// beside the main window where the screen leaves room, else in the screen's far corner; where the
// user last moved it while that is on the screen.
TEST(ResultsPlaceTest, BesideTheMainWindowElseInTheCornerAwayFromTheFitBox)
{
    const QSize results(776, 258);
    const QRect projector(0, 0, 1920, 1040), labPc(0, 0, 1024, 740);
    const struct {
        const char *name;
        QRect main, screen;
        QPoint remembered, expected;
    } cases[] = {
        {"room on the right", {20, 100, 1085, 750}, projector, {}, {1113, 100}},
        {"room on the left only", {820, 100, 1085, 750}, projector, {}, {36, 100}},
        {"maximised on a projector", projector, projector, {}, {1144, 782}},
        {"maximised on a lab PC", labPc, labPc, {}, {248, 482}},
        {"moved there by the user", projector, projector, {30, 700}, {30, 700}},
        {"moved onto a screen that is gone", projector, projector, {2500, 700}, {1144, 782}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = RESULTSPLACE(c.main, c.screen, results, c.remembered);
        EXPECT_EQ(at, c.expected);
        EXPECT_TRUE(c.screen.contains(QRect(at, results)));
        // The fit box: from (100, 20) in the chart at (40, 24), some 400 by 300 pixels.
        if (c.remembered.isNull()) {
            EXPECT_FALSE(QRect(at, results).intersects(QRect(c.main.topLeft() + QPoint(140, 44), QSize(400, 300))));
        }
    }
}

// A window of its own: not held in front of the main window, and opened where the user moved it.
TEST_F(FitWindowTest, ResultsWindowIsNotHeldInFrontAndOpensWhereTheUserMovedIt)
{
    TMAIN &w = window();
    w.show();
    loadSeebeckLine();
    click(w.FitlinButton);
    click(w.FitlinButton);
    ResultsWindow *results = w.Results;
    ASSERT_TRUE(results->isVisible());
    EXPECT_EQ(results->parentWidget(), nullptr);
    EXPECT_FALSE(results->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_NE(results->windowType(), Qt::Tool);
    const QPoint moved = results->screen()->availableGeometry().topLeft() + QPoint(30, 40);
    results->move(moved);
    closeWindow();

    TMAIN &again = window();
    again.show();
    loadSeebeckLine();
    click(again.FitlinButton);
    click(again.FitlinButton);
    ASSERT_TRUE(again.Results->isVisible());
    EXPECT_EQ(again.Results->pos(), moved);
}

TEST_F(FitWindowTest, FitsMadeFillTheResultsTableSavedAsCsv)
{
    TMAIN &w = window();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.localTime = [] { return QDateTime(QDate(2024, 5, 7), QTime(9, 3, 12)); };
    ResultsWindow *results = w.Results;
    EXPECT_EQ(w.ResultsButton->toolTip(), "Show the table of fit results (Ctrl+T)");
    EXPECT_FALSE(results->isVisible());

    loadSeebeckLine();
    click(w.FitlinButton);
    click(w.FitlinButton);
    ASSERT_EQ(state().results.rows().size(), 1u);
    EXPECT_TRUE(results->isVisible()) << "opened at the first fit";
    ASSERT_EQ(results->rowsView->rowCount(), 1);
    QStringList cells;
    for (int c = 0; c < results->rowsView->columnCount(); ++c)
        cells << results->rowsView->item(0, c)->text();
    EXPECT_EQ(cells, RESULTCELLS(state().results.rows()[0], QLocale::system()));
    EXPECT_EQ(cells[0], "seebeck.txt");
    EXPECT_EQ(cells[1], "linear");
    EXPECT_EQ(state().results.rows()[0].from, 3) << "the fit points' temperature differences";
    EXPECT_EQ(state().results.rows()[0].to, 18);
    EXPECT_NEAR(state().results.rows()[0].result.value, 2000, 1e-9) << "S in µV/K";

    // Closed, it stays closed at the next fits; a refused one adds no row.
    results->close();
    loadRelaxation();
    EXPECT_EQ(state().results.rows().size(), 1u) << "the table belongs to the session";
    click(w.FitexpButton);
    drag(w.Chart->ChartConstantLine2, w.Chart->ChartConstantLine1->position());
    click(w.FitexpButton);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(state().results.rows().size(), 1u);
    click(w.FitexpButton);
    drag(w.Chart->ChartConstantLine2, 0.9);
    click(w.FitexpButton);
    ASSERT_EQ(state().results.rows().size(), 2u);
    EXPECT_FALSE(results->isVisible());
    w.activateWindow(); // the user back in the main window
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(results->isVisible());
    // A tool window counts as active while its parent is: the application's active window tells.
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), results) << "opened to be worked in";
    EXPECT_EQ(results->rowsView->rowCount(), 2);

    results->rowsView->setFocus();
    results->rowsView->selectRow(0);
    QTest::keyClick(results->rowsView, Qt::Key_Delete);
    ASSERT_EQ(state().results.rows().size(), 1u);
    EXPECT_EQ(state().results.rows()[0].source, "peltier.txt");
    EXPECT_EQ(results->rowsView->rowCount(), 1);
    EXPECT_EQ(results->rowsView->item(0, 0)->text(), "peltier.txt");

    // Save table: the sheet as CSV, comma and decimal point, as the user picks it.
    state().SAVEDIRECTORY = folder.path() + BBS;
    dialogs.realSaveAsDialog = true;
    test_support::onNextModal<QFileDialog>([](QFileDialog *save) {
        test_support::chooseFileType(save, QStringLiteral("CSV, comma and decimal point (*.csv)"));
        auto *name = save->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->setText(QStringLiteral("results")); // no suffix: the type's
        QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseClick(results->SaveTableButton, Qt::LeftButton);
    dialogs.realSaveAsDialog = false;
    EXPECT_TRUE(dialogs.asked.last().startsWith("save as: " + state().SAVEDIRECTORY + "fit results.xlsx | "))
        << dialogs.asked.last().toStdString();
    std::ifstream file(folder.filePath("results.csv").toStdString(), std::ios::binary);
    std::string header, row, more;
    std::getline(file, header);
    std::getline(file, row);
    EXPECT_FALSE(std::getline(file, more)) << "one row";
    EXPECT_EQ(header, "\xEF\xBB\xBF" "file,fit,dT from [°C],dT to [°C],t from [s],t to [s],S [µV/K],S_err [µV/K],b [mV],"
                      "b_err [mV],tau [s],tau_err [s],T_inf [°C],T_inf_err [°C],r²,fitted at,trust,trust note\r");
    const QStringList read = QString::fromStdString(row).trimmed().split(',');
    ASSERT_EQ(read.size(), 18);
    EXPECT_EQ(read[0], "peltier.txt");
    EXPECT_EQ(read[1], "exponential");
    const data::DATA_T *log = state().log.DATA_LIST.data();
    EXPECT_EQ(read[4].toDouble(), log[state().fit.N0 + 1].TIME);
    EXPECT_EQ(read[5].toDouble(), log[state().fit.N1].TIME);
    EXPECT_NEAR(read[10].toDouble(), 20, 1e-5) << "tau = 1/0.05 s";
    EXPECT_NEAR(read[12].toDouble(), -5, 1e-5);
    EXPECT_NEAR(read[14].toDouble(), 1, 1e-9);
    EXPECT_EQ(read[15], "2024-05-07 09:03:12");
    EXPECT_EQ(read[16].toStdString(), fit::TRUSTKEY(state().results.rows()[0].verdict.trust));
}

// Ctrl+C, the fit box's menu and the keyboard's menu key put the fit shown on the clipboard as
// one line of tab-separated cells, in the decimal separator of the fit box, with the chart's
// picture; an edit with text selected copies its text instead, and with no fit shown Ctrl+C
// copies the samples.
TEST_F(FitWindowTest, TheFitShownIsCopiedAsTabSeparatedCellsWithTheChart)
{
    TMAIN &w = window();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QClipboard *clipboard = QGuiApplication::clipboard();
    loadCoolingSeebeck();
    QTest::keyClick(&w, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(clipboard->text().startsWith("Time [s]\t")) << "no fit shown: the samples";

    click(w.FitlinButton);
    click(w.FitlinButton);
    ASSERT_TRUE(state().fit.LINFITB);
    const fit::ResultRow row = state().results.rows().back();
    const struct {
        const char *name;
        QLocale locale;
    } locales[] = {{"English", QLocale(QLocale::English, QLocale::UnitedStates)},
                   {"German", QLocale(QLocale::German, QLocale::Germany)}};
    for (const auto &l : locales) {
        SCOPED_TRACE(l.name);
        w.Chart->setLocale(l.locale);
        clipboard->clear();
        w.FitlinButton->setFocus();
        QTest::keyClick(&w, Qt::Key_C, Qt::ControlModifier);
        const QStringList lines = clipboard->text().split('\n');
        ASSERT_EQ(lines.size(), 2) << "the titles with the units, then the values";
        EXPECT_EQ(lines[0], "file\tfit\tdT from [°C]\tdT to [°C]\tS [µV/K]\tS_err [µV/K]\tr²\ttrust note");
        const QStringList cells = lines[1].split('\t');
        // Its sine "noise" leaves residuals that run in stretches: the copied line says so after the numbers.
        ASSERT_EQ(row.verdict.trust, fit::Trust::ResidualRuns);
        ASSERT_EQ(cells.size(), 8) << clipboard->text().toStdString();
        EXPECT_EQ(cells[7].toStdString(), fit::TRUSTWARNINGLINE(fit::FitKind::Linear, row.verdict));
        EXPECT_EQ(cells[0], "seebeck.txt");
        EXPECT_EQ(cells[1], "linear");
        const double numbers[] = {row.from, row.to, row.result.value, row.result.error, row.r2};
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(cells[2 + i].toStdString());
            bool read = false;
            EXPECT_EQ(l.locale.toDouble(cells[2 + i], &read), numbers[i]) << "every digit";
            EXPECT_TRUE(read);
            EXPECT_FALSE(cells[2 + i].contains(l.locale.groupSeparator()));
        }
        EXPECT_NE(cells[4].contains(','), l.locale.decimalPoint() == ".") << "S in the locale's separator";
        const QImage image = qvariant_cast<QImage>(clipboard->mimeData()->imageData());
        EXPECT_EQ(image.size(), w.Chart->size()) << "the chart beside the line";
    }
    const QString line = clipboard->text();

    // An edit with text selected copies that; without a selection the key copies the fit.
    test_support::typeIntoEdit(w.Timeeditmax, QStringLiteral("400")); // Enter selects the text taken
    clipboard->clear();
    QTest::keyClick(w.Timeeditmax, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), w.Timeeditmax->text());
    EXPECT_EQ(clipboard->text(), QLocale::system().toString(400.0, 'f', 2));
    QTest::keyClick(w.Timeeditmax, Qt::Key_End);
    QTest::keyClick(w.Timeeditmax, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), line);

    // The right button on the fit box opens its menu, elsewhere the readout as before.
    chart::ThermoChart *c = w.Chart;
    c->replot();
    const QPoint onBox = c->fitText->drawnArea().center().toPoint();
    const QPoint away(c->axisRect()->center().x(), c->axisRect()->bottom() - 5);
    ASSERT_FALSE(c->fitText->drawnArea().contains(away));
    QTest::mousePress(c, Qt::RightButton, {}, away);
    EXPECT_NE(w.coursortext->text(), "");
    EXPECT_FALSE(QApplication::activePopupWidget());
    QTest::mouseRelease(c, Qt::RightButton, {}, away);
    const struct {
        const char *how;
        std::function<void()> open;
    } menus[] = {
        {"right button on the fit box", [&] { QTest::mousePress(c, Qt::RightButton, {}, onBox); }},
        // The desktop turns the key into a keyboard's menu request to the window, which goes to
        // the control with the focus and, where that takes none, to the window.
        {"menu key", [&] {
             w.FitexpButton->setFocus();
             QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
             QApplication::sendEvent(w.windowHandle(), &menuKey);
         }},
    };
    for (const auto &m : menus) {
        SCOPED_TRACE(m.how);
        clipboard->clear();
        m.open();
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        EXPECT_EQ(w.coursortext->text(), "");
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions()[0]->text(), "Copy result\tCtrl+C");
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[0]).center());
        EXPECT_EQ(clipboard->text(), line);
        EXPECT_FALSE(QApplication::activePopupWidget());
    }
}

// The residuals under the chart, toggled by key and by click: each fit point's observed value minus
// the fitted curve's there, on the markers' axis; the chart's own plot as before while off.
TEST_F(FitWindowTest, ResidualsOfTheFitPointsUnderTheChart)
{
    TMAIN &w = window();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    chart::ThermoChart *c = w.Chart;
    EXPECT_EQ(w.ResidualsButton->toolTip(), "Show or hide the residuals of the fit under the chart (Ctrl+R)");
    const struct {
        const char *name;
        bool linear;
        std::function<void()> load;
    } fits[] = {{"Seebeck, linear", true, [this] { loadCoolingSeebeck(); }},
                {"Peltier, exponential", false, [this] { loadLiveRelaxation(); }}};
    for (const auto &f : fits) {
        SCOPED_TRACE(f.name);
        f.load();
        FaceButton *button = f.linear ? w.FitlinButton : w.FitexpButton;
        click(button);
        click(button);
        ASSERT_TRUE(state().fit.LINFITB || state().fit.EXPFITB);
        c->replot();
        const QRect plotOff = c->axisRect()->rect();
        EXPECT_FALSE(c->residualsShown()) << "off by default";

        QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
        c->replot();
        ASSERT_TRUE(c->residualsShown());
        EXPECT_EQ(w.ResidualsButton->faceColour(), QColor(0xA6, 0xCA, 0xF0));
        const fit::FitState &shown = state().fit;
        const fit::FitResult &result = shown.SHOWNRESULT;
        const data::DATA_T *log = state().log.DATA_LIST.data();
        const std::vector<fit::Residual> &residuals = c->residuals->residuals();
        ASSERT_EQ(residuals.size(), static_cast<size_t>(result.points));
        // Linear: samples N0..N1-1 against dT; exponential: N0+1..N1 against time.
        const int32_t first = f.linear ? shown.N0 : shown.N0 + 1;
        for (size_t i = 0; i < residuals.size(); ++i) {
            const data::DATA_T &sample = log[first + static_cast<int32_t>(i)];
            const double model =
                f.linear ? result.parameters[0] * sample.DT + result.parameters[1]
                         : result.startAmplitude * std::exp(-result.parameters[1] * (sample.TIME - result.startTime)) +
                               result.parameters[2];
            EXPECT_EQ(residuals[i].x, f.linear ? sample.DT : sample.TIME);
            EXPECT_NEAR(residuals[i].r, (f.linear ? sample.THERMOF : sample.DT) - model, 1e-12);
        }
        const QRect plotOn = c->axisRect()->rect(), below = c->residualRect->rect();
        EXPECT_GT(below.top(), plotOn.bottom()) << "under the chart";
        EXPECT_EQ(below.left(), plotOn.left()) << "on its horizontal axis";
        EXPECT_EQ(below.right(), plotOn.right());
        EXPECT_LT(plotOn.height(), plotOff.height());

        click(w.ResidualsButton);
        c->replot();
        EXPECT_FALSE(c->residualsShown());
        EXPECT_EQ(w.ResidualsButton->faceColour(), QColor(0xC0, 0xC0, 0xC0));
        EXPECT_EQ(c->axisRect()->rect(), plotOff) << "the chart's plot as before";
    }
}

} // namespace
