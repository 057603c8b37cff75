// GUI-thread time of one acquisition tick during a run, with a full log: the program's own serial
// port on a pseudo-terminal, the apparatus's frame already queued when the read tick comes. The
// run journal is written to a temporary folder, or, for comparison, cannot be written at all.
#include "app/program_state.h"
#include "app/windows.h"
#include "data/data_log.h"
#include "device/acquisition.h"
#include "no_dialogs.h"
#include "support/apparatus_number.h"
#include "support/build_paths.h"
#include "support/pty_apparatus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace thermex;

namespace {

struct LiveRun {
    double time = 0;
    QTemporaryDir folder;
    test_support::PtyApparatus apparatus{[this](const std::string &command) -> std::string {
        if (command == "RESET")
            return "Starting Peltier\r\n";
        if (command != "GETDATA")
            return {};
        time += 1;
        using test_support::apparatusNumber;
        return "Data\r\n" + apparatusNumber(1.25 * time / 100) + "\r\n0.000\r\n" + apparatusNumber(22 + time / 100) +
               "\r\n22.000\r\n" + apparatusNumber(time / 100) + "\r\n" + apparatusNumber(time) + "\r\n3\r\nEnd\r\n";
    }};
    device::Link link{settings()};
    bench::NoDialogs dialogs;
    app::TMAIN window{false, dialogs, [](int) {}, &link};

    explicit LiveRun(bool journal)
    {
        window.Timer.stop();
        window.Timer1.stop();
        window.show();
        window.state().SAVEDIRECTORY = (journal ? folder.path() : folder.filePath(QStringLiteral("gone"))) + "/";
        window.SBmodeClick();
        // A full log: every new sample lands on its last entry.
        window.state().log.DATANUM = data::DATASIZE - 1;
    }
    device::LinkSettings settings()
    {
        // The greeting comes from the event loop of the window's start-up search.
        apparatus.answerFromEventLoop();
        device::LinkSettings s;
        s.portNames = {apparatus.path()};
        s.settle = s.drain = s.greetingPause = device::Milliseconds(0);
        return s;
    }
    // Untimed ticks up to the given phase, the apparatus answering between them; before a read the
    // apparatus has answered the request.
    void tickUntilPhase(int32_t phase)
    {
        while (window.state().acquisition.timePointer() != phase) {
            apparatus.service();
            window.TimerTimer();
        }
        if (phase == 1)
            apparatus.service();
    }
};

void tickBench(benchmark::State &state, int32_t phase, bool journal = true)
{
    LiveRun run(journal);
    // The run's first sample, which starts the journal, is not timed.
    run.tickUntilPhase(2);
    run.tickUntilPhase(0);
    run.window.TimerTimer();
    for (auto _ : state) {
        state.PauseTiming();
        run.tickUntilPhase(phase);
        state.ResumeTiming();
        run.window.TimerTimer();
    }
    run.tickUntilPhase(2);
    if (!run.window.state().acquisition.RUNNING || run.window.state().log.CURDATA.TIME <= 0)
        state.SkipWithError("the run did not receive frames");
    if (run.window.journal().writing() != journal)
        state.SkipWithError("the journal is not in the state measured");
}

// Reads the nine-line frame and writes the six status texts.
void BM_ReadTickWithTheFrameQueued(benchmark::State &state)
{
    tickBench(state, 1);
}
BENCHMARK(BM_ReadTickWithTheFrameQueued)->Unit(benchmark::kMicrosecond);

// Sends the next request and appends the sample read before to the log, the chart and the journal
// (its sync to disk runs on the journal's own thread).
void BM_RequestTickAppendingTheSample(benchmark::State &state)
{
    tickBench(state, 0);
}
BENCHMARK(BM_RequestTickAppendingTheSample)->Unit(benchmark::kMicrosecond);

// The same with a journal that could not be started: the tick without the journal's write.
void BM_RequestTickAppendingTheSampleWithoutJournal(benchmark::State &state)
{
    tickBench(state, 0, false);
}
BENCHMARK(BM_RequestTickAppendingTheSampleWithoutJournal)->Unit(benchmark::kMicrosecond);

// The longest stretch the GUI thread spends away from its event loop while the apparatus (thermex-sim
// on a pseudo-terminal, answering in real time) shows a fault during a Seebeck run. A 1 ms timer
// beats while the loop turns; the reported time is the longest gap between two beats once the
// run has started, i.e. the longest time no click could have been handled, whatever held the
// thread (chart, journal, the system's scheduler). longest_tick_ms is the longest acquisition tick
// alone.
class Heartbeat {
public:
    Heartbeat()
    {
        mBeat.setTimerType(Qt::PreciseTimer);
        mBeat.setInterval(1);
        QObject::connect(&mBeat, &QTimer::timeout, [this] { beat(); });
        mClock.start();
        mLast = mClock.nsecsElapsed();
        mBeat.start();
    }
    void restart()
    {
        mLast = mClock.nsecsElapsed();
        mLongest = 0;
    }
    double longestSeconds() const { return std::max(mLongest, mClock.nsecsElapsed() - mLast) / 1e9; }

private:
    void beat()
    {
        const qint64 now = mClock.nsecsElapsed();
        mLongest = std::max(mLongest, now - mLast);
        mLast = now;
    }
    QTimer mBeat;
    QElapsedTimer mClock;
    qint64 mLast = 0, mLongest = 0;
};

class CountingDialogs : public bench::NoDialogs {
public:
    void showMessage(QWidget *, const QString &) override { ++messages; }
    int messages = 0;
};

// Turns the event loop until the condition holds or the time is up; the loop sleeps between events.
bool turnUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QEventLoop loop;
    QTimer check, deadline;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    check.start(20);
    deadline.setSingleShot(true);
    deadline.start(timeoutMs);
    if (!condition())
        loop.exec();
    return condition();
}

