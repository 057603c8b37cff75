/*
 * Runs the main window inside the test process, with scripted dialogs in place of a user's answers
 * and direct calls or simulated clicks and keys in place of a person. A test typically gets its
 * window from the fixture, often calls Timer1Timer() itself to run the start-up step at a known
 * moment, then acts and compares widgets, the program state, the recorded dialog questions and the
 * files written. The control table is shared by the layout tests, at design size and shrunk to a
 * small screen. Tests about remembered settings close the window and ask the fixture for it again.
 * Two plain tests check the placement arithmetic and the path cutting without any window.
 */
#include "app/program_state.h"
#include "chart/thermo_chart.h"
#include "data/data_log.h"
#include "fit/fit_state.h"
#include "support/build_paths.h"
#include "support/main_window_fixture.h"
#include "support/user_input.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

using namespace thermex;
using namespace thermex::app;

namespace {

// One row of the layout table. A null caption or face means that property is not compared, while
// an empty caption is compared and demands that the control shows no text.
struct ControlCase {
    // The Qt object name by which findChild looks the control up, so renaming an object in the
    // window breaks its row here.
    const char *name;
    // Position and size relative to the window at design size; the small-screen test multiplies
    // these same numbers by its scale.
    QRect geometry;
    const char *caption;
    const char *face; // push buttons only
    // Whether the control is visible once the window is shown but before the test has run a
    // start-up tick, which hides or moves some controls.
    bool visibleAtStart;
};

// The window layout, in the order the controls are made (the Tab order is the reading order: keyboard_test).
const ControlCase kControls[] = {
    {"Save", {968, 304, 96, 34}, "Save", "#c0c0c0", true},
    {"Image", {968, 352, 96, 34}, "Image", "#c0c0c0", true},
    {"Print", {968, 400, 96, 34}, "Print", "#c0c0c0", true},
    {"Quit", {968, 664, 96, 34}, "Quit", "#c0dcc0", true},
    {"Time", {120, 544, 104, 34}, "Time", "#ffff00", true},
    {"Temperature", {376, 544, 104, 34}, "Temperature", "#a6caf0", true},
    {"ThermoButton", {624, 544, 104, 34}, "U_T", "#00ff00", true},
    {"Timeeditmin", {51, 600, 109, 23}, nullptr, nullptr, true},
    {"Timeeditmax", {176, 600, 109, 23}, nullptr, nullptr, true},
    {"Tempeditmin", {304, 600, 109, 23}, nullptr, nullptr, true},
    {"Tempeditmax", {432, 600, 109, 23}, nullptr, nullptr, true},
    {"dLeditmin", {555, 600, 109, 23}, nullptr, nullptr, true},
    // Empty until the apparatus gives their values, not the names of the controls.
    {"TimeText", {96, 648, 128, 25}, "", nullptr, true},
    {"TempText", {368, 648, 128, 24}, "", nullptr, true},
    {"thermofText", {616, 648, 128, 25}, "", nullptr, true},
    {"Chart", {40, 24, 800, 504}, nullptr, nullptr, true},
    {"currentButton", {856, 599, 96, 34}, "Current", "#ffffff", false},
    {"SBmode", {968, 160, 96, 34}, "Seebeck off", "#ffffff", true},
    {"dLeditmax", {680, 600, 109, 23}, nullptr, nullptr, true},
    {"currentedit", {856, 648, 96, 23}, nullptr, nullptr, false},
    {"manual", {968, 552, 96, 34}, "Manual", "#c0c0c0", false},
    {"CurrentText", {864, 16, 152, 25}, "Current=", nullptr, true},
    {"T2Text", {864, 64, 152, 25}, "T0=", nullptr, true},
    {"coursortext", {184, 680, 456, 24}, "", nullptr, true},
    {"xmodeButton", {840, 520, 40, 34}, "X", "#c0dcc0", true},
    {"T1Text", {864, 120, 152, 25}, "T=", nullptr, true},
    {"currentButton1", {968, 208, 96, 34}, "Current set", "#c0c0c0", true},
    {"currentedit1", {856, 209, 96, 23}, nullptr, nullptr, true},
    {"PEmode", {968, 256, 96, 34}, "Peltier off", "#ffffff", true},
    {"PE_SBmode", {968, 600, 96, 34}, "Peltier", "#c0c0c0", false},
    {"Text1", {656, 680, 56, 24}, "Test", nullptr, false},
    {"Text2", {728, 680, 72, 25}, "Measure", nullptr, false},
    {"RedrawButton", {856, 304, 96, 34}, "ReLoad", "#c0c0c0", true},
    {"FitlinButton", {968, 448, 96, 34}, "Fit linear", "#c0c0c0", true},
    {"FitexpButton", {968, 496, 96, 34}, "Fit exp.", "#c0c0c0", true},
};

class ShellTest : public test_support::MainWindowTest {};

// Compares every table row with the window as built. No tick is called here, so ReLoad is still
// expected at (856, 304) and the device buttons are still visible.
TEST_F(ShellTest, WindowLayoutAtStart)
{
    TMAIN &w = window();
    // Needed before the visibility checks: isVisible() is false for every child as long as its
    // window has not been shown.
    w.show();
    EXPECT_EQ(w.windowTitle(), "Peltier & Seebeck effects");
    EXPECT_EQ(w.geometry(), QRect(249, 198, 1085, 717));

    for (const ControlCase &c : kControls) {
        SCOPED_TRACE(c.name);
        auto *control = w.findChild<QWidget *>(QLatin1String(c.name));
        // Ends the test at the first name not found, because the lines below dereference the
        // pointer.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), c.geometry);
        EXPECT_EQ(control->isVisible(), c.visibleAtStart);
        // Tests the pointer and not the text, so the rows with "" are compared too and catch a
        // label that starts with its own name as text.
        if (c.caption) {
            const QVariant text = control->property("text");
            EXPECT_EQ(test_support::shownCaption(text.toString()), QString::fromUtf8(c.caption));
        }
        if (c.face) {
            // The cast is unchecked, so a row may give a face only if its control really is a
            // FaceButton.
            EXPECT_EQ(static_cast<FaceButton *>(control)->faceColour().name(), c.face);
        }
    }
}

// Checks fitOnScreen() by numbers. At scale 1 the window moves only as far as the controls need:
// on 1280 x 800 it goes to x = 1280 - 1064 = 216 and y = 800 - 698 = 102. If the controls cannot
// fit, the window shrinks by the tighter direction: 1024 is less than 1064, so the scale is the
// smaller of 1024/1085 and 738/717, which is 1024/1085.
TEST(WindowPlacement, DesignPlaceWhereTheScreenHoldsItElseEveryControlOnTheScreen)
{
    const QRect design(249, 198, 1085, 717);
    // Measured from the window's top left corner: 968 + 96 = 1064 and 664 + 34 = 698. The window
    // itself reaches 1085 x 717, so there is a margin that may hang off the screen.
    const QPoint controlsReach(1064, 698); // Quit's bottom right corner
    // Room kept above the window's top left corner. On 1280 x 720 the controls would need y = 720
    // - 698 = 22, which is less than 30, so that case has to shrink to 690/717.
    const int titleBar = 30;
    const struct {
        const char *screen;
        QRect available;
        QPoint expected;
        double scale;
    } cases[] = {
        {"1920 x 1080", {0, 0, 1920, 1040}, {249, 198}, 1},
        {"1366 x 768", {0, 0, 1366, 768}, {249, 70}, 1},
        {"1366 x 768 laptop with a panel", {0, 0, 1366, 728}, {249, 30}, 1},
        {"1280 x 800", {0, 0, 1280, 800}, {216, 102}, 1},
        {"second screen right of the first", {1920, 0, 1366, 768}, {1920, 70}, 1},
        {"1024 x 768 projector: as wide as the screen", {0, 0, 1024, 768}, {0, 30}, 1024.0 / 1085},
        {"1024 x 768 with a panel on top", {0, 28, 1024, 740}, {0, 58}, 1024.0 / 1085},
        {"1280 x 720: as high as the room below the title", {0, 0, 1280, 720}, {0, 30}, 690.0 / 717},
        {"800 x 600", {0, 0, 800, 600}, {0, 30}, 800.0 / 1085},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.screen);
        const ScreenFit fit = fitOnScreen(design, controlsReach, c.available, titleBar);
        EXPECT_EQ(fit.topLeft, c.expected);
        EXPECT_DOUBLE_EQ(fit.scale, c.scale);
        // The expected top left is that of the client area, so the frame starts one title bar
        // higher and is one title bar taller.
        const QRect window(fit.topLeft - QPoint(0, titleBar), design.size() * fit.scale + QSize(0, titleBar));
        const QRect quit(fit.topLeft + QPoint(968, 664) * fit.scale, QSize(96, 34) * fit.scale);
        EXPECT_TRUE(c.available.contains(quit)) << "Quit is on the screen";
        // At scale 1 only the controls must be on the screen: on 1280 x 800 the window ends at 216
        // + 1085 = 1301, past the right edge, and that is accepted.
        if (fit.scale < 1) {
            EXPECT_TRUE(c.available.contains(window)) << "a shrunk window fits whole";
        }
    }
}

