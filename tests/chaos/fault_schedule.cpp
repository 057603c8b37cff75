/*
 * Drives the program's main window and serial link through one schedule of damaged answers,
 * hang-ups and user actions, drawn from the caller's bytes, on a clock that only this code moves.
 * Commands written to the simulated port reach Driver::command, whose shaped answers wait in a
 * queue; each tick delivers what is due and then calls the window's timer slot. Boxes the window
 * opens let more ticks pass before their answer. After ticks and actions, observe compares log,
 * acquisition state and files with the record of what was sent. The first broken rule ends the
 * schedule.
 */
#include "chaos/fault_schedule.h"

#include "app/dialogs.h"
#include "app/program_state.h"
#include "app/windows.h"
#include "data/data_log.h"
#include "device/acquisition.h"
#include "device/frame.h"
#include "device/link.h"
#include "files/measurement_file.h"
#include "files/run_journal.h"
#include "sim/answer_faults.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <deque>
#include <fstream>
#include <sstream>
#include <vector>

namespace thermex::chaos {

namespace {

using namespace std::chrono_literals;
using device::Instant;
using Ms = std::chrono::milliseconds;
using sim::AnswerFault;

constexpr Ms kTick{250};
// The longest the GUI thread may spend on the apparatus in one tick.
constexpr Ms kTickBudget{20};
// Clock reads in one tick beyond these cost a millisecond each, so a tick that waits for a deadline
// by polling the clock ends, and shows what it cost.
constexpr int kFreeClockReads = 64;
constexpr int kModalTicksAtMost = 16;
const QString kFirstPort = QStringLiteral("port0");
// Listed under whatever name the apparatus is plugged in, so that it stays the same device when
// port0 has become port1.
const device::UsbIdentity kApparatusIdentity{QStringLiteral("TX-0001"), 0x2341, 0x0043};

// The schedule's choices, read from its bytes; none left reads as 0, the quiet choice.
class ScheduleBytes {
public:
    explicit ScheduleBytes(std::span<const uint8_t> bytes) : mBytes(bytes) {}
    bool usedUp() const { return mAt >= mBytes.size(); }
    // Takes as many bytes as the bound needs, first byte highest: none for 1, one up to 256, two
    // for 4501. There the bytes 0x12 0x34 make 4660, and 4660 % 4501 gives 159. The bound must not
    // be 0. A changed bound can shift the bytes of the choices after it.
    unsigned draw(unsigned bound)
    {
        uint64_t value = 0;
        for (uint64_t span = 1; span < bound; span <<= 8)
            value = (value << 8) | (mAt < mBytes.size() ? mBytes[mAt++] : 0);
        return static_cast<unsigned>(value % bound);
    }

private:
    std::span<const uint8_t> mBytes;
    std::size_t mAt = 0;
};

std::string fixed3(double value)
{
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3).ptr);
}

std::string seconds(Instant at)
{
    return fixed3(std::chrono::duration<double>(at.time_since_epoch()).count()) + " s";
}

// Compares without tolerance. That works for sent frames because their values have at most three
// decimals and lose nothing in the frame's text.
bool sameSample(const data::DATA_T &a, const data::DATA_T &b)
{
    return a.THERMOF == b.THERMOF && a.CURRENT == b.CURRENT && a.T1 == b.T1 && a.T2 == b.T2 && a.DT == b.DT &&
           a.TIME == b.TIME;
}

// What the apparatus sent for one request. Each frame names itself: T1 is its number, T0 the
// apparatus's reset count, Time its count since that reset.
struct SentFrame {
    // Counts from 1 and runs on across resets; the frame lies at index id - 1 of mFrames.
    int64_t id = 0;
    int generation = 0;
    Instant requested{};
    AnswerFault fault = AnswerFault::Whole;
    data::DATA_T values{};
    // 5 in manual mode, else the digit of the last THERMO command. A Peltier run stores frames of
    // mode 2, a Seebeck run those of mode 3.
    int mode = 0;
    int bytesLeft = 0;                // pieces still on their way
    std::optional<Instant> complete;  // its last byte reached the open port
    bool taken = false;               // the program read it
    Instant takenAt{};
};

// The frame itself reaches the program whole, with lines of garbage before it or not.
bool answeredWhole(AnswerFault fault)
{
    return sim::keepsFrameWhole(fault) || fault == AnswerFault::GarbageBefore;
}

// The answer comes at once, but no frame can be read from it.
bool damaged(AnswerFault fault)
{
    return fault == AnswerFault::NoFirstLine || fault == AnswerFault::CutAtLineEnd ||
           fault == AnswerFault::CutInsideLine || fault == AnswerFault::Babble;
}

enum class UserAction { Nothing, ClickSeebeck, ClickPeltier, StopRun, SetCurrent, Save };

// The journal syncs every sample to disk on its own thread, and each run's end waits for the last
// sync: on a disk shared with a build that cost four times the schedules' own time. A memory file
// system, where there is one, keeps them quick.
std::unique_ptr<QTemporaryDir> measurementFolder()
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    if (memory.isDir() && memory.isWritable())
        return std::make_unique<QTemporaryDir>(memory.filePath() + QStringLiteral("/thermex-schedule-XXXXXX"));
    return std::make_unique<QTemporaryDir>();
}

class Driver;

