#include "device/link.h"
#include "device/protocol.h"
#include "support/pty_apparatus.h"
#include "support/scripted_port.h"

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
