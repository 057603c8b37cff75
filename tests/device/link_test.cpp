#include "device/acquisition.h"
#include "device/link.h"
#include "device/protocol.h"
#include "support/pty_apparatus.h"
#include "support/scripted_port.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <utility>

using namespace thermex;
using namespace thermex::device;
using test_support::PtyApparatus;
using test_support::HeldWritesPort;
using test_support::ScriptedPort;

namespace {

using namespace std::chrono_literals;

// A link on scripted ports opened by name; its clock is the test's, moved on by each search step.
struct ScriptedLink {
    explicit ScriptedLink(std::vector<ScriptedPort *> ports, QStringList parameters = {},
                          LinkSettings settings = LinkSettings())
    {
        settings.portNames.clear();
        for (std::size_t i = 0; i < ports.size(); ++i) {
            settings.portNames << QStringLiteral("port%1").arg(i);
            plugged[settings.portNames.back()] = ports[i];
        }
        settings.openPort = [this](const QString &name) -> std::unique_ptr<QIODevice> {
            return std::unique_ptr<QIODevice>(std::exchange(plugged[name], nullptr));
        };
        settings.listPorts = [this] { return listed; };
        settings.listInBackground = false;
        settings.now = [this] { return now; };
        settings.parameters = std::move(parameters);
        link = std::make_unique<Link>(settings);
    }
    ~ScriptedLink()
    {
        link.reset();
        for (auto &[name, port] : plugged)
            delete port;
    }

    // Steps of 50 ms until the search ends; returns its result. Notes in firstSend when the watched
    // port was first written to.
    Link::Search search(const ScriptedPort *watched = nullptr)
    {
        Link::Search result = link->SEARCHSTEP();
        for (int steps = 0; result == Link::Search::Going && steps < 1000; ++steps) {
            now += 50ms;
            result = link->SEARCHSTEP();
            if (watched && !firstSend && !watched->sent().empty())
                firstSend = elapsed();
        }
        return result;
    }
    Milliseconds elapsed() const { return std::chrono::duration_cast<Milliseconds>(now - Instant{}); }

