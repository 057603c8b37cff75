// The window without a mouse and as a screen reader meets it: the Tab order, the Alt letters, the
// chart's marker keys, the Results window's keys, and the accessibility tree of every window.
#include "app/comparison.h"
#include "app/data_export.h"
#include "app/view_controls.h"
#include "chart/chart_overlay.h"
#include "files/measurement_file.h"
#include "fit/marker_readout.h"
#include "lang/language.h"
#include "support/build_paths.h"
#include "support/chart_mouse.h"
#include "support/main_window_fixture.h"
#include "support/user_input.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QMessageBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

using namespace thermex;
using namespace thermex::app;

namespace {

// Sends a key to whatever has the focus, as the keyboard does. A button's Alt letter presses it
// and lets it go a moment later, as the eye can follow: the key has acted once no button is down.
void press(int key, Qt::KeyboardModifiers modifiers = {})
{
    // Looked up anew at each press, so a key goes to wherever the key before it moved the focus.
    // An ASSERT that fails here ends only press(); the test that called it runs on with the
    // failure recorded.
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "nothing has the focus";
    QTest::keyClick(focus, Qt::Key(key), modifiers);
    // qWaitFor runs the event loop meanwhile, so the timer that lets a button go can fire. Buttons
    // of all top-level windows are looked at, as a key may press one outside the focused window.
    // With no button down the wait ends at once; 5000 ms is its limit.
    const bool released = QTest::qWaitFor([] {
        for (QWidget *top : QApplication::topLevelWidgets())
            for (QAbstractButton *button : top->findChildren<QAbstractButton *>())
                if (button->isDown())
                    return false;
        return true;
    }, 5000);
    ASSERT_TRUE(released);
}

// The offscreen platform leaves a tool window that asks to be activated inactive; a desktop's
// window manager activates it.
void activate(QWidget *window)
{
    // Activation arrives as an event, so the wait must follow the request: a key sent earlier
    // could find no focus widget, and press() would fail.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Names rather than pointers, so that a wrong Tab order prints as a readable list. Without a focus
// the answer is "(none)", which matches no expected name.
QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("(none)");
}

class KeyboardTest : public test_support::MainWindowTest {
protected:
    // Shows the window and waits until it is active, which press() depends on for a focus widget.
    // The check is an EXPECT because an ASSERT returns without a value and cannot stand in a
    // function that returns a reference.
    TMAIN &shown(bool analysisOnly = true)
    {
        TMAIN &w = window(analysisOnly);
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }

    // The Seebeck example, opened with Ctrl+O.
    void openSeebeckExample()
    {
        // The answer is queued before the key: the open dialog takes its file name from
        // dialogs.openNames. The window must already be shown and active, or Ctrl+O reaches
        // nothing.
        dialogs.openNames.push_back(QString::fromUtf8(test_support::kExamplesDir) + "/seebeck.txt");
        press(Qt::Key_O, Qt::ControlModifier);
        ASSERT_GT(state().log.DATANUM, 0);
    }