// Applies the shrinking to a real window. For 1024 x 768 the scale is 1024/1085, so the height
// becomes 717 * 1024/1085 = 676.7, rounded to 677.
TEST_F(ShellTest, OnAScreenTooSmallForTheLayoutEveryControlShrinksOntoIt)
{
    TMAIN &w = window();
    // Asked of the style in use, since the height differs between styles and the expected window
    // position depends on it.
    const int titleBar = w.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QRect projector(0, 0, 1024, 768);
    // The chart's own texts are in pixels: they shrink with the layout, not with the window's font.
    const auto chartTextSizes = [&w] {
        return std::vector<int>{w.Chart->axis(chart::TimeAxis)->tickLabelFont().pixelSize(),
                                w.Chart->axis(chart::ThermoAxis)->labelFont().pixelSize(),
                                w.Chart->fitText->font().pixelSize()};
    };
    // Must be taken before fitToScreen(), as it is the reference the shrunk sizes are compared
    // with.
    const std::vector<int> designTextSizes = chartTextSizes();
    w.fitToScreen(projector);
    w.show();
    EXPECT_EQ(w.geometry(), QRect(0, titleBar, 1024, 677));
    EXPECT_LT(w.font().pointSizeF(), QApplication::font().pointSizeF());
    // Pixel sizes are whole numbers, so half a pixel is the most that rounding to the nearest can
    // take from the exact product.
    for (size_t i = 0; i < designTextSizes.size(); ++i)
        EXPECT_NEAR(chartTextSizes()[i], designTextSizes[i] * 1024.0 / 1085, 0.5) << "chart text " << i;
    for (const ControlCase &c : kControls) {
        SCOPED_TRACE(c.name);
        auto *control = w.findChild<QWidget *>(QLatin1String(c.name));
        // pos() is relative to the window, so the window's global origin is added to get screen
        // coordinates.
        const QRect onScreen(w.mapToGlobal(QPoint()) + control->pos(), control->size());
        if (control->isVisible()) {
            EXPECT_TRUE(projector.contains(onScreen));
        }
        // Shrunk together: the same gaps and proportions, a pixel of rounding aside.
        const QRectF expected(QPointF(c.geometry.topLeft()) * (1024.0 / 1085), QSizeF(c.geometry.size()) * (1024.0 / 1085));
        EXPECT_NEAR(control->x(), expected.x(), 1);
        EXPECT_NEAR(control->y(), expected.y(), 1);
        EXPECT_NEAR(control->width(), expected.width(), 1);
        EXPECT_NEAR(control->height(), expected.height(), 1);
    }
    w.Timer1Timer(); // the start-up tick moves ReLoad into the hidden Peltier button's place
    // Compared with the Peltier button's present geometry and not with the design numbers, because
    // both are scaled here. An unscaled move to (968, 256) would fail.
    EXPECT_EQ(w.RedrawButton->geometry(), w.PEmode->geometry());
}