// The program's end of the apparatus's serial port.
class ChaosPort : public QIODevice {
public:
    explicit ChaosPort(Driver &driver) : mDriver(driver) { open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
    // Emits no readyRead: the bytes are found when the program next looks at the port.
    void arrive(const std::string &bytes) { mInput += bytes; }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return static_cast<qint64>(mInput.size() - mRead) + QIODevice::bytesAvailable();
    }
    bool waitForReadyRead(int msecs) override;
    bool waitForBytesWritten(int msecs) override;

protected:
    // Empties mInput once all of it is read, so that it does not grow over a long schedule. With
    // nothing to read it returns 0, which for a sequential device means no data yet, not its end.
    qint64 readData(char *data, qint64 maxSize) override
    {
        const auto n = std::min<std::size_t>(static_cast<std::size_t>(maxSize), mInput.size() - mRead);
        mInput.copy(data, n, mRead);
        mRead += n;
        if (mRead == mInput.size()) {
            mInput.clear();
            mRead = 0;
        }
        return static_cast<qint64>(n);
    }
    qint64 writeData(const char *data, qint64 size) override;

private:
    Driver &mDriver;
    std::string mInput, mLine;
    std::size_t mRead = 0;
};

// Questions, messages and the save dialog stay open for some ticks through Driver::modal. The
// other choosers return at once with nothing chosen, and a notice only goes into the event list.
class ChaosDialogs : public app::Dialogs {
public:
    explicit ChaosDialogs(Driver &driver) : mDriver(driver) {}
    QString selectDirectory(QWidget *, const QString &, const QString &) override { return {}; }
    QString openFileName(QWidget *, const QString &) override { return {}; }
    QStringList openFileNames(QWidget *, const QString &) override { return {}; }
    QString saveFileName(QWidget *, const QString &, const QString &) override;
    SaveChoice saveFileAs(QWidget *, const QString &, const QStringList &, int) override { return {}; }
    bool askYesNo(QWidget *, const QString &, const QString &question) override;
    Answer askYesNoCancel(QWidget *, const QString &, const QString &question) override;
    void showMessage(QWidget *, const QString &text) override;
    void showNotice(QWidget *, const QString &text, Topic) override;
    bool choosePrinter(QWidget *, QPrinter &) override { return false; }

private:
    Driver &mDriver;
};

// Plays the apparatus, the user and the clock, and judges the program by them. Members are
// destroyed from last to first, so the window goes before the link it points to, and the link
// before the dialogs and the folder.
class Driver {
public:
    Driver(std::span<const uint8_t> bytes, ScheduleSettings settings);
    ScheduleOutcome run();

    // The apparatus's side.
    void command(ChaosPort &port, const std::string &line);
    void charge(int msecs) { mClock += Ms(std::max(msecs, 0)); }
    // The user's side, while a box is open.
    void modal(const std::string &what);
    bool answerYes();
    app::Dialogs::Answer answerYesNoCancel();
    QString saveName();
    void told(const QString &text) { note("program says: " + text.left(60).toStdString() + "..."); }
    // Between a hang-up and the tick that notices it the program may still send: that command is lost
    // with the cable. Any other write to a closed port is a fault.
    void writtenToClosedPort()
    {
        if (mHungUp)
            note("a command went to the hung-up port");
        else
            violate("a command was written to a closed port");
    }

private:
    // Bytes on the cable until the clock reaches their time. The guarded pointer turns null when
    // the link destroys the port, and what was still on its way is then dropped.
    struct Delivery {
        Instant at;
        QPointer<ChaosPort> port;
        std::string bytes;
        int64_t frame = 0; // 0: not part of a frame
    };
    // What the checks remember of the run in progress. After its end it moves to mLastRun, against
    // which saved files are compared.
    struct Run {
        int number = 0;
        Instant start{};
        bool peltier = false;
        std::vector<data::DATA_T> stored;
        int64_t lastId = 0;
        int32_t seenDatanum = 0;
        // The stored time is the apparatus's plus an offset, which changes only across a gap.
        double offset = 0;
        int lastGeneration = 0;
        Instant lastTakenAt{};
    };

    device::LinkSettings linkSettings();
    Instant now();
    void tick();
    void deliverDue();
    void act(UserAction action);
    void answerRequest(ChaosPort &port);
    void hangUp();
    std::string frameText(const SentFrame &frame) const;

    // Checks, after every tick and every action.
    void observe(bool inTick, bool userStop);
    void observeSamples();
    void sampleStored(const data::DATA_T &sample);
    void runEnded(bool byLoss);
    std::optional<std::string> lossReason() const;
    void checkFile(const std::filesystem::path &file, const Run &run, const char *what);
    void violate(const std::string &what);
    void note(const std::string &event);
    void flushWholeFrames();

    ScheduleBytes mBytes;
    const ScheduleSettings mSettings;
    ScheduleOutcome mOutcome;
    // Moves in tick, in charge and by clock reads beyond kFreeClockReads, never by real time.
    Instant mClock{};
    bool mInTick = false;
    int mClockReads = 0;
    std::vector<Delivery> mDeliveries;

    // The apparatus.
    std::optional<QString> mPluggedAs = kFirstPort;
    std::optional<Instant> mReplugAt;
    QString mReplugName;
    int mNames = 1;
    int mGeneration = 0, mThermo = 0, mSinceReset = 0;
    bool mManual = true;
    QPointer<ChaosPort> mOpenPort;
    bool mHungUp = false; // the port the program holds was hung up
    std::optional<Instant> mLastByte, mLastRequest, mLastWholeFrame;
    bool mBytesThisTick = false; // the tick's reads find bytes
    std::vector<SentFrame> mFrames; // by id - 1
    std::deque<std::pair<int, UserAction>> mPlanned; // ticks from now, action

