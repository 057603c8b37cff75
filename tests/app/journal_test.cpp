#include "app/program_state.h"
#include "data/data_log.h"
#include "files/measurement_file.h"
#include "files/run_journal.h"
#include "support/apparatus_number.h"
#include "support/fresh_settings.h"
#include "support/main_window_fixture.h"
#include "app/user_folders.h"
#include "support/user_input.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QIODevice>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <fstream>
#include <sstream>
#include <vector>

using namespace thermex;
using namespace thermex::app;

namespace {

// An apparatus that greets and answers each "GETDATA" with the next queued frame, or not at all
// once the queue is empty, as when its cable is pulled.
class FakeApparatus : public QIODevice {
public:
    FakeApparatus() { open(QIODevice::ReadWrite | QIODevice::Unbuffered); }

    std::deque<data::DATA_T> frames;
    int mode = 3;

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return static_cast<qint64>(mInput.size()) + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const auto n = std::min<std::size_t>(static_cast<std::size_t>(maxSize), mInput.size());
        mInput.copy(data, n);
        mInput.erase(0, n);
        return static_cast<qint64>(n);
    }
    qint64 writeData(const char *data, qint64 size) override
    {
        mLine.append(data, static_cast<std::size_t>(size));
        for (std::size_t end; (end = mLine.find('\n')) != std::string::npos; mLine.erase(0, end + 1))
            answer(mLine.substr(0, end));
        return size;
    }

private:
    void answer(const std::string &command)
    {
        if (command == "RESET")
            mInput += "Starting Peltier\r\n";
        if (command != "GETDATA" || frames.empty())
            return;
        const data::DATA_T &s = frames.front();
        mInput += "Data\r\n";
        for (double value : {s.THERMOF, s.CURRENT, s.T1, s.T2, s.DT, s.TIME})
            mInput += test_support::apparatusNumber(value) + "\r\n";
        mInput += std::to_string(mode) + "\r\nEnd\r\n";
        frames.pop_front();
    }

    std::string mLine, mInput;
};

data::DATA_T seebeckSample(int second)
{
    data::DATA_T s;
    s.THERMOF = 0.125 * second;
    s.T1 = 22 + 0.1 * second;
    s.T2 = 22;
    s.DT = 0.1 * second;
    s.TIME = second;
    return s;
}

std::string contentOf(const QString &fileName)
{
    std::ifstream in(QFile::encodeName(fileName).toStdString(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A live window on the fake apparatus, with the measurement folder in a temporary directory. The
// test runs the acquisition ticks itself.
class JournalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        device::LinkSettings settings;
        settings.portNames = {QStringLiteral("fake")};
        settings.openPort = [this](const QString &) { return std::unique_ptr<QIODevice>(apparatus = new FakeApparatus); };
        settings.settle = settings.drain = settings.greetingPause = device::Milliseconds(0);
        settings.now = [this] { return now; };
        link = std::make_unique<device::Link>(settings);
        startProgram();
    }

    // The program starts (again); the folder question is answered with the measurement folder.
    void startProgram(const QString &measureFolder = {})
    {
        window.reset();
        dialogs.folders = {measureFolder.isEmpty() ? folder.path() : measureFolder};
        window = std::make_unique<TMAIN>(false, dialogs, [this](int code) { exitCode = code; }, link.get());
        window->Timer1.stop();
        window->Timer.stop();
        window->Timer1Timer();
    }

    QString journalName() const { return folder.filePath(QString::fromLatin1(files::kJournalName.data())); }

    // Ticks 250 ms apart on the link's clock.
    void tick(int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            now += device::Milliseconds(250);
            window->TimerTimer();
        }
    }

    // Queues frames of the given seconds, then one of time 0, which is read but never stored: the
    // cycle then ends where it began, and the next run starts from a clean phase.
    std::vector<data::DATA_T> queueFrames(int first, int last)
    {
        std::vector<data::DATA_T> queued;
        for (int second = first; second <= last; ++second)
            queued.push_back(seebeckSample(second));
        apparatus->frames.insert(apparatus->frames.end(), queued.begin(), queued.end());
        apparatus->frames.push_back(data::DATA_T{});
        return queued;
    }

    // A Seebeck run begun by a user's click: the samples of seconds first..last arrive (a frame is
    // stored with the request that follows its reading), and a click stops the run.
    std::vector<data::DATA_T> seebeckRun(int first, int last, bool stop = true)
    {
        const std::vector<data::DATA_T> sent = queueFrames(first, last);
        QTest::mouseClick(window->SBmode, Qt::LeftButton);
        EXPECT_TRUE(window->state().acquisition.RUNNING);
        tick(4 * (static_cast<int>(sent.size()) + 1));
        if (stop)
            QTest::mouseClick(window->SBmode, Qt::LeftButton);
        return sent;
    }

    QTemporaryDir folder;
    test_support::ScriptedDialogs dialogs;
    std::optional<int> exitCode;
    FakeApparatus *apparatus = nullptr;
    std::unique_ptr<device::Link> link;
    std::unique_ptr<TMAIN> window;
    device::Instant now{};
};