// The counterpart of the shrinking test: where the controls fit by moving alone, size, font and
// each geometry must match exactly, without the pixel of tolerance allowed there.
TEST_F(ShellTest, ScreensThatHoldTheControlsKeepTheLayoutAsDesigned)
{
    TMAIN &w = window();
    w.fitToScreen(QRect(0, 0, 1366, 728));
    EXPECT_EQ(w.size(), QSize(1085, 717));
    EXPECT_EQ(w.font(), QApplication::font());
    for (const ControlCase &c : kControls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(w.findChild<QWidget *>(QLatin1String(c.name))->geometry(), c.geometry);
    }
}

// Pins the initial values that the other tests and the first tick start from. Flags joined by ||
// fail together, so a failure here does not tell which one was set.
TEST_F(ShellTest, StartUpStateOfTheProgramVariables)
{
    TMAIN &w = window();
    const app::ProgramState &s = w.state();
    const device::Acquisition &a = s.acquisition;

    EXPECT_FALSE(a.CONNECTED || a.NOTCONNECTED || a.RUNNING || s.SAVEREQUEST || a.PELTIERRUNNING || s.PRINTERSELECTED);
    EXPECT_TRUE(a.MANUALB);
    EXPECT_TRUE(s.log.PELTIERM);
    EXPECT_FALSE(w.Chart->xMode());
    EXPECT_EQ(a.mode(), 0);
    EXPECT_EQ(a.timePointer(), 0);
    EXPECT_EQ(s.IMAGENUM, 0);
    EXPECT_EQ(s.log.DATANUM, 0);
    EXPECT_EQ(s.fit.N0, 0);
    EXPECT_FALSE(s.fit.LINFITB || s.fit.EXPFITB);

    // Fit work storage: 10001 points of up to 4 regressors, 5 parameters.
    EXPECT_EQ(s.fit.XX.size(), 10001);
    // Index 10000 is the last row, so this also shows that the rows reach the end of the storage.
    EXPECT_EQ(s.fit.XX[10000].size(), 5);
    EXPECT_EQ(s.fit.YY.size(), 10001);
    EXPECT_EQ(s.fit.XXN.size(), 10001);
    EXPECT_EQ(s.fit.B.size(), 5);
    EXPECT_EQ(s.fit.V.size(), 5);
    EXPECT_EQ(s.fit.V[4].size(), 5);
}

// Each window holds its own log, ranges, fit and acquisition: what the user does in one is not
// seen in another in the same process.
TEST_F(ShellTest, TwoWindowsShareNoLogRangesOrFit)
{
    // Flattens the nine numbers into a vector, so that two sets of ranges can be compared with one
    // == and printed when they differ.
    const auto ranges = [](const data::Ranges &r) {
        return std::vector<double>{r.TIMEMIN, r.TIMEMAX, r.TIMESCALE, r.TEMPMIN, r.TEMPMAX, r.TEMPSCALE,
                                   r.THERMOMIN, r.THERMOMAX, r.THERMOSCALE};
    };
    TMAIN &first = window();
    // The second window gets dialogs and a link of its own, so a file name scripted for one window
    // cannot be taken by the other. Both are declared before the window and therefore outlive it,
    // as locals are destroyed in reverse order.
    test_support::ScriptedDialogs otherDialogs;
    device::Link otherLink(noApparatus());
    TMAIN second(true, otherDialogs, [](int) {}, &otherLink, programFile);
    // Keeps a start-up tick from arriving in the middle of the test and changing the second window
    // unasked.
    second.Timer1.stop();

    dialogs.openNames = {QString::fromUtf8(test_support::kExamplesDir) + "/seebeck.txt"};
    QTest::mouseClick(first.RedrawButton, Qt::LeftButton);
    QTest::mouseClick(first.FitlinButton, Qt::LeftButton);
    QTest::mouseClick(first.FitlinButton, Qt::LeftButton);
    QTest::mouseClick(first.Time, Qt::RightButton);
    // Set by hand, as no apparatus is there to start a run; it is one more value that must not
    // appear in the second window.
    first.state().acquisition.RUNNING = true;
    ASSERT_TRUE(first.state().fit.LINFITB);
    // Snapshots of the first window, taken before the second one loads its file, to be compared
    // again at the end.
    const std::vector<double> firstRanges = ranges(first.state().ranges);
    const int32_t firstSamples = first.state().log.DATANUM;

    EXPECT_EQ(second.state().log.DATANUM, 0);
    EXPECT_EQ(ranges(second.state().ranges), ranges(data::Ranges{}));
    EXPECT_FALSE(second.state().fit.LINFITB || second.state().acquisition.RUNNING || second.Chart->xMode());
    EXPECT_TRUE(second.Chart->thermo_TempLineSeries->points().empty());

    // Loads the other kind of run on purpose: PELTIERM must become true here and stay false in the
    // first window, which a flag shared by both could not satisfy.
    otherDialogs.openNames = {QString::fromUtf8(test_support::kExamplesDir) + "/peltier.txt"};
    QTest::mouseClick(second.RedrawButton, Qt::LeftButton);
    ASSERT_TRUE(second.state().log.PELTIERM);
    EXPECT_FALSE(first.state().log.PELTIERM);
    EXPECT_EQ(first.state().log.DATANUM, firstSamples);
    EXPECT_EQ(ranges(first.state().ranges), firstRanges);
    EXPECT_TRUE(first.state().fit.LINFITB && first.Chart->xMode());
}