struct SimulatedApparatus {
    QProcess process;
    QString port;
    QStringList log; // the commands received and the simulator's notes, without their times
    explicit SimulatedApparatus(const QStringList &options)
    {
        process.start(QString::fromUtf8(test_support::kThermexSimPath), options);
        if (process.waitForReadyRead(10000))
            port = QString::fromLocal8Bit(process.readLine()).trimmed();
    }
    ~SimulatedApparatus()
    {
        process.terminate();
        process.waitForFinished(5000);
    }
    // Takes in what the simulator wrote to standard error so far; answers the log's length.
    qsizetype readLog()
    {
        mUnread += process.readAllStandardError();
        for (qsizetype end; (end = mUnread.indexOf('\n')) >= 0; mUnread.remove(0, end + 1)) {
            const QString line = QString::fromLocal8Bit(mUnread.left(end));
            const qsizetype stamp = line.indexOf(QLatin1String("] "));
            log.append(line.startsWith(QLatin1Char('[')) && stamp >= 0 ? line.mid(stamp + 2) : line);
        }
        return log.size();
    }
    int received(const QString &command, qsizetype from = 0, qsizetype to = -1)
    {
        readLog();
        to = to < 0 ? log.size() : std::min(to, log.size());
        from = std::clamp<qsizetype>(from, 0, to);
        return static_cast<int>(std::count(log.cbegin() + from, log.cbegin() + to, command));
    }

private:
    QByteArray mUnread;
};

enum class Fault { None, Silence, Garbage, LostFirstLine, CutFrame, CutLine, Babble, PulledCable, Replug };

// Samples stored whose time does not rise above the one before: rows that were never measured.
int repeatedTimes(const data::DataLog &log)
{
    int repeated = 0;
    for (int32_t i = 2; i <= log.DATANUM; ++i)
        repeated += log.DATA_LIST[i].TIME <= log.DATA_LIST[i - 1].TIME;
    return repeated;
}