    // The program, and what it did so far.
    std::unique_ptr<QTemporaryDir> mFolderHolder = measurementFolder();
    QTemporaryDir &mFolder = *mFolderHolder;
    ChaosDialogs mDialogs{*this};
    std::unique_ptr<device::Link> mLink;
    std::unique_ptr<app::TMAIN> mWindow;
    std::optional<Run> mRun, mLastRun;
    int mRuns = 0;
    bool mWasLost = false;
    // Keeps the time of the latest loss after the connection is back, for the check on damaged
    // answers.
    Instant mLostAt{};
    data::DATA_T mSeenCurdata{};
    int mSaves = 0;
    int64_t mWholeFrom = 0, mWholeTo = 0;
    std::vector<std::string> mEvents;
};

// Qt's message handler is a plain function and carries no object, so it finds the driver here.
// This allows one running driver per process.
Driver *gDriver = nullptr;
QtMessageHandler gPreviousHandler = nullptr;

// A command to a closed port shows only as Qt's warning.
void catchClosedPortWrites(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Recognised by the text of Qt's warning; worded differently, it would pass to the previous
    // handler and the write would go unjudged.
    if (gDriver && message.startsWith(QLatin1String("QIODevice::write")) && message.contains(QLatin1String("not open"))) {
        gDriver->writtenToClosedPort();
        return;
    }
    if (gPreviousHandler)
        gPreviousHandler(type, context, message);
}

// Deliveries are made at the start of a tick, so waiting here costs time and brings no new byte.
bool ChaosPort::waitForReadyRead(int msecs)
{
    mDriver.charge(msecs);
    return bytesAvailable() > 0;
}

bool ChaosPort::waitForBytesWritten(int msecs)
{
    mDriver.charge(msecs);
    return true;
}

// Collects characters until a newline, across several writes if need be, and passes each full line
// on without it. The driver may put an answer into mInput before this returns, as it does after
// RESET.
qint64 ChaosPort::writeData(const char *data, qint64 size)
{
    for (qint64 i = 0; i < size; ++i) {
        if (data[i] != '\n') {
            mLine += data[i];
            continue;
        }
        const std::string line = std::move(mLine);
        mLine.clear();
        mDriver.command(*this, line);
    }
    return size;
}

QString ChaosDialogs::saveFileName(QWidget *, const QString &, const QString &)
{
    mDriver.modal("save dialog");
    return mDriver.saveName();
}

bool ChaosDialogs::askYesNo(QWidget *, const QString &, const QString &question)
{
    // The ticks run before the answer is drawn and can draw bytes of their own, so swapping the
    // two would change what the same bytes play.
    mDriver.modal("question \"" + question.toStdString() + "\"");
    return mDriver.answerYes();
}

app::Dialogs::Answer ChaosDialogs::askYesNoCancel(QWidget *, const QString &, const QString &question)
{
    mDriver.modal("question \"" + question.toStdString() + "\"");
    return mDriver.answerYesNoCancel();
}

void ChaosDialogs::showMessage(QWidget *, const QString &text)
{
    mDriver.told(text);
    mDriver.modal("message");
}

void ChaosDialogs::showNotice(QWidget *, const QString &text, Topic)
{
    mDriver.told(text);
}

Driver::Driver(std::span<const uint8_t> bytes, ScheduleSettings settings) : mBytes(bytes), mSettings(settings)
{
    // Starting well above zero puts a default Instant long in the past: mLostAt, not yet set, is
    // earlier than any request, as the check on damaged answers needs.
    mClock = Instant{} + 1000s;
}

device::LinkSettings Driver::linkSettings()
{
    device::LinkSettings s;
    s.portNames = {kFirstPort};
    // Gives an empty opening while the apparatus is unplugged, has another name or is still held:
    // the link has to delete its old port, hung up or not, before it can open a new one.
    s.openPort = [this](const QString &name) -> device::PortOpening {
        // Exclusive, as a serial port is.
        if (!mPluggedAs || *mPluggedAs != name || mOpenPort)
            return {};
        auto port = std::make_unique<ChaosPort>(*this);
        mOpenPort = port.get();
        mHungUp = false;
        mLastByte.reset();
        return {std::move(port)};
    };
    s.listPorts = [this] {
        std::vector<device::ListedPort> ports;
        if (mPluggedAs)
            ports.push_back({*mPluggedAs, kApparatusIdentity});
        return ports;
    };
    // The callbacks use the driver's state without a lock, so they have to run on the thread that
    // ticks.
    s.listInBackground = false;
    s.now = [this] { return now(); };
    // Outside a tick, reading the clock does not move it, so a pause timed by it there would not
    // end.
    s.settle = s.drain = s.greetingPause = 0ms;
    return s;
}

// The first 64 reads in a tick are free, each later one adds 1 ms. A loop that polls for a
// deadline thus reaches 21 ms at its 85th read, which tick reports as over the budget of 20 ms.
Instant Driver::now()
{
    if (mInTick && ++mClockReads > kFreeClockReads)
        mClock += 1ms;
    return mClock;
}

void Driver::note(const std::string &event)
{
    flushWholeFrames();
    mEvents.push_back(seconds(mClock) + "  " + event);
}