    // The samples' temperature differences, read from the file independently of the window.
    static std::vector<double> exampleTemperatureDifferences()
    {
        // The records are read from index 1 on, so 10001 entries leave room for 10000 of them
        // beside entry 0.
        std::vector<data::DATA_T> samples(10001);
        const files::LoadResult loaded = files::readMeasurementFile(
            QString::fromUtf8(test_support::kExamplesDir).toStdString() + "/seebeck.txt", files::MeasurementLog(samples));
        std::vector<double> dts;
        for (int32_t i = 1; i <= loaded.records; ++i)
            dts.push_back(samples[i].DT);
        return dts;
    }
};

// The expected order is the left list followed by the right list of the mode: 11 + 13 = 24 stops
// for analysis only, 11 + 19 = 30 live. A control added to the window, or shown in another mode,
// has to be entered here at its place in the reading order.
TEST_F(KeyboardTest, TabWalksEveryShownControlInReadingOrderAndComesRound)
{
    const std::vector<const char *> left = {"Chart", "Time", "Temperature", "ThermoButton", "Timeeditmin", "Timeeditmax",
                                            "Tempeditmin", "Tempeditmax", "dLeditmin", "dLeditmax", "LargeTextBox"};
    const std::vector<const char *> rightAnalysis = {"RedrawButton", "Save", "AutoscaleButton", "Image", "Print",
                                                     "FitlinButton", "FitexpButton", "xmodeButton", "ResultsButton",
                                                     "ExportCsvButton", "ResidualsButton", "CompareButton", "Quit"};
    const std::vector<const char *> rightLive = {"SBmode", "currentedit1", "currentButton1", "PEmode", "RedrawButton",
                                                 "Save", "AutoscaleButton", "Image", "PauseButton", "Print",
                                                 "LiveScaleBox", "FitlinButton", "FitexpButton", "xmodeButton",
                                                 "ResultsButton", "ExportCsvButton", "ResidualsButton", "CompareButton", "Quit"};
    for (const bool analysisOnly : {true, false}) {
        SCOPED_TRACE(analysisOnly ? "analysis only" : "live");
        // Each mode needs a window of its own, so the one from the pass before is closed first.
        closeWindow();
        TMAIN &w = shown(analysisOnly);
        w.Timer1Timer(); // hides what the mode does not show
        QStringList expected;
        for (const char *name : left)
            expected << name;
        for (const char *name : analysisOnly ? rightAnalysis : rightLive)
            expected << name;
        // No markers are on the chart here, so it is a single stop. With markers out it would take
        // two, as TabStopsAtEachMarkerOnTheChartBeforeItLeaves shows.
        w.Chart->setFocus(Qt::TabFocusReason);
        QStringList forwards{focusName()}, backwards{focusName()};
        // Starts at 1 because the chart's name is already in both lists: 24 stops take 23 Tabs.
        // The Tab after the comparison is the one that closes the round.
        for (qsizetype i = 1; i < expected.size(); ++i) {
            press(Qt::Key_Tab);
            forwards << focusName();
        }
        EXPECT_EQ(forwards, expected);
        press(Qt::Key_Tab);
        EXPECT_EQ(focusName(), "Chart") << "round to the start";
        // Qt delivers Shift+Tab as the key Backtab with Shift held, so both are sent. From the
        // chart the walk meets Quit first and Time last; prepending each name turns that into
        // reading order.
        for (qsizetype i = 1; i < expected.size(); ++i) {
            press(Qt::Key_Backtab, Qt::ShiftModifier);
            backwards.prepend(focusName());
        }
        // The chart, where the walk began, has ended up last: Time, Temperature, ..., Quit, Chart.
        // Rotating by one brings it to the front, and the list can be compared with the same
        // expectation as the forward walk.
        std::rotate(backwards.begin(), backwards.end() - 1, backwards.end());
        EXPECT_EQ(backwards, expected);
    }
}

TEST_F(KeyboardTest, EveryShownButtonHasItsOwnAltLetterInEachLanguage)
{
    for (const QString &language : lang::spokenLanguages()) {
        for (const bool analysisOnly : {true, false}) {
            SCOPED_TRACE(language.toStdString() + (analysisOnly ? " analysis only" : " live"));
            closeWindow();
            // Lives for one pass only. It is installed before shown() makes the window, so that
            // the captions are built in this language.
            lang::Translations translations(language);
            translations.installIn(*QCoreApplication::instance());
            TMAIN &w = shown(analysisOnly);
            w.Timer1Timer();
            // The buttons of the Results window count as visible only while it is open; left
            // closed, they would be passed over below.
            w.Results->open();
            // Captions that change keep their letter: each is checked in every state.
            std::map<QString, QStringList> letters; // per window
            const auto take = [&](QWidget *window, QAbstractButton *button) {
                // mnemonic() turns the letter after the & into a key sequence: "Fit li&near" gives
                // Alt+N. A caption without & gives an empty sequence, which fails here with the
                // button's name.
                const QKeySequence letter = QKeySequence::mnemonic(button->text());
                EXPECT_FALSE(letter.isEmpty()) << button->objectName().toStdString() << " \"" << button->text().toStdString() << "\"";
                // Letters are gathered per window because only the active window's shortcuts act:
                // the main window and Results may both use Alt+S.
                letters[window->objectName()] << letter.toString();
            };
            // Direct children only, so that buttons deeper in the tree are not counted among the
            // main window's own. Buttons hidden in this mode cannot clash and are left out.
            for (QAbstractButton *button : w.findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly))
                if (button->isVisible() && button != w.viewControls().LargeTextBox) // Ctrl+L
                    take(&w, button);
            for (QAbstractButton *button : w.Results->findChildren<QAbstractButton *>())
                if (button->isVisible())
                    take(w.Results, button);
            for (auto &[window, keys] : letters) {
                SCOPED_TRACE(window.toStdString());
                // A set drops duplicates: Alt+S, Alt+P, Alt+S makes three keys but two distinct
                // ones, and the sizes differ.
                const std::set<QString> distinct(keys.begin(), keys.end());
                EXPECT_EQ(distinct.size(), size_t(keys.size())) << keys.join(' ').toStdString();
            }
            // The check above sees each button only in the state it shows now. When its other
            // captions carry the same letter, the letters stay distinct in those states too. The
            // captions of one button are compared in pairs, in the language of this pass.
            const auto sameLetter = [](const QString &a, const QString &b) {
                EXPECT_EQ(QKeySequence::mnemonic(a), QKeySequence::mnemonic(b)) << a.toStdString() << " / " << b.toStdString();
            };
            sameLetter(TMAIN::tr("Fit li&near"), TMAIN::tr("Select i&nterval"));
            sameLetter(TMAIN::tr("F&it exp."), TMAIN::tr("Select &interval"));
            sameLetter(TMAIN::tr("See&beck off"), TMAIN::tr("See&beck on"));
            sameLetter(TMAIN::tr("See&beck off"), TMAIN::tr("See&back off"));
            sameLetter(TMAIN::tr("Pe&ltier off"), TMAIN::tr("Pe&ltier on"));
            sameLetter(ViewControls::tr("Pause vie&w"), ViewControls::tr("Resume vie&w"));
            // The translations end with this pass, so the window that speaks them has to be closed
            // before.
            closeWindow();
        }
    }
}