// The text is rounded and the value is not: 5.000001 is shown with two decimals but read back
// whole, so showing a number does not change it.
TEST_F(ShellTest, FloatEditsShowTwoDecimalsAndHoldFullPrecision)
{
    TMAIN &w = window();
    w.Tempeditmax->setValue(5.000001);
    EXPECT_DOUBLE_EQ(w.Tempeditmax->value(), 5.000001);
    // Formatted with the system locale because the decimal sign may be a comma on the machine
    // running the test.
    EXPECT_EQ(w.Tempeditmax->text(), QLocale::system().toString(5.0, 'f', 2));
    const struct { const chart::FloatSpinEdit *edit; double min, max, step; } ranges[] = {
        {w.currentedit1, 0, 6.8, 0.1}, {w.currentedit, 0, 6.8, 0.1}};
    for (const auto &r : ranges) {
        EXPECT_DOUBLE_EQ(r.edit->minimum(), r.min);
        EXPECT_DOUBLE_EQ(r.edit->maximum(), r.max);
        EXPECT_DOUBLE_EQ(r.edit->singleStep(), r.step);
    }
}

// The parameter is the analysisOnly argument of window(): true runs without the apparatus
// controls, false is live mode.
class StartUpTickTest : public test_support::MainWindowTest, public ::testing::WithParamInterface<bool> {};

// The first tick adapts the window to the mode and asks for the measurement folder in both modes.
TEST_P(StartUpTickTest, AdaptsTheWindowToTheModeAndAsksForTheFolder)
{
    const bool analysisOnly = GetParam();
    TCONNECTFORM connecting;
    connectForm = &connecting;
    connecting.show();
    TMAIN &w = window(analysisOnly);
    w.show();
    // Scripted without a trailing slash; the directories checked at the end must have one, since
    // file names are appended to them directly.
    dialogs.folders.push_back(QStringLiteral("/data/runs"));
    EXPECT_EQ(w.Timer1.interval(), 250);
    // Started only so that the check below can show that the tick stops it; the tick is then
    // called directly instead of waiting 250 ms.
    w.Timer1.start();
    w.Timer1Timer();

    EXPECT_FALSE(w.Timer1.isActive());
    // In live mode the Connecting window waits for the first acquisition tick.
    EXPECT_EQ(connecting.isVisible(), !analysisOnly);
    // The casts give the braced list a single element type; with the differing widget pointers the
    // loop would not compile.
    for (QWidget *device : {static_cast<QWidget *>(w.SBmode), static_cast<QWidget *>(w.PEmode),
                            static_cast<QWidget *>(w.currentButton1), static_cast<QWidget *>(w.currentedit1),
                            static_cast<QWidget *>(w.T1Text)})
        EXPECT_EQ(device->isVisible(), !analysisOnly) << device->objectName().toStdString();
    EXPECT_FALSE(w.manual->isVisible());
    EXPECT_TRUE(w.CurrentText->isVisible());
    EXPECT_TRUE(w.T2Text->isVisible());
    // In analysis mode ReLoad takes over the place of the hidden Peltier button at (968, 256); in
    // live mode that button is in use and ReLoad stays where it was designed.
    EXPECT_EQ(w.RedrawButton->pos(), analysisOnly ? QPoint(968, 256) : QPoint(856, 304));

    // Run from its build folder, the program keeps its files beside itself and makes no folder.
    const QString exeDir = QCoreApplication::applicationDirPath() + "/";
    EXPECT_EQ(state().MAINPATH, exeDir);
    EXPECT_EQ(state().FILESPATH, exeDir);
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0], "folder: Select Measure Directory | " + exeDir + "measures/");
    // The folder is only offered as the dialog's starting point; asking about it must not create
    // it.
    EXPECT_FALSE(QDir(exeDir + "measures").exists());
    EXPECT_EQ(state().SAVEDIRECTORY, "/data/runs/");
    EXPECT_EQ(state().IMAGEDIRECTORY, "/data/runs/");
}

// The generator turns the bool into a readable suffix, so a failure names AnalysisOnly or Live
// instead of an index.
INSTANTIATE_TEST_SUITE_P(Mode, StartUpTickTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &mode) {
                             return std::string(mode.param ? "AnalysisOnly" : "Live");
                         });

// Follows the remembered folder through four windows: chosen in the first, offered in the second
// and third, and dropped in the fourth after it was deleted. Only one answer is scripted, so each
// later question counts as cancelled.
TEST_F(ShellTest, TheFolderQuestionOffersTheFolderChosenLastTime)
{
    const QString offeredFirst = "folder: Select Measure Directory | " + QCoreApplication::applicationDirPath() + "/measures/";
    QTemporaryDir chosen;
    ASSERT_TRUE(chosen.isValid());
    dialogs.folders = {chosen.path()};
    window().Timer1Timer();
    closeWindow();
    window().Timer1Timer(); // cancelled: the defaults, and the choice is still remembered
    // Being offered a folder is not choosing it: after a cancel the program saves to the default
    // folder, although the dialog opened on the remembered one.
    EXPECT_EQ(state().SAVEDIRECTORY, QCoreApplication::applicationDirPath() + "/measures/");
    closeWindow();
    window().Timer1Timer();
    EXPECT_EQ(dialogs.asked, QStringList({offeredFirst, "folder: Select Measure Directory | " + chosen.path(),
                                          "folder: Select Measure Directory | " + chosen.path()}));

    // Deletes the folder on disk while the setting still names it, so the fourth window has to
    // notice that it is gone.
    chosen.remove();
    closeWindow();
    window().Timer1Timer();
    EXPECT_EQ(dialogs.asked.last(), offeredFirst) << "a folder no longer there is not offered";
}

