// GUI-thread time of one acquisition tick during a run, with a full log: the program's own serial
// port on a pseudo-terminal, the apparatus's frame already queued when the read tick comes. The
// run journal is written to a temporary folder, or, for comparison, cannot be written at all.
#include "app/program_state.h"
#include "app/windows.h"
#include "data/data_log.h"
#include "device/acquisition.h"
#include "no_dialogs.h"
#include "support/apparatus_number.h"
#include "support/pty_apparatus.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>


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
        app::SAVEDIRECTORY = (journal ? folder.path() : folder.filePath(QStringLiteral("gone"))) + "/";
        window.SBmodeClick();
        // A full log: every new sample lands on its last entry.
        data::DATANUM = data::DATASIZE - 1;
    }
    device::LinkSettings settings()
    {
        device::LinkSettings s;
        s.portNames = {apparatus.path()};
        s.settleMs = s.greetingPauseMs = 0;
        s.pause = [this](int) { apparatus.service(); };
        return s;
    }
    // Untimed ticks up to the given phase; before a read the apparatus has answered the request.
    void tickUntilPhase(int32_t phase)
    {
        while (device::TIMEPOINTER != phase)
            window.TimerTimer();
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
    if (!device::RUNNING || data::CURDATA.TIME <= 0)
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

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