// The zoom buttons' presses by keys: Alt and the letter is the left press, Shift with it or the
// menu key on the focused button the right; on the chart + and - zoom as the wheel does.
TEST_F(KeyboardTest, ZoomKeysActAsTheButtonsAndTheWheel)
{
    TMAIN &w = shown();
    const auto timeWidth = [this] { return state().ranges.TIMEMAX - state().ranges.TIMEMIN; };
    const auto tempWidth = [this] { return state().ranges.TEMPMAX - state().ranges.TEMPMIN; };
    // The factors are relative to the widths just before the row's own action, so the rows need no
    // common starting range. Their order matters all the same: "- on the chart" sets no focus and
    // relies on the row before it having put it on the chart.
    const struct {
        const char *keys;
        std::function<void()> act;
        double timeFactor, tempFactor;
    } rows[] = {
        {"Alt+T", [] { press(Qt::Key_T, Qt::AltModifier); }, 0.5, 1},
        {"Shift+Alt+T", [] { press(Qt::Key_T, Qt::AltModifier | Qt::ShiftModifier); }, 2, 1},
        {"Alt+M", [] { press(Qt::Key_M, Qt::AltModifier); }, 1, 0.5},
        {"menu key on Temperature", // what Qt makes of the key on a desktop
         [&w] {
             w.Temperature->setFocus(Qt::TabFocusReason);
             QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, w.Temperature->rect().center(), w.Temperature->mapToGlobal(w.Temperature->rect().center()));
             // sendEvent delivers at once: the button has had the event when the widths are read
             // again.
             QApplication::sendEvent(w.Temperature, &menuKey);
         },
         1, 2},
        {"Space on Time", [&w] {
             w.Time->setFocus(Qt::TabFocusReason);
             press(Qt::Key_Space);
         }, 0.5, 1},
        {"+ on the chart", [&w] {
             w.Chart->setFocus(Qt::TabFocusReason);
             press(Qt::Key_Plus);
         }, 0.8, 0.8},
        {"- on the chart", [] { press(Qt::Key_Minus); }, 1.25, 1.25},
    };
    // Declared outside the loop because they are needed after it: they then hold the widths from
    // before the last row, which Backspace must bring back.
    double time = 0, temp = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.keys);
        time = timeWidth();
        temp = tempWidth();
        row.act();
        // The tolerance is a billionth of the old width, room for the rounding of the range
        // limits. A factor of 1 checks that the other axis stayed as it was.
        EXPECT_NEAR(timeWidth(), row.timeFactor * time, 1e-9 * time);
        EXPECT_NEAR(tempWidth(), row.tempFactor * temp, 1e-9 * temp);
    }
    // The focus is still on the chart. Only the last zoom, the one by -, is undone, and the widths
    // are compared exactly: limits calculated back with a rounding error need not pass.
    press(Qt::Key_Backspace);
    EXPECT_EQ(timeWidth(), time) << "Backspace on the chart undoes the last change";
    EXPECT_EQ(tempWidth(), temp);
}