// Gives the shortcut tests an active window whose files go to a temporary folder. Keyboard
// shortcuts fire only in an active window, so the setup waits for activation and fails if it does
// not come.
class ShortcutTest : public test_support::MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        TMAIN &w = window();
        w.Timer1Timer();
        // Has to come after the tick, which sets both directories itself and would overwrite
        // these.
        state().SAVEDIRECTORY = state().IMAGEDIRECTORY = folder.path() + BBS;
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    QTemporaryDir folder;
};

// Checks each key with the focus on the window and again in a range edit, because an edit handles
// some Ctrl keys itself and could swallow the shortcut.
TEST_F(ShortcutTest, TheUsualKeysPressTheButtonsAndTheirTooltipsSaySo)
{
    TMAIN &w = window();
    const struct {
        Qt::Key key;
        FaceButton *button;
        const char *tooltip;
    } cases[] = {
        {Qt::Key_O, w.RedrawButton, "Open a measurement file (Ctrl+O)"},
        {Qt::Key_S, w.Save, "Save the measured run (Ctrl+S)"},
        {Qt::Key_P, w.Print, "Print the chart (Ctrl+P)"},
        {Qt::Key_E, w.Image,
         "Save the chart as a JPEG image in the image folder; right click or Ctrl+Shift+E: as PNG, SVG, PDF or JPEG "
         "where you choose (Ctrl+E)"},
        {Qt::Key_Q, w.Quit, "Quit (Ctrl+Q)"},
        {Qt::Key_0, w.viewControls().AutoscaleButton, "Set every range to the data shown (Ctrl+0)"},
        {Qt::Key_D, w.dataExport().ExportCsvButton,
         "Write the samples for a spreadsheet: one workbook with a sheet for the log, each compared file and the fit "
         "results, or CSV files (Ctrl+D)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tooltip);
        EXPECT_EQ(c.button->toolTip(), c.tooltip);
        // Pressed on the window, and while the user types a range.
        for (QWidget *target : {static_cast<QWidget *>(&w), static_cast<QWidget *>(w.Timeeditmax)}) {
            int clicks = 0;
            // Counts the button's own signal, so the test sees the press whatever the action does;
            // the action runs as well.
            const auto counter = QObject::connect(c.button, &QPushButton::clicked, [&clicks] { ++clicks; });
            target->setFocus();
            QTest::keyClick(target, c.key, Qt::ControlModifier);
            // The handler holds a reference to the local counter, so it must be gone before the
            // counter leaves scope at the end of this round.
            QObject::disconnect(counter);
            // Exactly one: zero would mean that the focused widget kept the key, two that it was
            // handled twice.
            EXPECT_EQ(clicks, 1) << target->objectName().toStdString();
        }
    }
}

TEST_F(ShortcutTest, WhatTheKeysDoAndTheTitleNamesTheLoadedFile)
{
    TMAIN &w = window();
    EXPECT_EQ(w.windowTitle(), "Peltier & Seebeck effects");
    dialogs.openNames = {QString::fromUtf8(test_support::kExamplesDir) + "/peltier.txt"};
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogs.asked.last(), "open: " + state().SAVEDIRECTORY);
    EXPECT_GT(state().log.DATANUM, 0);
    EXPECT_EQ(w.windowTitle(), "peltier.txt - Peltier & Seebeck effects");

    // Save does nothing while no run is unsaved, so without this no dialog would be recorded.
    state().SAVEREQUEST = true;
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier); // the save dialog, cancelled
    EXPECT_EQ(dialogs.asked.last(), "save txt: " + state().SAVEDIRECTORY);
    QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier); // the print dialog, cancelled
    EXPECT_EQ(dialogs.asked.last(), "print");
    QTest::keyClick(&w, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(QDir(folder.path()).entryList({"*_image.jpg"}).size(), 1);

    // The cancelled save left the request standing; it is cleared here so that Ctrl+Q can quit
    // without the question about unsaved data.
    state().SAVEREQUEST = false;
    QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(exitCode, 0);
}

