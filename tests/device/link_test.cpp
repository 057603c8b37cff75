#include "device/link.h"
#include "device/protocol.h"
#include "support/pty_apparatus.h"
#include "support/scripted_port.h"

#include <gtest/gtest.h>

#include <memory>

using namespace thermex;
using namespace thermex::device;
using test_support::PtyApparatus;
using test_support::ScriptedPort;

namespace {

// A link on scripted ports handed out in order; pauses are counted, never slept.
struct ScriptedLink {
    explicit ScriptedLink(std::vector<ScriptedPort *> ports, QStringList parameters = {})
    {
        LinkSettings settings;
        settings.portNames.clear();
        for (std::size_t i = 0; i < ports.size(); ++i)
            settings.portNames << QStringLiteral("port%1").arg(i);
        settings.openPort = [ports](const QString &name) -> std::unique_ptr<QIODevice> {
            return std::unique_ptr<QIODevice>(ports.at(name.mid(4).toUInt()));
        };
        settings.pause = [this](int ms) { pauses.push_back(ms); };
        settings.parameters = std::move(parameters);
        link = std::make_unique<Link>(settings);
    }
    std::vector<int> pauses;
    std::unique_ptr<Link> link;
};

const std::string kGreetingLine = "Starting Peltier\r\n";

TEST(SerialLink, HandshakeAcceptsOnlyTheExactGreeting)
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
        EXPECT_EQ(scripted.link->STARTUSB(), c.connected ? 0 : -1);
        EXPECT_EQ(scripted.link->isOpen(), c.connected);
        EXPECT_EQ(scripted.link->DEVICE(), c.connected ? "port0" : "");
        // Settle, then the drain's empty polls, then the pause before the greeting is read.
        ASSERT_GE(scripted.pauses.size(), 1003u);
        EXPECT_EQ(scripted.pauses[0], 1000);
        EXPECT_EQ(scripted.pauses[1002], 3000);
    }
}

TEST(SerialLink, DrainStopsAfter2000BytesOrAfter1001EmptyPolls)
{
    // Exactly 2000 bytes are discarded without an empty poll; the greeting after them is read.
    auto *chatty = new ScriptedPort({{"RESET", kGreetingLine}});
    chatty->feed(std::string(2000, 'x'));
    ScriptedLink flooded({chatty});
    EXPECT_EQ(flooded.link->STARTUSB(), 0);
    EXPECT_EQ(flooded.pauses, (std::vector<int>{1000, 3000}));

    // A few bytes, then 1001 empty polls of 1 ms.
    auto *quiet = new ScriptedPort({{"RESET", kGreetingLine}});
    quiet->feed("abc");
    ScriptedLink drained({quiet});
    EXPECT_EQ(drained.link->STARTUSB(), 0);
    std::vector<int> expected{1000};
    expected.insert(expected.end(), 1001, 1);
    expected.push_back(3000);
    EXPECT_EQ(drained.pauses, expected);
}

TEST(SerialLink, NothingReachesAPortThatIsNotOpen)
{
    ScriptedLink none({});
    EXPECT_EQ(none.link->STARTUSB(), -1);
    EXPECT_EQ(none.link->GETUSB(5000), "");
    none.link->SENDUSB(QStringLiteral("RESET"));
    none.link->CLOSEUSB();
    EXPECT_TRUE(none.pauses.empty()) << "returned at once";
}

TEST(SerialLink, SendWritesOneLineFeedAndNoCarriageReturn)
{
    auto *port = new ScriptedPort({{"RESET", kGreetingLine}, {"MANUAL 0", ""}});
    ScriptedLink scripted({port});
    ASSERT_EQ(scripted.link->STARTUSB(), 0);
    scripted.link->SENDUSB(QStringLiteral("MANUAL 0"));
    EXPECT_TRUE(port->scriptDone());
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
        EXPECT_EQ(scripted.link->STARTUSB(), 0);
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

// Over real pseudo-terminals and Qt's serial port: the program's own port code.
class PortSearch : public testing::Test {
protected:
    LinkSettings settings(std::vector<PtyApparatus *> apparatus)
    {
        LinkSettings s;
        s.pause = [apparatus](int) {
            for (PtyApparatus *a : apparatus)
                a->service();
            QThread::usleep(20);
        };
        return s;
    }
};

TEST_F(PortSearch, FirstPortAbsentSecondSilentThirdAnswers)
{
    PtyApparatus silent([](const std::string &) { return std::string(); });
    PtyApparatus apparatus([](const std::string &command) {
        return command == "RESET" ? kGreetingLine : std::string();
    });
    LinkSettings s = settings({&silent, &apparatus});
    s.portNames = {QStringLiteral("/dev/thermex-no-such-port"), silent.path(), apparatus.path(),
                   QStringLiteral("/dev/never-tried")};
    s.greetingPolls = 200;
    Link link(s);
    EXPECT_EQ(link.STARTUSB(), 0);
    EXPECT_EQ(link.DEVICE(), apparatus.path());
    EXPECT_EQ(silent.received(), std::vector<std::string>{"RESET"});
    EXPECT_EQ(apparatus.received(), std::vector<std::string>{"RESET"});

    // Lines over the port: carriage returns dropped, the rest of a long line in a second piece.
    apparatus.send("Data\r\n" + std::string(60, '7') + "\r\n");
    EXPECT_EQ(link.GETUSB(500), "Data");
    EXPECT_EQ(link.GETUSB(500), std::string(50, '7'));
    EXPECT_EQ(link.GETUSB(500), std::string(10, '7'));
    EXPECT_EQ(link.GETUSB(500), "timeout");
    link.SENDUSB(QStringLiteral("GETDATA"));
    apparatus.service();
    EXPECT_EQ(apparatus.received().back(), "GETDATA");

    // The silent port was closed again: it can be opened.
    EXPECT_NE(openSerialPort(silent.path()), nullptr);
}

TEST_F(PortSearch, APortThatVanishesIsClosedAndReadsEndAtOnce)
{
    auto apparatus = std::make_unique<PtyApparatus>([](const std::string &command) {
        return command == "RESET" ? kGreetingLine : std::string();
    });
    PtyApparatus *served = apparatus.get();
    LinkSettings s;
    s.portNames = {apparatus->path()};
    s.pause = [&served](int) {
        if (served)
            served->service();
    };
    Link link(s);
    ASSERT_EQ(link.STARTUSB(), 0);
    served = nullptr;
    apparatus.reset(); // the cable is pulled
    EXPECT_EQ(link.GETUSB(500), "timeout");
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.GETUSB(5000), "");
}

} // namespace