// Whole frames with no other event between them share one line, such as frames 3-7. Each note
// calls this first, which keeps the events in the order they happened.
void Driver::flushWholeFrames()
{
    if (mWholeFrom == 0)
        return;
    const std::string frames = mWholeFrom == mWholeTo ? "frame " + std::to_string(mWholeFrom)
                                                      : "frames " + std::to_string(mWholeFrom) + "-" +
                                                            std::to_string(mWholeTo);
    mWholeFrom = mWholeTo = 0;
    mEvents.push_back("          " + frames + ": whole");
}

// Keeps the first violation, as later ones may only follow from it. It does not throw: the caller
// goes on, and run, modal and observe stop by looking at mOutcome.
void Driver::violate(const std::string &what)
{
    if (!mOutcome.violation)
        mOutcome.violation = seconds(mClock) + ": " + what;
}

std::string Driver::frameText(const SentFrame &frame) const
{
    const data::DATA_T &v = frame.values;
    std::string text = "Data\r\n";
    for (double value : {v.THERMOF, v.CURRENT, v.T1, v.T2, v.DT, v.TIME})
        text += fixed3(value) + "\r\n";
    return text + std::to_string(frame.mode) + "\r\nEnd\r\n";
}

// Called for each complete line the program writes. A write to a port already closed does not get
// here but raises Qt's warning. Lines that match no command below are ignored.
void Driver::command(ChaosPort &port, const std::string &line)
{
    if (&port != mOpenPort || !mPluggedAs) {
        violate("\"" + line + "\" was written to a port the apparatus is not on");
        return;
    }
    if (line == "RESET") {
        // A reset restarts the apparatus's own count and returns it to manual mode, while frame
        // ids run on. The new generation tells sampleStored that the time offset may change.
        ++mGeneration;
        mSinceReset = 0;
        mThermo = 0;
        mManual = true;
        // The link reads the greeting in the same step, having no pause on this clock.
        port.arrive("Starting Peltier\r\n");
    } else if (line == "GETDATA") {
        answerRequest(port);
    } else if (line == "MANUAL 0" || line == "MANUAL 1") {
        mManual = line.back() == '1';
    } else if (line.rfind("THERMO ", 0) == 0 && line.size() == 8) {
        // The word, a space and one digit make eight characters; THERMO 2 sets mThermo to 2.
        mThermo = line[7] - '0';
    }
}

// Queues the shaped answer, records the frame, then draws what the user may do. The bytes are used
// in this order: the fault, its shape, a hang-up if there is one, the user's action. Moving a draw
// changes what the same bytes play.
void Driver::answerRequest(ChaosPort &port)
{
    SentFrame frame;
    frame.id = static_cast<int64_t>(mFrames.size()) + 1;
    frame.generation = mGeneration;
    frame.requested = mClock;
    frame.mode = mManual ? 5 : mThermo;
    const double id = static_cast<double>(frame.id);
    // The values are built from the id, the reset count and the count since the reset, so that a
    // stale or mixed-up sample shows. The fractions 0.25, 0.5 and 0.125 are exact both in binary
    // and in three decimals.
    frame.values = {id + 0.25, id + 0.5, id, static_cast<double>(mGeneration), 0.125, static_cast<double>(++mSinceReset)};
    frame.fault = sim::pickFault(mBytes.draw(256));
    ++mOutcome.frames;
    mLastRequest = mClock;
    const sim::ShapedAnswer answer =
        sim::shapeAnswer(frame.fault, frameText(frame), [this](unsigned bound) { return mBytes.draw(bound); });
    frame.bytesLeft = static_cast<int>(answer.pieces.size());
    // Even a piece at 0 ms reaches the port no sooner than the next tick, where deliverDue runs.
    for (const sim::TimedBytes &piece : answer.pieces)
        mDeliveries.push_back({mClock + Ms(piece.atMs), &port, piece.bytes, frame.id});
    mFrames.push_back(frame);
    if (frame.fault == AnswerFault::Whole) {
        if (mWholeFrom == 0)
            mWholeFrom = frame.id;
        mWholeTo = frame.id;
    } else {
        note("frame " + std::to_string(frame.id) + ": " + sim::faultName(frame.fault) +
             (answer.detail.empty() ? "" : " (" + answer.detail + ")"));
    }
    if (frame.fault == AnswerFault::HangUp)
        hangUp();
    // The user acts now and then, a few ticks after a request.
    const unsigned act = mBytes.draw(256);
    const int after = static_cast<int>(mBytes.draw(4));
    UserAction action = UserAction::Nothing;
    // Of 256 byte values, 176 do nothing, 24 click Seebeck (176 to 199), 24 Peltier (200 to 223),
    // 12 stop the run, 10 set the current and 10 save. Bytes used up read as 0 and so as Nothing.
    if (act >= 176)
        action = act < 200 ? UserAction::ClickSeebeck
                 : act < 224 ? UserAction::ClickPeltier
                 : act < 236 ? UserAction::StopRun
                 : act < 246 ? UserAction::SetCurrent
                             : UserAction::Save;
    if (action != UserAction::Nothing)
        mPlanned.push_back({after, action});
}