// The apparatus times of the frames the simulator sent whole ("Data", six values, the mode, "End"),
// as its --frames file has them, since its last reset: a reset starts its clock again.
std::vector<double> wholeFramesSent(const QString &framesFile)
{
    std::vector<double> times;
    QFile file(framesFile);
    if (!file.open(QIODevice::ReadOnly))
        return times;
    while (!file.atEnd()) {
        const QList<QByteArray> words = file.readLine().simplified().split(' ');
        const qsizetype n = words.size();
        bool number = false;
        const double time = n >= 9 && words[n - 9] == "Data" && words[n - 1] == "End" ? words[n - 3].toDouble(&number) : 0;
        if (!number)
            continue;
        if (!times.empty() && time < times.back())
            times.clear();
        times.push_back(time);
    }
    return times;
}

// Whole frames between the run's first and last stored samples that have no sample in the log.
// Later ones may still be on their way; earlier ones came before the run.
int lostWholeFrames(const data::DataLog &log, const std::vector<double> &sent)
{
    if (log.DATANUM < 1)
        return 0;
    const double first = log.DATA_LIST[1].TIME, last = log.DATA_LIST[log.DATANUM].TIME;
    int lost = 0;
    for (double time : sent) {
        if (time < first || time > last)
            continue;
        bool stored = false;
        for (int32_t i = 1; i <= log.DATANUM && !stored; ++i)
            stored = std::abs(log.DATA_LIST[i].TIME - time) < 5e-4; // the frame has three decimals
        lost += !stored;
    }
    return lost;
}

// A run that went wrong still tells its figures: the library drops the counters of a failed run.
std::string withFigures(const std::string &what, const benchmark::State &state, double loopGapSeconds)
{
    QString text = QString::fromStdString(what) + QStringLiteral(": loop_gap_ms=") + QString::number(loopGapSeconds * 1e3);
    for (const auto &[name, counter] : state.counters)
        text += QStringLiteral(" %1=%2").arg(QString::fromStdString(name)).arg(counter.value);
    return text.toStdString();
}

