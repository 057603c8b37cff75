// thermex on a virtual display in the desktop's language, started under LANG as a desktop starts
// it and driven by keys as a user drives it. Every wait is bounded and waits for a condition.
#include "files/measurement_file.h"
#include "files/run_journal.h"
#include "support/build_paths.h"
#include "support/x_display.h"

#include <QDir>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace thermex;
using namespace thermex::test_support;

// The desktop's language comes from these; the test's own must not leak into the program.
const char *const kLanguageVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

class LanguageE2e : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "runs on a virtual display (xvfb-run)";
        ASSERT_TRUE(copyProgramInto(dir.path(), kThermexPath));
    }

    void TearDown() override { stop(); }

    QProcessEnvironment desktop(const QString &lang) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *variable : kLanguageVariables)
            environment.remove(variable);
        environment.insert("LANG", lang);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        // The user's settings stay untouched. Not the program's folder: thermex/ there is the program.
        environment.insert("XDG_CONFIG_HOME", dir.filePath("settings"));
        return environment;
    }

    void start(const QString &lang, const QStringList &arguments = {})
    {
        program.setProcessEnvironment(desktop(lang));
        program.setProgram(dir.filePath("thermex"));
        program.setArguments(arguments);
        program.start();
        ASSERT_TRUE(program.waitForStarted());
    }

    void stop()
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    }

    // What --help prints on this desktop.
    QString help(const QString &lang, const QStringList &arguments = {})
    {
        QProcess asked;
        asked.setProcessEnvironment(desktop(lang));
        asked.start(dir.filePath("thermex"), arguments + QStringList{"--help"});
        EXPECT_TRUE(asked.waitForFinished(kXStepMs));
        return QString::fromUtf8(asked.readAllStandardOutput());
    }

    // The shown window whose title begins with this one, once it is shown; empty when none came in
    // time. xdotool's own search takes a pattern, which letters beyond ASCII do not match reliably.
    static QString waitForTitle(const QString &title)
    {
        QString found;
        waitFor([&] {
            for (const QString &window : visibleWindows(QString()).value_or(QStringList())) {
                if (run("xdotool", {"getwindowname", window}).out.startsWith(title)) {
                    found = window;
                    return true;
                }
            }
            return false;
        }, kXStepMs);
        return found;
    }
    static bool waitGone(const QString &window)
    {
        return waitFor([&] { return !visibleWindows(QString()).value_or(QStringList{window}).contains(window); },
                       kXStepMs);
    }

    QTemporaryDir dir;
    QProcess program;
};

// A run left unsaved by a crash: the start-up asks about it, its Yes loads it unsaved, and Quit asks
// the save question. The windows and real boxes speak the desktop's language; their keys are those
// of its words (Alt+Y answers "&Yes", Alt+J "&Ja"); English is byte for byte as it was before there
// were translations. The texts inside the boxes are read in the window's own tests.
TEST_F(LanguageE2e, TheDesktopsLanguageSpeaksInTheWindowsAndTheirBoxes)
{
    const struct {
        const char *lang;
        const char *folderTitle, *mainTitle, *recoveryTitle, *yesKey, *saveTitle;
    } desktops[] = {
        {"C", "Select Measure Directory", "Peltier & Seebeck effects", "Unsaved run", "alt+y", "Save"},
        {"en_US.UTF-8", "Select Measure Directory", "Peltier & Seebeck effects", "Unsaved run", "alt+y", "Save"},
        {"de_DE.UTF-8", "Messwertordner wählen", "Peltier- und Seebeck-Effekt", "Nicht gespeicherte Messung", "alt+j",
         "Speichern"},
    };
    for (const auto &d : desktops) {
        SCOPED_TRACE(d.lang);
        std::vector<data::DATA_T> run(3);
        for (int i = 0; i < 3; ++i)
            run[i].TIME = i + 1;
        const QString journal = QDir(dir.filePath("measures")).filePath(QString::fromLatin1(files::kJournalName.data()));
        ASSERT_TRUE(files::writeMeasurementFile(journal.toStdString(), true, run).ok);

        start(d.lang);
        const QString folderQuestion = waitForTitle(QString::fromUtf8(d.folderTitle));
        ASSERT_FALSE(folderQuestion.isEmpty()) << visibleWindowNames().join(", ").toStdString();
        ASSERT_TRUE(pressKeys(folderQuestion, {"Escape"})) << toolTrouble.toStdString();
        ASSERT_TRUE(waitGone(folderQuestion));

        const QString recovery = waitForTitle(QString::fromUtf8(d.recoveryTitle));
        ASSERT_FALSE(recovery.isEmpty()) << visibleWindowNames().join(", ").toStdString();
        ASSERT_TRUE(pressKeys(recovery, {d.yesKey})) << toolTrouble.toStdString(); // loaded unsaved
        ASSERT_TRUE(waitGone(recovery)) << "the key answered the question";

        const QString window = waitForTitle(QString::fromUtf8(d.mainTitle));
        ASSERT_FALSE(window.isEmpty()) << visibleWindowNames().join(", ").toStdString();
        ASSERT_TRUE(pressKeys(window, {"ctrl+q"})) << toolTrouble.toStdString();
        const QString saveQuestion = waitForTitle(QString::fromUtf8(d.saveTitle));
        ASSERT_FALSE(saveQuestion.isEmpty()) << "the run was loaded: " << visibleWindowNames().join(", ").toStdString();
        ASSERT_TRUE(pressKeys(saveQuestion, {"Escape"})) << toolTrouble.toStdString(); // Cancel: nothing is quit
        ASSERT_TRUE(waitGone(saveQuestion));
        EXPECT_EQ(program.state(), QProcess::Running);
        stop();
    }
}

// --lang chooses the language over the desktop's and is remembered for the next start; --help
// speaks the language chosen.
TEST_F(LanguageE2e, LangIsRememberedForTheNextStartAndHelpSpeaksIt)
{
    EXPECT_TRUE(help("C").startsWith("Usage: thermex [OPTION]\n"));
    EXPECT_TRUE(help("de_DE.UTF-8").startsWith("Aufruf: thermex [OPTION]\n"));
    EXPECT_TRUE(help("de_DE.UTF-8", {"--lang", "en"}).startsWith("Usage: thermex [OPTION]\n"));
    EXPECT_TRUE(help("C").startsWith("Usage: thermex [OPTION]\n")) << "--help remembers nothing";

    start("C", {"--lang", "de"});
    EXPECT_FALSE(waitForTitle("Messwertordner wählen").isEmpty()) << visibleWindowNames().join(", ").toStdString();
    stop();
    EXPECT_TRUE(help("C").startsWith("Aufruf: thermex [OPTION]\n")) << "remembered";

    QProcess refused;
    refused.setProcessEnvironment(desktop("C"));
    refused.start(dir.filePath("thermex"), {"--lang", "fr"});
    ASSERT_TRUE(refused.waitForFinished(kXStepMs));
    EXPECT_EQ(refused.exitCode(), 2);
    EXPECT_EQ(QString::fromUtf8(refused.readAllStandardError()), "thermex: --lang takes en or de\n");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
