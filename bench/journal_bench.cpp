// GUI-thread time of the acquisition tick that stores a sample during a run, with the run journal
// written and without it, on the real main window (offscreen).
#include "app/dialogs.h"
#include "app/program_state.h"
#include "app/windows.h"
#include "data/data_log.h"
#include "files/run_journal.h"

#include <QApplication>
#include <QIODevice>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace thermex;

namespace {

// Drives a real main window through its sampling tick on a scripted apparatus and times that tick
// alone. storingTicks builds the window on a link whose only port opens a QuietApparatus, starts a
// run by calling the window's handlers itself, then repeats the tick with the shared data::CURDATA
// moved on by hand. The folder handed out by the dialogs decides whether the journal can be
// written, and a check after the loop rejects a run in the wrong state.
class NoDialogs : public app::Dialogs {
public:
    QString selectDirectory(QWidget *, const QString &, const QString &) override { return folder; }
    QString openFileName(QWidget *, const QString &) override { return {}; }
    QString saveFileName(QWidget *, const QString &) override { return {}; }
    bool askYesNo(QWidget *, const QString &, const QString &) override { return false; }
    void showMessage(QWidget *, const QString &) override {}
    QString folder;
};

// Greets, then takes every command without answering: the tick measured only sends.
class QuietApparatus : public QIODevice {
public:
    QuietApparatus() { open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return mGreeting.size() + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Hands out the greeting in as many pieces as the caller's buffer needs; once it is used
        // up, n is 0 and the read returns nothing without reporting an error.
        const qint64 n = std::min<qint64>(maxSize, mGreeting.size());
        std::copy_n(mGreeting.constData(), n, data);
        mGreeting.remove(0, n);
        return n;
    }
    qint64 writeData(const char *data, qint64 size) override
    {
        // Only a write of exactly this text loads the greeting; other commands are accepted in
        // full and leave nothing to read.
        if (QByteArray(data, size) == "RESET\n")
            mGreeting = "Starting Peltier\r\n";
        return size;
    }

private:
    QByteArray mGreeting;
};

// The tick that requests the next frame and stores the sample read before it.
void storingTicks(benchmark::State &state, bool journal)
{
    QTemporaryDir folder;
    NoDialogs dialogs;
    // "gone" is a path inside the temporary folder that is not created, so the run without a
    // journal has no folder to write one in.
    dialogs.folder = journal ? folder.path() : folder.filePath(QStringLiteral("gone"));
    device::LinkSettings settings;
    settings.portNames = {QStringLiteral("bench")};
    settings.openPort = [](const QString &) { return std::make_unique<QuietApparatus>(); };
    settings.pause = [](int) {};
    device::Link link(settings);
    app::TMAIN window(false, dialogs, [](int) {}, &link);
    // With both timers stopped, ticks come only from the direct calls below and none can slip in
    // between measured ones.
    window.Timer1.stop();
    window.Timer.stop();
    window.Timer1Timer();
    window.SBmodeClick();
    data::CURDATA.TIME = 1;
    data::CURDATA.DT = 2.5;
    data::CURDATA.THERMOF = 3.125;
    for (auto _ : state) {
        // Put back before each tick, so that every iteration starts from the same point of the
        // tick cycle.
        device::TIMEPOINTER = 0;
        window.TimerTimer();
        data::CURDATA.TIME += 1;
    }
    if (window.journal().writing() != journal)
        state.SkipWithError("the journal is not in the state measured");
}

void BM_StoringTickWithJournal(benchmark::State &state)
{
    storingTicks(state, true);
}
// The fixed count gives both benchmarks runs of equal length, so they differ only in the journal.
BENCHMARK(BM_StoringTickWithJournal)->Iterations(9000)->Repetitions(5)->Unit(benchmark::kMicrosecond);

void BM_StoringTickWithoutJournal(benchmark::State &state)
{
    storingTicks(state, false);
}
BENCHMARK(BM_StoringTickWithoutJournal)->Iterations(9000)->Repetitions(5)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
