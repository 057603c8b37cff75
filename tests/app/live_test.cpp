// The main window in live mode: connecting, the acquisition tick, the experiment modes and the
// current, against a scripted apparatus; and one session against thermex-sim.
#include "app/program_state.h"
#include "app/user_folders.h"
#include "chart/thermo_chart.h"
#include "data/data_log.h"
#include "device/acquisition.h"
#include "files/measurement_file.h"
#include "files/run_journal.h"
#include "support/build_paths.h"
#include "support/main_window_fixture.h"
#include "support/pty_apparatus.h"
#include "support/scripted_port.h"
#include "support/user_input.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <functional>
#include <sstream>

using namespace thermex;
using namespace thermex::app;
using test_support::Exchange;
using test_support::HeldWritesPort;
using test_support::ScriptedPort;
using test_support::onNextModal;
using test_support::typeIntoEdit;

namespace {

using namespace std::chrono_literals;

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

std::vector<double> loggedTimes(const data::DataLog &log)
{
    std::vector<double> times;
    for (int32_t i = 1; i <= log.DATANUM; ++i)
        times.push_back(log.DATA_LIST[i].TIME);
    return times;
}

// The texts of the message boxes on screen.
QStringList messageBoxesOnScreen()
{
    QStringList texts;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            texts << box->text();
    }
    texts.sort();
    return texts;
}

// Clicks OK on every message box on screen.
void answerMessageBoxes()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            box->button(QMessageBox::Ok)->click();
    }
}

const std::deque<Exchange> kRemoteCommands{{"MANUAL 0", ""}, {"THERMO 0", ""}, {"CURRENT 0", ""}};

class LiveTest : public test_support::MainWindowTest {
protected:
    void TearDown() override
    {
        closeWindow();
        link.reset();
        for (ScriptedPort *unused : plugged)
            delete unused;
    }

    // A window whose start-up search finds the scripted apparatus on its one port.
    TMAIN &connected(QStringList parameters = {}, std::deque<Exchange> afterGreeting = kRemoteCommands)
    {
        afterGreeting.push_front({"RESET", kGreetingLine});
        plug(new ScriptedPort(std::move(afterGreeting)));
        link = std::make_unique<device::Link>(settings(std::move(parameters)));
        TMAIN &w = window(false);
        EXPECT_TRUE(port->scriptDone());
        return w;
    }
    // The link on the test's clock, without the handshake's pauses. port0 opens the next plugged
    // port, or is absent when none is.
    device::LinkSettings settings(QStringList parameters = {})
    {
        device::LinkSettings s;
        s.portNames = {QStringLiteral("port0")};
        s.openPort = [this](const QString &) -> std::unique_ptr<QIODevice> {
            if (plugged.empty())
                return nullptr;
            port = plugged.front();
            plugged.pop_front();
            return std::unique_ptr<QIODevice>(port);
        };
        s.now = [this] { return now; };
        s.listInBackground = false;
        s.settle = s.drain = s.greetingPause = 0ms;
        s.parameters = std::move(parameters);
        return s;
    }
    void plug(ScriptedPort *next) { plugged.push_back(next); }

    // Chooses the live mode `choice` in its box, keyDowns presses of the down key from the mode chosen
    // before, and starts a Seebeck run, the run before it not saved.
    void startSeebeckRunIn(TMAIN &w, const char *choice, int keyDowns)
    {
        QComboBox *box = w.viewControls().LiveScaleBox;
        box->setFocus();
        for (int i = 0; i < keyDowns; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentText(), choice);
        if (state().SAVEREQUEST)
            dialogs.yesNoCancelAnswers.push_back(Dialogs::Answer::No);
        port->expect("THERMO 3");
        QTest::mouseClick(w.SBmode, Qt::LeftButton);
        ASSERT_TRUE(acquisition().RUNNING);
    }

    // Acquisition ticks 250 ms apart on the link's clock, each run from the event loop. A zero-time
    // timer queued behind each tick shows how long the loop was kept from turning.
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            now += 250ms;
            if (beforeEachTick)
                beforeEachTick();
            bool turned = false;
            QElapsedTimer held;
            held.start();
            QTimer::singleShot(0, &window(), [this] { window().TimerTimer(); });
            QTimer::singleShot(0, [&turned] { turned = true; });
            while (!turned)
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            longestTurnMs = std::max(longestTurnMs, held.elapsed());
        }
    }
    // Turns the event loop until the condition holds or the time is up, the window's own timers
    // ticking on the real clock, and a zero-time timer measuring how long the loop was kept from
    // turning.
    bool runUntil(const std::function<bool()> &condition, int timeoutMs = 30000)
    {
        QElapsedTimer waited, sinceTurn;
        waited.start();
        sinceTurn.start();
        QTimer turn;
        turn.setInterval(0);
        QObject::connect(&turn, &QTimer::timeout, [&] { longestTurnMs = std::max(longestTurnMs, sinceTurn.restart()); });
        turn.start();
        while (!condition() && waited.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        return condition();
    }
    // The commands thermex-sim logged, polls left out, once the last of them is `last`: a command
    // written just before may still wait in the terminal, unread, when the simulator is stopped.
    QStringList simulatorCommands(QProcess &sim, const QString &last)
    {
        QString log;
        QStringList commands;
        auto readLog = [&] {
            log += QString::fromLocal8Bit(sim.readAllStandardError());
            commands.clear();
            for (const QString &line : log.split('\n', Qt::SkipEmptyParts)) {
                const QString event = line.section(QStringLiteral("] "), 1).section(QStringLiteral(": "), 0, 0);
                if (event != "GETDATA")
                    commands << event;
            }
            return !commands.isEmpty() && commands.last() == last;
        };
        runUntil(readLog);
        sim.terminate();
        sim.waitForFinished(5000);
        readLog();
        return commands;
    }
    // One request and its answer.
    void answerNextRequest(const data::DATA_T &sample, int mode = 3) { port->expect("GETDATA", frame(sample, mode)); }
    // Seebeck off pressed, then three requests answered with the times 1, 2 and 3: the first two
    // are stored, the third is read after the last request.
    void seebeckRunOfThreeFrames(TMAIN &w)
    {
        port->expect("THERMO 3");
        QTest::mouseClick(w.SBmode, Qt::LeftButton);
        ASSERT_TRUE(acquisition().RUNNING);
        for (double time : {1, 2, 3}) {
            answerNextRequest(sampleAt(time));
            tick(4);
        }
    }

    ScriptedPort *port = nullptr; // the port opened last; the link owns it until it is closed
    std::deque<ScriptedPort *> plugged;
    device::Instant now{};
    std::function<void()> beforeEachTick;
    qint64 longestTurnMs = 0;
    // A turn this long means the window waited on the apparatus: the shortest wait the link could
    // make is a missing line's 500 ms. How quick a turn is belongs to bench/device_bench.cpp; here a
    // loaded machine's scheduler must not fail the test.
    static constexpr qint64 kHangMs = 500;
};

TEST_F(LiveTest, StartUpConnectsAndTakesRemoteControl)
{
    TMAIN &w = connected({"SETTEMP", "25.5"},
                         {{"SETTEMP 25.5", ""}, {"MANUAL 0", ""}, {"THERMO 0", ""}, {"CURRENT 0", ""}});
    EXPECT_TRUE(acquisition().CONNECTED);
    EXPECT_FALSE(acquisition().MANUALB);
    EXPECT_EQ(test_support::shownCaption(w.manual->text()), "Remote");
    EXPECT_EQ(test_support::shownCaption(w.PE_SBmode->text()), "Peltier");
    for (FaceButton *b : {w.SBmode, w.PEmode, w.currentButton})
        EXPECT_EQ(b->faceColour().name(), "#c0c0c0") << b->objectName().toStdString();
    EXPECT_EQ(w.Timer.interval(), 250);
}

// Windows writes in the background: Quit ends the program only once its "RESET" is written, the
// window gone and the ticks stopped meanwhile.
TEST_F(LiveTest, QuitEndsTheProgramOnceTheResetIsWritten)
{
    auto *held = new HeldWritesPort({{"RESET", kGreetingLine}, {"MANUAL 0", ""}, {"THERMO 0", ""}, {"CURRENT 0", ""}});
    plug(held);
    link = std::make_unique<device::Link>(settings());
    TMAIN &w = window(false);
    w.show();
    w.Timer.start();
    held->hold();
    QTest::mouseClick(w.Quit, Qt::LeftButton);
    EXPECT_FALSE(exitCode) << "the port would be closed with the reset unwritten";
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.Timer.isActive());

    port->expect("RESET");
    held->writeOut();
    EXPECT_TRUE(runUntil([this] { return exitCode.has_value(); }));
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(link->isOpen());
}

// Started before the apparatus is plugged in: told once, then looked for every 2 s as after a loss,
// the Connecting window saying what goes on; once the apparatus answers, the run controls work.
TEST_F(LiveTest, AnApparatusPluggedInAfterStartUpIsFoundAndTheRunControlsComeAlive)
{
    TCONNECTFORM connecting;
    connectForm = &connecting;
    connecting.show();
    device::LinkSettings s = settings();
    s.portNames = {QStringLiteral("/dev/ttyACM0"), QStringLiteral("port1")};
    const device::LinkSettings scripted = s;
    s.openPort = [&scripted](const QString &name) {
        return name == "port1" ? scripted.openPort(name) : device::PortOpening(nullptr, true);
    };
    s.settle = 1000ms; // the handshake lasts a few ticks
    link = std::make_unique<device::Link>(s);
    TMAIN &w = window(false);
    EXPECT_FALSE(acquisition().CONNECTED);
    const QString hint = "Permission to open /dev/ttyACM0 was refused. On Linux the user must be in the \"dialout\" "
                         "group (sudo usermod -aG dialout $USER, then log in again).";
    const QString waiting = "Waiting for the apparatus on\n/dev/ttyACM0\nport1\n\nPlug in its USB cable and switch "
                            "it on: it is looked for every 2 s.\n\n" + hint;
    EXPECT_EQ(connecting.SearchText->text(), waiting);
    dialogs.realNotices = true;
    tick();
    EXPECT_EQ(dialogs.notices, (QStringList{"Cannot connect to USB", hint}));
    const auto cannotConnectShown = [] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible() && box->text() == "Cannot connect to USB")
                return true;
        return false;
    };
    EXPECT_TRUE(cannotConnectShown());
    // The Connecting window stays in front of the main window, which came up over it.
    w.show();
    ASSERT_TRUE(connecting.windowHandle());
    EXPECT_EQ(connecting.windowHandle()->transientParent(), w.windowHandle());
    tick(4 * 8);
    EXPECT_EQ(dialogs.notices.size(), 2) << "told once";
    EXPECT_TRUE(connecting.isVisible());
    EXPECT_EQ(connecting.SearchText->text(), waiting);
    // Under manual control meanwhile: a run button does nothing.
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    EXPECT_FALSE(acquisition().RUNNING);

    plug(new ScriptedPort({{"RESET", kGreetingLine}, {"MANUAL 0", ""}, {"THERMO 0", ""}, {"CURRENT 0", ""}}));
    for (int i = 0; i < 8 && !connecting.SearchText->text().startsWith("Trying"); ++i)
        tick();
    EXPECT_EQ(connecting.SearchText->text(), "Trying port1: waiting for the apparatus to answer.\n\n" + hint);
    for (int i = 0; i < 8 && acquisition().lost(); ++i)
        tick();
    ASSERT_FALSE(acquisition().lost());
    EXPECT_TRUE(port->scriptDone());
    EXPECT_FALSE(connecting.isVisible());
    EXPECT_FALSE(cannotConnectShown()) << "what it said no longer holds";
    EXPECT_EQ(test_support::shownCaption(w.manual->text()), "Remote");

    seebeckRunOfThreeFrames(w);
    EXPECT_EQ(loggedTimes(state().log), (std::vector<double>{1, 2}));
    EXPECT_EQ(dialogs.notices.size(), 2);
    EXPECT_LT(longestTurnMs, kHangMs);
}

