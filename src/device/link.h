#pragma once
// comusb: the one serial link to the apparatus. It finds the apparatus by a reset handshake on a
// few fixed port names and then sends text lines and hands over the bytes that arrived. Nothing
// above it knows the port: it works on any QIODevice, a serial port in the program, a
// pseudo-terminal or a scripted device in tests. Nothing in it waits: the search and the
// handshake are steps that the caller's ticks drive, with deadlines on the link's clock.

#include "device/frame.h"

#include <QIODevice>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace thermex::device {

// "COM3" to "COM6" on Windows; elsewhere the USB virtual serial ports they stand for,
// /dev/ttyACM0 to /dev/ttyACM3.
QStringList defaultPortNames();

struct PortOpening {
    PortOpening(std::unique_ptr<QIODevice> opened = nullptr, bool refused = false)
        : port(std::move(opened)), permissionDenied(refused)
    {
    }
    std::unique_ptr<QIODevice> port; // nothing when the port could not be opened
    bool permissionDenied;           // the system refused it to this user
};

// Opens an existing port for exclusive reading and writing at 9600 baud, 8N1, no flow control,
// DTR and RTS not raised, a 2048-byte input queue. No port when it is absent, in use or refuses
// the line settings.
PortOpening openSerialPort(const QString &name);

// What the system reports of a USB serial port, by which a replugged apparatus is recognised
// under another name.
struct UsbIdentity {
    QString serialNumber;
    quint16 vendor = 0, product = 0;
    bool operator==(const UsbIdentity &) const = default;
};
struct ListedPort {
    QString name;
    std::optional<UsbIdentity> usb; // known only for USB ports that report a serial number
};
std::vector<ListedPort> listSerialPorts();

// Everything that differs between the program and a test of the link. The defaults are the
// program's own values.
struct LinkSettings {
    QStringList portNames = defaultPortNames();
    std::function<PortOpening(const QString &name)> openPort = openSerialPort;
    std::function<std::vector<ListedPort>()> listPorts = listSerialPorts;
    // The system takes tens of milliseconds to list its ports: the list is made on a thread of its
    // own while the ticks go on. Tests on a fake clock make it at once.
    bool listInBackground = true;
    std::function<Instant()> now = Clock::now;
    Milliseconds settle{1000};       // after the switch to 115200 baud, before the drain
    Milliseconds drain{1000};        // input is discarded this long, or until 2000 bytes
    Milliseconds greetingPause{3000}; // between "RESET" and reading the greeting
    Milliseconds greetingIdle{10000}; // the greeting line may keep the link idle this long
    Milliseconds writeOut{500};       // at closing, what was sent may take this long to be written
    Milliseconds writeOutLook{10};    // meanwhile, how often closing looks whether it is
    QStringList parameters;          // command-line parameters, for the forwarded temperature command
};

inline const QString kGreeting = QStringLiteral("Starting Peltier");

class Link {
public:
    explicit Link(LinkSettings settings = {});
    ~Link();
    Link(const Link &) = delete;
    Link &operator=(const Link &) = delete;

    enum class Search { Going, Found, NotFound };
    // Starts the search over the configured port names.
    void STARTUSB();
    // Starts a search for the apparatus last connected: on its port, or, for a USB port, on
    // whichever port now reports its serial number. Before any connection, over the configured
    // port names, as at start-up.
    void SEARCHAGAIN();
    // Advances the search as far as the time allows, without waiting. When the apparatus is
    // found its port stays open and the forwarded temperature command has been sent.
    Search SEARCHSTEP();
    bool searching() const { return mSearch.has_value(); }
    // The port whose handshake is going on; empty between handshakes.
    QString triedPort() const;

    // S and one line feed; nothing when no port is open. Written out without waiting.
    void SENDUSB(const QString &S);
    // The bytes that arrived since the last call, without waiting.
    std::string readArrived();
    // The port reported an error or a hang-up (a pulled cable): it is closed.
    bool portLost();
    void CLOSEUSB();
    // Ends the link for good: closes the port once what was sent has been written out, or once
    // writeOut has passed, and then calls `closed`; the event loop turns meanwhile. At once when
    // nothing is left to write. Windows writes in the background, and closing a port there
    // cancels what it has not written yet.
    void closeWhenWritten(std::function<void()> closed);

    bool isOpen() const { return SERIALHANDLER != nullptr; }
    // The port on which the apparatus answered; empty until then.
    const QString &DEVICE() const { return mDevice; }
    // A port refused for lack of permission, told once per process; empty otherwise.
    QString takePermissionRefusal();
    // The port refused for lack of permission in the search going on or the last one; empty when a
    // whole search went by without a refusal.
    const QString &refusedPort() const { return mRefusedPort; }
    Instant now() const { return mSettings.now(); }
    const LinkSettings &settings() const { return mSettings; }

private:
    // The reset handshake on one port, step by step.
    struct Handshake {
        enum class Stage { Settling, Draining, AwaitingGreeting } stage = Stage::Settling;
        Instant until{}; // end of the settling, of the drain, or of the pause before the greeting
        int drained = 0;
        LineFramer greeting;
        Instant lastByte{};
    };
    struct SearchState {
        QStringList candidates;
        qsizetype next = 0;
        std::optional<Handshake> handshake;
        bool awaitingListing = false; // the ports reporting the apparatus's serial number come later
        bool refused = false;         // a port of this search was refused for lack of permission
    };
    // The search is over, well or not.
    void endSearch();
    // Opens the next candidate and starts its handshake; false when none is left.
    bool OPENNEXT(Instant now);
    // One step of the handshake on the open port: true once it has ended, well or not.
    bool GETPELTIER(Handshake &handshake, Instant now);
    // Discards what arrived during the drain, up to its byte limit; true once it is over.
    bool INITUSB(Handshake &handshake, Instant now);
    void connected(const QString &name);
    void startListing();
    // The ports listed, once the listing is complete; nothing before, or when none was started.
    std::optional<std::vector<ListedPort>> finishedListing();
    // Takes the USB identity of the connected port from the listing made at connection, once done.
    void learnIdentity();
    // Closes the link once what was sent is written or the time for it is up; false until then.
    bool closeIfWritten();

    LinkSettings mSettings;
    std::unique_ptr<QIODevice> SERIALHANDLER;
    QString mDevice;
    std::optional<UsbIdentity> mUsbIdentity;
    bool mIdentityPending = false; // the listing that tells it is being made
    std::future<std::vector<ListedPort>> mListing;
    std::optional<SearchState> mSearch;
    QString mRefusedPort;
    bool mRefusalTold = false;
    QTimer mClosing; // looks whether what was sent is written, while closing
    Instant mClosingDeadline{};
    std::function<void()> mClosed;
};

} // namespace thermex::device
