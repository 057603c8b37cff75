// thermex-live against thermex-sim on a virtual display, driven as a user drives it: a Seebeck run
// ended by SIGKILL, then a new start that accepts the recovery and saves. Every wait is bounded and
// waits for a condition; nothing sleeps for a fixed time.
#include "data/data_log.h"
#include "device/acquisition.h"
#include "files/measurement_file.h"
#include "files/run_journal.h"
#include "support/build_paths.h"
#include "support/x_display.h"

#include <QCoreApplication>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <vector>

namespace {

using namespace thermex;
using namespace thermex::test_support;

constexpr int kStartUpMs = 60000; // the port search with its pauses, on a loaded machine
constexpr int kStepMs = kXStepMs;

QPoint centre(int x, int y, int w, int h)
{
    return {x + w / 2, y + h / 2};
}

const QString kMainTitle = QStringLiteral("Peltier & Seebeck effects");
const QPoint kSeebeckButton = centre(968, 160, 96, 34);
const QPoint kSaveButton = centre(968, 304, 96, 34);
const QPoint kQuitButton = centre(968, 664, 96, 34);

// The samples the simulator sent, in order, with the mode applied as the program applies it.
std::vector<data::DATA_T> framesSent(const QString &fileName)
{
    QFile file(fileName);
    std::vector<data::DATA_T> frames;
    if (!file.open(QIODevice::ReadOnly))
        return frames;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() != 9 || words[0] != "Data")
            continue;
        data::DATA_T s;
        s.THERMOF = words[1].toDouble();
        s.CURRENT = words[2].toDouble();
        s.T1 = words[3].toDouble();
        s.T2 = words[4].toDouble();
        s.DT = words[5].toDouble();
        s.TIME = words[6].toDouble();
        device::APPLYMODE(s, words[7].toInt());
        frames.push_back(s);
    }
    return frames;
}

int completeLines(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? static_cast<int>(file.readAll().count('\n')) : 0;
}

class RecoveryEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "runs on a virtual display (xvfb-run)";
        // The journal goes to measures/ beside the copy, in the test's folder.
        ASSERT_TRUE(copyProgramInto(dir.path(), kThermexLivePath));

        sim.setProgram(kThermexSimPath);
        sim.setArguments({"--frames", dir.filePath("frames.txt")});
        sim.setProcessChannelMode(QProcess::SeparateChannels);
        sim.start();
        ASSERT_TRUE(sim.waitForStarted());
        ASSERT_TRUE(waitFor([&] { return sim.canReadLine() || sim.waitForReadyRead(100); }, kStepMs));
        port = QString::fromUtf8(sim.readLine()).trimmed();
        ASSERT_FALSE(port.isEmpty());
    }

    void TearDown() override
    {
        for (QProcess *process : {&second, &program, &sim}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    // The simulator's log of the commands it received.
    bool simReceived(const QString &command)
    {
        simLog += QString::fromUtf8(sim.readAllStandardError());
        return simLog.contains("] " + command + "\n");
    }

    // Starts thermex-live (or another program copied beside it) and cancels the folder question,
    // so the folder beside it is used.
    QString startProgram() { return startProgram(program, "thermex-live", {"--port", port}); }
    QString startProgram(QProcess &program, const QString &name, const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("XDG_CONFIG_HOME", dir.path()); // the user's settings stay untouched
        program.setProcessEnvironment(environment);
        program.setProgram(dir.filePath(name));
        program.setArguments(arguments);
        program.start();
        EXPECT_TRUE(program.waitForStarted());
        const QString folderDialog = waitForWindow("Select Measure Directory", kStartUpMs);
        if (folderDialog.isEmpty()) {
            ADD_FAILURE() << "no folder question\n" << whatHappened();
            return QString();
        }
        if (!pressKeys(folderDialog, {"Escape"})) {
            ADD_FAILURE() << "Escape not sent\n" << whatHappened();
            return QString();
        }
        return waitForWindow(kMainTitle);
    }

    // For a failure message: the last xdotool trouble, the windows on the display, and what the
    // program and the simulator said.
    std::string whatHappened()
    {
        simReceived(QString());
        programOutput += QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
        const QString state = program.state() == QProcess::NotRunning
                                  ? QStringLiteral("ended with %1").arg(program.exitCode())
                                  : QStringLiteral("running");
        return QStringLiteral("xdotool: %1\nwindows shown: %2\nthermex-live (%3) said:\n%4\nthermex-sim received:\n%5")
            .arg(toolTrouble, visibleWindowNames().join(", "), state, programOutput, simLog)
            .toStdString();
    }

    QTemporaryDir dir;
    QProcess sim, program, second;
    QString port, simLog, programOutput;
};

TEST_F(RecoveryEndToEnd, RunKilledMidwayIsRecoveredWithEverySampleUpToTheLastTick)
{
    const QString journal = dir.filePath("measures/" + QString::fromLatin1(files::kJournalName.data()));
    constexpr int kSamples = 5;

    // First life: a Seebeck run, killed after some samples.
    QString window = startProgram();
    ASSERT_FALSE(window.isEmpty()) << whatHappened();
    ASSERT_TRUE(waitFor([&] { return simReceived("THERMO 0"); }, kStepMs)) << simLog.toStdString();
    ASSERT_TRUE(click(window, kSeebeckButton)) << whatHappened();
    ASSERT_TRUE(waitFor([&] { return simReceived("THERMO 3"); }, kStepMs)) << simLog.toStdString();
    ASSERT_TRUE(waitFor([&] { return completeLines(journal) >= 1 + kSamples; }, kStepMs));
    ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
    ASSERT_TRUE(program.waitForFinished(kStepMs));
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
    const std::vector<data::DATA_T> sent = framesSent(dir.filePath("frames.txt"));
    ASSERT_TRUE(QFile::exists(journal));

    // Second life: the recovery question, Yes, then Save under a name of the user's.
    window = startProgram();
    ASSERT_FALSE(window.isEmpty()) << whatHappened();
    const QString question = waitForWindow("Unsaved run");
    ASSERT_FALSE(question.isEmpty()) << "no recovery question\n" << whatHappened();
    ASSERT_TRUE(pressKeys(question, {"alt+y"})) << whatHappened();
    ASSERT_TRUE(windowGone("Unsaved run", question)) << whatHappened();
    ASSERT_TRUE(click(window, kSaveButton)) << whatHappened();
    const QString saveDialog = waitForWindow("Save As");
    ASSERT_FALSE(saveDialog.isEmpty()) << "no save dialog: the recovered run is not marked unsaved\n"
                                       << whatHappened();
    const QString saved = dir.filePath("recovered.txt");
    ASSERT_TRUE(typeText(saveDialog, saved)) << whatHappened();
    ASSERT_TRUE(pressKeys(saveDialog, {"Return"})) << whatHappened();
    ASSERT_TRUE(waitFor([&] { return QFile::exists(saved); }, kStepMs));
    EXPECT_TRUE(waitFor([&] { return !QFile::exists(journal); }, kStepMs)) << "the journal outlived the save";
    ASSERT_TRUE(click(window, kQuitButton)) << whatHappened();
    ASSERT_TRUE(program.waitForFinished(kStepMs));
    EXPECT_EQ(program.exitCode(), 0);

    // The saved run is an unbroken stretch of the frames sent, up to the last one the program had
    // stored: the one read last before the kill may still have been waiting for its tick.
    auto log = std::make_unique<data::DATA_T[]>(data::DATASIZE + 1);
    const files::LoadResult loaded =
        files::readMeasurementFile(saved.toStdString(), files::MeasurementLog(log.get(), data::DATASIZE + 1));
    ASSERT_EQ(loaded.status, files::LoadStatus::Complete) << loaded.message;
    EXPECT_FALSE(loaded.peltier);
    ASSERT_GE(loaded.records, kSamples);
    std::size_t first = 0;
    while (first < sent.size() && sent[first].TIME != log[1].TIME)
        ++first;
    ASSERT_LT(first, sent.size()) << "the first sample was never sent";
    ASSERT_LE(first + static_cast<std::size_t>(loaded.records), sent.size());
    for (int i = 1; i <= loaded.records; ++i) {
        SCOPED_TRACE(i);
        const data::DATA_T &expected = sent[first + static_cast<std::size_t>(i) - 1];
        EXPECT_EQ(log[i].TIME, expected.TIME);
        EXPECT_EQ(log[i].DT, expected.DT);
        EXPECT_EQ(log[i].T1, expected.T1);
        EXPECT_EQ(log[i].T2, expected.T2);
        EXPECT_EQ(log[i].THERMOF, expected.THERMOF);
    }
    EXPECT_GE(first + static_cast<std::size_t>(loaded.records) + 2, sent.size());
}

// A second program on the measurement folder of a run in progress leaves the run's journal alone and
// says why; once the recording program has crashed, its journal is offered as before.
TEST_F(RecoveryEndToEnd, ASecondProgramLeavesTheJournalOfARunInProgressAlone)
{
    const QString journal = dir.filePath("measures/" + QString::fromLatin1(files::kJournalName.data()));
    ASSERT_TRUE(copyProgramInto(dir.path(), kThermexPath));
    QString window = startProgram();
    ASSERT_FALSE(window.isEmpty()) << whatHappened();
    ASSERT_TRUE(waitFor([&] { return simReceived("THERMO 0"); }, kStepMs)) << simLog.toStdString();
    ASSERT_TRUE(click(window, kSeebeckButton)) << whatHappened();
    ASSERT_TRUE(waitFor([&] { return completeLines(journal) >= 3; }, kStepMs)) << whatHappened();

    // thermex on the same folder: a notice in place of the recovery question.
    const QString secondWindow = startProgram(second, "thermex", {});
    ASSERT_FALSE(secondWindow.isEmpty()) << whatHappened();
    QString notice;
    ASSERT_TRUE(waitFor([&] {
        const ToolRun found = run("xdotool", {"search", "--onlyvisible", "--name", "^thermex$"});
        notice = found.out.split('\n', Qt::SkipEmptyParts).value(0);
        return !notice.isEmpty();
    }, kStepMs)) << "no notice of the run in progress\n" << whatHappened();
    EXPECT_TRUE(visibleWindows("Unsaved run").value_or(QStringList()).isEmpty()) << "the run in progress was offered";
    ASSERT_TRUE(pressKeys(notice, {"Return"})) << whatHappened();
    ASSERT_TRUE(click(secondWindow, kQuitButton)) << whatHappened();
    ASSERT_TRUE(second.waitForFinished(kStepMs)) << whatHappened();
    EXPECT_EQ(second.exitCode(), 0);
    // The run goes on into its journal, under its name.
    const int lines = completeLines(journal);
    EXPECT_TRUE(waitFor([&] { return completeLines(journal) > lines; }, kStepMs)) << "the journal no longer grows";

    // The recording program crashes: its lock is stale, and thermex offers the run.
    ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
    ASSERT_TRUE(program.waitForFinished(kStepMs));
    ASSERT_TRUE(QFile::exists(journal + ".lock")) << "a crash leaves its lock";
    window = startProgram(second, "thermex", {});
    ASSERT_FALSE(window.isEmpty()) << whatHappened();
    const QString question = waitForWindow("Unsaved run");
    ASSERT_FALSE(question.isEmpty()) << "no recovery question\n" << whatHappened();
    ASSERT_TRUE(pressKeys(question, {"alt+n"})) << whatHappened();
    EXPECT_TRUE(waitFor([&] { return !QFile::exists(journal); }, kStepMs)) << "No sets the journal aside";
    ASSERT_TRUE(click(window, kQuitButton)) << whatHappened();
    ASSERT_TRUE(second.waitForFinished(kStepMs));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