// The right presses of Image and Compare... by keys: Shift with the Alt letter, the menu key on the
// focused button.
TEST_F(KeyboardTest, ImageAsAndRemovingTheComparedFileByKeys)
{
    TMAIN &w = shown();
    openSeebeckExample();
    press(Qt::Key_G, Qt::AltModifier | Qt::ShiftModifier);
    // dialogs.asked keeps a record of the questions put to the user; exactly one of them may be a
    // save-as question, so a key that acted twice would fail too.
    EXPECT_EQ(dialogs.asked.filter("save as:").size(), 1) << "Shift+Alt+G: image as...";

    const QString compared = QString::fromUtf8(test_support::kExamplesDir) + "/peltier.txt";
    // The same file is added twice, which the list takes as two entries: one for the Alt letter to
    // remove and one for the menu key.
    for (int i = 0; i < 2; ++i) {
        dialogs.openNames.push_back(compared);
        press(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    }
    ASSERT_EQ(w.comparison().compared().size(), 2u);
    // The same letter as above with Alt in place of Ctrl: Ctrl+Shift+O adds a file, Shift+Alt+O
    // takes one away.
    press(Qt::Key_O, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.comparison().compared().size(), 1u) << "Shift+Alt+O: the file added last removed";
    w.comparison().CompareButton->setFocus(Qt::TabFocusReason);
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, {}, w.comparison().CompareButton->mapToGlobal(QPoint()));
    QApplication::sendEvent(w.comparison().CompareButton, &menuKey);
    EXPECT_TRUE(w.comparison().compared().empty()) << "the menu key on Compare...";
}