TEST_F(LiveTest, APortRefusedForLackOfPermissionIsToldOnceWithTheHint)
{
    device::LinkSettings s = settings();
    s.portNames = {QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/ttyACM1")};
    s.openPort = [](const QString &name) { return device::PortOpening(nullptr, name.endsWith('0')); };
    link = std::make_unique<device::Link>(s);
    window(false);
    tick(8);
    EXPECT_EQ(dialogs.notices,
              (QStringList{"Cannot connect to USB",
                           "Permission to open /dev/ttyACM0 was refused. On Linux the user must be in the \"dialout\" "
                           "group (sudo usermod -aG dialout $USER, then log in again)."}));
}

TEST_F(LiveTest, OneRequestPerFourTicksAndEachFrameStoredOnce)
{
    TMAIN &w = connected();
    port->expect("THERMO 3");
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    ASSERT_TRUE(acquisition().RUNNING);

    answerNextRequest(sampleAt(1));
    tick(); // request
    EXPECT_EQ(acquisition().timePointer(), 1);
    EXPECT_EQ(state().log.DATANUM, 0) << "nothing read yet";
    tick(); // read
    EXPECT_EQ(w.TimeText->text(), "Time=1.00 s");
    tick(2); // idle
    EXPECT_EQ(state().log.DATANUM, 0);
    EXPECT_TRUE(port->scriptDone());

    // A frame not taken stores nothing; the next tick reads again, without a new request.
    port->expect("GETDATA", "Error\r\nEnd\r\n" + frame(sampleAt(2), 3));
    tick(); // request, and the sample read before is stored
    ASSERT_EQ(state().log.DATANUM, 1);
    EXPECT_EQ(state().log.DATA_LIST[1].TIME, 1);
    EXPECT_EQ(state().log.DATA_LIST[1].CURRENT, 0) << "mode 3 zeroes the current";
    EXPECT_EQ(w.Chart->thermo_TimeLineSeries->points().size(), 1u);
    testing::internal::CaptureStdout();
    tick();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "End\n") << "the skipped lines, not the first";
    EXPECT_EQ(acquisition().timePointer(), 1);
    EXPECT_EQ(state().log.DATANUM, 1) << "no second copy";
    tick(); // reads the frame behind the skipped one, in the place of the first idle tick
    EXPECT_EQ(state().log.CURDATA.TIME, 2);
    EXPECT_EQ(acquisition().timePointer(), 3);
    tick();
    answerNextRequest(sampleAt(3));
    tick();
    EXPECT_EQ(loggedTimes(state().log), (std::vector<double>{1, 2}));
    EXPECT_TRUE(port->scriptDone());
}