// Plans both ends of the break: the cable goes 0 to 199 ms from now, which takes effect at the
// next tick, and comes back 500 to 5000 ms after that, under its old name or a new one, port1 the
// first time.
void Driver::hangUp()
{
    const Instant at = mClock + Ms(mBytes.draw(200));
    const int away = 500 + static_cast<int>(mBytes.draw(4501));
    const bool otherName = mBytes.draw(2) == 1;
    mReplugName = otherName ? QStringLiteral("port%1").arg(mNames++) : mPluggedAs.value_or(kFirstPort);
    mReplugAt = at + Ms(away);
    note("  hang-up after " + std::to_string((at - mClock) / 1ms) + " ms, replugged " + std::to_string(away) +
         " ms later as " + mReplugName.toStdString());
    mDeliveries.push_back({at, mOpenPort, {}, -1}); // -1: the hang-up itself
}

void Driver::deliverDue()
{
    // Answers and hang-ups are queued in mixed order. The sort is stable, so pieces due at the
    // same instant keep the order they were queued in, and a hang-up comes after its own answer's
    // pieces.
    std::stable_sort(mDeliveries.begin(), mDeliveries.end(),
                     [](const Delivery &a, const Delivery &b) { return a.at < b.at; });
    std::size_t done = 0;
    for (; done < mDeliveries.size() && mDeliveries[done].at <= mClock; ++done) {
        Delivery &d = mDeliveries[done];
        if (d.frame == -1) {
            mPluggedAs.reset();
            if (d.port) {
                if (d.port == mOpenPort)
                    mHungUp = true;
                d.port->close();
            }
            continue;
        }
        // A port closed meanwhile takes nothing: the bytes are lost with it.
        if (!d.port || !d.port->isOpen() || d.port != mOpenPort)
            continue;
        d.port->arrive(d.bytes);
        // The piece's own time, which can be earlier than the clock by up to a tick, so that
        // silence is measured from when the byte came.
        mLastByte = d.at;
        mBytesThisTick = true;
        if (d.frame > 0) {
            SentFrame &frame = mFrames[static_cast<std::size_t>(d.frame - 1)];
            if (--frame.bytesLeft == 0) {
                frame.complete = d.at;
                if (answeredWhole(frame.fault))
                    mLastWholeFrame = d.at;
            }
        }
    }
    mDeliveries.erase(mDeliveries.begin(), mDeliveries.begin() + static_cast<std::ptrdiff_t>(done));
    // The last test keeps a replug from being used up before its hang-up has taken effect.
    if (mReplugAt && *mReplugAt <= mClock && !mPluggedAs) {
        mPluggedAs = mReplugName;
        mReplugAt.reset();
    }
}

// Bytes due arrive first, so that the program's step can read them; the checks follow it. Also
// called from modal, with a user's action still in progress.
void Driver::tick()
{
    mClock += kTick;
    mBytesThisTick = false;
    deliverDue();
    ++mOutcome.ticks;
    // Taken after the step of 250 ms, so that only time the program itself spends counts.
    const Instant start = mClock;
    mInTick = true;
    mClockReads = 0;
    mWindow->TimerTimer();
    mInTick = false;
    if (mClock - start > kTickBudget)
        violate("a tick spent " + std::to_string((mClock - start) / 1ms) + " ms on the apparatus");
    observe(true, false);
}

// Runs ticks inside the user's action, as acquisition goes on behind an open box. Actions planned
// meanwhile wait until it closes, since only run counts them down. A box opened by the tick itself
// would hold up the reading of the apparatus, so that is a violation.
void Driver::modal(const std::string &what)
{
    if (mInTick) {
        violate("the " + what + " was shown from the acquisition tick and holds it");
        return;
    }
    const int ticks = static_cast<int>(mBytes.draw(kModalTicksAtMost + 1));
    note("user leaves the " + what + " open for " + std::to_string(ticks) + " ticks");
    for (int i = 0; i < ticks && !mOutcome.violation; ++i)
        tick();
}

bool Driver::answerYes()
{
    const bool yes = mBytes.draw(2) == 1;
    note(std::string("user answers ") + (yes ? "Yes" : "No"));
    return yes;
}

app::Dialogs::Answer Driver::answerYesNoCancel()
{
    // The cast takes the three values of Answer to be 0, 1 and 2.
    const auto answer = static_cast<app::Dialogs::Answer>(mBytes.draw(3));
    note(std::string("user answers ") + (answer == app::Dialogs::Answer::Yes  ? "Yes"
                                         : answer == app::Dialogs::Answer::No ? "No"
                                                                               : "Cancel"));
    return answer;
}

QString Driver::saveName()
{
    const QString name = mFolder.filePath(QStringLiteral("saved-%1.txt").arg(++mSaves));
    // The folder's path and the slash are cut off, so that the same bytes give the same event text
    // in another temporary folder.
    note("user saves as " + QFile::encodeName(name).toStdString().substr(mFolder.path().size() + 1));
    return name;
}