// Works out from the file alone where each key should put a marker, then follows both markers,
// their readouts, the fit and the spoken description. The steps build on one another: a marker's
// place at the end depends on the keys before it.
TEST_F(KeyboardTest, MarkerKeysMoveTheActiveMarkerByASampleAndEnterFitsAsTheSecondPress)
{
    TMAIN &w = shown();
    openSeebeckExample();
    press(Qt::Key_N, Qt::AltModifier); // Fit linear's select press
    ASSERT_EQ(test_support::shownCaption(w.FitlinButton->text()), "Select interval");
    ASSERT_EQ(QApplication::focusWidget(), w.Chart) << "the arrows move the markers at once";

    // In the file the samples stand in order of time. Sorted and without duplicates, the list has
    // one entry for each step an arrow key makes, so samples of equal temperature difference count
    // as one step.
    std::vector<double> dts = exampleTemperatureDifferences();
    std::sort(dts.begin(), dts.end());
    dts.erase(std::unique(dts.begin(), dts.end()), dts.end());
    const data::Ranges &r = state().ranges;
    // The samples' values up from the range's left edge and down from its right edge.
    const auto above = std::upper_bound(dts.begin(), dts.end(), r.TEMPMIN);
    // The first value not below the right edge, so below[-1] is the last one inside the plot. On
    // the other side upper_bound gives the first value strictly above the left edge, above[0].
    const auto below = std::lower_bound(dts.begin(), dts.end(), r.TEMPMAX);
    // With more than 20 distinct values inside, five steps from the left and seven from the right
    // cannot meet or leave the plot.
    ASSERT_GT(below - above, 20);
    chart::IntervalMarker *first = w.Chart->ChartConstantLine1, *second = w.Chart->ChartConstantLine2;
    // Box 0 belongs to the first marker, box 1 to the second. dtLine formats with the chart's own
    // locale, so the decimal sign agrees whatever the machine is set to.
    const auto readout = [&w](size_t box) { return w.Chart->markerReadout->drawnBoxes().at(box).lines.join(' '); };
    const auto dtLine = [&w](double dt) { return "dT= " + chart::FORMATGENERAL4(dt, w.Chart->locale()) + " °C"; };

    // The edge need not be a sample's value. The first Right therefore goes to above[0], and the
    // fifth to above[4].
    press(Qt::Key_Home);
    EXPECT_EQ(first->place().value, r.TEMPMIN) << "the plot's left edge";
    for (int i = 0; i < 5; ++i)
        press(Qt::Key_Right);
    EXPECT_EQ(first->place().value, above[4]) << "five samples on: the fifth temperature difference above the edge";
    EXPECT_TRUE(readout(0).contains(dtLine(above[4]))) << readout(0).toStdString();
    press(Qt::Key_Left);
    EXPECT_EQ(first->place().value, above[3]);
    const double before = first->position();
    // position() counts in fractions of the plot's width, so 0.1 is a tenth of it. This step does
    // not look for samples and can leave the marker between two of them.
    press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_NEAR(first->position(), before + 0.1, 1e-12) << "10 % of the range";
    // Right goes up to the next sample, Shift+Left takes the tenth off again, which leaves the
    // marker a little above above[3], and Left steps down onto it. The check after the second
    // marker's moves expects it there.
    press(Qt::Key_Right);
    press(Qt::Key_Left, Qt::ShiftModifier);
    press(Qt::Key_Left);
    const data::DataLog &log = state().log;
    // The readout shows the sample the interval walk gives the marker, as for a drag.
    const auto walkedTo = [&log](double value) { return log.DATA_LIST[fit::MARKERSAMPLE_DT(log.DATA_LIST.data(), log.DATANUM, value)].DT; };

    // Space hands the keys to the other marker; End and the seven Lefts then move the second. The
    // first Left reaches below[-1], the seventh below[-7].
    press(Qt::Key_Space);
    press(Qt::Key_End);
    EXPECT_EQ(second->place().value, r.TEMPMAX) << "the plot's right edge";
    for (int i = 0; i < 7; ++i)
        press(Qt::Key_Left);
    EXPECT_EQ(second->place().value, below[-7]);
    EXPECT_EQ(first->place().value, above[3]) << "Space switched to the second marker";
    EXPECT_TRUE(readout(1).contains(dtLine(walkedTo(below[-7])))) << readout(1).toStdString();

    // Stands for the second press of Fit linear: the fit is made over the interval, and the
    // caption goes back from "Select interval".
    press(Qt::Key_Return);
    ASSERT_TRUE(state().fit.LINFITB);
    EXPECT_EQ(test_support::shownCaption(w.FitlinButton->text()), "Fit linear");
    // A copy, since the second Enter below writes state().fit anew.
    const fit::FitState fitted = state().fit;
    // The chart is one element to a screen reader, so the formula, the result and the markers'
    // readouts must all be in its description.
    const QString spoken = QAccessible::queryAccessibleInterface(w.Chart)->text(QAccessible::Description);
    EXPECT_TRUE(spoken.contains("U(T)=aΔT+b")) << spoken.toStdString();
    EXPECT_TRUE(spoken.contains("µV/K") && spoken.contains("r²")) << "the result: " << spoken.toStdString();
    EXPECT_TRUE(spoken.contains("Marker 1: " + dtLine(walkedTo(above[3])))) << spoken.toStdString();

    // Enter again after the fit: the markers stay, and the same fit comes again.
    press(Qt::Key_Return);
    // Compared exactly: the same samples added up in the same order give the same digits.
    EXPECT_EQ(state().fit.N0, fitted.N0);
    EXPECT_EQ(state().fit.N1, fitted.N1);
    EXPECT_EQ(state().fit.A, fitted.A);
}