TEST_F(JournalTest, EveryRunSampleIsOnDiskAsItArrivesAndASaveRemovesTheJournal)
{
    std::vector<data::DATA_T> sent = seebeckRun(1, 3, false);
    ASSERT_EQ(window->state().log.DATANUM, 3);
    // Written as the measurement file of the run, sample by sample.
    EXPECT_EQ(contentOf(journalName()), files::formatMeasurement(false, sent));
    EXPECT_TRUE(window->journal().writing());

    QTest::mouseClick(window->SBmode, Qt::LeftButton);
    EXPECT_TRUE(window->state().SAVEREQUEST);
    EXPECT_TRUE(QFile::exists(journalName())) << "stopping keeps it until the run is saved";

    dialogs.saveNames = {folder.filePath("run.txt")};
    QTest::mouseClick(window->Save, Qt::LeftButton);
    EXPECT_FALSE(window->state().SAVEREQUEST);
    EXPECT_EQ(contentOf(folder.filePath("run.txt")), files::formatMeasurement(false, sent));
    EXPECT_FALSE(QFile::exists(journalName()));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    EXPECT_TRUE(dialogs.notices.isEmpty()) << dialogs.notices.join('\n').toStdString();
}

TEST_F(JournalTest, OnlyASaveOrANoRemovesTheJournal)
{
    using Answer = Dialogs::Answer;
    const struct {
        const char *name;
        Answer answer; // to the save question before the next run
        QString saveName;
        bool removed; // and the new run started
    } cases[] = {
        {"saved", Answer::Yes, "run.txt", true},
        {"answered No", Answer::No, {}, true},
        {"save dialog cancelled", Answer::Yes, {}, false},
        {"question cancelled", Answer::Cancel, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startProgram();
        const std::vector<data::DATA_T> first = seebeckRun(1, 2);
        dialogs.yesNoCancelAnswers = {c.answer};
        if (c.answer == Answer::Yes)
            dialogs.saveNames = {c.saveName.isEmpty() ? QString() : folder.filePath(c.saveName)};
        if (c.removed) {
            // The click of a new run asks the save question first; its journal starts with its first sample.
            const std::vector<data::DATA_T> second = seebeckRun(7, 8);
            EXPECT_EQ(contentOf(journalName()), files::formatMeasurement(false, second));
        } else {
            // Neither saved nor discarded: no new run, the journal as it was.
            QTest::mouseClick(window->SBmode, Qt::LeftButton);
            EXPECT_FALSE(window->state().acquisition.RUNNING);
            EXPECT_TRUE(window->state().SAVEREQUEST);
            EXPECT_EQ(contentOf(journalName()), files::formatMeasurement(false, first));
        }
        EXPECT_TRUE(QDir(folder.path()).entryList({"thermex-unsaved-run *.txt"}).isEmpty());
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
        EXPECT_TRUE(dialogs.notices.isEmpty()) << dialogs.notices.join('\n').toStdString();
        QFile::remove(journalName());
    }
}

TEST_F(JournalTest, AFailedSaveKeepsTheJournal)
{
    const std::vector<data::DATA_T> first = seebeckRun(1, 2);
    dialogs.yesNoCancelAnswers = {Dialogs::Answer::Yes};
    dialogs.saveNames = {folder.filePath("no-such-folder/run.txt")};
    QTest::mouseClick(window->SBmode, Qt::LeftButton);
    // The new run is abandoned: the old samples, their request and their journal stay.
    EXPECT_FALSE(window->state().acquisition.RUNNING);
    EXPECT_TRUE(window->state().SAVEREQUEST);
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(contentOf(journalName()), files::formatMeasurement(false, first));

    dialogs.saveNames = {folder.filePath("no-such-folder/run.txt")};
    QTest::mouseClick(window->Save, Qt::LeftButton);
    EXPECT_EQ(contentOf(journalName()), files::formatMeasurement(false, first));
}

TEST_F(JournalTest, RecoveryAnsweredYesLoadsTheRunUnsavedAndSaveWritesIt)
{
    const std::vector<data::DATA_T> sent = seebeckRun(1, 4, false);
    // The process dies mid-run, mid-record: what was written stays, the cut record is not a sample.
    {
        std::ofstream(QFile::encodeName(journalName()).toStdString(), std::ios::binary | std::ios::app) << "      5.0000";
    }
    window.reset(); // without the closing path, as a crash

    dialogs.asked.clear();
    dialogs.yesNoAnswers = {true};
    startProgram();
    ASSERT_EQ(dialogs.asked.size(), 2);
    const QString question = dialogs.asked[1];
    EXPECT_TRUE(question.startsWith("question: Unsaved run | A Seebeck run was not saved: 4 samples, the last one at "
                                    + QLocale::system().toString(4.0, 'f', 2) + " s, written "))
        << question.toStdString();
    ASSERT_EQ(window->state().log.DATANUM, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(window->state().log.DATA_LIST[i + 1].TIME, sent[i].TIME);
        EXPECT_DOUBLE_EQ(window->state().log.DATA_LIST[i + 1].THERMOF, sent[i].THERMOF);
        EXPECT_DOUBLE_EQ(window->state().log.DATA_LIST[i + 1].DT, sent[i].DT);
    }
    EXPECT_FALSE(window->state().log.PELTIERM);
    EXPECT_TRUE(window->state().SAVEREQUEST);
    // Loaded as ReLoad loads: no curve of the start-up's zero results over the run.
    EXPECT_FALSE(window->Chart->LinFuncSeries->visible());
    EXPECT_FALSE(window->Chart->ExpFuncSeries->visible());

    dialogs.saveNames = {folder.filePath("recovered.txt")};
    QTest::mouseClick(window->Save, Qt::LeftButton);
    EXPECT_EQ(contentOf(folder.filePath("recovered.txt")), files::formatMeasurement(false, sent));
    EXPECT_FALSE(QFile::exists(journalName()));
}

TEST_F(JournalTest, RecoveryAnsweredNoRenamesTheJournalWithItsDateAndTime)
{
    seebeckRun(1, 2);
    const std::string journal = contentOf(journalName());
    window.reset();
    dialogs.yesNoAnswers = {false};
    startProgram();
    EXPECT_EQ(window->state().log.DATANUM, 0);
    EXPECT_FALSE(window->state().SAVEREQUEST);
    EXPECT_FALSE(QFile::exists(journalName()));
    const QStringList aside = QDir(folder.path()).entryList({"thermex-unsaved-run *.txt"});
    ASSERT_EQ(aside.size(), 1);
    const QString stamp = QFileInfo(folder.filePath(aside[0])).lastModified().toString(" yyyy-MM-dd HH-mm-ss");
    EXPECT_EQ(aside[0], "thermex-unsaved-run" + stamp + ".txt");
    EXPECT_EQ(contentOf(folder.filePath(aside[0])), journal);

    // No journal, no question.
    dialogs.asked.clear();
    startProgram();
    EXPECT_EQ(dialogs.asked.size(), 1) << dialogs.asked.join('\n').toStdString();
}

TEST_F(JournalTest, FullLogIsToldOnceAndSaveWritesEverySampleTheJournalKept)
{
    const std::vector<data::DATA_T> sent = queueFrames(1, 5);
    QTest::mouseClick(window->SBmode, Qt::LeftButton);
    tick(5);
    ASSERT_EQ(window->state().log.DATANUM, 1);
    // The log is nearly full: the next two samples fill it, the two after overwrite its newest entry.
    window->state().log.DATANUM = data::DATASIZE - 3;
    tick(4 * 4 + 3);
    EXPECT_EQ(window->state().log.DATANUM, data::DATASIZE - 1);
    EXPECT_DOUBLE_EQ(window->state().log.DATA_LIST[window->state().log.DATANUM].TIME, 5);
    ASSERT_EQ(dialogs.notices.size(), 1);
    EXPECT_TRUE(dialogs.notices[0].startsWith("The log is full. The window keeps the first 9998 samples and the newest one; "
                                               "the run journal "))
        << dialogs.notices[0].toStdString();
    EXPECT_EQ(contentOf(journalName()), files::formatMeasurement(false, sent));

    QTest::mouseClick(window->SBmode, Qt::LeftButton);
    dialogs.saveNames = {folder.filePath("whole-run.txt")};
    QTest::mouseClick(window->Save, Qt::LeftButton);
    EXPECT_EQ(contentOf(folder.filePath("whole-run.txt")), files::formatMeasurement(false, sent));
    EXPECT_FALSE(QFile::exists(journalName()));
}

// A recovered run of 12 000 samples, more than the log holds: Export, as a workbook and as CSV,
// and the copy key take every sample from its journal, as Save does.
TEST_F(JournalTest, ARunThatOutgrewTheLogGoesOutWholeFromItsJournal)
{
    test_support::useFreshSettings();
    std::vector<data::DATA_T> run;
    for (int second = 1; second <= 12000; ++second)
        run.push_back(seebeckSample(second));
    {
        std::ofstream(QFile::encodeName(journalName()).toStdString(), std::ios::binary)
            << files::formatMeasurement(false, run);
    }
    dialogs.yesNoAnswers = {true};
    startProgram();
    ASSERT_EQ(window->state().log.DATANUM, data::DATASIZE) << "the log holds the first 10 000";

    dialogs.saveAsNames = {folder.filePath("run.xlsx")};
    QTest::mouseClick(window->dataExport().ExportCsvButton, Qt::LeftButton);
    // Stored uncompressed: the sheet's last row is there to read.
    const std::string workbook = contentOf(folder.filePath("run.xlsx"));
    EXPECT_NE(workbook.find("<row r=\"12001\"><c r=\"A12001\"><v>12000</v></c><c r=\"B12001\"><v>1200</v></c>"),
              std::string::npos);
    EXPECT_EQ(workbook.find("<row r=\"12002\">"), std::string::npos);

    app::rememberTableFormat(files::TableFormat{';', ','});
    dialogs.saveAsNames = {folder.filePath("run.csv")};
    QTest::mouseClick(window->dataExport().ExportCsvButton, Qt::LeftButton);
    const QStringList lines = QString::fromStdString(contentOf(folder.filePath("run.csv"))).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 12001);
    EXPECT_EQ(lines[10001], "10001;\"1000,1\";\"1022,1\";22;\"1250,1250\"") << "past the log";
    EXPECT_EQ(lines[12000], "12000;1200;1222;22;1500");

    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier);
    const QStringList copied = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(copied.size(), 12001);
    EXPECT_TRUE(copied[12000].startsWith("12000\t")) << copied[12000].toStdString();
    EXPECT_EQ(dialogs.messages.size(), 1) << "only the loading's, that the window holds the first 10 000";
}