// Enlarging the window enlarges the chart; the controls keep their size, those right of the chart
// stay at the right edge and those below it at the bottom. The layout is the smallest size.
TEST_F(ShellTest, AnEnlargedWindowGivesItsRoomToTheChart)
{
    TMAIN &w = window();
    // Run first, since the tick moves ReLoad to (968, 256), and the positions expected below count
    // from there.
    w.Timer1Timer();
    w.show();
    std::map<QWidget *, QRect> layout;
    // Direct children only: their geometry is relative to the window, while parts inside a
    // control, such as the line edit of a spin box, follow their parent.
    for (QWidget *control : w.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        layout[control] = control->geometry();
    // The axis rectangle is laid out during a replot, so it is read after one, both here and after
    // the resize.
    w.Chart->replot();
    const QSize plot = w.Chart->axisRect()->rect().size();

    w.resize(1085 + 300, 717 + 200);
    EXPECT_EQ(w.Chart->geometry(), QRect(40, 24, 800 + 300, 504 + 200));
    w.Chart->replot();
    EXPECT_EQ(w.Chart->axisRect()->rect().size(), plot + QSize(300, 200)) << "the plot area grows";
    // A sample from each group: controls right of the chart move by 300 in x, those below it by
    // 200 in y, and those in the lower right corner by both.
    const struct {
        QWidget *control;
        QPoint at;
    } moved[] = {
        {w.Save, {968 + 300, 304}},       {w.RedrawButton, {968 + 300, 256}}, {w.CurrentText, {864 + 300, 16}},
        {w.Quit, {968 + 300, 664 + 200}}, {w.xmodeButton, {840 + 300, 520 + 200}},
        {w.Time, {120, 544 + 200}},       {w.Timeeditmin, {51, 600 + 200}},    {w.coursortext, {184, 680 + 200}},
        {w.FitexpButton, {968 + 300, 496}},
    };
    for (const auto &m : moved)
        EXPECT_EQ(m.control->pos(), m.at) << m.control->objectName().toStdString();
    for (const auto &[control, was] : layout) {
        if (control != w.Chart) {
            EXPECT_EQ(control->size(), was.size()) << control->objectName().toStdString();
        }
    }

    // Asks for 885 x 617, below the minimum, and must get 1085 x 717 with each control back at its
    // recorded place, so enlarging leaves no trace.
    w.resize(1085 - 200, 717 - 100);
    EXPECT_EQ(w.size(), QSize(1085, 717)) << "no smaller than the layout";
    for (const auto &[control, was] : layout)
        EXPECT_EQ(control->geometry(), was) << control->objectName().toStdString();
}

// Large text for a projector: the chart's texts, lines and the values beside it twice as large, its
// dots four times, remembered; unchecked, everything as it was.
TEST_F(ShellTest, LargeTextDoublesTheChartAndTheValuesAndIsRemembered)
{
    TMAIN &w = window();
    w.show();
    QCheckBox *large = w.viewControls().LargeTextBox;
    ASSERT_FALSE(large->isChecked());
    const int tickText = w.Chart->axis(chart::TimeAxis)->tickLabelFont().pixelSize();
    const QFont values = w.TimeText->font();
    const QRect valuesPlace = w.TimeText->geometry();
    w.TimeText->setText(QStringLiteral("Time=12345.67 s"));
    state().log.DATANUM = 1;
    state().log.DATA_LIST[1] = {0, 0, 0, 0, -39, 50}; // clear of the zero line and the axes
    w.display().CLEANDRAW();
    // Renders the chart and counts pure blue pixels in a 5 x 5 block around the sample's place.
    // The image has the chart's design size of 800 x 504, so coordToPixel() gives positions valid
    // in it, and the block is wide enough for the enlarged dot of 4 x 4.
    const auto dotPixels = [&w] {
        const QImage image = w.Chart->toPixmap(800, 504, 1.0).toImage();
        const QPoint dot(qRound(w.Chart->xAxis->coordToPixel(0.2)), qRound(w.Chart->yAxis->coordToPixel(0.2)));
        int blue = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                blue += image.pixelColor(dot + QPoint(dx, dy)) == QColor(Qt::blue);
        return blue;
    };
    EXPECT_EQ(dotPixels(), 1);

    QTest::mouseClick(large, Qt::LeftButton);
    EXPECT_EQ(w.Chart->axis(chart::TimeAxis)->tickLabelFont().pixelSize(), 2 * tickText);
    EXPECT_EQ(dotPixels(), 16) << "a dot of 4 x 4 pixels";
    // pointSizeF() is -1 for a font set in pixels, so the pixel size is used then; before and
    // after are each read this way.
    const auto doubled = [](const QFont &font) { return font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize(); };
    EXPECT_EQ(doubled(w.TimeText->font()), 2 * doubled(values));
    EXPECT_GE(w.TimeText->width(), w.TimeText->sizeHint().width()) << "the larger digits fit";
    w.CurrentText->setText(QStringLiteral("Current=6.800 A"));
    EXPECT_GE(w.CurrentText->width(), w.CurrentText->sizeHint().width());
    EXPECT_LE(w.CurrentText->geometry().right(), w.width()) << "within the window";
    EXPECT_EQ(w.TimeText->pos(), valuesPlace.topLeft());
    // The status line stays off the Large text box beside it; a long text is cut in its middle
    // there, and whole in its tooltip.
    EXPECT_LT(w.coursortext->geometry().right(), large->geometry().left());
    const QString written = QStringLiteral("Image written: /home/teacher/lab/Peltier and Seebeck/group 4/"
                                           "peltier_2026_12_18_11_25_3_image.jpg");
    w.coursortext->setText(written);
    EXPECT_EQ(w.coursortext->toolTip(), written);

    // From here on the test calls window() each time instead of using w, since the new window has
    // to read the setting back.
    closeWindow();
    EXPECT_TRUE(window().viewControls().LargeTextBox->isChecked()) << "remembered";
    EXPECT_EQ(window().Chart->axis(chart::TimeAxis)->tickLabelFont().pixelSize(), 2 * tickText);
    QTest::mouseClick(window().viewControls().LargeTextBox, Qt::LeftButton);
    EXPECT_EQ(window().Chart->axis(chart::TimeAxis)->tickLabelFont().pixelSize(), tickText);
    EXPECT_EQ(window().TimeText->font(), values);
    EXPECT_EQ(window().TimeText->geometry(), valuesPlace);
}

// Every button, edit and box on screen says what it does, in either mode: its key, or what a click
// and each mouse button do.
TEST_F(ShellTest, EveryControlOnScreenExplainsItself)
{
    for (bool analysisOnly : {true, false}) {
        SCOPED_TRACE(analysisOnly ? "analysis only" : "live");
        closeWindow();
        TMAIN &w = window(analysisOnly);
        w.Timer1Timer();
        w.show();
        int controls = 0;
        for (QWidget *control : w.findChildren<QWidget *>()) {
            const bool operated = qobject_cast<QAbstractButton *>(control) || qobject_cast<QAbstractSpinBox *>(control) ||
                                  qobject_cast<QComboBox *>(control);
            // Skips buttons and edits nested in another widget, which belong to that control and
            // not to the window's layout.
            if (!operated || !control->isVisible() || control->parentWidget() != &w)
                continue;
            ++controls;
            EXPECT_FALSE(control->toolTip().isEmpty()) << control->objectName().toStdString();
        }
        // Guards against an empty pass: if the filter matched too little, the loop would check
        // nothing and still succeed. Live mode shows more controls, hence the higher bound.
        EXPECT_GE(controls, analysisOnly ? 19 : 25);
        for (FaceButton *zoom : {w.Time, w.Temperature, w.ThermoButton}) {
            EXPECT_TRUE(zoom->toolTip().startsWith("Left click: halve")) << zoom->toolTip().toStdString();
            EXPECT_TRUE(zoom->toolTip().contains("right click: double")) << zoom->toolTip().toStdString();
        }
        EXPECT_TRUE(w.FitlinButton->toolTip().contains("left button drags"));
    }
    closeWindow();
}

// The path is cut where the program's own name begins, keeping the backslash before it. A bare
// name has nothing in front and gives an empty directory.
TEST(InstallationDirectory, WindowsPathUpToTheProgramsOwnName)
{
    const struct {
        const char *executable, *directory;
    } cases[] = {
        {"D:\\lab\\thermex.exe", "D:\\lab\\"},
        {"D:\\lab\\thermex-live.exe", "D:\\lab\\"},
        {"C:\\Program Files\\thermex\\thermex.exe", "C:\\Program Files\\thermex\\"},
        {"D:\\thermex-live.exe.old\\thermex-live.exe", "D:\\"}, // the first occurrence, as with one fixed name
        {"thermex.exe", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(INSTDIRFROMWINDOWSPATH(QString::fromLatin1(c.executable)), QString::fromLatin1(c.directory))
            << c.executable;
}

// With no folder scripted the question counts as cancelled. The defaults are two separate folders,
// whereas a chosen folder serves for both measurements and images.
TEST_F(ShellTest, CancelledFolderDialogKeepsTheDefaultFolders)
{
    TMAIN &w = window();
    w.Timer1Timer();
    const QString exeDir = QCoreApplication::applicationDirPath() + "/";
    EXPECT_EQ(state().SAVEDIRECTORY, exeDir + "measures/");
    EXPECT_EQ(state().IMAGEDIRECTORY, exeDir + "prints/");
}

// Starts each closing test with a log of two samples, stored from index 1 on. SAVEREQUEST is left
// alone, so each test decides whether the run counts as unsaved.
class ClosingTest : public test_support::MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        window();
        state().log.DATANUM = 2;
        state().log.DATA_LIST[1].TIME = 1;
        state().log.DATA_LIST[2].TIME = 2;
    }
    QString target(const char *name) const { return folder.filePath(QLatin1String(name)); }
    QTemporaryDir folder;
    // The form in which the scripted dialogs record a question: its kind, the title and the text.
    const QString question = QStringLiteral("question: Save | Measurement is not saved! Save?");
};

TEST_F(ClosingTest, QuitEndsWithExitCodeZeroAndNoQuestionWhenSaved)
{
    window().QuitClick();
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(dialogs.asked.isEmpty());
}

// close() returns false when the window refuses, so this covers the window's own close button as
// well. Once RUNNING is false the same call goes through and ends the program.
TEST_F(ClosingTest, QuitDuringARunRefusesAndCloseKeepsTheWindowOpen)
{
    TMAIN &w = window();
    w.show();
    acquisition().RUNNING = true;
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(dialogs.messages, QStringList{"Measure is on!"});
    EXPECT_FALSE(exitCode);

    acquisition().RUNNING = false;
    EXPECT_TRUE(w.close());
    EXPECT_EQ(exitCode, 0);
}

TEST_F(ClosingTest, UnsavedLogAnsweredNoIsDiscardedAtQuit)
{
    state().SAVEREQUEST = true;
    dialogs.yesNoCancelAnswers = {Dialogs::Answer::No};
    window().QuitClick();
    EXPECT_EQ(dialogs.asked, QStringList{question});
    EXPECT_EQ(exitCode, 0);
}

// Yes leads on to the save dialog, and quitting goes ahead only with the file written and the
// request cleared.
TEST_F(ClosingTest, UnsavedLogAnsweredYesIsWrittenBeforeQuitting)
{
    state().SAVEREQUEST = true;
    dialogs.yesNoCancelAnswers = {Dialogs::Answer::Yes};
    dialogs.saveNames = {target("run.txt")};
    window().QuitClick();
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(state().SAVEREQUEST);
    EXPECT_TRUE(QFile::exists(target("run.txt")));
}

TEST_F(ClosingTest, FailedSaveTellsTheUserKeepsTheRequestAndTheProgramOpen)
{
    state().SAVEREQUEST = true;
    dialogs.yesNoCancelAnswers = {Dialogs::Answer::Yes};
    // Naming an existing folder makes the write fail on any platform, without relying on file
    // permissions.
    dialogs.saveNames = {folder.path()}; // a folder cannot be written as a file
    window().QuitClick();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(folder.path())) << dialogs.messages[0].toStdString();
    // The request must survive the failure: were it cleared, the next Quit would drop the run
    // without asking.
    EXPECT_TRUE(state().SAVEREQUEST);
    EXPECT_FALSE(exitCode);
}

