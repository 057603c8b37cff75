// The main window in live mode: connecting, the acquisition tick, the experiment modes and the
// current, against a scripted apparatus; and one session against thermex-sim.
#include "app/program_state.h"
#include "chart/thermo_chart.h"
#include "data/data_log.h"
#include "device/acquisition.h"
#include "support/main_window_fixture.h"
#include "support/scripted_port.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sstream>

using namespace thermex;
using namespace thermex::app;
using test_support::Exchange;
using test_support::ScriptedPort;

namespace {

const std::string kGreetingLine = "Starting Peltier\r\n";

std::string frame(const data::DATA_T &s, int mode)
{
    std::ostringstream text;
    text << "Data\r\n" << s.THERMOF << "\r\n" << s.CURRENT << "\r\n" << s.T1 << "\r\n" << s.T2 << "\r\n" << s.DT
         << "\r\n" << s.TIME << "\r\n" << mode << "\r\nEnd\r\n";
    return text.str();
}

data::DATA_T sampleAt(double time)
{
    return {0.5 * time, 1.25, 22 + time / 10, 22, time / 10, time};
}

class LiveTest : public test_support::MainWindowTest {
protected:
    // A window whose start-up search finds the scripted apparatus on its one port.
    TMAIN &connected(QStringList parameters = {}, std::deque<Exchange> afterGreeting = {{"MANUAL 0", ""},
                                                                                        {"THERMO 0", ""},
                                                                                        {"CURRENT 0", ""}})
    {
        afterGreeting.push_front({"RESET", kGreetingLine});
        port = new ScriptedPort(std::move(afterGreeting));
        device::LinkSettings settings;
        settings.portNames = {QStringLiteral("port0")};
        settings.openPort = [this](const QString &) { return std::unique_ptr<QIODevice>(port); };
        settings.pause = [this](int) { ++pauses; };
        settings.parameters = std::move(parameters);
        link = std::make_unique<device::Link>(settings);
        TMAIN &w = window(false);
        EXPECT_TRUE(port->scriptDone());
        return w;
    }
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            window().TimerTimer();
    }
    // One request and its answer.
    void answerNextRequest(const data::DATA_T &sample, int mode = 3) { port->expect("GETDATA", frame(sample, mode)); }
    std::deque<std::string> sentSinceStartUp() const { return {port->sent().begin() + 4, port->sent().end()}; }

    ScriptedPort *port = nullptr;
    int pauses = 0;
};

TEST_F(LiveTest, StartUpConnectsAndTakesRemoteControl)
{
    TMAIN &w = connected({"SETTEMP", "25.5"},
                         {{"SETTEMP 25.5", ""}, {"MANUAL 0", ""}, {"THERMO 0", ""}, {"CURRENT 0", ""}});
    EXPECT_TRUE(CONNECTED);
    EXPECT_FALSE(MANUALB);
    EXPECT_EQ(w.manual->text(), "Remote");
    EXPECT_EQ(w.PE_SBmode->text(), "Peltier");
    for (FaceButton *b : {w.SBmode, w.PEmode, w.currentButton})
        EXPECT_EQ(b->faceColour().name(), "#c0c0c0") << b->objectName().toStdString();
    EXPECT_EQ(w.Timer.interval(), 250);
}

TEST_F(LiveTest, NoApparatusIsToldOnceAndTheCycleStaysIdle)
{
    TCONNECTFORM connecting;
    CONNECTFORM = &connecting;
    connecting.show();
    TMAIN &w = window(false);
    EXPECT_FALSE(CONNECTED);
    tick();
    EXPECT_EQ(dialogs.messages, QStringList{"Cannot connect to USB"});
    EXPECT_FALSE(connecting.isVisible());
    tick(8);
    EXPECT_EQ(dialogs.messages.size(), 1);
    // Still under manual control: the experiment buttons do nothing.
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    EXPECT_FALSE(RUNNING);
    EXPECT_EQ(w.SBmode->text(), "Seebeck off");
    CONNECTFORM = nullptr;
}