// Frames that come damaged or late: none is stored twice, none stops the run, no tick waits.
TEST_F(LiveTest, AFaultyFrameCostsItsSampleAtMostAndNeverStopsTheRun)
{
    const std::string whole = frame(sampleAt(3), 3);
    std::string babble;
    for (int line = 1; line <= 150; ++line)
        babble += "babble " + std::to_string(line) + "\r\n";
    const struct {
        const char *name;
        std::string answer; // to the third request
        std::string rest;   // arrives one tick after the first read of it
        std::vector<double> stored;
    } cases[] = {
        {"garbage before the frame", "#?%\r\nERR 17\r\n\r\n" + whole, "", {1, 2, 3, 4, 5}},
        {"frame without its first line", whole.substr(6), "", {1, 2, 4, 5}},
        {"frame cut after three values", whole.substr(0, whole.find("22\r\n")), "", {1, 2, 4, 5}},
        {"frame cut after its time", whole.substr(0, whole.find("3\r\nEnd")), "", {1, 2, 4, 5}},
        {"frame split over two ticks", whole.substr(0, 20), whole.substr(20), {1, 2, 3, 4, 5}},
        {"frame cut inside a line", whole.substr(0, whole.find("22.") + 3), "", {1, 2, 4, 5}},
        {"skipped frame, then part of a line", "Error\r\nEnd\r\nx", "", {1, 2, 4, 5}},
        {"babbling answer", babble, "", {1, 2, 4, 5}},
        {"babble that stops without End", babble.substr(0, babble.find("babble 41")), "", {1, 2, 4, 5}},
        {"frame cut inside its first line", "Da", "", {1, 2, 4, 5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TMAIN &w = connected();
        port->expect("THERMO 3");
        QTest::mouseClick(w.SBmode, Qt::LeftButton);
        for (double time : {1, 2})
            answerNextRequest(sampleAt(time));
        port->expect("GETDATA", c.answer);
        for (double time : {4, 5, 6})
            answerNextRequest(sampleAt(time));
        testing::internal::CaptureStdout();
        int ticksSinceFault = -1;
        for (int i = 0; i < 60 && !port->scriptDone(); ++i) {
            tick();
            if (port->sent().size() == 5 + 3)
                ++ticksSinceFault;
            if (ticksSinceFault == 1 && !c.rest.empty())
                port->feed(c.rest);
        }
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(port->scriptDone());
        EXPECT_EQ(loggedTimes(state().log), c.stored);
        EXPECT_TRUE(acquisition().RUNNING);
        EXPECT_TRUE(dialogs.messages.isEmpty());
        EXPECT_TRUE(dialogs.notices.isEmpty());
        EXPECT_LT(longestTurnMs, kHangMs);
        closeWindow();
    }
}

// An apparatus that answers, but never with a frame, is lost after 3 s as well, in words that fit.
TEST_F(LiveTest, AnswersThatNeverMakeAFrameStopTheRunAfterThreeSeconds)
{
    TMAIN &w = connected();
    w.continueRunWithin = [] { return 0s; };
    port->expect("THERMO 3");
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    // Requests 1.25 s apart, each answer skipped: the fourth comes 3.75 s after the first.
    for (int request = 0; request < 4; ++request)
        port->expect("GETDATA", "Error\r\nEnd\r\n");
    testing::internal::CaptureStdout();
    for (int i = 0; i < 40 && acquisition().RUNNING; ++i)
        tick();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(acquisition().RUNNING);
    EXPECT_TRUE(acquisition().lost());
    EXPECT_TRUE(loggedTimes(state().log).empty());
    ASSERT_EQ(dialogs.notices.size(), 1);
    EXPECT_TRUE(dialogs.notices[0].startsWith("The apparatus sends no readable frames on port0. The run was stopped"))
        << dialogs.notices[0].toStdString();
}

// A frame taken before the run's start command was measured in the apparatus's previous mode.
TEST_F(LiveTest, ARunStoresOnlyFramesRequestedAfterItsStart)
{
    const struct {
        const char *name;
        int ticksBefore; // from the request of frame 1 to the run's start
    } cases[] = {{"started after frame 1 was read", 2}, {"started while frame 1 was awaited", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TMAIN &w = connected();
        answerNextRequest(sampleAt(1), 1);
        tick(c.ticksBefore);
        port->expect("THERMO 3");
        QTest::mouseClick(w.SBmode, Qt::LeftButton);
        for (double time : {2, 3, 4})
            answerNextRequest(sampleAt(time));
        for (int i = 0; i < 20 && !port->scriptDone(); ++i)
            tick();
        EXPECT_TRUE(port->scriptDone());
        EXPECT_EQ(loggedTimes(state().log), (std::vector<double>{2, 3}));
        closeWindow();
    }
}

// The frame of the last request was measured during the run: stopping keeps it, whether it was read
// already or is still waiting at the port, unread.
TEST_F(LiveTest, StoppingARunKeepsTheFrameOfTheLastRequest)
{
    const struct {
        const char *name;
        std::deque<Exchange> start, stop;
        FaceButton *TMAIN::*button;
    } modes[] = {
        {"Seebeck", {{"THERMO 3", ""}}, {{"THERMO 1", ""}}, &TMAIN::SBmode},
        {"Peltier", {{"CURRENT 0.000", ""}, {"THERMO 2", ""}}, {{"CURRENT 0", ""}, {"THERMO 0", ""}}, &TMAIN::PEmode},
    };
    const struct {
        const char *name;
        int ticks; // from the run's start to the stop
    } stops[] = {{"read", 4 + 2}, {"at the port, not yet read", 4 + 1}};
    for (const auto &mode : modes) {
        for (const auto &stop : stops) {
            SCOPED_TRACE(std::string(mode.name) + ", frame " + stop.name);
            TMAIN &w = connected();
            for (const Exchange &command : mode.start)
                port->expect(command.command);
            QTest::mouseClick(w.*mode.button, Qt::LeftButton);
            for (double time : {1, 2})
                answerNextRequest(sampleAt(time));
            tick(stop.ticks); // frame 1 stored at the second request, whose answer is frame 2
            ASSERT_EQ(loggedTimes(state().log), (std::vector<double>{1}));
            for (const Exchange &command : mode.stop)
                port->expect(command.command);
            QTest::mouseClick(w.*mode.button, Qt::LeftButton);
            EXPECT_FALSE(acquisition().RUNNING);
            EXPECT_EQ(loggedTimes(state().log), (std::vector<double>{1, 2}));
            EXPECT_EQ(w.Chart->Temp_TimeLineSeries->points().size(), 2u);
            EXPECT_EQ(w.TimeText->text(), "Time=2.00 s");
            // The cycle goes on with its idle ticks.
            port->expect("GETDATA");
            tick(2);
            EXPECT_FALSE(port->scriptDone());
            tick();
            EXPECT_TRUE(port->scriptDone());
            EXPECT_EQ(loggedTimes(state().log), (std::vector<double>{1, 2})) << "stored once";
            EXPECT_TRUE(dialogs.notices.isEmpty());
            closeWindow();
        }
    }
}

// A message raised by the acquisition tick is on screen while requests, samples and the search go on.
TEST_F(LiveTest, AMessageOnScreenStopsNeitherTheRunNorTheSearch)
{
    dialogs.realNotices = true;
    TCONNECTFORM connecting;
    connectForm = &connecting;
    TMAIN &w = connected();
    w.continueRunWithin = [] { return 0s; };
    w.show();
    // Should a message hold the tick again, its box is answered after a while, so the test fails
    // instead of hanging.
    bool heldTheTick = false;
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&heldTheTick] {
        heldTheTick = true;
        answerMessageBoxes();
    });
    rescue.start(20000);

    // The measurement folder is gone: the run journal cannot be written, told at the first sample.
    QDir(state().SAVEDIRECTORY).removeRecursively();
    port->expect("THERMO 3");
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    for (double time : {1, 2, 3, 4, 5})
        answerNextRequest(sampleAt(time));
    tick(4 + 1);
    ASSERT_EQ(loggedTimes(state().log), (std::vector<double>{1}));
    const QStringList journalMessage = messageBoxesOnScreen();
    ASSERT_EQ(journalMessage.size(), 1);
    EXPECT_TRUE(journalMessage[0].startsWith("The run journal ")) << journalMessage[0].toStdString();
    tick(4 * 3);
    EXPECT_TRUE(port->scriptDone()) << "requests went on";
    EXPECT_EQ(loggedTimes(state().log), (std::vector<double>{1, 2, 3, 4}));

    // The apparatus falls silent: the run stops, a second message comes, and the search goes on
    // under both until the apparatus is found again, nobody having answered.
    port->expect("GETDATA");
    tick(4 + 12);
    EXPECT_FALSE(acquisition().RUNNING);
    ASSERT_TRUE(acquisition().lost());
    EXPECT_EQ(loggedTimes(state().log), (std::vector<double>{1, 2, 3, 4, 5}));
    ASSERT_EQ(messageBoxesOnScreen().size(), 2);
    plug(new ScriptedPort({{"RESET", kGreetingLine}, {"MANUAL 0", ""}, {"THERMO 0", ""}, {"CURRENT 0", ""}}));
    for (int i = 0; i < 12 && acquisition().lost(); ++i)
        tick();
    EXPECT_FALSE(acquisition().lost());
    EXPECT_TRUE(port->scriptDone());
    EXPECT_FALSE(connecting.isVisible());
    const QStringList stillOpen = messageBoxesOnScreen();
    ASSERT_EQ(stillOpen.size(), 2);
    EXPECT_TRUE(stillOpen[0].startsWith("The apparatus does not answer")) << stillOpen[0].toStdString();
    EXPECT_EQ(stillOpen[1], journalMessage[0]);
    answerMessageBoxes();
    EXPECT_FALSE(heldTheTick);
    EXPECT_LT(longestTurnMs, kHangMs);
}

// A notice on the apparatus outdates the one before it; other notices stay until answered.
TEST(Notices, ReturnAtOnceAndAreNotStackedWhileOpen)
{
    using Topic = app::Dialogs::Topic;
    QWidget parent;
    parent.show();
    app::QtDialogs qtDialogs;
    app::Dialogs &dialogs = qtDialogs;
    dialogs.showNotice(&parent, QStringLiteral("A"));
    dialogs.showNotice(&parent, QStringLiteral("A"));
    dialogs.showNotice(&parent, QStringLiteral("B"));
    EXPECT_EQ(messageBoxesOnScreen(), (QStringList{"A", "B"}));
    answerMessageBoxes();
    EXPECT_TRUE(messageBoxesOnScreen().isEmpty());
    dialogs.showNotice(&parent, QStringLiteral("A"));
    EXPECT_EQ(messageBoxesOnScreen(), QStringList{"A"});
    answerMessageBoxes();

    dialogs.showNotice(&parent, QStringLiteral("lost"), Topic::Apparatus);
    dialogs.showNotice(&parent, QStringLiteral("journal"));
    dialogs.showNotice(&parent, QStringLiteral("found again after 12 s"), Topic::Apparatus);
    dialogs.showNotice(&parent, QStringLiteral("found again after 14 s"), Topic::Apparatus);
    QCoreApplication::processEvents();
    EXPECT_EQ(messageBoxesOnScreen(), (QStringList{"found again after 14 s", "journal"}));
    answerMessageBoxes();
}

// The apparatus stops answering: the run stops after 3 s and the user is told once; no run can
// start until it is found again, and the next run then records fresh samples.
// With continuing turned off.
TEST_F(LiveTest, SilenceStopsTheRunAndTheApparatusIsFoundAgainByItself)
{
    TCONNECTFORM connecting;
    connectForm = &connecting;
    TMAIN &w = connected();
    w.continueRunWithin = [] { return 0s; };
    port->expect("CURRENT 0.000");
    port->expect("THERMO 2");
    QTest::mouseClick(w.PEmode, Qt::LeftButton);
    for (double time : {1, 2, 3}) {
        answerNextRequest(sampleAt(time), 2);
        tick(4);
    }
    ASSERT_EQ(loggedTimes(state().log), (std::vector<double>{1, 2}));

    port->expect("GETDATA"); // never answered
    tick();                  // the request stores the sample read before it
    tick(11);
    EXPECT_TRUE(acquisition().RUNNING) << "2.75 s after the request";
    tick();
    EXPECT_FALSE(acquisition().RUNNING) << "3 s after the request";
    EXPECT_EQ(test_support::shownCaption(w.PEmode->text()), "Peltier off");
    EXPECT_TRUE(state().SAVEREQUEST);
    EXPECT_EQ(loggedTimes(state().log), (std::vector<double>{1, 2, 3}));
    ASSERT_EQ(dialogs.notices.size(), 1);
    EXPECT_EQ(dialogs.notices[0], "The apparatus does not answer on port0. The run was stopped; its samples are kept "
                                   "and can be saved. The program looks for the apparatus and connects again by itself.");
    EXPECT_TRUE(connecting.isVisible());
    EXPECT_EQ(w.TimeText->text(), "Time=");
    EXPECT_EQ(w.CurrentText->text(), "Current=");

    // A run cannot start meanwhile; the unsaved run is not touched.
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    EXPECT_FALSE(acquisition().RUNNING);
    EXPECT_EQ(test_support::shownCaption(w.SBmode->text()), "Seebeck off");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith("The apparatus is not connected, so a run cannot start."));
    EXPECT_TRUE(dialogs.asked.isEmpty()) << "no save question";
    EXPECT_EQ(loggedTimes(state().log), (std::vector<double>{1, 2, 3}));
    EXPECT_TRUE(state().SAVEREQUEST);

    // Tried again every 2 s; the port is not there for the first attempts.
    tick(16);
    EXPECT_TRUE(acquisition().lost());
    plug(new ScriptedPort({{"RESET", kGreetingLine}, {"MANUAL 0", ""}, {"THERMO 0", ""}, {"CURRENT 0", ""}}));
    tick(8);
    EXPECT_FALSE(acquisition().lost());
    EXPECT_TRUE(port->scriptDone());
    EXPECT_FALSE(connecting.isVisible());
    EXPECT_EQ(test_support::shownCaption(w.manual->text()), "Remote");
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.notices.size(), 1) << "nothing more to tell";

    // Its clock restarted with the reset: the new run holds only what it measured.
    dialogs.yesNoCancelAnswers = {Dialogs::Answer::No};
    seebeckRunOfThreeFrames(w);
    EXPECT_EQ(loggedTimes(state().log), (std::vector<double>{1, 2}));
    EXPECT_LT(longestTurnMs, kHangMs);
}