void Driver::act(UserAction action)
{
    app::TMAIN &w = *mWindow;
    // Read before the click, which may end the run; afterwards observe could not tell a run the
    // user stopped from one that stopped by itself.
    const bool wasRunning = w.state().acquisition.RUNNING;
    std::optional<QString> saved;
    switch (action) {
    case UserAction::Nothing:
        return;
    case UserAction::ClickSeebeck:
        note("user clicks " + w.SBmode->text().toStdString());
        w.SBmode->click();
        break;
    case UserAction::ClickPeltier:
        note("user clicks " + w.PEmode->text().toStdString());
        w.PEmode->click();
        break;
    case UserAction::StopRun:
        if (!wasRunning)
            return;
        note("user stops the run");
        (w.PEmode->text() == QLatin1String("Peltier on") ? w.PEmode : w.SBmode)->click();
        break;
    case UserAction::SetCurrent: {
        const double amperes = mBytes.draw(50) / 10.0;
        note("user sets the current " + fixed3(amperes) + " A");
        // Setting the value is no key press, so the window's handler is called by hand after it.
        w.currentedit1->setValue(amperes);
        w.currentedit1KeyPress();
        break;
    }
    case UserAction::Save:
        note("user clicks Save");
        w.Save->click();
        break;
    }
    observe(false, wasRunning && (action == UserAction::ClickSeebeck || action == UserAction::ClickPeltier ||
                                  action == UserAction::StopRun));
    // Whatever was saved holds the run that ended last, as the journal had it.
    for (int i = 1; i <= mSaves; ++i) {
        const std::filesystem::path file = QFile::encodeName(mFolder.filePath(QStringLiteral("saved-%1.txt").arg(i))).toStdString();
        if (std::filesystem::exists(file) && mLastRun) {
            checkFile(file, *mLastRun, "the saved file");
            // Renamed so that it is checked once: when a later run has ended, mLastRun no longer
            // matches it.
            std::filesystem::rename(file, file.string() + ".checked");
        }
    }
}

// inTick tells a check after a tick from one after an action, and userStop says that the action
// may have ended a run. The order of the parts matters: a frame gets its reading time before
// observeSamples uses it.
void Driver::observe(bool inTick, bool userStop)
{
    if (mOutcome.violation)
        return;
    app::TMAIN &w = *mWindow;
    const device::Acquisition &acq = w.state().acquisition;
    const data::DATA_T &curdata = w.state().log.CURDATA;
    // A frame taken shows as a new latest sample.
    if (!sameSample(curdata, mSeenCurdata)) {
        mSeenCurdata = curdata;
        // T1 carries the id. Rounding alone would let 7.4 pass as frame 7, so the value must also
        // equal the rounded one.
        const auto id = static_cast<int64_t>(std::llround(curdata.T1));
        if (id >= 1 && id <= static_cast<int64_t>(mFrames.size()) && curdata.T1 == static_cast<double>(id)) {
            SentFrame &frame = mFrames[static_cast<std::size_t>(id - 1)];
            if (!frame.taken)
                frame.takenAt = mClock;
            frame.taken = true;
        }
    }
    if (acq.lost() && !mWasLost) {
        ++mOutcome.losses;
        mLostAt = mClock;
        const std::optional<std::string> reason = lossReason();
        note(std::string("program: apparatus lost") + (reason ? " (" + *reason + ")" : ""));
        if (!reason)
            violate("the program took the apparatus for lost, but it neither hung up, nor owed an answer for 3 s, "
                    "nor answered without frames for 3 s");
    }
    mWasLost = acq.lost();
    if (mRun) {
        observeSamples();
        const std::string run = "run " + std::to_string(mRun->number);
        // For a wait of 2 s the run may end from 1.98 s after the loss, early by kTickBudget, and
        // may still be running at 2.25 s, one tick late.
        const auto waited = mClock - mLostAt;
        if (!acq.RUNNING) {
            const bool byLoss = acq.lost() && inTick;
            if (!userStop && !byLoss)
                violate(run + " stopped though neither the user nor a loss stopped it");
            else if (byLoss && waited + kTickBudget < mSettings.continueAfter)
                violate(run + " stopped " + fixed3(std::chrono::duration<double>(waited).count()) +
                        " s after the loss, before its time to wait was up");
            runEnded(byLoss);
        } else if (acq.lost() && waited > mSettings.continueAfter + kTick) {
            violate(run + " still waits for the apparatus " + fixed3(std::chrono::duration<double>(waited).count()) +
                    " s after the loss");
        }
    } else if (acq.RUNNING) {
        if (inTick)
            violate("a run started by itself");
        Run run;
        run.number = ++mRuns;
        // Frames requested up to this instant do not belong to the run and must not be stored in
        // it.
        run.start = mClock;
        run.peltier = w.state().log.PELTIERM;
        if (w.state().log.DATANUM != 0)
            violate("a new run begins with samples in the log");
        mRun = std::move(run);
        ++mOutcome.runs;
        note("run " + std::to_string(mRuns) + " starts (" + (mRun->peltier ? "Peltier" : "Seebeck") + ")");
    }
    // An awaited frame that came whole is read at the first tick after it came.
    if (mRun && inTick && !mFrames.empty()) {
        const SentFrame &last = mFrames.back();
        if (answeredWhole(last.fault) && last.complete && *last.complete <= mClock && !last.taken &&
            last.requested > mRun->start)
            violate("frame " + std::to_string(last.id) + " came whole at " + seconds(*last.complete) +
                    " and was not read");
    }
    // A damaged answer holds no request back: the next one goes out when it would after a whole
    // frame, four ticks after the request, or a tick later at most. A loss ends the cycle.
    if (inTick && !mFrames.empty() && !acq.lost()) {
        // While this is still the latest frame, no newer request has been made. Requested at 1010
        // s, it may stay the latest until 1011.25 s; a loss since the request lifts the limit.
        const SentFrame &last = mFrames.back();
        if (damaged(last.fault) && mLostAt < last.requested && mClock - last.requested > 5 * kTick)
            violate("no request since frame " + std::to_string(last.id) + ", damaged, was requested at " +
                    seconds(last.requested));
    }
}