// A fit by keys equals the fit by dragging the markers onto the same samples, to the last digit.
TEST_F(KeyboardTest, MarkersPutOnSamplesByKeysFitAsDraggedOnes)
{
    TMAIN &dragged = shown();
    openSeebeckExample();
    QTest::mouseClick(dragged.FitlinButton, Qt::LeftButton);
    test_support::dragMarker(*dragged.Chart, dragged.Chart->ChartConstantLine1, 0.27);
    test_support::dragMarker(*dragged.Chart, dragged.Chart->ChartConstantLine2, 0.71);
    QTest::mouseClick(dragged.FitlinButton, Qt::LeftButton);
    ASSERT_TRUE(state().fit.LINFITB);
    // Copied because the second fit overwrites state().fit. The wanted sample numbers, too, are
    // worked out below while the first window and its log are still there.
    const fit::FitState byDrag = state().fit;
    const data::DataLog &dragLog = state().log;
    // Sample numbers are compared, not places: a dragged marker may lie between two samples, where
    // no arrow key would stop, and still stand for the same sample.
    const auto sampleOf = [](const data::DataLog &log, const chart::IntervalMarker *marker) {
        return fit::MARKERSAMPLE_DT(log.DATA_LIST.data(), log.DATANUM, marker->place().value);
    };
    const int32_t wanted[] = {sampleOf(dragLog, dragged.Chart->ChartConstantLine1),
                              sampleOf(dragLog, dragged.Chart->ChartConstantLine2)};

    closeWindow();
    TMAIN &w = shown();
    openSeebeckExample();
    press(Qt::Key_N, Qt::AltModifier);
    // As a user watching the readout: a marker to its end, then a sample at a time until the readout
    // shows the sample wanted.
    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE(m + 1);
        // The first marker is active when the interval selection begins. The Tab at the end of the
        // first pass hands over to the second marker; the one at the end of the second pass leaves
        // the chart.
        chart::IntervalMarker *marker = w.Chart->activeMarker();
        press(m == 0 ? Qt::Key_Home : Qt::Key_End);
        // The first marker comes from the left edge and the second from the right. The limit of
        // 10000 steps keeps a sample that is never reached from hanging the test; the check after
        // the loop then reports it.
        for (int steps = 0; sampleOf(state().log, marker) != wanted[m] && steps < 10000; ++steps)
            press(m == 0 ? Qt::Key_Right : Qt::Key_Left);
        EXPECT_EQ(sampleOf(state().log, marker), wanted[m]);
        press(Qt::Key_Tab);
    }
    // The last Tab took the focus off the chart, and Enter fits only from there.
    w.Chart->setFocus(Qt::OtherFocusReason);
    // The keypad's Enter, a key of its own in Qt; the other tests use Return.
    press(Qt::Key_Enter);
    ASSERT_TRUE(state().fit.LINFITB);
    EXPECT_EQ(state().fit.N0, byDrag.N0);
    EXPECT_EQ(state().fit.N1, byDrag.N1);
    EXPECT_EQ(state().fit.A, byDrag.A);
    EXPECT_EQ(state().fit.ZERO, byDrag.ZERO);
}