// The cable pulled for 5 s during a run and the apparatus back, its clock restarted by the reset:
// the run goes on in the same log and journal with the apparatus in the run's mode again, the
// times rising across the gap by the gap on the computer's clock.
TEST_F(LiveTest, ARunGoesOnInTheSameLogOnceThePulledCableIsPluggedInAgain)
{
    const struct {
        const char *name;
        bool peltier;
        int mode;
        std::deque<Exchange> start, stop;
    } cases[] = {
        {"Seebeck", false, 3, {{"THERMO 3", ""}}, {{"THERMO 1", ""}}},
        {"Peltier at 2 A", true, 2, {{"CURRENT 2.041", ""}, {"THERMO 2", ""}}, {{"CURRENT 0", ""}, {"THERMO 0", ""}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.notices.clear();
        dialogs.realNotices = true;
        TCONNECTFORM connecting;
        connectForm = &connecting;
        TMAIN &w = connected();
        FaceButton *runButton = c.peltier ? w.PEmode : w.SBmode;
        w.currentedit1->setValue(2);
        for (const Exchange &e : c.start)
            port->expect(e.command, e.answer);
        QTest::mouseClick(runButton, Qt::LeftButton);
        ASSERT_TRUE(acquisition().RUNNING);
        device::Instant lastReadBefore{};
        for (double time : {1, 2, 3}) {
            answerNextRequest(sampleAt(time), c.mode);
            tick(2);
            lastReadBefore = now;
            tick(2);
        }
        ASSERT_EQ(loggedTimes(state().log), (std::vector<double>{1, 2}));

        port->close(); // the cable pulled: the link finds the port hung up and drops it
        tick();
        ASSERT_TRUE(acquisition().lost());
        EXPECT_TRUE(acquisition().RUNNING) << "the run waits";
        EXPECT_EQ(loggedTimes(state().log), (std::vector<double>{1, 2, 3})) << "the frame read before the pull is kept";
        ASSERT_EQ(dialogs.notices.size(), 1);
        EXPECT_EQ(dialogs.notices[0], "The connection to the apparatus was lost on port0. The run is paused and waits "
                                      "for the apparatus: it goes on in the same log once the apparatus is found again "
                                      "within 60 s, else it stops with its samples kept. The program looks for the "
                                      "apparatus and connects again by itself.");
        EXPECT_TRUE(connecting.isVisible());
        tick(4 * 5 - 1);
        EXPECT_TRUE(acquisition().RUNNING);

        std::deque<Exchange> back{{"RESET", kGreetingLine}, {"MANUAL 0", ""}, {"THERMO 0", ""}, {"CURRENT 0", ""}};
        back.insert(back.end(), c.start.begin(), c.start.end());
        plug(new ScriptedPort(back));
        for (int i = 0; i < 12 && acquisition().lost(); ++i)
            tick();
        ASSERT_FALSE(acquisition().lost());
        EXPECT_TRUE(port->scriptDone()) << "the run's mode is sent again after the handshake";
        EXPECT_FALSE(connecting.isVisible());
        EXPECT_EQ(test_support::shownCaption(runButton->text()), c.peltier ? "Peltier on" : "Seebeck on");
        device::Instant firstReadAfter{};
        for (double time : {1, 2, 3}) {
            answerNextRequest(sampleAt(time), c.mode);
            tick(2);
            if (time == 1)
                firstReadAfter = now;
            tick(2);
        }
        // The run's time, not the apparatus's, once the gap is known.
        EXPECT_EQ(w.TimeText->text(), QStringLiteral("Time=%1 s").arg(loggedTimes(state().log).back() + 1, 0, 'f', 2));
        ASSERT_EQ(dialogs.notices.size(), 2);
        EXPECT_EQ(messageBoxesOnScreen(), QStringList{dialogs.notices[1]}) << "the notice of the loss was replaced";
        answerMessageBoxes();
        for (const Exchange &e : c.stop)
            port->expect(e.command, e.answer);
        QTest::mouseClick(runButton, Qt::LeftButton);
        EXPECT_FALSE(acquisition().RUNNING);

        const double gap = std::chrono::duration<double>(firstReadAfter - lastReadBefore).count();
        EXPECT_GT(gap, 5);
        EXPECT_EQ(loggedTimes(state().log), (std::vector<double>{1, 2, 3, 3 + gap, 4 + gap, 5 + gap}));
        std::vector<double> temperatures;
        for (int32_t i = 1; i <= state().log.DATANUM; ++i)
            temperatures.push_back(state().log.DATA_LIST[i].T1);
        EXPECT_EQ(temperatures, (std::vector<double>{22.1, 22.2, 22.3, 22.1, 22.2, 22.3})) << "each frame once";
        ASSERT_EQ(w.Chart->gapBands->bands().size(), 1u) << "the gap is marked";
        EXPECT_DOUBLE_EQ(w.Chart->gapBands->bands()[0].second, state().ranges.TIMECONV(3 + gap));
        ASSERT_EQ(dialogs.notices.size(), 2);
        EXPECT_EQ(dialogs.notices[1], QStringLiteral("Apparatus found again: the run continues after a gap of %1 s")
                                          .arg(std::lround(gap)));

        // One journal, and the saved file, hold the one run as the log does.
        const std::string run = files::formatMeasurement(
            c.peltier, std::span(state().log.DATA_LIST.data() + 1, static_cast<std::size_t>(state().log.DATANUM)));
        EXPECT_EQ(files::readCompleteJournal(w.journal().file()), run);
        QTemporaryDir folder;
        dialogs.saveNames = {folder.filePath("run.txt")};
        QTest::mouseClick(w.Save, Qt::LeftButton);
        QFile saved(folder.filePath("run.txt"));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll().toStdString(), run);
        EXPECT_LT(longestTurnMs, kHangMs);
        closeWindow();
    }
}

// A run that waits for its apparatus stops when the time the user set is up, or at once by its
// button, with what it stored; the apparatus found later is taken under remote control only.
TEST_F(LiveTest, ARunWaitingForTheApparatusStopsWhenTheTimeIsUpOrItsButtonIsPressed)
{
    app::rememberContinueRunWithin(10s);
    const struct {
        const char *name;
        bool timeUp;
    } cases[] = {{"the time is up", true}, {"the run's button", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.notices.clear();
        TMAIN &w = connected();
        seebeckRunOfThreeFrames(w);
        port->close();
        tick();
        ASSERT_TRUE(acquisition().lost());
        ASSERT_EQ(dialogs.notices.size(), 1);
        EXPECT_TRUE(dialogs.notices[0].contains("found again within 10 s")) << dialogs.notices[0].toStdString();
        if (c.timeUp) {
            tick(4 * 10 - 1);
            EXPECT_TRUE(acquisition().RUNNING);
            tick();
            ASSERT_EQ(dialogs.notices.size(), 2);
            EXPECT_EQ(dialogs.notices[1], "The apparatus was not found again in time, so the run was stopped; its "
                                          "samples are kept and can be saved. The program goes on looking for the "
                                          "apparatus and connects again by itself.");
        } else {
            tick(4);
            QTest::mouseClick(w.SBmode, Qt::LeftButton);
            EXPECT_EQ(dialogs.notices.size(), 1);
        }
        EXPECT_FALSE(acquisition().RUNNING);
        EXPECT_EQ(test_support::shownCaption(w.SBmode->text()), "Seeback off");
        EXPECT_TRUE(state().SAVEREQUEST);
        EXPECT_EQ(loggedTimes(state().log), (std::vector<double>{1, 2, 3}));

        plug(new ScriptedPort({{"RESET", kGreetingLine}, {"MANUAL 0", ""}, {"THERMO 0", ""}, {"CURRENT 0", ""}}));
        for (int i = 0; i < 12 && acquisition().lost(); ++i)
            tick();
        EXPECT_FALSE(acquisition().lost());
        EXPECT_FALSE(acquisition().RUNNING);
        EXPECT_EQ(loggedTimes(state().log), (std::vector<double>{1, 2, 3}));
        closeWindow();
    }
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
        EXPECT_EQ(acquisition().mode(), c.mode);
        EXPECT_EQ(w.thermofText->text(), c.thermo);
        EXPECT_EQ(w.CurrentText->text(), c.current);
        EXPECT_EQ(w.T1Text->text(), "T=22.500 °C");
        EXPECT_EQ(w.T2Text->text(), "T0=20.100 °C");
        EXPECT_EQ(w.TempText->text(), "dT=2.400 °C");
        EXPECT_EQ(w.TimeText->text(), "Time=12.50 s");
    }
    EXPECT_EQ(state().log.DATANUM, 0) << "no run: nothing stored";

    const device::StatusTexts comma = device::statusTexts(sample, QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(comma.time, "Time=12,50 s");
    EXPECT_EQ(device::statusTexts({0, 0, 0, 0, 0, 1234.5}).time, "Time=1234.50 s") << "no grouping";
}

// The desktop's locale, as the window reads it, for as long as the object lives.
class DesktopLocale {
public:
    explicit DesktopLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~DesktopLocale() { QLocale::setDefault(mPrevious); }
    DesktopLocale(const DesktopLocale &) = delete;
    DesktopLocale &operator=(const DesktopLocale &) = delete;

private:
    QLocale mPrevious;
};

// Whatever the desktop's locale, the apparatus gets ASCII digits and a separator of one byte, and
// the status texts show ASCII digits and "-"; only the decimal separator is the locale's.
TEST_F(LiveTest, NumbersSentAndShownKeepAsciiDigitsInEveryLocale)
{
    const struct {
        const char *locale;
        const char *current; // sent for 1 A
        const char *t0, *time;
    } cases[] = {
        {"en_US", "CURRENT 1.020", "T0=-5.500 °C", "Time=12.50 s"},
        {"de_DE", "CURRENT 1,020", "T0=-5,500 °C", "Time=12,50 s"},
        {"sv_SE", "CURRENT 1,020", "T0=-5,500 °C", "Time=12,50 s"},
        {"ar_EG", "CURRENT 1.020", "T0=-5\u066B500 °C", "Time=12\u066B50 s"},
        {"fa_IR", "CURRENT 1.020", "T0=-5\u066B500 °C", "Time=12\u066B50 s"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        const DesktopLocale desktop{QLocale(QString::fromLatin1(c.locale))};
        TMAIN &w = connected();
        w.show();
        port->expect(c.current);
        typeIntoEdit(w.currentedit1, QStringLiteral("1"));
        EXPECT_TRUE(port->scriptDone());
        answerNextRequest({1.5, 0.25, 22.5, -5.5, 28, 12.5}, 5); // T0 below zero
        tick(4);
        EXPECT_EQ(w.T2Text->text().toStdString(), c.t0);
        EXPECT_EQ(w.TimeText->text().toStdString(), c.time);
        closeWindow();
    }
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
    EXPECT_TRUE(acquisition().RUNNING && acquisition().PELTIERRUNNING && state().log.PELTIERM);
    EXPECT_EQ(test_support::shownCaption(w.PEmode->text()), "Peltier on");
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
    EXPECT_FALSE(acquisition().RUNNING || acquisition().PELTIERRUNNING);
    EXPECT_EQ(test_support::shownCaption(w.PEmode->text()), "Peltier off");
    EXPECT_FALSE(state().SAVEREQUEST) << "no sample stored";

    expect({"THERMO 3"});
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    EXPECT_TRUE(acquisition().RUNNING);
    EXPECT_FALSE(state().log.PELTIERM);
    EXPECT_EQ(test_support::shownCaption(w.SBmode->text()), "Seebeck on");
    EXPECT_EQ(test_support::shownCaption(w.PE_SBmode->text()), "Thermo V");
    EXPECT_FALSE(w.Chart->isTemperatureAxisOnLeft());
    EXPECT_TRUE(w.Chart->isAxisShown(chart::ThermoAxis));
    QTest::mouseClick(w.PEmode, Qt::LeftButton); // ignored
    EXPECT_TRUE(port->scriptDone());

    expect({"THERMO 1"});
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    EXPECT_FALSE(acquisition().RUNNING);
    EXPECT_EQ(test_support::shownCaption(w.SBmode->text()), "Seeback off");

    // Only "Seebeck on" blocks a Peltier start.
    expect({"CURRENT 2.551", "THERMO 2", "CURRENT 0", "THERMO 0"});
    QTest::mouseClick(w.PEmode, Qt::LeftButton);
    QTest::mouseClick(w.PEmode, Qt::LeftButton);

    expect({"THERMO 1", "THERMO 0"});
    w.PE_SBmodeClick();
    EXPECT_EQ(test_support::shownCaption(w.PE_SBmode->text()), "Thermo V");
    w.PE_SBmodeClick();
    EXPECT_EQ(test_support::shownCaption(w.PE_SBmode->text()), "Peltier");

    expect({"MANUAL 1"});
    w.manualClick();
    EXPECT_TRUE(acquisition().MANUALB);
    EXPECT_EQ(test_support::shownCaption(w.manual->text()), "Manual");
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
    EXPECT_EQ(test_support::shownCaption(w.manual->text()), "Remote");
}

// The apparatus's clock runs from its reset at connection, so a run starts far past the start-up
// time range; the temperature difference falls.
TEST_F(LiveTest, TheChartWidensItsRangesSoTheNewestSampleIsAlwaysOnIt)
{
    TMAIN &w = connected();
    const data::Ranges &r = w.state().ranges;
    w.show();
    port->expect("THERMO 3");
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    // Each sample is stored by the request after the one that read it.
    auto measure = [&](std::initializer_list<std::pair<double, double>> timesAndDts, bool withinReach = true) {
        for (auto [time, dt] : timesAndDts) {
            answerNextRequest({4 * dt, 0, 22 + dt, 22, dt, time});
            tick(4);
            if (state().log.DATANUM == 0 || !withinReach)
                continue;
            const data::DATA_T &newest = state().log.DATA_LIST[state().log.DATANUM];
            SCOPED_TRACE(newest.TIME);
            EXPECT_TRUE(r.TIMEMIN <= newest.TIME && newest.TIME <= r.TIMEMAX);
            EXPECT_TRUE(r.TEMPMIN <= newest.DT && newest.DT <= r.TEMPMAX);
            EXPECT_TRUE(r.THERMOMIN <= newest.THERMOF && newest.THERMOF <= r.THERMOMAX);
        }
    };
    auto shown = [&w] {
        return std::vector<double>{w.Timeeditmin->value(), w.Timeeditmax->value(), w.Tempeditmin->value(),
                                   w.Tempeditmax->value(), w.dLeditmin->value(),   w.dLeditmax->value()};
    };
    auto ranges = [&r] {
        return std::vector<double>{r.TIMEMIN, r.TIMEMAX, r.TEMPMIN, r.TEMPMAX, r.THERMOMIN, r.THERMOMAX};
    };

    // 900 s: the time range starts at the run's first sample, with the width it had; the others 10
    // wide around that sample (dT 0, U_T 0), U_T doubled once for -8 mV.
    measure({{900, 0}, {901, -1}, {902, -2}, {903, -3}});
    EXPECT_EQ(state().log.DATANUM, 3);
    EXPECT_EQ(ranges(), (std::vector<double>{900, 1150, -5, 5, -10, 10}));
    EXPECT_EQ(shown(), ranges());

    // Ranges typed during the run are kept while the samples stay inside them ...
    typeIntoEdit(w.Timeeditmin, QStringLiteral("900"));
    typeIntoEdit(w.Timeeditmax, QStringLiteral("910"));
    typeIntoEdit(w.Tempeditmin, QStringLiteral("-5"));
    typeIntoEdit(w.Tempeditmax, QStringLiteral("0"));
    measure({{904, -3.5}, {906, -4}, {908, -4.5}, {910, -5}});
    EXPECT_EQ(state().log.DATA_LIST[state().log.DATANUM].TIME, 908);
    EXPECT_EQ(ranges(), (std::vector<double>{900, 910, -5, 0, -20, 20}));

    // ... until a sample leaves them: each widens about its centre, but a time range that starts at
    // the run's first sample keeps starting there.
    measure({{911, -6}, {912, -6.5}});
    EXPECT_EQ(state().log.DATA_LIST[state().log.DATANUM].TIME, 911);
    EXPECT_EQ(ranges(), (std::vector<double>{900, 920, -7.5, 2.5, -40, 40}));
    EXPECT_EQ(shown(), ranges());
    EXPECT_EQ(w.Chart->Temp_TimeLineSeries->points().size(), static_cast<std::size_t>(state().log.DATANUM))
        << "redrawn once, every sample in it";

    // No further than the edits allow: the sample then sits on the edge.
    measure({{913, -70}, {914, -70}}, false);
    EXPECT_EQ(ranges(), (std::vector<double>{900, 920, -50, 50, -320, 320}));

    // Outside a run nothing follows the frames.
    port->expect("THERMO 1");
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    const std::vector<double> afterRun = ranges();
    for (double time : {5000, 5001})
        answerNextRequest({-900, 0, -80, 22, -100, time});
    tick(8);
    EXPECT_TRUE(port->scriptDone());
    EXPECT_EQ(ranges(), afterRun);
    EXPECT_EQ(shown(), afterRun);
}

// The live modes in the order of their box, each reached from the one before.
constexpr struct LiveScaleChoice {
    const char *choice;
    int keyDowns; // from the choice before
} kLiveScaleChoices[] = {{"Grow", 0}, {"Follow", 1}, {"Last 30 s", 1}};

// One Seebeck run for each way the chart follows it, chosen in the box with the keyboard: dT heats
// from 0 to 20 K in 20 s, then cools to 5 K in 60 s, far past the start-up time range.
TEST_F(LiveTest, TheChartFollowsARunAsTheUserChoseAndRemembersTheChoice)
{
    TMAIN &w = connected();
    w.show();
    const data::Ranges &r = state().ranges;
    const auto dtAt = [](int i) { return i <= 20 ? i : 20 - 0.25 * (i - 20); };
    for (const LiveScaleChoice &c : kLiveScaleChoices) {
        SCOPED_TRACE(c.choice);
        startSeebeckRunIn(w, c.choice, c.keyDowns);
        ASSERT_FALSE(HasFatalFailure());
        for (int i = 0; i <= 81; ++i) {
            answerNextRequest({1.25 * dtAt(i), 0, 22 + dtAt(i), 22, dtAt(i), 1900.0 + i});
            tick(4);
            const int32_t stored = state().log.DATANUM;
            if (stored < 2)
                continue;
            const data::DATA_T &newest = state().log.DATA_LIST[stored];
            // The samples the chart must show: all of them, or those of the last 30 s.
            int32_t first = 1;
            if (std::string(c.choice) == "Last 30 s") {
                while (state().log.DATA_LIST[first].TIME < newest.TIME - 30)
                    ++first;
                // 30 s and room past the newest sample.
                EXPECT_DOUBLE_EQ(r.TIMEMIN, std::max(newest.TIME - 30, 1900.0)) << newest.TIME;
                EXPECT_DOUBLE_EQ(r.TIMEMAX - r.TIMEMIN, 31.5) << newest.TIME;
            }
            double lowest = 1e9, highest = -1e9;
            for (int32_t k = first; k <= stored; ++k) {
                const data::DATA_T &s = state().log.DATA_LIST[k];
                SCOPED_TRACE(s.TIME);
                EXPECT_TRUE(r.TIMEMIN <= s.TIME && s.TIME <= r.TIMEMAX);
                EXPECT_TRUE(r.TEMPMIN <= s.DT && s.DT <= r.TEMPMAX);
                EXPECT_TRUE(r.THERMOMIN <= s.THERMOF && s.THERMOF <= r.THERMOMAX);
                lowest = std::min(lowest, s.DT);
                highest = std::max(highest, s.DT);
            }
            // Grow only widens; the others fit the samples, shrinking too, with 5 % of their span as
            // room on each side.
            if (std::string(c.choice) != "Grow") {
                EXPECT_NEAR(r.TEMPMIN, lowest - 0.05 * (highest - lowest), 1e-9) << newest.TIME;
                EXPECT_NEAR(r.TEMPMAX, highest + 0.05 * (highest - lowest), 1e-9) << newest.TIME;
            }
        }
        port->expect("THERMO 1");
        QTest::mouseClick(w.SBmode, Qt::LeftButton);
    }
    EXPECT_LT(r.TEMPMAX, 20) << "the peak has scrolled out";

    closeWindow();
    link.reset();
    TMAIN &again = connected();
    EXPECT_EQ(again.viewControls().LiveScaleBox->currentText(), "Last 30 s");
}

// A reference compared with the run starts with it, whenever it was recorded, and the chart keeps
// it in view as it follows the run: whole in Grow and Follow, its samples of the last 30 s in the
// scrolling window. The reference heats to 30 K in 100 s; the run to 12 K in 60 s.
TEST_F(LiveTest, TheChartKeepsAComparedReferenceInViewAsItFollowsTheRun)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::vector<data::DATA_T> reference;
    for (int i = 0; i <= 100; ++i) {
        data::DATA_T s;
        s.TIME = 50 + i;
        s.DT = 0.3 * i;
        s.THERMOF = 3 * s.DT;
        reference.push_back(s);
    }
    const QString path = folder.filePath("reference.txt");
    ASSERT_TRUE(files::writeMeasurementFile(path.toStdString(), false, reference).ok);
    TMAIN &w = connected();
    w.show();
    dialogs.openNames.push_back(path);
    QTest::mouseClick(w.comparison().CompareButton, Qt::LeftButton);
    ASSERT_EQ(w.Chart->overlayCount(), 1);

    const data::Ranges &r = state().ranges;
    for (const LiveScaleChoice &c : kLiveScaleChoices) {
        SCOPED_TRACE(c.choice);
        const bool scrolling = std::string(c.choice) == "Last 30 s";
        startSeebeckRunIn(w, c.choice, c.keyDowns);
        ASSERT_FALSE(HasFatalFailure());
        for (int i = 0; i <= 60; ++i) {
            answerNextRequest({0.8 * i, 0, 22 + 0.2 * i, 22, 0.2 * i, 1900.0 + i});
            tick(4);
            if (state().log.DATANUM < 1)
                continue;
            // Drawn from the run's first sample on.
            const double shift = state().log.DATA_LIST[1].TIME - reference.front().TIME;
            // The range edits hold 15 decimals: an extreme may lie that little beyond its limit.
            const auto inside = [](double value, double min, double max) {
                return min - 1e-12 <= value && value <= max + 1e-12;
            };
            int outside = 0;
            for (const data::DATA_T &s : reference) {
                const double time = s.TIME + shift;
                const bool inWindow = inside(time, r.TIMEMIN, r.TIMEMAX);
                if (scrolling && !inWindow)
                    continue;
                outside += !inWindow || !inside(s.DT, r.TEMPMIN, r.TEMPMAX) ||
                           !inside(s.THERMOF, r.THERMOMIN, r.THERMOMAX);
            }
            EXPECT_EQ(outside, 0) << "at " << state().log.DATA_LIST[state().log.DATANUM].TIME;
        }
        port->expect("THERMO 1");
        QTest::mouseClick(w.SBmode, Qt::LeftButton);
    }
    EXPECT_LT(r.TEMPMAX, 20) << "the window takes in the reference's samples in it alone";
}

// Pause view: the run and the status texts go on, the chart stands still; Resume catches up.
TEST_F(LiveTest, PauseViewFreezesTheChartWhileTheRunGoesOn)
{
    TMAIN &w = connected();
    w.show();
    FaceButton *pause = w.viewControls().PauseButton;
    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_EQ(test_support::shownCaption(pause->text()), "Pause view") << "no run: nothing to pause";
    port->expect("THERMO 3");
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    const auto measure = [&](double from, double to) {
        for (double time = from; time <= to; ++time) {
            answerNextRequest({time, 0, 22 + time / 10, 22, time / 10, 2000 + time});
            tick(4);
        }
    };
    measure(1, 5);
    const data::Ranges &r = state().ranges;
    const auto chart = [&] {
        return std::vector<double>{r.TIMEMIN, r.TIMEMAX, r.TEMPMIN, r.TEMPMAX, r.THERMOMIN, r.THERMOMAX,
                                   double(w.Chart->Temp_TimeLineSeries->points().size())};
    };
    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_EQ(test_support::shownCaption(pause->text()), "Resume view");
    const std::vector<double> frozen = chart();
    measure(6, 400);
    EXPECT_EQ(chart(), frozen);
    EXPECT_EQ(state().log.DATANUM, 399) << "the run goes on";
    EXPECT_TRUE(w.TimeText->text().contains("2400")) << w.TimeText->text().toStdString();

    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_EQ(test_support::shownCaption(pause->text()), "Pause view");
    EXPECT_EQ(w.Chart->Temp_TimeLineSeries->points().size(), 399u);
    const data::DATA_T &newest = state().log.DATA_LIST[399];
    EXPECT_TRUE(r.TIMEMIN <= newest.TIME && newest.TIME <= r.TIMEMAX);
    EXPECT_TRUE(r.TEMPMIN <= newest.DT && newest.DT <= r.TEMPMAX);

    // Stopping the run ends a pause.
    QTest::mouseClick(pause, Qt::LeftButton);
    port->expect("THERMO 1");
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    EXPECT_EQ(test_support::shownCaption(pause->text()), "Pause view");
    EXPECT_EQ(w.Chart->Temp_TimeLineSeries->points().size(), static_cast<size_t>(state().log.DATANUM));
}

// The fault of a lab class: the chart widened its time range to show the newest sample, and the
// markers the select press had put at 35 s and 235 s came to stand elsewhere.
TEST_F(LiveTest, MarkersKeepTheirTimesWhileTheChartFollowsARun)
{
    TMAIN &w = connected();
    w.show();
    port->expect("CURRENT 0.000");
    port->expect("THERMO 2");
    QTest::mouseClick(w.PEmode, Qt::LeftButton);
    // A sample every 10 s, relaxing; each is stored by the request after the one that read it.
    auto measure = [&](double from, double to) {
        for (double time = from; time <= to; time += 10) {
            answerNextRequest({0, 1, 22, 22, 10 * std::exp(-time / 100) - 5, time}, 2);
            tick(4);
        }
    };
    measure(10, 240);
    ASSERT_EQ(state().log.DATA_LIST[state().log.DATANUM].TIME, 230);
    QTest::mouseClick(w.FitexpButton, Qt::LeftButton);
    const data::Ranges &r = state().ranges;
    auto column = [&w](double unit) {
        w.Chart->replot();
        return w.Chart->xAxis->coordToPixel(unit);
    };
    ASSERT_EQ(r.TIMEMIN, 10) << "the run's first sample";
    ASSERT_EQ(r.TIMEMAX, 260);
    EXPECT_NEAR(w.Chart->ChartConstantLine1->pixelX(), column(r.TIMECONV(35)), 1e-9);
    EXPECT_NEAR(w.Chart->ChartConstantLine2->pixelX(), column(r.TIMECONV(235)), 1e-9);

    measure(250, 300);
    ASSERT_EQ(r.TIMEMAX, 510) << "the chart followed the run";
    EXPECT_NEAR(w.Chart->ChartConstantLine1->pixelX(), column(r.TIMECONV(35)), 1e-9);
    EXPECT_NEAR(w.Chart->ChartConstantLine2->pixelX(), column(r.TIMECONV(235)), 1e-9);
    QTest::mouseClick(w.FitexpButton, Qt::LeftButton);
    EXPECT_EQ(state().log.DATA_LIST[state().fit.N0].TIME, 40) << "the first sample at or after 35 s";
    EXPECT_EQ(state().log.DATA_LIST[state().fit.N1].TIME, 240);
    port->expect("CURRENT 0");
    port->expect("THERMO 0");
    QTest::mouseClick(w.PEmode, Qt::LeftButton);
}

// "Current set" sends the current of the edit beside it, as the current of a Peltier run is taken from it.
TEST_F(LiveTest, CurrentSetSendsTheScaledCurrentOfItsEditUnderRemoteControl)
{
    TMAIN &w = connected();
    w.show();
    port->expect("CURRENT 2.041");
    typeIntoEdit(w.currentedit1, QStringLiteral("2"));
    EXPECT_TRUE(port->scriptDone()) << "Enter in the edit";
    port->expect("CURRENT 2.041");
    QTest::mouseClick(w.currentButton1, Qt::LeftButton);
    EXPECT_TRUE(port->scriptDone()) << "the button";
    port->expect("CURRENT 2.041");
    QTest::mouseClick(w.currentedit1->findChild<QLineEdit *>(), Qt::LeftButton);
    EXPECT_TRUE(port->scriptDone()) << "a mouse release over the edit";
    QTest::keyClick(w.currentedit1, Qt::Key_Up);

    port->expect("MANUAL 1");
    w.manualClick();
    QTest::mouseClick(w.currentButton1, Qt::LeftButton);
    QTest::keyClick(w.currentedit1, Qt::Key_Return);
    EXPECT_EQ(port->sent().back(), "MANUAL 1") << "nothing under manual control";
}

class LiveRunTest : public LiveTest {
protected:
    // A finished Seebeck run of three samples, not yet saved: the third was read after the last
    // request and stored by the stop.
    TMAIN &afterARun()
    {
        TMAIN &w = connected();
        seebeckRunOfThreeFrames(w);
        port->expect("THERMO 1");
        QTest::mouseClick(w.SBmode, Qt::LeftButton);
        EXPECT_EQ(state().log.DATANUM, 3);
        EXPECT_TRUE(state().SAVEREQUEST);
        return w;
    }
    QTemporaryDir folder;
    const QString question = QStringLiteral("question: Save | Measurement is not saved! Save?");
};

// A file's ranges are the ones thermex-fit gives it, whatever the window showed before, and frames
// outside a run only tell the apparatus's state: a cooling run was saved and looked at, then the
// heating example was loaded while the apparatus idled.
TEST_F(LiveRunTest, ALoadedFileKeepsTheRangesThermexFitGivesItWhateverCameBefore)
{
    TMAIN &w = connected();
    w.show();
    port->expect("THERMO 3");
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    for (double time : {1, 2, 3}) {
        const double dt = time == 1 ? -0.01 : -10 * (time - 1);
        answerNextRequest({1.25 * dt, 0, 22 + dt, 22, dt, time});
        tick(4);
    }
    port->expect("THERMO 1");
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    dialogs.saveNames = {folder.filePath("cooling.txt")};
    QTest::mouseClick(w.Save, Qt::LeftButton);
    dialogs.openNames = {folder.filePath("cooling.txt"), QString::fromUtf8(test_support::kExamplesDir) + "/seebeck.txt"};
    QTest::mouseClick(w.RedrawButton, Qt::LeftButton);
    ASSERT_EQ(state().log.DATANUM, 3);
    QTest::mouseClick(w.RedrawButton, Qt::LeftButton);
    ASSERT_EQ(state().log.DATANUM, 600);

    const data::Ranges &r = state().ranges;
    const auto fields = [](const data::Ranges &r) {
        return std::vector<double>{r.TIMEMIN,  r.TIMEMAX,   r.TIMESCALE, r.TIMEOFFSET,  r.TEMPMIN,     r.TEMPMAX,
                                   r.TEMPSCALE, r.TEMPOFFSET, r.THERMOMIN, r.THERMOMAX, r.THERMOSCALE, r.THERMOOFFSET};
    };
    data::Ranges thermexFit;
    thermexFit.takeLimits(data::LOADEDLIMITS(state().log));
    EXPECT_EQ(fields(r), fields(thermexFit));
    const auto loaded = [&] {
        std::vector<double> values = fields(r);
        const data::DataLog &log = state().log;
        for (int32_t i = 1; i <= log.DATANUM; ++i)
            values.insert(values.end(), {log.DATA_LIST[i].TIME, log.DATA_LIST[i].DT, log.DATA_LIST[i].THERMOF});
        QStringList shown;
        for (chart::FloatSpinEdit *edit : {w.Timeeditmin, w.Timeeditmax, w.Tempeditmin, w.Tempeditmax, w.dLeditmin,
                                           w.dLeditmax})
            shown << edit->text();
        shown << QString::number(w.Chart->thermo_TempLineSeries->points().size()) << w.windowTitle();
        return std::make_pair(values, shown);
    };
    const auto asLoaded = loaded();

    // The apparatus idles at a temperature difference near 0 and a time far past the file's.
    for (double time : {5000, 5001, 5002})
        answerNextRequest({-0.5, 0, 21.99, 22, -0.01, time}, 1);
    tick(4 * 2 + 2);
    EXPECT_TRUE(port->scriptDone());
    EXPECT_EQ(w.TimeText->text().toStdString(), "Time=5002.00 s");
    EXPECT_EQ(w.TempText->text().toStdString(), "dT=-0.010 °C");
    EXPECT_EQ(loaded(), asLoaded);
}

TEST_F(LiveRunTest, NewRunAfterNoDiscardsTheUnsavedSamples)
{
    TMAIN &w = afterARun();
    dialogs.yesNoCancelAnswers = {Dialogs::Answer::No};
    port->expect("THERMO 3");
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    EXPECT_EQ(dialogs.asked, QStringList{question});
    EXPECT_TRUE(acquisition().RUNNING);
    EXPECT_EQ(state().log.DATANUM, 0);
    EXPECT_TRUE(w.Chart->thermo_TimeLineSeries->points().empty());
    EXPECT_FALSE(state().SAVEREQUEST);
}

TEST_F(LiveRunTest, NewRunIsAbandonedWhenTheSaveBeforeItFails)
{
    TMAIN &w = afterARun();
    dialogs.yesNoCancelAnswers = {Dialogs::Answer::Yes};
    dialogs.saveNames = {folder.path()}; // a folder cannot be written as a file
    QTest::mouseClick(w.PEmode, Qt::LeftButton); // no command may be sent
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_FALSE(acquisition().RUNNING);
    EXPECT_EQ(test_support::shownCaption(w.PEmode->text()), "Peltier off");
    EXPECT_EQ(state().log.DATANUM, 3);
    EXPECT_TRUE(state().SAVEREQUEST);
}

// The save question before a run runs its own event loop, in which the ticks go on: the apparatus
// may be lost by the time the user answers.
TEST_F(LiveRunTest, ALossWhileTheSaveQuestionIsOpenStartsNoRun)
{
    const struct {
        const char *name;
        bool save;
    } cases[] = {{"No", false}, {"Yes, and saved", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TMAIN &w = afterARun();
        dialogs.realQuestions = true;
        if (c.save)
            dialogs.saveNames = {folder.filePath("run.txt")};
        port->expect("GETDATA"); // never answered
        QString asked;
        test_support::onNextModal<QMessageBox>([&](QMessageBox *question) {
            asked = question->text();
            tick(1 + 12);
            EXPECT_TRUE(acquisition().lost());
            question->button(c.save ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        QTest::mouseClick(w.SBmode, Qt::LeftButton);
        dialogs.realQuestions = false;
        EXPECT_EQ(asked, "Measurement is not saved! Save?");
        EXPECT_FALSE(acquisition().RUNNING);
        EXPECT_EQ(test_support::shownCaption(w.SBmode->text()), "Seeback off");
        ASSERT_FALSE(dialogs.messages.isEmpty());
        EXPECT_TRUE(dialogs.messages.last().startsWith("The apparatus is not connected, so a run cannot start."));
        EXPECT_EQ(state().log.DATANUM, 3);
        // A No gives nothing up for a run that does not start.
        EXPECT_EQ(state().SAVEREQUEST, !c.save);
        EXPECT_EQ(QFile::exists(folder.filePath("run.txt")), c.save);

        // Found again: under remote control as at start-up, and no run was started behind the window.
        plug(new ScriptedPort({{"RESET", kGreetingLine}, {"MANUAL 0", ""}, {"THERMO 0", ""}, {"CURRENT 0", ""}}));
        for (int i = 0; i < 12 && acquisition().lost(); ++i)
            tick();
        EXPECT_FALSE(acquisition().lost());
        EXPECT_TRUE(port->scriptDone());
        EXPECT_FALSE(acquisition().RUNNING);
        closeWindow();
        QFile::remove(folder.filePath("run.txt"));
    }
}

TEST_F(LiveRunTest, QuitIsRefusedDuringARunAndSendsResetOtherwise)
{
    TMAIN &w = afterARun();
    port->expect("THERMO 3");
    dialogs.yesNoCancelAnswers = {Dialogs::Answer::No};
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

// Every action that would lose the unsaved run asks first, in the real question box. Escape, its
// close button, or Yes and then Cancel in the real save dialog: back to the window as it was, the
// run unsaved and journalled, nothing sent to the apparatus, no file opened.
TEST_F(LiveRunTest, ASaveQuestionNotAnsweredOrASaveNotDoneChangesNothing)
{
    const struct {
        const char *name;
        std::function<void(TMAIN &)> act;
        bool quits;
    } actions[] = {
        {"Quit", [](TMAIN &w) { QTest::mouseClick(w.Quit, Qt::LeftButton); }, true},
        {"closing the window", [](TMAIN &w) { w.close(); }, true},
        {"ReLoad", [](TMAIN &w) { QTest::mouseClick(w.RedrawButton, Qt::LeftButton); }, false},
        {"Seebeck off", [](TMAIN &w) { QTest::mouseClick(w.SBmode, Qt::LeftButton); }, false},
        {"Peltier off", [](TMAIN &w) { QTest::mouseClick(w.PEmode, Qt::LeftButton); }, false},
    };
    const struct {
        const char *name;
        std::function<void(QMessageBox *)> answer;
    } answers[] = {
        {"Escape", [](QMessageBox *question) { QTest::keyClick(question, Qt::Key_Escape); }},
        {"the close button", [](QMessageBox *question) { question->close(); }},
        {"Yes, then Cancel in the save dialog",
         [](QMessageBox *question) {
             onNextModal<QFileDialog>([](QFileDialog *save) { QTest::keyClick(save, Qt::Key_Escape); });
             question->button(QMessageBox::Yes)->click();
         }},
    };
    for (const auto &action : actions) {
        for (const auto &answer : answers) {
            SCOPED_TRACE(std::string(action.name) + ", " + answer.name);
            TMAIN &w = afterARun();
            w.show();
            const std::string journal = w.journal().file().string();
            dialogs.realQuestions = dialogs.realSaveDialog = true;
            QString asked;
            onNextModal<QMessageBox>([&](QMessageBox *question) {
                asked = question->text();
                answer.answer(question);
            });
            action.act(w);
            dialogs.realQuestions = dialogs.realSaveDialog = false;
            EXPECT_EQ(asked, "Measurement is not saved! Save?");
            EXPECT_FALSE(exitCode);
            EXPECT_TRUE(w.isVisible());
            EXPECT_FALSE(acquisition().RUNNING);
            EXPECT_EQ(test_support::shownCaption(w.SBmode->text()), "Seeback off");
            EXPECT_EQ(test_support::shownCaption(w.PEmode->text()), "Peltier off");
            EXPECT_TRUE(state().SAVEREQUEST);
            EXPECT_EQ(state().log.DATANUM, 3);
            EXPECT_EQ(w.Chart->thermo_TimeLineSeries->points().size(), 3u);
            EXPECT_TRUE(QFile::exists(QString::fromStdString(journal)));
            EXPECT_FALSE(dialogs.asked.join('\n').contains("open:")) << "no file asked for";
            EXPECT_TRUE(port->scriptDone()) << "nothing sent";

            if (action.quits) {
                // Asked again, a No ends the program.
                dialogs.yesNoCancelAnswers = {Dialogs::Answer::No};
                port->expect("RESET");
                action.act(w);
                EXPECT_EQ(exitCode, 0);
                EXPECT_FALSE(QFile::exists(QString::fromStdString(journal)));
            }
            closeWindow();
            exitCode.reset();
            dialogs.asked.clear();
        }
    }
}

// The apparatus falls silent while the user types a file name in the save dialog: the notice
// waits until the dialog closes, so the keys still reach the dialog; one outdated meanwhile, by
// the apparatus answering again, is not shown at all.
TEST_F(LiveRunTest, ANoticeRaisedWhileTheSaveDialogIsOpenWaitsUntilItCloses)
{
    const struct {
        const char *name;
        bool foundAgain;
    } cases[] = {{"still lost", false}, {"found again", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TMAIN &w = afterARun();
        w.show();
        dialogs.realNotices = dialogs.realSaveDialog = true;
        port->expect("GETDATA"); // never answered
        QStringList onScreenWhileOpen;
        QString typed;
        onNextModal<QFileDialog>([&](QFileDialog *save) {
            tick(1 + 12);
            EXPECT_TRUE(acquisition().lost());
            if (c.foundAgain) {
                plug(new ScriptedPort({{"RESET", kGreetingLine}, {"MANUAL 0", ""}, {"THERMO 0", ""}, {"CURRENT 0", ""}}));
                for (int i = 0; i < 12 && acquisition().lost(); ++i)
                    tick();
                EXPECT_FALSE(acquisition().lost());
            }
            onScreenWhileOpen = messageBoxesOnScreen();
            // Typed through the window system, which holds back the keys of a window under a modal one.
            for (char key : std::string("run"))
                QTest::keyClick(save->windowHandle(), key);
            typed = save->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
            QTest::keyClick(save->windowHandle(), Qt::Key_Return);
            // Keys held back: the test fails instead of waiting for the dialog.
            if (save->isVisible())
                save->reject();
        });
        QTest::mouseClick(w.Save, Qt::LeftButton);
        ASSERT_EQ(dialogs.notices.size(), 1);
        EXPECT_TRUE(dialogs.notices[0].startsWith("The apparatus does not answer")) << dialogs.notices[0].toStdString();
        EXPECT_TRUE(onScreenWhileOpen.isEmpty());
        EXPECT_EQ(typed, "run");
        EXPECT_TRUE(QFile::exists(QDir(state().SAVEDIRECTORY).filePath("run.txt")));
        EXPECT_FALSE(state().SAVEREQUEST);
        QCoreApplication::processEvents();
        EXPECT_EQ(messageBoxesOnScreen(), c.foundAgain ? QStringList() : dialogs.notices);
        answerMessageBoxes();
        dialogs.realNotices = dialogs.realSaveDialog = false;
        dialogs.notices.clear();
        QFile::remove(QDir(state().SAVEDIRECTORY).filePath("run.txt"));
        closeWindow();
    }
}

// The whole way a user goes, against the simulator on a pseudo-terminal.
TEST_F(LiveTest, SeebeckRunAgainstTheSimulatorIsSavedAndReloadedUnchanged)
{
    QProcess sim;
    sim.start(QString::fromUtf8(test_support::kThermexSimPath), {QStringLiteral("--speed"), QStringLiteral("20")});
    ASSERT_TRUE(sim.waitForReadyRead(5000)) << "thermex-sim did not start";
    const QString pty = QString::fromLocal8Bit(sim.readLine()).trimmed();

    device::LinkSettings settings;
    settings.portNames = {pty};
    settings.settle = settings.drain = settings.greetingPause = 0ms;
    link = std::make_unique<device::Link>(settings);
    TMAIN &w = window(false);
    ASSERT_TRUE(acquisition().CONNECTED);
    EXPECT_EQ(link->DEVICE(), pty);

    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    testing::internal::CaptureStdout();
    w.Timer.setInterval(50);
    w.Timer.start();
    EXPECT_TRUE(runUntil([&] { return state().log.DATANUM >= 5; }));
    w.Timer.stop();
    const std::string skipped = testing::internal::GetCapturedStdout();
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    EXPECT_EQ(skipped, "");
    EXPECT_LT(longestTurnMs, kHangMs);
    ASSERT_GE(state().log.DATANUM, 5);
    EXPECT_TRUE(state().SAVEREQUEST);
    for (int32_t i = 2; i <= state().log.DATANUM; ++i)
        EXPECT_GT(state().log.DATA_LIST[i].TIME, state().log.DATA_LIST[i - 1].TIME);

    const std::vector<data::DATA_T> measured(state().log.DATA_LIST.data() + 1, state().log.DATA_LIST.data() + 1 + state().log.DATANUM);
    QTemporaryDir folder;
    dialogs.saveNames = {folder.filePath("seebeck.txt")};
    QTest::mouseClick(w.Save, Qt::LeftButton);
    EXPECT_FALSE(state().SAVEREQUEST);
    state().log.DATANUM = 0;
    dialogs.openNames = {folder.filePath("seebeck.txt")};
    QTest::mouseClick(w.RedrawButton, Qt::LeftButton);
    ASSERT_EQ(state().log.DATANUM, static_cast<int32_t>(measured.size()));
    EXPECT_FALSE(state().log.PELTIERM);
    for (std::size_t i = 0; i < measured.size(); ++i) {
        SCOPED_TRACE(i);
        const data::DATA_T &r = state().log.DATA_LIST[i + 1];
        EXPECT_EQ(r.TIME, measured[i].TIME);
        EXPECT_EQ(r.DT, measured[i].DT);
        EXPECT_EQ(r.T1, measured[i].T1);
        EXPECT_EQ(r.T2, measured[i].T2);
        EXPECT_EQ(r.THERMOF, measured[i].THERMOF);
    }

    EXPECT_EQ(simulatorCommands(sim, "THERMO 1"),
              (QStringList{"RESET", "MANUAL 0", "THERMO 0", "CURRENT 0", "THERMO 3", "THERMO 1"}));
}


// Qt's serial port makes a terminal exclusive when it opens it and lifts that when it closes it. A
// program killed meanwhile leaves it exclusive, and thermex-sim's terminal lives on: no user but
// root could open it again until the simulator lifts it.
TEST_F(LiveTest, AProgramKilledWhileHoldingTheSimulatorsPortDoesNotKeepItFromTheNext)
{
    QTemporaryDir folder;
    const QString portName = folder.filePath("ttyACM0");
    QProcess sim;
    sim.start(QString::fromUtf8(test_support::kThermexSimPath), {"--speed", "20", "--link", portName});
    ASSERT_TRUE(sim.waitForReadyRead(5000)) << "thermex-sim did not start";
    const QByteArray terminal = QFile::encodeName(portName);
    const auto exclusive = [&terminal] {
        const int fd = ::open(terminal.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return errno == EBUSY;
        int flag = 0;
        ::ioctl(fd, TIOCGEXCL, &flag);
        ::close(fd);
        return flag != 0;
    };

    // The killed program: the system closes its descriptor, and nothing lifts the exclusive access.
    const int killed = ::open(terminal.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(killed, 0);
    ASSERT_EQ(::ioctl(killed, TIOCEXCL), 0);
    ::close(killed);
    EXPECT_TRUE(runUntil([&] { return !exclusive(); }, 5000));

    device::LinkSettings settings;
    settings.portNames = {portName};
    settings.settle = settings.drain = settings.greetingPause = 0ms;
    link = std::make_unique<device::Link>(settings);
    window(false);
    EXPECT_TRUE(acquisition().CONNECTED);
    EXPECT_TRUE(exclusive()) << "this program holds it as its own";
    closeWindow();
    link.reset();
    EXPECT_TRUE(runUntil([&] { return !exclusive(); }, 5000));
    sim.terminate();
    sim.waitForFinished(5000);
}

// The cable pulled and plugged in again under the same name: a pseudo-terminal behind a link
// named like the apparatus's port.
TEST_F(LiveTest, APulledCableIsNoticedAtTheNextTickAndTheReplugFoundUnderItsName)
{
    QTemporaryDir folder;
    const QString portName = folder.filePath("ttyACM0");
    double apparatusTime = 0;
    auto apparatus = [&apparatusTime] {
        return std::make_unique<test_support::PtyApparatus>([&apparatusTime](const std::string &command) {
            if (command == "RESET")
                apparatusTime = 0;
            return command == "RESET" ? kGreetingLine : command == "GETDATA" ? frame(sampleAt(++apparatusTime), 3) : "";
        });
    };
    std::unique_ptr<test_support::PtyApparatus> plugged = apparatus();
    ASSERT_TRUE(QFile::link(plugged->path(), portName));
    plugged->answerFromEventLoop(); // the start-up search runs from an event loop
    device::LinkSettings s = settings({"SETTEMP", "30"});
    s.portNames = {portName};
    s.openPort = device::openSerialPort;
    link = std::make_unique<device::Link>(s);
    TMAIN &w = window(false);
    w.continueRunWithin = [] { return 0s; };
    ASSERT_TRUE(acquisition().CONNECTED);
    beforeEachTick = [&plugged] {
        if (plugged)
            plugged->service();
    };

    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    tick(4 * 5 + 1);
    ASSERT_EQ(loggedTimes(state().log), (std::vector<double>{1, 2, 3, 4, 5}));
    plugged.reset();
    QFile::remove(portName);
    tick();
    EXPECT_FALSE(acquisition().RUNNING) << "noticed at the next tick";
    ASSERT_EQ(dialogs.notices.size(), 1);
    EXPECT_TRUE(dialogs.notices[0].startsWith("The connection to the apparatus was lost on " + portName));
    EXPECT_EQ(loggedTimes(state().log), (std::vector<double>{1, 2, 3, 4, 5}));

    plugged = apparatus();
    ASSERT_TRUE(QFile::link(plugged->path(), portName));
    tick(4 * 3);
    ASSERT_FALSE(acquisition().lost());
    const std::vector<std::string> afterReplug = plugged->received();
    ASSERT_GE(afterReplug.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(afterReplug.begin(), afterReplug.begin() + 5),
              (std::vector<std::string>{"RESET", "SETTEMP 30", "MANUAL 0", "THERMO 0", "CURRENT 0"}));

    // The apparatus's clock restarted with the reset: the new run holds the frames requested after
    // its start, whatever phase the cycle was in.
    dialogs.yesNoCancelAnswers = {Dialogs::Answer::No};
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    tick(4 * 4);
    const std::vector<std::string> &received = plugged->received();
    const auto runStart = std::find(received.begin(), received.end(), "THERMO 3");
    const double requestedBefore = static_cast<double>(std::count(received.begin(), runStart, "GETDATA"));
    EXPECT_EQ(loggedTimes(state().log), (std::vector<double>{requestedBefore + 1, requestedBefore + 2, requestedBefore + 3}));
    EXPECT_EQ(dialogs.notices.size(), 1);
    EXPECT_LT(longestTurnMs, kHangMs);
}

// thermex-sim pulls its own cable and plugs it in again; the run goes on by itself.
TEST_F(LiveTest, UnplugAndReplugOfTheSimulatorDuringARun)
{
    QTemporaryDir folder;
    const QString portName = folder.filePath("ttyACM0");
    QProcess sim;
    sim.start(QString::fromUtf8(test_support::kThermexSimPath), {"--speed", "20", "--link", portName, "--unplug-after", "4",
                                            "--replug-after", "1"});
    ASSERT_TRUE(sim.waitForReadyRead(5000)) << "thermex-sim did not start";
    device::LinkSettings settings;
    settings.portNames = {portName};
    settings.settle = settings.drain = settings.greetingPause = 0ms;
    settings.parameters = QStringList{"SETTEMP", "30"};
    link = std::make_unique<device::Link>(settings);
    TCONNECTFORM connecting;
    connectForm = &connecting;
    TMAIN &w = window(false);
    ASSERT_TRUE(acquisition().CONNECTED);

    testing::internal::CaptureStdout();
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    w.Timer.setInterval(50);
    w.Timer.start();
    EXPECT_TRUE(runUntil([&] { return acquisition().lost(); }));
    EXPECT_TRUE(acquisition().RUNNING) << "the run waits";
    EXPECT_TRUE(connecting.isVisible());
    const int32_t beforeGap = state().log.DATANUM;
    EXPECT_GE(beforeGap, 2);
    EXPECT_TRUE(runUntil([&] { return !acquisition().lost(); }));
    EXPECT_FALSE(connecting.isVisible());
    EXPECT_TRUE(runUntil([&] { return state().log.DATANUM >= beforeGap + 3; }));
    QTest::mouseClick(w.SBmode, Qt::LeftButton);
    w.Timer.stop();
    testing::internal::GetCapturedStdout();
    const std::vector<double> run = loggedTimes(state().log);
    EXPECT_TRUE(std::is_sorted(run.begin(), run.end(), std::less_equal<>()) &&
                std::adjacent_find(run.begin(), run.end()) == run.end())
        << "strictly rising";
    ASSERT_EQ(dialogs.notices.size(), 2);
    EXPECT_TRUE(dialogs.notices[1].startsWith("Apparatus found again: the run continues after a gap of "));
    EXPECT_LT(longestTurnMs, kHangMs);

    EXPECT_EQ(simulatorCommands(sim, "THERMO 1"),
              (QStringList{"RESET", "SETTEMP 30", "MANUAL 0", "THERMO 0", "CURRENT 0", "THERMO 3", "-- unplugged",
                           "-- plugged in again", "RESET", "SETTEMP 30", "MANUAL 0", "THERMO 0", "CURRENT 0",
                           "THERMO 3", "THERMO 1"}));
}

} // namespace