// Goes through the three outcomes of the button in order: nothing unsaved, cancelled and saved.
// The title takes the file's name only after the last.
TEST_F(ClosingTest, SaveButtonWritesOnlyUnsavedRunData)
{
    TMAIN &w = window();
    w.SaveClick();
    EXPECT_TRUE(dialogs.asked.isEmpty()) << "nothing unsaved: nothing happens";

    state().SAVEREQUEST = true;
    dialogs.saveNames = {QString()}; // cancelled
    w.SaveClick();
    EXPECT_TRUE(state().SAVEREQUEST);
    EXPECT_EQ(dialogs.asked.last(), "save txt: " + state().SAVEDIRECTORY);
    EXPECT_EQ(w.windowTitle(), "Peltier & Seebeck effects");

    dialogs.saveNames = {target("run.txt")};
    w.SaveClick();
    EXPECT_FALSE(state().SAVEREQUEST);
    EXPECT_EQ(w.windowTitle(), "run.txt - Peltier & Seebeck effects") << "the run is that file now";
    // Binary mode keeps the \r\n line ends as written, so they are part of the comparison.
    std::ifstream file(target("run.txt").toStdString(), std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    const std::string record = "      0.000000      0.000000      0.000000      0.000000\r\n";
    // The degree sign is written as its two UTF-8 bytes, and the literal is split before the C
    // because a hex escape would otherwise take that letter as a further digit. Two records are
    // expected, for samples 1 and 2.
    EXPECT_EQ(content.str(), "# Time [s]    dTemp [\xC2\xB0" "C]   Temp [\xC2\xB0" "C]   Temp_0 [\xC2\xB0" "C]       I [A]\r\n"
                             "      1.000000" + record + "      2.000000" + record);
}

// Names typed into the real save dialog. ReLoad lists measurements by ".txt". An existing file is
// replaced only after a Yes in the real question; No returns to the dialog.
TEST_F(ClosingTest, TheSaveDialogGivesANameWithoutSuffixTxtAndAsksBeforeReplacing)
{
    TMAIN &w = window();
    w.show();
    state().SAVEDIRECTORY = folder.path() + BBS;
    dialogs.realSaveDialog = true;
    // What the dialog does about an existing file: no question, replaced after Yes, or declined
    // and then the dialog cancelled.
    enum class Replace { NotAsked, Yes, NoThenCancel };
    // The rows build on each other in one folder: the first creates anna-peltier.txt with time 1,
    // the second offers 5 but is declined, so the file still holds 1, and the third replaces it
    // with 7. Reordering them changes which rows meet an existing file.
    const struct {
        const char *typed, *saved;
        double firstTime;
        Replace replace;
        double timeInFile;
    } cases[] = {
        {"anna-peltier", "anna-peltier.txt", 1, Replace::NotAsked, 1},
        {"anna-peltier", "anna-peltier.txt", 5, Replace::NoThenCancel, 1},
        {"anna-peltier", "anna-peltier.txt", 7, Replace::Yes, 7},
        {"anna.dat", "anna.dat", 1, Replace::NotAsked, 1},
        // A dot that makes no suffix: still ".txt", and the question for the name the file gets.
        {"gruppe2-peltier-0.5A", "gruppe2-peltier-0.5A.txt", 1, Replace::NotAsked, 1},
        {"gruppe2-peltier-0.5A", "gruppe2-peltier-0.5A.txt", 4, Replace::Yes, 4},
        {"anna-peltier.txt", "anna-peltier.txt", 3, Replace::Yes, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " at " + std::to_string(c.firstTime));
        // Marks the run by the time of its first sample, so the file's content tells which of the
        // saves reached it.
        state().log.DATA_LIST[1].TIME = c.firstTime;
        state().SAVEREQUEST = true;
        QString replaceQuestion;
        // Registered before the click, because the click returns only when the modal dialog has
        // closed. The references captured here stay valid for that reason.
        test_support::onNextModal<QFileDialog>([&c, &replaceQuestion](QFileDialog *save) {
            // This is the object name inside Qt's own file dialog; a native dialog of the platform
            // has no such child.
            auto *name = save->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            if (c.replace != Replace::NotAsked) {
                // Registered before Return is pressed, since that key opens the question, which
                // blocks until it is answered.
                test_support::onNextModal<QMessageBox>([&c, &replaceQuestion](QMessageBox *question) {
                    replaceQuestion = question->text();
                    if (c.replace == Replace::Yes)
                        question->button(QMessageBox::Yes)->click();
                    else
                        QTest::keyClick(question, Qt::Key_Escape);
                });
            }
            QTest::keyClicks(name, QString::fromLatin1(c.typed));
            QTest::keyClick(name, Qt::Key_Return);
            if (c.replace == Replace::NoThenCancel) {
                EXPECT_TRUE(save->isVisible()) << "back in the dialog";
                QTest::keyClick(save, Qt::Key_Escape);
            }
        });
        QTest::mouseClick(w.Save, Qt::LeftButton);
        // When nothing was asked the string is empty and contains no name. When asked, it must
        // name the file with the suffix added, not the name as typed.
        EXPECT_EQ(replaceQuestion.contains(QLatin1String(c.saved)), c.replace != Replace::NotAsked)
            << replaceQuestion.toStdString();
        // Only the cancelled case leaves the run unsaved; each other row ends in a written file.
        EXPECT_EQ(state().SAVEREQUEST, c.replace == Replace::NoThenCancel);
        std::ifstream file(target(c.saved).toStdString(), std::ios::binary);
        std::string header, first;
        // Skips the heading line, so the next word read is the time of the first sample.
        std::getline(file, header);
        file >> first;
        EXPECT_EQ(std::stod(first), c.timeInFile);
    }
    // The whole listing is compared, in the name order entryList() gives, so a stray file saved
    // without its suffix would show up.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              (QStringList{"anna-peltier.txt", "anna.dat", "gruppe2-peltier-0.5A.txt"}));
}

// Calls the question directly, without quitting: No clears the request, so the same run is not
// asked about again.
TEST_F(ClosingTest, SaveQuestionAnsweredNoDiscardsTheUnsavedState)
{
    state().SAVEREQUEST = true;
    dialogs.yesNoCancelAnswers = {Dialogs::Answer::No};
    window().SAVEQUESTION();
    EXPECT_FALSE(state().SAVEREQUEST);
    EXPECT_EQ(dialogs.asked, QStringList{question});
}

} // namespace