// With both markers out the chart is two stops of the Tab order: the first marker, then the
// second, in reverse with Shift. The focus name stays "Chart" between them, so the active marker
// has to be checked as well.
TEST_F(KeyboardTest, TabStopsAtEachMarkerOnTheChartBeforeItLeaves)
{
    TMAIN &w = shown();
    openSeebeckExample();
    press(Qt::Key_N, Qt::AltModifier);
    // Time follows the chart in the Tab order, so Shift+Tab from here enters the chart from
    // behind.
    w.Time->setFocus(Qt::OtherFocusReason);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focusName(), "Chart");
    EXPECT_EQ(w.Chart->activeMarker(), w.Chart->ChartConstantLine2) << "Shift+Tab comes back to the second marker";
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focusName(), "Chart");
    EXPECT_EQ(w.Chart->activeMarker(), w.Chart->ChartConstantLine1);
    press(Qt::Key_Tab);
    EXPECT_EQ(w.Chart->activeMarker(), w.Chart->ChartConstantLine2);
    press(Qt::Key_Tab);
    EXPECT_EQ(focusName(), "Time");
}

TEST_F(KeyboardTest, TheResultsWindowIsNoTrap)
{
    TMAIN &w = shown();
    openSeebeckExample();
    // Select and fit at once, with the markers where the selection puts them, gives the table its
    // one row.
    press(Qt::Key_N, Qt::AltModifier);
    press(Qt::Key_Return);
    ASSERT_EQ(state().results.rows().size(), 1u);
    // Ctrl+T is sent to the main window, so that must be the active one, whichever window the fit
    // left in front.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    press(Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(w.Results->isVisible());
    activate(w.Results);
    EXPECT_EQ(QApplication::focusWidget(), w.Results->rowsView) << focusName().toStdString();
    // A QTableWidget by default uses Tab to go from cell to cell, which would hold a keyboard user
    // inside the table. Here it must go on to the buttons and come round.
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.Results->DeleteButton);
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.Results->SaveTableButton);
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.Results->rowsView);

    QTemporaryDir folder;
    const QString table = folder.filePath("results.xlsx");
    dialogs.saveAsNames.push_back(table);
    // Results is the active window, so Alt+S is its Save table and not the Save of the main
    // window. The file name was queued before, as for opening.
    press(Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(QFile::exists(table)) << "Alt+S: Save table";

    for (const QKeySequence &closing : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        SCOPED_TRACE(closing.toString().toStdString());
        w.Results->open();
        activate(w.Results);
        // The window is opened again for each closing key. A QKeySequence holds key and modifiers
        // in one; press() wants them apart.
        press(closing[0].key(), closing[0].keyboardModifiers());
        EXPECT_FALSE(w.Results->isVisible());
    }
}

// Walks the accessibility tree under an element: every shown element a user acts on has a name and
// a role; answers the problems found, one line each.
void walk(QAccessibleInterface *element, const QString &path, QStringList &problems)
{
    // Ends the branch with everything below it, so controls that a mode hides need no name.
    if (!element || !element->isValid() || element->state().invisible)
        return;
    static const std::set<QAccessible::Role> acting = {
        QAccessible::PushButton, QAccessible::CheckBox,    QAccessible::ComboBox, QAccessible::SpinBox,
        QAccessible::Table,      QAccessible::EditableText, QAccessible::Chart,    QAccessible::RadioButton};
    const QString here = path + "/" + element->text(QAccessible::Name);
    // The focusable state catches what the list of roles leaves out: whatever can take the focus
    // is met by a screen reader.
    const bool acts = acting.count(element->role()) > 0 || element->state().focusable;
    // A name of blanks only counts as none. The problem gives the path of the elements above it,
    // as its own name is missing.
    if (acts && element->text(QAccessible::Name).trimmed().isEmpty()) {
        // An element need not stand for a QObject, so object() can be null.
        QObject *object = element->object();
        problems << QStringLiteral("%1: role %2, %3 without a name")
                        .arg(path)
                        .arg(int(element->role()))
                        .arg(object ? QString::fromLatin1(object->metaObject()->className()) + " " + object->objectName()
                                    : QStringLiteral("(no object)"));
    }
    if (acts && element->role() == QAccessible::NoRole)
        problems << here + ": no role";
    // The table itself has been checked by now; only its cells are left out.
    if (element->role() == QAccessible::Table)
        return; // its cells are the fit results themselves, an empty one among them
    for (int i = 0; i < element->childCount(); ++i)
        walk(element->child(i), here, problems);
}