    std::map<QString, ScriptedPort *> plugged; // opened once each, then gone
    std::vector<ListedPort> listed;
    Instant now{};
    std::optional<Milliseconds> firstSend;
    std::unique_ptr<Link> link;
};

const std::string kGreetingLine = "Starting Peltier\r\n";

TEST(SerialLink, HandshakeAcceptsOnlyTheExactGreetingAfterItsPauses)
{
    const struct {
        const char *name;
        std::string answer;
        bool connected;
    } cases[] = {
        {"CR LF", kGreetingLine, true},
        {"LF only", "Starting Peltier\n", true},
        {"lower case", "starting peltier\r\n", false},
        {"trailing blank", "Starting Peltier \r\n", false},
        {"empty first line", "\r\nStarting Peltier\r\n", false},
        {"silence", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *port = new ScriptedPort({{"RESET", c.answer}});
        port->feed("left over from before\r\n"); // discarded by the drain
        ScriptedLink scripted({port});
        scripted.link->STARTUSB();
        const Link::Search result = scripted.search(port);
        EXPECT_EQ(result, c.connected ? Link::Search::Found : Link::Search::NotFound);
        EXPECT_EQ(scripted.link->isOpen(), c.connected);
        EXPECT_EQ(scripted.link->DEVICE(), c.connected ? "port0" : "");
        // Settling and the drain come first; the greeting is read 3 s after "RESET", and silence is
        // given 10 s more.
        EXPECT_EQ(scripted.firstSend, 2000ms); // "RESET"
        EXPECT_EQ(scripted.elapsed(), std::string(c.name) == "silence" ? 15000ms : 5000ms);
    }
}

TEST(SerialLink, DrainEndsAfter2000BytesOrAfterItsSecond)
{
    const struct {
        const char *name;
        std::string before;
        Milliseconds resetAt;
        bool connected;
    } cases[] = {
        {"a few bytes: the whole second", "abc", 2000ms, true},
        {"2000 bytes: at once", std::string(2000, 'x'), 1000ms, true},
        {"2001 bytes: one is left before the greeting", std::string(2001, 'x'), 1000ms, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *port = new ScriptedPort({{"RESET", kGreetingLine}});
        port->feed(c.before);
        ScriptedLink scripted({port});
        scripted.link->STARTUSB();
        const Link::Search result = scripted.search(port);
        EXPECT_EQ(scripted.firstSend, c.resetAt); // "RESET"
        EXPECT_EQ(result == Link::Search::Found, c.connected);
    }
}

TEST(SerialLink, WithoutAnyPortTheSearchEndsAtOnce)
{
    ScriptedLink none({});
    none.link->STARTUSB();
    EXPECT_EQ(none.link->SEARCHSTEP(), Link::Search::NotFound);
    EXPECT_EQ(none.link->readArrived(), "");
    EXPECT_FALSE(none.link->portLost());
    none.link->CLOSEUSB();
    EXPECT_FALSE(none.link->isOpen());
}

TEST(SerialLink, SendWritesOneLineFeedAndNoCarriageReturn)
{
    auto *port = new ScriptedPort({{"RESET", kGreetingLine}, {"MANUAL 0", ""}});
    ScriptedLink scripted({port});
    scripted.link->STARTUSB();
    ASSERT_EQ(scripted.search(), Link::Search::Found);
    scripted.link->SENDUSB(QStringLiteral("MANUAL 0"));
    EXPECT_TRUE(port->scriptDone());
}

// Quitting sends "RESET" and closes: the port stays open until the reset is written out, for at
// most half a second, while the event loop turns; a port closed earlier would leave the reset
// unsent (its script unfinished).
TEST(SerialLink, ClosingWaitsForWhatWasSentUpToHalfASecond)
{
    const struct {
        const char *name;
        std::optional<Milliseconds> writtenAt;
        Milliseconds closedAt;
    } cases[] = {
        {"written after 200 ms", 200ms, 200ms},
        {"never written", std::nullopt, 500ms},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *port = new HeldWritesPort({{"RESET", kGreetingLine}});
        LinkSettings settings;
        settings.writeOutLook = 0ms;
        ScriptedLink scripted({port}, {}, settings);
        scripted.link->STARTUSB();
        ASSERT_EQ(scripted.search(), Link::Search::Found);
        port->hold();
        if (c.writtenAt)
            port->expect("RESET");
        scripted.link->SENDUSB(QStringLiteral("RESET"));

        const Instant quit = scripted.now;
        std::optional<Milliseconds> closedAt;
        scripted.link->closeWhenWritten([&] { closedAt = std::chrono::duration_cast<Milliseconds>(scripted.now - quit); });
        for (Milliseconds after = 0ms; !closedAt && after <= 1000ms; after += 50ms) {
            scripted.now = quit + after;
            if (after == c.writtenAt)
                port->writeOut();
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(closedAt, c.closedAt);
        EXPECT_FALSE(scripted.link->isOpen());
    }
}

TEST(SerialLink, SearchAgainFindsTheSerialNumberOnAnotherPort)
{
    const UsbIdentity apparatus{QStringLiteral("TX0042"), 0x2341, 0x0043};
    auto *first = new ScriptedPort({{"RESET", kGreetingLine}});
    auto *replugged = new ScriptedPort({{"RESET", kGreetingLine}});
    auto *other = new ScriptedPort();
    ScriptedLink scripted({first, replugged, other});
    scripted.listed = {{"port0", apparatus}, {"port2", UsbIdentity{QStringLiteral("OTHER"), 0x2341, 0x0043}}};
    scripted.link->STARTUSB();
    ASSERT_EQ(scripted.search(), Link::Search::Found);
    ASSERT_EQ(scripted.link->DEVICE(), "port0");

    // Unplugged; it comes back under another name, beside a device of the same kind.
    first->close();
    EXPECT_TRUE(scripted.link->portLost());
    EXPECT_FALSE(scripted.link->isOpen());
    scripted.listed = {{"port1", apparatus}, {"port2", UsbIdentity{QStringLiteral("OTHER"), 0x2341, 0x0043}}};
    scripted.link->SEARCHAGAIN();
    EXPECT_EQ(scripted.search(), Link::Search::Found);
    EXPECT_EQ(scripted.link->DEVICE(), "port1");
    EXPECT_TRUE(other->sent().empty()) << "a device with another serial number is left alone";

    // Without a serial number only the port it had is tried.
    ScriptedLink plain({new ScriptedPort({{"RESET", kGreetingLine}}), new ScriptedPort()});
    plain.link->STARTUSB();
    ASSERT_EQ(plain.search(), Link::Search::Found);
    plain.link->CLOSEUSB();
    plain.link->SEARCHAGAIN();
    EXPECT_EQ(plain.search(), Link::Search::NotFound) << "port0 was opened once and is gone";
}

// The system's list of ports takes tens of milliseconds: it is made on a thread of its own, and the
// search goes on with the port it knows meanwhile.
TEST(SerialLink, NoSearchStepWaitsForTheListOfPorts)
{
    const UsbIdentity apparatus{QStringLiteral("TX0042"), 0x2341, 0x0043};
    std::map<QString, ScriptedPort *> plugged{{"port0", new ScriptedPort({{"RESET", kGreetingLine}})},
                                              {"port1", new ScriptedPort({{"RESET", kGreetingLine}})}};
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<int> listings = 0;
    Instant now{};
    LinkSettings settings;
    settings.portNames = {QStringLiteral("port0")};
    settings.openPort = [&plugged](const QString &name) {
        return std::unique_ptr<QIODevice>(std::exchange(plugged[name], nullptr));
    };
    // The first list, made at connection, comes at once; the one for the search waits to be released
    // (or, should it hold the search step, for a while).
    settings.listPorts = [&] {
        if (listings++ == 1)
            released.wait_for(std::chrono::seconds(10));
        return std::vector<ListedPort>{{"port0", apparatus}, {"port1", apparatus}};
    };
    settings.now = [&now] { return now; };
    settings.settle = settings.drain = settings.greetingPause = 0ms;
    auto link = std::make_unique<Link>(settings);
    link->STARTUSB();
    ASSERT_EQ(link->SEARCHSTEP(), Link::Search::Found);
    link->CLOSEUSB(); // port0 is gone for good

    // Until the identity is known, a search tries port0 alone.
    Link::Search search = Link::Search::NotFound;
    for (int tries = 0; tries < 2000 && search == Link::Search::NotFound; ++tries) {
        QThread::usleep(1000);
        link->SEARCHAGAIN();
        search = link->SEARCHSTEP();
    }
    ASSERT_EQ(search, Link::Search::Going);
    for (int step = 0; step < 10; ++step) {
        now += 50ms;
        EXPECT_EQ(link->SEARCHSTEP(), Link::Search::Going);
    }
    EXPECT_NE(plugged["port1"], nullptr) << "not opened before it is listed";
    release.set_value();
    for (int tries = 0; tries < 2000 && search == Link::Search::Going; ++tries) {
        QThread::usleep(1000);
        search = link->SEARCHSTEP();
    }
    EXPECT_EQ(search, Link::Search::Found);
    EXPECT_EQ(link->DEVICE(), "port1");
    link.reset();
    for (auto &[name, port] : plugged)
        delete port;
}

TEST(SerialLink, APortRefusedForLackOfPermissionIsToldOnce)
{
    LinkSettings settings;
    settings.portNames = {QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/ttyACM1")};
    settings.openPort = [](const QString &name) { return PortOpening(nullptr, name.endsWith('0')); };
    Link link(settings);
    for (const char *told : {"/dev/ttyACM0", ""}) {
        link.STARTUSB();
        EXPECT_EQ(link.SEARCHSTEP(), Link::Search::NotFound);
        EXPECT_EQ(link.takePermissionRefusal(), told);
    }
}

TEST(CommandLine, OnlySettempWithANumberIsForwardedAsTyped)
{
    const struct {
        QStringList parameters;
        const char *forwarded; // nullptr: nothing
    } cases[] = {
        {{"SETTEMP", "30"}, "SETTEMP 30"},
        {{"SETTEMP", "-5.5"}, "SETTEMP -5.5"},
        {{"SETTEMP", "1e2", "ignored"}, "SETTEMP 1e2"},
        {{"settemp", "30"}, nullptr},
        {{"SETTEMP", "abc"}, nullptr},
        {{"SETTEMP", "25,5"}, nullptr},
        {{"SETTEMP"}, nullptr},
        {{}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parameters.join(' ').toStdString());
        auto *port = new ScriptedPort({{"RESET", kGreetingLine}});
        if (c.forwarded)
            port->expect(c.forwarded);
        ScriptedLink scripted({port}, c.parameters);
        testing::internal::CaptureStdout();
        scripted.link->STARTUSB();
        EXPECT_EQ(scripted.search(), Link::Search::Found);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, c.forwarded ? std::string("send: ") + c.forwarded + "\n" : "");
        EXPECT_TRUE(port->scriptDone());
    }
}

TEST(CommandNumbers, CurrentIsScaledInTheLocaleOrTruncated)
{
    const QLocale point(QLocale::English, QLocale::UnitedStates);
    const QLocale comma(QLocale::German, QLocale::Germany);
    const struct {
        double amperes;
        const char *scaled;
        const char *integer;
    } cases[] = {
        {1.0, "CURRENT 1.020", "CURRENT 1"},   {6.8, "CURRENT 6.939", "CURRENT 6"},
        {4.9, "CURRENT 5.000", "CURRENT 4"},   {0, "CURRENT 0.000", "CURRENT 0"},
        {2.5, "CURRENT 2.551", "CURRENT 2"},   {0.9, "CURRENT 0.918", "CURRENT 0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amperes);
        EXPECT_EQ(scaledCurrentCommand(c.amperes, point), c.scaled);
        EXPECT_EQ(integerCurrentCommand(c.amperes), c.integer);
    }
    EXPECT_EQ(scaledCurrentCommand(1.0, comma), "CURRENT 1,020");
}

// Over real pseudo-terminals and Qt's serial port: the program's own port code, on the test's clock.
class PortSearch : public testing::Test {
protected:
    LinkSettings settings(QStringList names)
    {
        LinkSettings s;
        s.portNames = std::move(names);
        s.now = [this] { return now; };
        return s;
    }
    // Steps of 50 ms, the apparatus served between them, until the search ends.
    Link::Search search(Link &link, std::vector<PtyApparatus *> apparatus)
    {
        Link::Search result = link.SEARCHSTEP();
        for (int steps = 0; result == Link::Search::Going && steps < 1000; ++steps) {
            now += 50ms;
            for (PtyApparatus *a : apparatus)
                a->service();
            result = link.SEARCHSTEP();
        }
        return result;
    }
    Instant now{};
};

TEST_F(PortSearch, FirstPortAbsentSecondSilentThirdAnswers)
{
    PtyApparatus silent([](const std::string &) { return std::string(); });
    PtyApparatus apparatus([](const std::string &command) {
        return command == "RESET" ? kGreetingLine : std::string();
    });
    Link link(settings({QStringLiteral("/dev/thermex-no-such-port"), silent.path(), apparatus.path(),
                        QStringLiteral("/dev/never-tried")}));
    link.STARTUSB();
    EXPECT_EQ(search(link, {&silent, &apparatus}), Link::Search::Found);
    EXPECT_EQ(link.DEVICE(), apparatus.path());
    EXPECT_EQ(silent.received(), std::vector<std::string>{"RESET"});
    EXPECT_EQ(apparatus.received(), std::vector<std::string>{"RESET"});

    // What arrived is handed over as it is, and nothing more.
    apparatus.send("Data\r\n12");
    EXPECT_EQ(link.readArrived(), "Data\r\n12");
    EXPECT_EQ(link.readArrived(), "");
    link.SENDUSB(QStringLiteral("GETDATA"));
    apparatus.service();
    EXPECT_EQ(apparatus.received().back(), "GETDATA");
    EXPECT_FALSE(link.portLost());

    // The silent port was closed again: it can be opened.
    EXPECT_NE(openSerialPort(silent.path()).port, nullptr);
}

TEST_F(PortSearch, NothingReachesAPortOnceItIsClosed)
{
    PtyApparatus apparatus([](const std::string &command) {
        return command == "RESET" ? kGreetingLine : std::string();
    });
    Link link(settings({apparatus.path()}));
    link.STARTUSB();
    ASSERT_EQ(search(link, {&apparatus}), Link::Search::Found);
    link.SENDUSB(QStringLiteral("MANUAL 0"));
    // The terminal hands the bytes over asynchronously; closing would discard what it still holds.
    for (int waited = 0; apparatus.received().size() < 2 && waited < 2000; ++waited) {
        QThread::usleep(1000);
        apparatus.service();
    }
    link.CLOSEUSB();
    EXPECT_FALSE(link.isOpen());
    link.SENDUSB(QStringLiteral("THERMO 3"));
    apparatus.send("Data\r\n");
    EXPECT_EQ(link.readArrived(), "");
    EXPECT_FALSE(link.portLost());
    apparatus.service();
    EXPECT_EQ(apparatus.received(), (std::vector<std::string>{"RESET", "MANUAL 0"}));
}

TEST_F(PortSearch, APortThatVanishesIsLostAtOnce)
{
    auto apparatus = std::make_unique<PtyApparatus>([](const std::string &command) {
        return command == "RESET" ? kGreetingLine : std::string();
    });
    Link link(settings({apparatus->path()}));
    link.STARTUSB();
    ASSERT_EQ(search(link, {apparatus.get()}), Link::Search::Found);
    EXPECT_FALSE(link.portLost());
    apparatus.reset(); // the cable is pulled
    EXPECT_TRUE(link.portLost());
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.readArrived(), "");
}

} // namespace

namespace {

// The acquisition cycle without a window, on a scripted apparatus and the test's clock.
class AcquisitionCycle : public ::testing::Test {
protected:
    AcquisitionCycle()
    {
        port = new ScriptedPort({{"RESET", kGreetingLine}});
        scripted = std::make_unique<ScriptedLink>(std::vector<ScriptedPort *>{port});
        scripted->link->STARTUSB();
        EXPECT_EQ(scripted->search(), Link::Search::Found);
    }
    static std::string frame(double time, int mode = 3)
    {
        return "Data\r\n1.5\r\n0.25\r\n30\r\n20\r\n10\r\n" + std::to_string(time) + "\r\n" + std::to_string(mode) +
               "\r\nEnd\r\n";
    }
    // Moves the clock on, lets bytes arrive and ticks once; a request tick expects its command.
    CycleStep tick(Milliseconds after, const std::string &arriving = {})
    {
        scripted->now += after;
        if (acquisition.timePointer() == 0)
            port->expect("GETDATA");
        port->feed(arriving);
        return acquisition.READUSB(*scripted->link, CURDATA);
    }

    ScriptedPort *port; // owned by the link once opened
    std::unique_ptr<ScriptedLink> scripted;
    Acquisition acquisition;
    data::DATA_T CURDATA;
};

// Each row: what arrives before each tick, and the step and phase the tick leaves.
TEST_F(AcquisitionCycle, EachTickTakesWhatHasArrivedAndMovesThePhase)
{
    struct Tick {
        int afterMs;
        std::string arriving;
        CycleStep step;
        int32_t phase;
    };
    const std::string whole = frame(12.5);
    const std::string skipped = "Dta\r\n1\r\nEnd\r\n";
    const struct {
        const char *name;
        std::vector<Tick> ticks;
    } cases[] = {
        {"a whole frame: request, read, two idle ticks, request",
         {{0, "", CycleStep::Requested, 1},
          {250, whole, CycleStep::FrameTaken, 2},
          {250, "", CycleStep::Idle, 3},
          {250, "", CycleStep::Idle, 0},
          {250, "", CycleStep::Requested, 1}}},
        {"a frame in pieces keeps the phase at reading; its idle ticks are used up",
         {{0, "", CycleStep::Requested, 1},
          {250, "", CycleStep::Reading, 1},
          {250, whole.substr(0, 13), CycleStep::Reading, 1},
          {250, whole.substr(13), CycleStep::FrameTaken, 0},
          {250, "", CycleStep::Requested, 1}}},
        {"a frame without Data is skipped; a tick that brings nothing more ends the read",
         {{0, "", CycleStep::Requested, 1},
          {250, skipped, CycleStep::FrameNotTaken, 1},
          {250, "", CycleStep::NothingQueued, 3},
          {250, "", CycleStep::Idle, 0}}},
        {"a skipped frame with a whole one behind it: the whole one is taken",
         {{0, "", CycleStep::Requested, 1}, {250, skipped + whole, CycleStep::FrameNotTaken, 1},
          {250, "", CycleStep::FrameTaken, 3}}},
        {"silence for 3 s while the answer is awaited",
         {{0, "", CycleStep::Requested, 1}, {2750, "", CycleStep::Reading, 1}, {250, "", CycleStep::ApparatusSilent, 1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Acquisition fresh;
        acquisition = fresh;
        port->readAll(); // nothing left over from the row before
        for (std::size_t i = 0; i < c.ticks.size(); ++i) {
            SCOPED_TRACE("tick " + std::to_string(i));
            const Tick &t = c.ticks[i];
            EXPECT_EQ(tick(Milliseconds(t.afterMs), t.arriving), t.step);
            EXPECT_EQ(acquisition.timePointer(), t.phase);
        }
    }
    EXPECT_EQ(CURDATA.TIME, 12.5);
    EXPECT_EQ(CURDATA.CURRENT, 0) << "mode 3 has no current";
}

// A damaged answer costs its own sample and nothing more: the next request goes out when it would
// after a whole frame, and a whole frame behind garbage is stored. Requests 1 and 3 are answered
// whole; each row's answer to request 2 comes before the tick after it.
TEST_F(AcquisitionCycle, ADamagedFrameCostsOnlyItselfAndHoldsNoRequestBack)
{
    const std::string whole = frame(2);
    std::string babble;
    for (int line = 1; line <= 150; ++line)
        babble += "babble " + std::to_string(line) + "\r\n";
    const struct {
        const char *name;
        std::string answer;
        std::string rest; // comes a tick later
        std::vector<double> stored;
    } cases[] = {
        {"whole", whole, "", {1, 2, 3}},
        {"garbage first", "#?%\r\nERR 17\r\n\r\nDat\r\n" + whole, "", {1, 2, 3}},
        {"in pieces over two ticks", whole.substr(0, 20), whole.substr(20), {1, 2, 3}},
        {"cut at a line end", whole.substr(0, whole.find("20\r\n")), "", {1, 3}},
        {"cut inside a line", whole.substr(0, whole.find("20\r\n") + 1), "", {1, 3}},
        {"all but its End", whole.substr(0, whole.find("End")), "", {1, 2, 3}},
        {"cut inside its first line", "Da", "", {1, 3}},
        {"without its first line", whole.substr(6), "", {1, 3}},
        {"babble that stops", babble.substr(0, babble.find("babble 41")), "", {1, 3}},
        {"babble past the resynchronising limit", babble, "", {1, 3}},
    };
    // Ticks come a little late or early: the one that reads the damaged answer 8 ms late, the next
    // two 8 ms early.
    const std::vector<int> jitters[] = {{}, {0, 0, 0, 0, 0, 8, -8, -8}};
    for (const auto &c : cases) {
        for (const std::vector<int> &jitter : jitters) {
            SCOPED_TRACE(std::string(c.name) + (jitter.empty() ? ", ticks on time" : ", ticks a little off"));
            acquisition = Acquisition();
            port->readAll();
            acquisition.STARTRUN();
            const std::vector<std::string> answers = {frame(1), c.answer, frame(3)};
            std::vector<int> requestTicks;
            std::vector<double> stored;
            testing::internal::CaptureStdout(); // the skipped lines
            for (int i = 0; i <= 12; ++i) {
                const std::size_t requests = requestTicks.size();
                std::string arriving;
                if (requests >= 1 && requests <= answers.size() && i == requestTicks.back() + 1)
                    arriving = answers[requests - 1];
                else if (requests == 2 && i == requestTicks.back() + 2)
                    arriving = c.rest;
                const int off = i < static_cast<int>(jitter.size()) ? jitter[i] : 0;
                const CycleStep step = tick(i == 0 ? 0ms : Milliseconds(250 + off), arriving);
                if (step == CycleStep::Requested) {
                    requestTicks.push_back(i);
                    if (acquisition.takeSample(CURDATA))
                        stored.push_back(CURDATA.TIME);
                }
            }
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(requestTicks, (std::vector<int>{0, 4, 8, 12}));
            EXPECT_EQ(stored, c.stored);
        }
    }
}

// A frame requested before the run's start command was measured in the old mode; a sample is
// stored once, and only with a time.
TEST_F(AcquisitionCycle, ARunTakesOnlyFramesRequestedAfterItsStartEachOnce)
{
    tick(0ms);
    acquisition.STARTRUN();
    EXPECT_EQ(tick(250ms, frame(1)), CycleStep::FrameTaken);
    EXPECT_FALSE(acquisition.takeSample(CURDATA)) << "requested before the start";
    tick(250ms), tick(250ms);
    EXPECT_EQ(tick(250ms), CycleStep::Requested);
    EXPECT_EQ(tick(250ms, frame(2)), CycleStep::FrameTaken);
    EXPECT_TRUE(acquisition.takeSample(CURDATA));
    EXPECT_FALSE(acquisition.takeSample(CURDATA)) << "the same frame again";
    tick(250ms), tick(250ms), tick(250ms);
    EXPECT_EQ(tick(250ms, frame(0)), CycleStep::FrameTaken);
    EXPECT_FALSE(acquisition.takeSample(CURDATA)) << "no time: not a sample";
    acquisition.RUNNING = false;
    tick(250ms), tick(250ms), tick(250ms);
    EXPECT_EQ(tick(250ms, frame(4)), CycleStep::FrameTaken);
    EXPECT_FALSE(acquisition.takeSample(CURDATA)) << "no run";
}

// A hang-up is noticed at the next tick; the port is then closed and the cycle starts afresh once
// the apparatus is back, with nothing written meanwhile.
TEST_F(AcquisitionCycle, AHangUpLosesTheApparatusAndTheCycleStartsAfreshWhenItIsFound)
{
    tick(0ms);
    port->close();
    EXPECT_EQ(tick(250ms), CycleStep::PortLost);
    acquisition.LOSEAPPARATUS(*scripted->link);
    EXPECT_TRUE(acquisition.lost());
    EXPECT_FALSE(scripted->link->isOpen());
    EXPECT_EQ(acquisition.timePointer(), 0);

    auto *replugged = new ScriptedPort({{"RESET", kGreetingLine}});
    scripted->plugged["port0"] = replugged;
    scripted->link->SEARCHAGAIN();
    ASSERT_EQ(scripted->search(), Link::Search::Found);
    acquisition.APPARATUSFOUND();
    EXPECT_FALSE(acquisition.lost());
    port = replugged;
    EXPECT_EQ(tick(0ms), CycleStep::Requested);
    EXPECT_EQ(tick(250ms, frame(7, 1)), CycleStep::FrameTaken);
    EXPECT_EQ(CURDATA.TIME, 7);
    EXPECT_EQ(acquisition.mode(), 1);
}

} // namespace