TEST_F(LiveTest, OneRequestPerFourTicksAndTheSampleStoredAtTheNextRequest)
{
    TMAIN &w = connected();
    port->expect("THERMO 3");
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    ASSERT_TRUE(RUNNING);

    answerNextRequest(sampleAt(1));
    tick(); // request
    EXPECT_EQ(TIMEPOINTER, 1);
    EXPECT_EQ(data::DATANUM, 0) << "nothing read yet: the first sample has time 0";
    tick(); // read
    EXPECT_EQ(w.TimeText->text(), "Time=1.00 s");
    tick(2); // idle
    EXPECT_EQ(data::DATANUM, 0);
    EXPECT_TRUE(port->scriptDone());

    // A frame not taken: the previous sample is stored again and the next tick reads again.
    port->expect("GETDATA", "Error\r\nEnd\r\n" + frame(sampleAt(2), 3));
    tick(); // request, and the sample read before is stored
    ASSERT_EQ(data::DATANUM, 1);
    EXPECT_EQ(data::DATA_LIST[1].TIME, 1);
    EXPECT_EQ(data::DATA_LIST[1].CURRENT, 0) << "mode 3 zeroes the current";
    EXPECT_EQ(w.Chart->thermo_TimeLineSeries->points().size(), 1u);
    testing::internal::CaptureStdout();
    tick();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "End\n") << "the skipped lines, not the first";
    EXPECT_EQ(TIMEPOINTER, 1);
    ASSERT_EQ(data::DATANUM, 2);
    EXPECT_EQ(data::DATA_LIST[2].TIME, 1);
    tick(); // reads without a new request
    EXPECT_EQ(data::CURDATA.TIME, 2);
    EXPECT_EQ(TIMEPOINTER, 2);
    EXPECT_EQ(data::DATANUM, 2);
    EXPECT_TRUE(port->scriptDone());
}