// Another program records a run in the folder and holds its journal's lock: this window neither
// offers, sets aside nor deletes that journal, says why, and its own run has no journal. (The
// other program is this process here; two processes: recovery_e2e.)
TEST_F(JournalTest, AJournalHeldByAnotherProgramIsLeftAlone)
{
    const std::vector<data::DATA_T> theirRun{seebeckSample(1), seebeckSample(2)};
    const std::string theirs = files::formatMeasurement(false, theirRun);
    {
        std::ofstream(QFile::encodeName(journalName()).toStdString(), std::ios::binary) << theirs;
    }
    QLockFile other(journalName() + ".lock");
    ASSERT_TRUE(other.tryLock(0));
    dialogs.asked.clear();
    startProgram();
    EXPECT_EQ(dialogs.asked.size(), 1) << "the folder question alone: " << dialogs.asked.join('\n').toStdString();
    ASSERT_EQ(dialogs.notices.size(), 1);
    EXPECT_TRUE(dialogs.notices[0].startsWith("A run is being recorded in this measurement folder by ")) << dialogs.notices[0].toStdString();

    seebeckRun(1, 3);
    ASSERT_EQ(dialogs.notices.size(), 2);
    EXPECT_TRUE(dialogs.notices[1].contains("so this run has no journal")) << dialogs.notices[1].toStdString();
    ASSERT_TRUE(window->state().SAVEREQUEST);
    dialogs.yesNoCancelAnswers = {Dialogs::Answer::No};
    QTest::mouseClick(window->Quit, Qt::LeftButton);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(contentOf(journalName()), theirs) << "their journal, untouched";
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2) << "nothing set aside: the journal and its lock";
}