// Entries count from 1, so DATANUM is the index of the newest one, and several may have been added
// since the last look.
void Driver::observeSamples()
{
    const data::DataLog &log = mWindow->state().log;
    Run &run = *mRun;
    if (log.DATANUM < run.seenDatanum) {
        violate("samples vanished from the log");
        return;
    }
    for (int32_t i = run.seenDatanum + 1; i <= log.DATANUM; ++i)
        sampleStored(log.DATA_LIST[i]);
    // A full log keeps replacing its newest entry.
    if (log.DATANUM == run.seenDatanum && log.DATANUM == data::DATASIZE - 1 &&
        !sameSample(log.DATA_LIST[log.DATANUM], run.stored.back()))
        sampleStored(log.DATA_LIST[log.DATANUM]);
    run.seenDatanum = log.DATANUM;
}

// Judges one stored sample by the frame its T1 names, then adds it to the run. It is added last,
// since the tests take run.stored.back() for the sample before it.
void Driver::sampleStored(const data::DATA_T &sample)
{
    Run &run = *mRun;
    ++mOutcome.samplesStored;
    const auto id = static_cast<int64_t>(std::llround(sample.T1));
    const std::string which = "sample " + std::to_string(run.stored.size() + 1) + " of run " + std::to_string(run.number);
    if (id < 1 || id > static_cast<int64_t>(mFrames.size()) || sample.T1 != static_cast<double>(id)) {
        violate(which + " (T " + fixed3(sample.T1) + ", time " + fixed3(sample.TIME) + ") is no frame the apparatus sent");
        return;
    }
    const SentFrame &frame = mFrames[static_cast<std::size_t>(id - 1)];
    data::DATA_T expected = frame.values;
    device::APPLYMODE(expected, frame.mode);
    expected.TIME = sample.TIME; // the apparatus's time plus an offset: checked below
    // A run's first sample has offset 0. Say the last one is stored at 12 s and, after a reset, a
    // frame with time 1 is read 4.5 s later: it belongs at 16.5 s, which makes the offset 15.5,
    // and the next frame, with time 2, must be at 17.5 s.
    const double offset = sample.TIME - frame.values.TIME;
    if (!sameSample(sample, expected))
        violate(which + " is frame " + std::to_string(id) + " with other values");
    else if (frame.mode != (run.peltier ? 2 : 3))
        violate(which + " is frame " + std::to_string(id) + ", measured in mode " + std::to_string(frame.mode) +
                ", not the run's");
    else if (run.stored.empty() && offset != 0)
        violate(which + ", the run's first, is not stored at the apparatus's time");
    else if (!run.stored.empty() && !(sample.TIME > run.stored.back().TIME))
        violate(which + " at " + fixed3(sample.TIME) + " s does not come after the sample before it");
    else if (!run.stored.empty() && frame.generation == run.lastGeneration && std::abs(offset - run.offset) > 1e-6)
        violate(which + "'s time offset changed without a gap in the connection");
    else if (!run.stored.empty() && frame.generation != run.lastGeneration) {
        // The apparatus was reset: the first sample after the gap comes after the last one before it
        // by the time between the frames' reads.
        const double gap = std::chrono::duration<double>(frame.takenAt - run.lastTakenAt).count();
        if (std::abs(sample.TIME - (run.stored.back().TIME + gap)) > 0.03)
            violate(which + ", the first after a gap of " + fixed3(gap) + " s, is stored at " + fixed3(sample.TIME) +
                    " s, after " + fixed3(run.stored.back().TIME) + " s");
        ++mOutcome.gapsCrossed;
    }
    if (frame.requested <= run.start)
        violate(which + " is frame " + std::to_string(id) + ", requested before the run began");
    else if (id <= run.lastId)
        violate(which + " is frame " + std::to_string(id) + ", after frame " + std::to_string(run.lastId) +
                (id == run.lastId ? ": stored twice" : ": out of order"));
    run.lastId = id;
    run.offset = offset;
    run.lastGeneration = frame.generation;
    run.lastTakenAt = frame.takenAt;
    run.stored.push_back(sample);
}

// The driver's own view of whether a loss is justified: a hang-up, silence while an answer is
// owed, or bytes without a whole frame. Without any of these, observe reports the loss as a
// violation.
std::optional<std::string> Driver::lossReason() const
{
    if (mHungUp)
        return "hang-up";
    // Silence is the apparatus's only while it owes the answer to the last request: after a damaged
    // answer it waits for the next request.
    const Instant heard = std::max(mLastByte.value_or(Instant{}), mLastRequest.value_or(Instant{}));
    // An answer with pieces still queued is owed; one fully delivered, even if damaged, is not.
    const bool owesAnswer = !mFrames.empty() && mFrames.back().bytesLeft > 0;
    if (mClock - heard >= device::kSilence && owesAnswer)
        return "silent since " + seconds(heard);
    // Bytes that keep coming without a frame count as no answer, the deadline from a request on.
    if (mBytesThisTick && (!mLastWholeFrame || mClock - *mLastWholeFrame >= device::kSilence - kTick))
        return "no frame since " + (mLastWholeFrame ? seconds(*mLastWholeFrame) : std::string("the start"));
    return std::nullopt;
}