QStringList problemsOf(QObject *window)
{
    QStringList problems;
    walk(QAccessible::queryAccessibleInterface(window), QString(), problems);
    return problems;
}

TEST_F(KeyboardTest, EveryWindowAndBoxHasNamesAndRolesForAScreenReader)
{
    for (const bool analysisOnly : {true, false}) {
        SCOPED_TRACE(analysisOnly ? "analysis only" : "live");
        closeWindow();
        TMAIN &w = shown(analysisOnly);
        w.Timer1Timer();
        // Joined into one string and compared with an empty one, so a failure prints the whole
        // list of problems.
        EXPECT_EQ(problemsOf(&w).join('\n').toStdString(), "");
        // Names as they are to be spoken, without the & of the captions. The edit fields have no
        // caption of their own, so their names must say both the quantity and which end of the
        // range they set.
        const std::map<QWidget *, QString> names = {
            {w.Tempeditmin, "Temperature minimum"}, {w.dLeditmax, "U_T maximum"}, {w.Chart, "Chart"},
            {w.Save, "Save"}, {w.FitlinButton, "Fit linear"}};
        for (const auto &[control, name] : names) {
            QAccessibleInterface *element = QAccessible::queryAccessibleInterface(control);
            EXPECT_EQ(element->text(QAccessible::Name), name);
        }
        EXPECT_EQ(QAccessible::queryAccessibleInterface(w.Chart)->role(), QAccessible::Chart);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(&w)->role(), QAccessible::Window);
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(w.Time)->text(QAccessible::Description).isEmpty())
            << "what the buttons do";
    }

    TMAIN &w = window();
    openSeebeckExample();
    press(Qt::Key_N, Qt::AltModifier);
    press(Qt::Key_Return);
    w.Results->open();
    activate(w.Results);
    EXPECT_EQ(problemsOf(w.Results).join('\n').toStdString(), "");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w.Results->rowsView)->text(QAccessible::Name), "Fit results");

    TCONNECTFORM connecting;
    connecting.showSearch(QStringLiteral("Looking for the apparatus on COM3"));
    connecting.show();
    EXPECT_EQ(problemsOf(&connecting).join('\n').toStdString(), "");
    QAccessibleInterface *connectingWindow = QAccessible::queryAccessibleInterface(&connecting);
    EXPECT_EQ(connectingWindow->text(QAccessible::Name), "Connecting");
    EXPECT_EQ(connectingWindow->text(QAccessible::Description), "Looking for the apparatus on COM3");

    // A message and the save question, real boxes on screen.
    dialogs.realMessages = dialogs.realQuestions = true;
    for (const bool question : {false, true}) {
        SCOPED_TRACE(question ? "question" : "message");
        // Replaced only when a box really comes up. If none does, "no box" stays and the check
        // below fails.
        QStringList problems{"no box"};
        QString said;
        // Set up before the box is asked for: the call that opens it returns only once it is
        // closed. The handler runs while the box is open, reads it and rejects it; without the
        // reject the test would stand still.
        test_support::onNextModal<QMessageBox>([&](QMessageBox *box) {
            problems = problemsOf(box);
            QAccessibleInterface *element = QAccessible::queryAccessibleInterface(box);
            // The names of all the box's children are joined, so the check need not know which of
            // them carries the text.
            for (int i = 0; i < element->childCount(); ++i)
                said += element->child(i)->text(QAccessible::Name) + '|';
            box->reject();
        });
        if (question)
            w.ASKSAVE();
        else
            dialogs.showMessage(&w, QStringLiteral("Measure is on!"));
        EXPECT_EQ(problems.join('\n').toStdString(), "");
        EXPECT_TRUE(said.contains(question ? "Measurement is not saved! Save?" : "Measure is on!")) << said.toStdString();
    }
}

} // namespace