TEST_F(JournalTest, AJournalThatCannotBeWrittenNeverStopsTheRun)
{
    const struct {
        const char *name;
        bool folderGoneAtStart; // else it disappears after the first sample
    } cases[] = {{"folder gone before the run", true}, {"folder gone mid-run", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString lesson = folder.filePath("lesson");
        QDir(folder.path()).mkdir("lesson");
        startProgram(lesson);
        if (c.folderGoneAtStart)
            QDir(lesson).removeRecursively();
        queueFrames(1, 6);
        QTest::mouseClick(window->SBmode, Qt::LeftButton);
        tick(5);
        if (!c.folderGoneAtStart)
            QDir(lesson).removeRecursively();
        tick(4 * 5 + 3);
        EXPECT_EQ(window->state().log.DATANUM, 6);
        EXPECT_TRUE(window->state().acquisition.RUNNING);
        ASSERT_EQ(dialogs.notices.size(), 1);
        EXPECT_TRUE(dialogs.notices[0].startsWith("The run journal " + QDir::toNativeSeparators(lesson + "/") +
                                                   "thermex-unsaved-run.txt cannot be written: "))
            << dialogs.notices[0].toStdString();
        QTest::mouseClick(window->SBmode, Qt::LeftButton);
        EXPECT_TRUE(window->state().SAVEREQUEST);
        dialogs.notices.clear();
    }
}

// With continuing turned off.
TEST_F(JournalTest, ASilentApparatusEndsTheRunWithItsSamplesInTheLogAndTheJournal)
{
    window->continueRunWithin = [] { return std::chrono::seconds(0); };
    const std::vector<data::DATA_T> sent = seebeckRun(1, 3, false);
    tick(1 + 12); // a request that no frame answers, then 3 s of silence
    EXPECT_FALSE(window->state().acquisition.RUNNING);
    EXPECT_EQ(test_support::shownCaption(window->SBmode->text()), "Seeback off");
    ASSERT_EQ(dialogs.notices.size(), 1);
    EXPECT_TRUE(dialogs.notices[0].startsWith("The apparatus does not answer")) << dialogs.notices[0].toStdString();
    EXPECT_TRUE(window->state().SAVEREQUEST);
    EXPECT_EQ(window->state().log.DATANUM, 3);
    EXPECT_EQ(contentOf(journalName()), files::formatMeasurement(false, sent));

    dialogs.saveNames = {folder.filePath("silent.txt")};
    QTest::mouseClick(window->Save, Qt::LeftButton);
    EXPECT_EQ(contentOf(folder.filePath("silent.txt")), files::formatMeasurement(false, sent));
    EXPECT_FALSE(QFile::exists(journalName()));
}

} // namespace