void Driver::runEnded(bool byLoss)
{
    Run &run = *mRun;
    note("run " + std::to_string(run.number) + " ends" + (byLoss ? " by the loss" : "") + " with " +
         std::to_string(run.stored.size()) + " samples");
    // Every frame of the run that reached the port whole in the run's mode is stored: the frame in
    // hand at a loss, and one waiting at the port, unread, when the run was stopped, included.
    std::size_t at = 0;
    // Both lists ascend by id, so one pass, with at only moving forward, finds each frame's
    // sample.
    for (const SentFrame &frame : mFrames) {
        if (!frame.complete || frame.requested <= run.start || !answeredWhole(frame.fault) ||
            frame.mode != (run.peltier ? 2 : 3))
            continue;
        while (at < run.stored.size() && run.stored[at].T1 < static_cast<double>(frame.id))
            ++at;
        const bool stored = at < run.stored.size() && run.stored[at].T1 == static_cast<double>(frame.id);
        if (!stored) {
            violate("frame " + std::to_string(frame.id) + " of run " + std::to_string(run.number) +
                    " came whole but was never stored");
            break;
        }
    }
    // The log holds the run's first samples and its newest; the journal all of them.
    const data::DataLog &log = mWindow->state().log;
    // If DATASIZE were 5, the log would use places 1 to 4, and a run of six samples would leave
    // samples 1, 2, 3 and 6 in it. A run without samples needs DATANUM 0, and back is then not
    // called.
    const std::size_t kept = std::min<std::size_t>(run.stored.size(), data::DATASIZE - 1);
    bool logRight = log.DATANUM == static_cast<int32_t>(kept);
    for (std::size_t i = 1; logRight && i <= kept; ++i)
        logRight = sameSample(log.DATA_LIST[i], i == kept ? run.stored.back() : run.stored[i - 1]);
    if (!logRight)
        violate("the log does not hold run " + std::to_string(run.number) + "'s samples");
    const std::filesystem::path journal =
        QFile::encodeName(mWindow->state().SAVEDIRECTORY).toStdString() + std::string(files::kJournalName);
    if (!run.stored.empty())
        checkFile(journal, run, "the run journal");
    // run refers to the value inside mRun, so nothing may read it after this move.
    mLastRun = std::move(run);
    mRun.reset();
}

// Compares byte for byte with the text formatMeasurement makes of the samples the driver saw.
// Binary mode keeps line ends as they are, and a file that cannot be opened reads as empty.
void Driver::checkFile(const std::filesystem::path &file, const Run &run, const char *what)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (text.str() != files::formatMeasurement(run.peltier, run.stored))
        violate(std::string(what) + " does not hold exactly the " + std::to_string(run.stored.size()) +
                " samples of run " + std::to_string(run.number));
}

ScheduleOutcome Driver::run()
{
    gDriver = this;
    // Installed before the link exists, so that its first commands are watched too.
    gPreviousHandler = qInstallMessageHandler(catchClosedPortWrites);
    try {
        mLink = std::make_unique<device::Link>(linkSettings());
        mWindow = std::make_unique<app::TMAIN>(false, mDialogs, [](int) {}, mLink.get());
        mWindow->continueRunWithin = [this] { return mSettings.continueAfter; };
        // The driver is the only clock: no timer of the window runs by itself.
        mWindow->Timer1.stop();
        mWindow->Timer.stop();
        mWindow->state().SAVEDIRECTORY = mFolder.path() + app::BBS;
        if (!mWindow->state().acquisition.CONNECTED)
            violate("the apparatus was not found at start-up");
        // Bytes are used up by requests, boxes and actions, not by ticks as such, so the number of
        // ticks depends on what the program does.
        while (!mBytes.usedUp() && !mOutcome.violation) {
            tick();
            // Collected first and done afterwards: an action can lead to requests, which add to
            // mPlanned and would invalidate the iterator.
            std::vector<UserAction> due;
            for (auto planned = mPlanned.begin(); planned != mPlanned.end();) {
                // A delay of 0 turns to -1 here and is due after the current tick; a delay of 3
                // has three more ticks to wait.
                if (--planned->first >= 0) {
                    ++planned;
                    continue;
                }
                due.push_back(planned->second);
                planned = mPlanned.erase(planned);
            }
            for (UserAction action : due)
                act(action);
        }
        // A run still going when the bytes end is stopped as the user would stop it, so that its
        // log and journal get checked.
        if (!mOutcome.violation && mRun)
            act(UserAction::StopRun);
    } catch (const std::exception &error) {
        violate(std::string("exception: ") + error.what());
    }
    // Restored before window and link are destroyed, so what they still send is no longer judged.
    qInstallMessageHandler(gPreviousHandler);
    gDriver = nullptr;
    // The window holds a pointer to the link, so it has to go first; the link's port in turn still
    // refers to this driver.
    mWindow.reset();
    mLink.reset();
    // The last whole frames may have had no event after them to write them out.
    flushWholeFrames();
    for (const std::string &event : mEvents)
        mOutcome.schedule += event + "\n";
    return std::move(mOutcome);
}

} // namespace

// Schedules have to run one after another, because the message handler and gDriver are shared by
// the process. The bytes hold the choices and the clock is the driver's, so a schedule can be
// played again from its bytes and settings.
ScheduleOutcome runSchedule(std::span<const uint8_t> bytes, ScheduleSettings settings)
{
    Driver driver(bytes, settings);
    return driver.run();
}

} // namespace thermex::chaos
