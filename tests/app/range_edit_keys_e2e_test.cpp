// thermex on a virtual display, its range edits typed into with real key events (xdotool through
// the X server) and read back as a user copies a value out of an edit: Ctrl+A, Ctrl+C, clipboard.
// Every wait is bounded and waits for a condition; nothing sleeps for a fixed time.
#include "support/build_paths.h"
#include "support/x_display.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPoint>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace thermex::test_support;

const QString kMainTitle = QStringLiteral("Peltier & Seebeck effects");

// Into the text of each range edit (the window layout's places: 109 x 23 at y = 600).
const std::map<QString, QPoint> kEditText = {
    {"Timeeditmin", {81, 611}}, {"Timeeditmax", {206, 611}}, {"Tempeditmin", {334, 611}},
    {"Tempeditmax", {462, 611}}, {"dLeditmin", {585, 611}},  {"dLeditmax", {710, 611}},
};

class RangeEditKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "runs on a virtual display (xvfb-run)";
        ASSERT_TRUE(copyProgramInto(dir.path(), kThermexPath));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("XDG_CONFIG_HOME", dir.path()); // the user's settings stay untouched
        program.setProcessEnvironment(environment);
        program.setProgram(dir.filePath("thermex"));
        program.start();
        ASSERT_TRUE(program.waitForStarted());
        const QString folderDialog = waitForWindow("Select Measure Directory");
        ASSERT_FALSE(folderDialog.isEmpty()) << "no folder question; " << toolTrouble.toStdString();
        ASSERT_TRUE(pressKeys(folderDialog, {"Escape"})) << toolTrouble.toStdString();
        ASSERT_TRUE(windowGone("Select Measure Directory", folderDialog)) << toolTrouble.toStdString();
        window = waitForWindow(kMainTitle);
        ASSERT_FALSE(window.isEmpty()) << toolTrouble.toStdString();
        clipboardWatch = QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, [this](QClipboard::Mode mode) {
            copies += mode == QClipboard::Clipboard;
        });
    }

    void TearDown() override
    {
        // The clipboard changes again once the program has gone, after this test.
        QObject::disconnect(clipboardWatch);
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    }

    // Clicks into the edit, selects its text, then either types `typed` and presses Enter or
    // presses `keys` (which end with their own Enter); answers what the edit shows afterwards.
    QString enter(const QString &edit, const QString &typed, const QStringList &keys = {})
    {
        if (!click(window, kEditText.at(edit)) || !pressKeys(window, {"ctrl+a"}))
            return "not clicked: " + toolTrouble;
        if (keys.isEmpty() ? !(typeText(window, typed) && pressKeys(window, {"Return"})) : !pressKeys(window, keys))
            return "not typed: " + toolTrouble;
        // Every copy makes the program the clipboard's owner anew, which the display announces.
        const int copiesBefore = copies;
        if (!pressKeys(window, {"ctrl+a", "ctrl+c"}))
            return "not copied: " + toolTrouble;
        if (!waitFor([&] { return copies > copiesBefore; }, kXStepMs))
            return "nothing copied";
        return QGuiApplication::clipboard()->text();
    }

    QTemporaryDir dir;
    QProcess program;
    QString window;
    int copies = 0;
    QMetaObject::Connection clipboardWatch;
};

TEST_F(RangeEditKeys, NegativeValuesAndLimitsWithRealKeys)
{
    // One program, row after row: each row's limits follow from the rows before it. At start-up
    // time runs 0..250, temperature -50..5 and U_T -200..200; limits typed the wrong way round are
    // exchanged, a range of no width keeps the width it had about that value, and the edits show
    // two decimals.
    const struct {
        const char *edit;
        const char *typed;
        QStringList keys;
        const char *shown;
        const char *why;
    } rows[] = {
        {"Tempeditmin", "-10", {}, "-10.00", "a negative minimum"},
        {"Tempeditmax", "-20", {}, "-10.00", "below the minimum: the two exchanged, -20..-10"},
        {"Tempeditmax", "", {"KP_Subtract", "5", "KP_Enter"}, "-5.00", "the keypad's minus and Enter"},
        {"Tempeditmin", "", {"minus", "6", "0", "Return"}, "-50.00", "key by key, beyond the outer limit"},
        {"Tempeditmin", "-5", {}, "-27.50", "equal to the maximum: its width of 45 about it"},
        {"Tempeditmax", "99999999999", {}, "50.00", "very long: the outer limit"},
        {"dLeditmax", "-200", {}, "0.00", "equal to the minimum: its width of 400 about it"},
        {"dLeditmin", "-123456789012345678901234567890", {}, "-500.00", "far beyond the outer limit"},
        {"dLeditmax", "-20", {}, "-20.00", "a negative maximum"},
        {"dLeditmin", "-1x25", {}, "-125.00", "a letter among digits is not taken"},
        {"dLeditmin", "abc", {}, "-125.00", "letters: the value stays"},
        {"Timeeditmax", "-5", {}, "250.00", "no negative time: no width at 0, its width from there"},
        {"Timeeditmax", "1500.25", {}, "1500.25", "a positive maximum"},
        {"Timeeditmin", "2000", {}, "1500.25", "above the maximum: the two exchanged, 1500.25..2000"},
        {"Timeeditmax", "", {"BackSpace", "Return"}, "2000.00", "erased: the value stays"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.edit) + " \"" + row.typed + "\" " + row.keys.join(' ').toStdString() + ": " + row.why);
        EXPECT_EQ(enter(row.edit, row.typed, row.keys).toStdString(), row.shown);
    }
    EXPECT_EQ(program.state(), QProcess::Running);
}

// A line edit on an X11 desktop takes Ctrl+E as "end of line": the window's keys must still act
// while the user is typing a range.
TEST_F(RangeEditKeys, TheWindowsKeysActWhileARangeEditHasFocus)
{
    ASSERT_TRUE(click(window, kEditText.at("Timeeditmax"))) << toolTrouble.toStdString();
    ASSERT_TRUE(QDir(dir.path()).mkdir("prints")); // the default image folder beside the program
    const QDir prints(dir.filePath("prints"));
    ASSERT_TRUE(pressKeys(window, {"ctrl+e"})) << toolTrouble.toStdString();
    EXPECT_TRUE(waitFor([&] { return prints.entryList({"*_image.jpg"}).size() == 1; }, kXStepMs)) << "Image";

    ASSERT_TRUE(click(window, kEditText.at("dLeditmin"))) << toolTrouble.toStdString();
    ASSERT_TRUE(pressKeys(window, {"ctrl+q"})) << toolTrouble.toStdString();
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
