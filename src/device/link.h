#pragma once
// comusb: the one serial link to the apparatus. It finds the apparatus by a reset handshake on a
// few fixed port names and then sends and receives text lines. Nothing above it knows the port:
// it works on any QIODevice, a serial port in the program, a pseudo-terminal or a scripted device
// in tests.

#include <QIODevice>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace thermex::device {

// "COM3" to "COM6" on Windows; elsewhere the USB virtual serial ports they stand for,
// /dev/ttyACM0 to /dev/ttyACM3.
QStringList defaultPortNames();

// Opens an existing port for exclusive reading and writing at 9600 baud, 8N1, no flow control,
// DTR and RTS not raised, a 2048-byte input queue. Nothing when the port is absent, in use or
// refuses the line settings.
std::unique_ptr<QIODevice> openSerialPort(const QString &name);

void sleepMilliseconds(int ms);

// Everything that differs between the program and a test of the link. The defaults are the
// program's own values.
struct LinkSettings {
    QStringList portNames = defaultPortNames();
    std::function<std::unique_ptr<QIODevice>(const QString &name)> openPort = openSerialPort;
    std::function<void(int ms)> pause = sleepMilliseconds;
    int settleMs = 1000;        // after the switch to 115200 baud, before the drain
    int greetingPauseMs = 3000; // between "RESET" and reading the greeting
    int greetingPolls = 10000;
    QStringList parameters;     // command-line parameters, for the forwarded temperature command
};

inline const QString kGreeting = QStringLiteral("Starting Peltier");

class Link {
public:
    explicit Link(LinkSettings settings = {});
    ~Link();
    Link(const Link &) = delete;
    Link &operator=(const Link &) = delete;

    // Searches the port names in order; 0 when one answered the handshake and stays open, -1 otherwise.
    int STARTUSB();
    bool GETSERIALPORT();
    // Opens DEV and runs the handshake on it.
    bool SS(const QString &DEV);
    // Reset handshake on the port just opened; closes it unless the apparatus greeted.
    bool GETPELTIER();
    // Lets the apparatus settle and discards what it sent meanwhile.
    void INITUSB();

    // One line without its line feed and carriage returns, at most 50 characters; "timeout" after
    // more than T consecutive empty polls; empty at once when no port is open.
    std::string GETUSB(int T);
    // S and one line feed in one write; nothing when no port is open.
    void SENDUSB(const QString &S);
    void CLOSEUSB();

    bool isOpen() const { return SERIALHANDLER != nullptr; }
    // Bytes received and not yet read.
    bool hasQueuedInput();
    // The port on which the apparatus answered; empty until then.
    const QString &DEVICE() const { return mDevice; }
    const LinkSettings &settings() const { return mSettings; }

private:
    std::optional<char> readByteNoWait();
    // A port that reports the device gone is closed, so nothing waits on it any more.
    bool portLost();

    LinkSettings mSettings;
    std::unique_ptr<QIODevice> SERIALHANDLER;
    QString mDevice;
};

} // namespace thermex::device