TEST_F(LiveTest, AFrameLostOrHiddenInGarbageCostsOneRequestNotTheRun)
{
    TMAIN &w = connected();
    port->expect("THERMO 3");
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    const std::string lostFirstLine = frame(sampleAt(1), 3).substr(6);
    const std::string garbageFirst = "#?%\r\nERR 17\r\n\r\n" + frame(sampleAt(2), 3);
    for (const std::string &answer : {lostFirstLine, garbageFirst}) {
        SCOPED_TRACE(answer);
        port->expect("GETDATA", answer);
        tick(); // request
        testing::internal::CaptureStdout();
        tick(); // skipped up to "End": the phase stays at reading
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(TIMEPOINTER, 1);
        pauses = 0;
        tick(); // reading again: nothing is on its way, so nothing is waited for
        EXPECT_EQ(pauses, 0);
        EXPECT_EQ(TIMEPOINTER, 2);
        tick();
        EXPECT_EQ(TIMEPOINTER, 3);
        tick();
    }
    answerNextRequest(sampleAt(3));
    tick(2);
    EXPECT_EQ(data::CURDATA.TIME, 3);
    EXPECT_TRUE(RUNNING);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(LiveTest, StatusTextsShowTheFrameWithTheModeApplied)
{
    TMAIN &w = connected();
    const data::DATA_T sample{1.5, 0.25, 22.5, 20.1, 2.4, 12.5};
    const struct {
        int mode;
        const char *thermo, *current;
    } cases[] = {{2, "UT=0.000 mV", "Current=0.250 A"},
                 {3, "UT=1.500 mV", "Current=0.000 A"},
                 {5, "UT=1.500 mV", "Current=0.250 A"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        answerNextRequest(sample, c.mode);
        tick(4);
        EXPECT_EQ(MODE, c.mode);
        EXPECT_EQ(w.thermofText->text(), c.thermo);
        EXPECT_EQ(w.CurrentText->text(), c.current);
        EXPECT_EQ(w.T1Text->text(), "T=22.500 °C");
        EXPECT_EQ(w.T2Text->text(), "T0=20.100 °C");
        EXPECT_EQ(w.TempText->text(), "dT=2.400 °C");
        EXPECT_EQ(w.TimeText->text(), "Time=12.50 s");
    }
    EXPECT_EQ(data::DATANUM, 0) << "no run: nothing stored";

    const device::StatusTexts comma = device::statusTexts(sample, QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(comma.time, "Time=12,50 s");
    EXPECT_EQ(device::statusTexts({0, 0, 0, 0, 0, 1234.5}).time, "Time=1234.50 s") << "no grouping";
}

// Each transition of the experiment state machine with exactly the commands it sends.
TEST_F(LiveTest, TransitionsSendTheirCommandsAndChangeCaptions)
{
    TMAIN &w = connected();
    w.currentedit1->setValue(2.5);
    w.currentedit->setValue(6.8);
    auto expect = [this](std::initializer_list<const char *> commands) {
        for (const char *c : commands)
            port->expect(c);
    };

    expect({"CURRENT 2.551", "THERMO 2"});
    QTest::mouseClick(w.PEmode, Qt::LeftButton);
    EXPECT_TRUE(RUNNING && PELTIERRUNNING && data::PELTIERM);
    EXPECT_EQ(w.PEmode->text(), "Peltier on");
    EXPECT_TRUE(w.Chart->isTemperatureAxisOnLeft());
    EXPECT_FALSE(w.Chart->isAxisShown(chart::ThermoAxis));

    // Ignored during a Peltier run.
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    w.manualClick();
    w.PE_SBmodeClick();
    EXPECT_TRUE(port->scriptDone());

    // The current can be set during a run: button, Enter, mouse release; other keys send nothing.
    expect({"CURRENT 6.939", "CURRENT 6.939", "CURRENT 6.939"});
    w.currentButtonClick();
    QTest::keyClick(w.currentedit, Qt::Key_Return);
    QTest::keyClick(w.currentedit, Qt::Key_Up);
    QTest::mouseRelease(w.currentedit, Qt::LeftButton);
    EXPECT_TRUE(port->scriptDone());

    expect({"CURRENT 0", "THERMO 0"});
    QTest::mouseClick(w.PEmode, Qt::LeftButton);
    EXPECT_FALSE(RUNNING || PELTIERRUNNING);
    EXPECT_EQ(w.PEmode->text(), "Peltier off");
    EXPECT_FALSE(SAVEREQUEST) << "no sample stored";

    expect({"THERMO 3"});
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    EXPECT_TRUE(RUNNING);
    EXPECT_FALSE(data::PELTIERM);
    EXPECT_EQ(w.SBmode->text(), "Seebeck on");
    EXPECT_EQ(w.PE_SBmode->text(), "Thermo V");
    EXPECT_FALSE(w.Chart->isTemperatureAxisOnLeft());
    EXPECT_TRUE(w.Chart->isAxisShown(chart::ThermoAxis));
    QTest::mouseClick(w.PEmode, Qt::LeftButton); // ignored
    EXPECT_TRUE(port->scriptDone());

    expect({"THERMO 1"});
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    EXPECT_FALSE(RUNNING);
    EXPECT_EQ(w.SBmode->text(), "Seeback off");

    // Only "Seebeck on" blocks a Peltier start.
    expect({"CURRENT 2.551", "THERMO 2", "CURRENT 0", "THERMO 0"});
    QTest::mouseClick(w.PEmode, Qt::LeftButton);
    QTest::mouseClick(w.PEmode, Qt::LeftButton);

    expect({"THERMO 1", "THERMO 0"});
    w.PE_SBmodeClick();
    EXPECT_EQ(w.PE_SBmode->text(), "Thermo V");
    w.PE_SBmodeClick();
    EXPECT_EQ(w.PE_SBmode->text(), "Peltier");

    expect({"MANUAL 1"});
    w.manualClick();
    EXPECT_TRUE(MANUALB);
    EXPECT_EQ(w.manual->text(), "Manual");
    for (FaceButton *b : {w.SBmode, w.PEmode, w.currentButton})
        EXPECT_EQ(b->faceColour().name(), "#ffffff");
    // Everything is ignored under manual control.
    QTest::mouseClick(w.PEmode, Qt::LeftButton);
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    w.PE_SBmodeClick();
    w.currentButtonClick();
    EXPECT_TRUE(port->scriptDone());

    expect({"MANUAL 0", "THERMO 0", "CURRENT 6"});
    w.manualClick();
    EXPECT_EQ(w.manual->text(), "Remote");
}

class LiveRunTest : public LiveTest {
protected:
    // A finished Seebeck run of two samples, not yet saved.
    TMAIN &afterARun()
    {
        TMAIN &w = connected();
        port->expect("THERMO 3");
        QTest::mouseClick(w.SBmode, Qt::LeftButton);
        for (double time : {1, 2, 3}) {
            answerNextRequest(sampleAt(time));
            tick(4);
        }
        port->expect("THERMO 1");
        QTest::mouseClick(w.SBmode, Qt::LeftButton);
        EXPECT_EQ(data::DATANUM, 2);
        EXPECT_TRUE(SAVEREQUEST);
        return w;
    }
    QTemporaryDir folder;
    const QString question = QStringLiteral("question: Save | Measurement is not saved! Save?");
};

TEST_F(LiveRunTest, NewRunAfterNoDiscardsTheUnsavedSamples)
{
    TMAIN &w = afterARun();
    dialogs.yesNoAnswers = {false};
    port->expect("THERMO 3");
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    EXPECT_EQ(dialogs.asked, QStringList{question});
    EXPECT_TRUE(RUNNING);
    EXPECT_EQ(data::DATANUM, 0);
    EXPECT_TRUE(w.Chart->thermo_TimeLineSeries->points().empty());
    EXPECT_FALSE(SAVEREQUEST);
}

TEST_F(LiveRunTest, NewRunIsAbandonedWhenTheSaveBeforeItFails)
{
    TMAIN &w = afterARun();
    dialogs.yesNoAnswers = {true};
    dialogs.saveNames = {folder.path()}; // a folder cannot be written as a file
    QTest::mouseClick(w.PEmode, Qt::LeftButton); // no command may be sent
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_FALSE(RUNNING);
    EXPECT_EQ(w.PEmode->text(), "Peltier off");
    EXPECT_EQ(data::DATANUM, 2);
    EXPECT_TRUE(SAVEREQUEST);
}

TEST_F(LiveRunTest, QuitIsRefusedDuringARunAndSendsResetOtherwise)
{
    TMAIN &w = afterARun();
    port->expect("THERMO 3");
    dialogs.yesNoAnswers = {false};
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    QTest::mouseClick(w.Quit, Qt::LeftButton);
    EXPECT_EQ(dialogs.messages, QStringList{"Measure is on!"});
    EXPECT_FALSE(exitCode);

    port->expect("THERMO 1");
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    port->expect("RESET");
    QTest::mouseClick(w.Quit, Qt::LeftButton);
    EXPECT_EQ(exitCode, 0);
}

TEST_F(LiveRunTest, AnApparatusFallingSilentStopsTheRunAndKeepsItsSamples)
{
    TMAIN &w = connected();
    port->expect("CURRENT 0.000");
    port->expect("THERMO 2");
    QTest::mouseClick(w.PEmode, Qt::LeftButton);
    for (double time : {1, 2, 3}) {
        answerNextRequest(sampleAt(time), 2);
        tick(4);
    }
    ASSERT_EQ(data::DATANUM, 2);

    port->expect("GETDATA"); // never answered
    tick();
    port->expect("CURRENT 0");
    port->expect("THERMO 0");
    pauses = 0;
    testing::internal::CaptureStdout();
    tick();
    testing::internal::GetCapturedStdout();
    // One wait for the first line, then the bounded resync: 5001 + 10 * 501 idle polls.
    EXPECT_EQ(pauses, 5001 + 10 * 501);
    EXPECT_FALSE(RUNNING);
    EXPECT_EQ(w.PEmode->text(), "Peltier off");
    EXPECT_TRUE(SAVEREQUEST);
    EXPECT_EQ(data::DATANUM, 3) << "the last sample read before the silence is stored";
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0],
              "The apparatus does not answer on port0. The run was stopped; its samples are kept and can be saved.");

    // Requests go on in their rhythm, but a read no longer waits, and the user is not told again.
    port->expect("GETDATA");
    port->expect("GETDATA");
    pauses = 0;
    tick(8);
    EXPECT_EQ(pauses, 0);
    EXPECT_EQ(dialogs.messages.size(), 1);

    // Once it answers again, frames are read as before.
    answerNextRequest(sampleAt(9), 0);
    tick(4);
    EXPECT_EQ(w.TimeText->text(), "Time=9.00 s");
    EXPECT_FALSE(device::SILENT);

    dialogs.saveNames = {folder.filePath("run.txt")};
    w.SaveClick();
    EXPECT_FALSE(SAVEREQUEST);
}

// The whole way a user goes, against the simulator on a pseudo-terminal.
TEST_F(LiveTest, SeebeckRunAgainstTheSimulatorIsSavedAndReloadedUnchanged)
{
    QProcess sim;
    sim.start(QStringLiteral(THERMEX_SIM), {QStringLiteral("--speed"), QStringLiteral("20")});
    ASSERT_TRUE(sim.waitForReadyRead(5000)) << "thermex-sim did not start";
    const QString pty = QString::fromLocal8Bit(sim.readLine()).trimmed();

    device::LinkSettings settings;
    settings.portNames = {pty};
    settings.settleMs = 0;
    settings.greetingPauseMs = 0;
    link = std::make_unique<device::Link>(settings);
    TMAIN &w = window(false);
    ASSERT_TRUE(CONNECTED);
    EXPECT_EQ(link->DEVICE(), pty);

    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    testing::internal::CaptureStdout();
    tick(4 * 6 + 1);
    const std::string skipped = testing::internal::GetCapturedStdout();
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    EXPECT_EQ(skipped, "");
    ASSERT_GE(data::DATANUM, 5);
    EXPECT_TRUE(SAVEREQUEST);
    for (int32_t i = 2; i <= data::DATANUM; ++i)
        EXPECT_GT(data::DATA_LIST[i].TIME, data::DATA_LIST[i - 1].TIME);

    const std::vector<data::DATA_T> measured(data::DATA_LIST + 1, data::DATA_LIST + 1 + data::DATANUM);
    QTemporaryDir folder;
    dialogs.saveNames = {folder.filePath("seebeck.txt")};
    QTest::mouseClick(w.Save, Qt::LeftButton);
    EXPECT_FALSE(SAVEREQUEST);
    data::DATANUM = 0;
    dialogs.openNames = {folder.filePath("seebeck.txt")};
    QTest::mouseClick(w.RedrawButton, Qt::LeftButton);
    ASSERT_EQ(data::DATANUM, static_cast<int32_t>(measured.size()));
    EXPECT_FALSE(data::PELTIERM);
    for (std::size_t i = 0; i < measured.size(); ++i) {
        SCOPED_TRACE(i);
        const data::DATA_T &r = data::DATA_LIST[i + 1];
        EXPECT_EQ(r.TIME, measured[i].TIME);
        EXPECT_EQ(r.DT, measured[i].DT);
        EXPECT_EQ(r.T1, measured[i].T1);
        EXPECT_EQ(r.T2, measured[i].T2);
        EXPECT_EQ(r.THERMOF, measured[i].THERMOF);
    }

    sim.terminate();
    sim.waitForFinished(5000);
    const QString log = QString::fromLocal8Bit(sim.readAllStandardError());
    QStringList commands;
    for (const QString &line : log.split('\n', Qt::SkipEmptyParts))
        commands << line.section(QStringLiteral("] "), 1);
    commands.removeAll(QStringLiteral("GETDATA"));
    EXPECT_EQ(commands, (QStringList{"RESET", "MANUAL 0", "THERMO 0", "CURRENT 0", "THERMO 3", "THERMO 1"}));
}

} // namespace