// A Seebeck run against the simulator; the fault comes with the third frame after the handshake.
void BM_LinkFault(benchmark::State &state, Fault fault)
{
    QStringList options;
    switch (fault) {
    case Fault::Silence: options = {"--silent-after", "2"}; break;
    case Fault::Garbage: options = {"--garbage", "3"}; break;
    case Fault::LostFirstLine: options = {"--lose-first-line", "3"}; break;
    case Fault::CutFrame: options = {"--cut-frame", "3"}; break;
    case Fault::CutLine: options = {"--cut-line", "3"}; break;
    case Fault::Babble: options = {"--babble", "3"}; break;
    case Fault::Replug: options = {"--unplug-after", "3", "--replug-after", "1"}; break;
    case Fault::None:
    case Fault::PulledCable: break;
    }
    for (auto _ : state) {
        QTemporaryDir portFolder;
        const QString portName = portFolder.filePath(QStringLiteral("ttyACM0"));
        const QString framesFile = portFolder.filePath(QStringLiteral("frames"));
        SimulatedApparatus sim(QStringList{"--link", portName, "--frames", framesFile} + options);
        if (sim.port.isEmpty()) {
            state.SkipWithError("thermex-sim did not start");
            break;
        }
        device::LinkSettings settings;
        settings.portNames = {portName};
        device::Link link(settings);
        CountingDialogs dialogs;
        QTemporaryDir folder;
        Heartbeat heartbeat;
        std::unique_ptr<app::TMAIN> window;
        QTimer::singleShot(0, [&] {
            window = std::make_unique<app::TMAIN>(false, dialogs, [](int) {}, &link);
            window->state().SAVEDIRECTORY = folder.path() + "/";
        });
        if (!turnUntil([&] { return window && window->state().acquisition.CONNECTED; }, 60000)) {
            state.SkipWithError("the apparatus was not found");
            break;
        }
        // The acquisition ticks come from here, each timed: the GUI thread's time spent on the apparatus.
        window->Timer.stop();
        QTimer ticks;
        ticks.setInterval(window->Timer.interval());
        double longestTick = 0;
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            QElapsedTimer tick;
            tick.start();
            window->TimerTimer();
            longestTick = std::max(longestTick, tick.nsecsElapsed() / 1e6);
        });
        ticks.start();
        window->SBmodeClick();
        heartbeat.restart();
        bool done = false;
        switch (fault) {
        case Fault::None:
        case Fault::Garbage:
        case Fault::LostFirstLine:
        case Fault::CutFrame:
            done = turnUntil([&] { return window->state().log.DATANUM >= 5; }, 60000) && window->state().acquisition.RUNNING && dialogs.messages == 0;
            break;
        case Fault::CutLine:
        case Fault::Babble:
            // Checked below as well: the frame after the damaged one is stored, none twice.
            done = turnUntil([&] { return window->state().log.DATANUM >= 5 || !window->state().acquisition.RUNNING; }, 60000) && window->state().acquisition.RUNNING &&
                   dialogs.messages == 0;
            break;
        case Fault::Silence:
            done = turnUntil([&] { return !window->state().acquisition.RUNNING; }, 60000);
            break;
        case Fault::PulledCable:
            turnUntil([&] { return window->state().log.DATANUM >= 2; }, 60000);
            sim.process.kill();
            sim.process.waitForFinished(5000);
            done = turnUntil([&] { return !window->state().acquisition.RUNNING; }, 60000);
            break;
        case Fault::Replug:
            // Found again, then a new run: its samples come after the handshake's pauses.
            turnUntil([&] { return !window->state().acquisition.RUNNING; }, 60000);
            turnUntil([&] { return window->state().acquisition.lost(); }, 60000);
            turnUntil([&] { return !window->state().acquisition.lost(); }, 60000);
            window->SBmodeClick();
            done = turnUntil([&] { return window->state().acquisition.RUNNING && window->state().log.DATANUM >= 2; }, 60000);
            break;
        }
        const double loopGap = heartbeat.longestSeconds();
        state.SetIterationTime(loopGap);
        const data::DataLog &log = window->state().log;
        const int repeated = repeatedTimes(log), lost = lostWholeFrames(log, wholeFramesSent(framesFile));
        state.counters["samples"] = log.DATANUM;
        state.counters["repeated_times"] = repeated;
        state.counters["longest_tick_ms"] = longestTick;
        state.counters["getdata"] = sim.received(QStringLiteral("GETDATA"));
        state.counters["stopped"] = !window->state().acquisition.RUNNING;
        state.counters["lost_frames"] = lost;
        if (fault == Fault::CutLine || fault == Fault::Babble)
            done = done && lost == 0 && repeated == 0;
        if (!done)
            state.SkipWithError(withFigures("the run did not go as the fault should let it", state, loopGap).c_str());
        window.reset();
    }
}
BENCHMARK_CAPTURE(BM_LinkFault, none, Fault::None)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LinkFault, silence, Fault::Silence)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LinkFault, garbage, Fault::Garbage)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LinkFault, lost_first_line, Fault::LostFirstLine)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LinkFault, cut_frame, Fault::CutFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
// The third frame stops after the point of its fourth value; the rest of that line never comes.
BENCHMARK_CAPTURE(BM_LinkFault, cut_line, Fault::CutLine)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
// The third answer is 150 lines of text and no "End".
BENCHMARK_CAPTURE(BM_LinkFault, babble, Fault::Babble)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LinkFault, pulled_cable, Fault::PulledCable)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
// The cable pulled, plugged in again a second later, found again and a new run started.
BENCHMARK_CAPTURE(BM_LinkFault, pulled_and_replugged, Fault::Replug)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// What reaches the apparatus while a message raised by the acquisition tick waits for its OK, with
// the real message boxes and the window's own timer: the run journal cannot be written (its message
// comes with the first sample), or the cable is pulled and plugged in again two seconds later (the
// loss message). The box is answered after a fixed wait in real time; counted are the requests and
// resets the simulator received meanwhile and whether the apparatus was found again by then.
enum class Raised { JournalMessage, LossMessage };

// Messages are the real boxes; a question is answered at once, as by a user who cancels, but the
// save question: No, so a next run starts.
class RealMessages : public app::QtDialogs {
public:
    QString selectDirectory(QWidget *, const QString &, const QString &) override { return {}; }
    QString openFileName(QWidget *, const QString &) override { return {}; }
    QStringList openFileNames(QWidget *, const QString &) override { return {}; }
    QString saveFileName(QWidget *, const QString &, const QString &) override { return {}; }
    bool askYesNo(QWidget *, const QString &, const QString &) override { return false; }
    Answer askYesNoCancel(QWidget *, const QString &, const QString &) override { return Answer::No; }
    bool choosePrinter(QWidget *, QPrinter &) override { return false; }
};

QMessageBox *openMessageBox()
{
    if (auto *modal = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
        return modal;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

void clickOk(QMessageBox &box)
{
    box.button(QMessageBox::Ok)->click();
}

void BM_MessageOpen(benchmark::State &state, Raised raised)
{
    const qint64 holdMs = raised == Raised::JournalMessage ? 10000 : 15000;
    QStringList options;
    if (raised == Raised::LossMessage)
        options = {"--unplug-after", "3", "--replug-after", "2"};
    for (auto _ : state) {
        QTemporaryDir portFolder;
        const QString portName = portFolder.filePath(QStringLiteral("ttyACM0"));
        SimulatedApparatus sim(QStringList{"--link", portName} + options);
        if (sim.port.isEmpty()) {
            state.SkipWithError("thermex-sim did not start");
            break;
        }
        device::LinkSettings settings;
        settings.portNames = {portName};
        device::Link link(settings);
        RealMessages dialogs;
        QTemporaryDir folder;
        const QString measures = folder.filePath(QStringLiteral("measures"));
        if (raised == Raised::JournalMessage) {
            // The measurement folder is gone, and a file holds its name, so it cannot be made again.
            QFile standIn(measures);
            if (!standIn.open(QIODevice::WriteOnly)) {
                state.SkipWithError("the measurement folder's stand-in cannot be made");
                break;
            }
        } else {
            QDir().mkpath(measures);
        }
        std::unique_ptr<app::TMAIN> window;
        QTimer::singleShot(0, [&] {
            window = std::make_unique<app::TMAIN>(false, dialogs, [](int) {}, &link);
            window->show();
            window->state().SAVEDIRECTORY = measures + "/";
        });
        if (!turnUntil([&] { return window && window->state().acquisition.CONNECTED; }, 60000)) {
            state.SkipWithError("the apparatus was not found");
            break;
        }
        window->SBmodeClick();
        if (!window->state().acquisition.RUNNING) {
            state.SkipWithError("the run did not start");
            break;
        }

        // Where the box's time begins and ends in the simulator's log: a line the apparatus ignores,
        // sent in order with the program's own commands; without a port, the log as read then.
        enum class Stage { Waiting, Open, Answered } stage = Stage::Waiting;
        struct Edge {
            QString marker;
            qsizetype at = -1;
        } opened, answered;
        // at: the first line after the edge.
        auto mark = [&](Edge &edge, const QString &marker) {
            edge.at = sim.readLog();
            if (link.isOpen()) {
                edge.marker = marker;
                link.SENDUSB(marker);
            }
        };
        auto resolve = [&](Edge &edge) {
            if (edge.marker.isEmpty())
                return true;
            sim.readLog();
            const qsizetype at = sim.log.indexOf(edge.marker, edge.at);
            if (at < 0)
                return false;
            edge.at = at + 1;
            edge.marker.clear();
            return true;
        };
        QPointer<QMessageBox> box;
        QString text;
        QElapsedTimer openFor;
        int samplesAtOpen = 0, samplesWhileOpen = 0, laterMessages = 0;
        bool foundBeforeAnswer = false, closedByProgram = false;
        QTimer watch;
        watch.setInterval(20);
        // Runs inside whatever event loop turns, the box's own included.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            switch (stage) {
            case Stage::Waiting:
                box = openMessageBox();
                if (!box)
                    return;
                openFor.start();
                text = box->text();
                samplesAtOpen = window->state().log.DATANUM;
                mark(opened, QStringLiteral("MARK OPEN"));
                stage = Stage::Open;
                return;
            case Stage::Open:
                closedByProgram = !box || !box->isVisible();
                if (!closedByProgram && openFor.elapsed() < holdMs)
                    return;
                foundBeforeAnswer = !window->state().acquisition.lost() && link.isOpen();
                samplesWhileOpen = window->state().log.DATANUM - samplesAtOpen;
                mark(answered, QStringLiteral("MARK ANSWERED"));
                stage = Stage::Answered;
                if (!closedByProgram)
                    clickOk(*box);
                return;
            case Stage::Answered:
                // Any later message is answered at once, so that no box keeps the benchmark waiting.
                if (QMessageBox *later = openMessageBox(); later && later != box) {
                    ++laterMessages;
                    clickOk(*later);
                }
                return;
            }
        });
        watch.start();
        const bool raisedMessage = turnUntil([&] { return stage == Stage::Answered; }, 60000 + holdMs);
        const double secondsOpen = openFor.isValid() ? openFor.nsecsElapsed() / 1e9 : 0;
        const bool marked = turnUntil([&] { return resolve(opened) && resolve(answered); }, 10000);
        watch.stop();
        state.SetIterationTime(secondsOpen);
        state.SetLabel(text.left(40).toStdString());
        state.counters["getdata_while_open"] = sim.received(QStringLiteral("GETDATA"), opened.at, answered.at);
        state.counters["samples_while_open"] = samplesWhileOpen;
        if (raised == Raised::LossMessage) {
            state.counters["resets_while_open"] = sim.received(QStringLiteral("RESET"), opened.at, answered.at);
            state.counters["found_before_answer"] = foundBeforeAnswer;
        }
        state.counters["closed_by_program"] = closedByProgram;
        state.counters["later_messages"] = laterMessages;
        if (!raisedMessage)
            state.SkipWithError("no message was raised");
        else if (!marked)
            state.SkipWithError("the simulator did not log the marks");
        window.reset();
    }
}
// The journal's message kept open 10 s.
BENCHMARK_CAPTURE(BM_MessageOpen, journal_unwritable, Raised::JournalMessage)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
// The loss message kept open 15 s; the apparatus is back after 2 s.
BENCHMARK_CAPTURE(BM_MessageOpen, unplugged_and_replugged, Raised::LossMessage)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The start-up search: the window is created while the Connecting window should stay painted.
// The window's creation itself is part of the stretch: no_port measures it without any port.
enum class Port { None, Answering, Silent };
void BM_StartUpSearch(benchmark::State &state, Port kind)
{
    const bool answering = kind == Port::Answering;
    for (auto _ : state) {
        std::unique_ptr<SimulatedApparatus> sim;
        int master = -1, slave = -1;
        char path[256] = {};
        QString port;
        if (answering) {
            sim = std::make_unique<SimulatedApparatus>(QStringList{});
            port = sim->port;
        } else if (kind == Port::Silent && ::openpty(&master, &slave, path, nullptr, nullptr) == 0) {
            port = QString::fromLocal8Bit(path);
        }
        device::LinkSettings settings;
        settings.portNames = port.isEmpty() ? QStringList() : QStringList{port};
        device::Link link(settings);
        CountingDialogs dialogs;
        Heartbeat heartbeat;
        std::unique_ptr<app::TMAIN> window;
        QTimer::singleShot(0, [&] { window = std::make_unique<app::TMAIN>(false, dialogs, [](int) {}, &link); });
        const bool done = turnUntil([&] { return window != nullptr; }, 60000);
        state.SetIterationTime(heartbeat.longestSeconds());
        if (!done || window->state().acquisition.CONNECTED != answering)
            state.SkipWithError("the search did not end as expected");
        window.reset();
        if (master >= 0) {
            ::close(master);
            ::close(slave);
        }
    }
}
BENCHMARK_CAPTURE(BM_StartUpSearch, no_port, Port::None)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartUpSearch, apparatus_answers, Port::Answering)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartUpSearch, port_silent, Port::Silent)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
