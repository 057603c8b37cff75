#include "device/link.h"

#include "device/protocol.h"

#include <QSerialPort>
#include <QFile>
#include <QSerialPortInfo>

#ifndef Q_OS_WIN
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace thermex::device {

namespace {

constexpr int kDrainBytes = 2000;
constexpr qint64 kQueueBytes = 2048;

bool applyLineSettings(QSerialPort &port, qint32 baud)
{
    return port.setBaudRate(baud) && port.setDataBits(QSerialPort::Data8) && port.setParity(QSerialPort::NoParity) &&
           port.setStopBits(QSerialPort::OneStop) && port.setFlowControl(QSerialPort::NoFlowControl);
}

// Qt reports a port in use by another program as a permission error too: only the file's own
// access rights tell the two apart.
bool lacksPermission(const QString &name)
{
#ifdef Q_OS_WIN
    Q_UNUSED(name);
    return false;
#else
    return ::access(QFile::encodeName(name).constData(), R_OK | W_OK) != 0 && errno == EACCES;
#endif
}

// Qt reports the end of input of a hung-up terminal as a plain read error; the descriptor tells.
bool hungUp(QSerialPort &port)
{
#ifdef Q_OS_WIN
    Q_UNUSED(port);
    return false;
#else
    pollfd state{port.handle(), 0, 0};
    return ::poll(&state, 1, 0) > 0 && (state.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#endif
}

// A zero wait makes the driver hand over what it holds. On Windows the event loop's overlapped
// reads do that already, and a synchronous wait there takes results the loop has queued for
// itself: Qt SerialPort 6.4 then dereferences an empty queue.
void pollDriver(QSerialPort &port)
{
#ifdef Q_OS_WIN
    Q_UNUSED(port);
#else
    port.waitForReadyRead(0);
#endif
}

QString nameOf(const QSerialPortInfo &info)
{
#ifdef Q_OS_WIN
    return info.portName();
#else
    return info.systemLocation();
#endif
}

} // namespace

QStringList defaultPortNames()
{
#ifdef Q_OS_WIN
    return {QStringLiteral("COM3"), QStringLiteral("COM4"), QStringLiteral("COM5"), QStringLiteral("COM6")};
#else
    return {QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/ttyACM1"), QStringLiteral("/dev/ttyACM2"),
            QStringLiteral("/dev/ttyACM3")};
#endif
}

PortOpening openSerialPort(const QString &name)
{
    auto port = std::make_unique<QSerialPort>(name);
    port->setReadBufferSize(kQueueBytes);
    // Qt opens the device exclusively: a second program cannot share the apparatus.
    if (!port->open(QIODevice::ReadWrite))
        return {nullptr, port->error() == QSerialPort::PermissionError && lacksPermission(name)};
    if (!applyLineSettings(*port, QSerialPort::Baud9600)) {
        port->close();
        return {};
    }
    // Neither line is raised. A pseudo-terminal has no modem lines and refuses this, which is harmless.
    port->setDataTerminalReady(false);
    port->setRequestToSend(false);
    port->clearError();
    return {std::move(port)};
}

std::vector<ListedPort> listSerialPorts()
{
    std::vector<ListedPort> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        ListedPort port{nameOf(info), std::nullopt};
        if (info.hasVendorIdentifier() && info.hasProductIdentifier() && !info.serialNumber().isEmpty())
            port.usb = UsbIdentity{info.serialNumber(), info.vendorIdentifier(), info.productIdentifier()};
        ports.push_back(std::move(port));
    }
    return ports;
}

Link::Link(LinkSettings settings) : mSettings(std::move(settings))
{
    mClosing.setInterval(mSettings.writeOutLook);
    QObject::connect(&mClosing, &QTimer::timeout, [this] { closeIfWritten(); });
}

Link::~Link() = default;

void Link::STARTUSB()
{
    mSearch = SearchState{mSettings.portNames, 0, std::nullopt};
}

void Link::SEARCHAGAIN()
{
    if (mDevice.isEmpty()) {
        STARTUSB();
        return;
    }
    learnIdentity();
    SearchState search;
    search.candidates << mDevice;
    // Its own port is tried while the others are listed.
    if (mUsbIdentity && !mIdentityPending) {
        startListing();
        search.awaitingListing = true;
    }
    mSearch = std::move(search);
}

Link::Search Link::SEARCHSTEP()
{
    if (!mSearch)
        return isOpen() ? Search::Found : Search::NotFound;
    if (mSearch->awaitingListing) {
        if (const std::optional<std::vector<ListedPort>> ports = finishedListing()) {
            mSearch->awaitingListing = false;
            for (const ListedPort &port : *ports) {
                if (port.usb == mUsbIdentity && !mSearch->candidates.contains(port.name))
                    mSearch->candidates << port.name;
            }
        }
    }
    const Instant now = mSettings.now();
    for (;;) {
        if (!mSearch->handshake) {
            if (!OPENNEXT(now)) {
                if (mSearch->awaitingListing)
                    return Search::Going;
                endSearch();
                return Search::NotFound;
            }
        }
        if (!GETPELTIER(*mSearch->handshake, now))
            return Search::Going;
        if (isOpen()) {
            connected(mSearch->candidates[mSearch->next - 1]);
            endSearch();
            PARAMOUT(*this, mSettings.parameters);
            return Search::Found;
        }
        mSearch->handshake.reset();
    }
}

bool Link::OPENNEXT(Instant now)
{
    while (mSearch->next < mSearch->candidates.size()) {
        const QString &name = mSearch->candidates[mSearch->next++];
        PortOpening opening = mSettings.openPort(name);
        if (opening.permissionDenied) {
            mRefusedPort = name;
            mSearch->refused = true;
        }
        if (!opening.port)
            continue;
        SERIALHANDLER = std::move(opening.port);
        // Whether the port takes the speed is not examined: the greeting tells.
        if (auto *serial = qobject_cast<QSerialPort *>(SERIALHANDLER.get()))
            applyLineSettings(*serial, QSerialPort::Baud115200);
        mSearch->handshake = Handshake{Handshake::Stage::Settling, now + mSettings.settle, 0, {}, {}};
        return true;
    }
    return false;
}

void Link::endSearch()
{
    if (!mSearch->refused)
        mRefusedPort.clear();
    mSearch.reset();
}

QString Link::triedPort() const
{
    return mSearch && mSearch->handshake ? mSearch->candidates[mSearch->next - 1] : QString();
}

bool Link::GETPELTIER(Handshake &handshake, Instant now)
{
    using Stage = Handshake::Stage;
    if (portLost())
        return true;
    if (handshake.stage == Stage::Settling) {
        if (now < handshake.until)
            return false;
        handshake.stage = Stage::Draining;
        handshake.until = now + mSettings.drain;
    }
    if (handshake.stage == Stage::Draining) {
        if (!INITUSB(handshake, now))
            return false;
        SENDUSB(QStringLiteral("RESET"));
        handshake.stage = Stage::AwaitingGreeting;
        handshake.until = handshake.lastByte = now + mSettings.greetingPause;
    }
    if (now < handshake.until)
        return false;
    const std::string bytes = readArrived();
    if (!bytes.empty()) {
        handshake.greeting.feed(bytes);
        handshake.lastByte = now;
    }
    // The first line after the reset decides; a carriage return before its line feed is dropped.
    if (const std::optional<std::string> line = handshake.greeting.nextLine()) {
        if (*line != kGreeting.toStdString())
            CLOSEUSB();
        return true;
    }
    if (now - handshake.lastByte < mSettings.greetingIdle)
        return false;
    CLOSEUSB();
    return true;
}

bool Link::INITUSB(Handshake &handshake, Instant now)
{
    if (SERIALHANDLER && handshake.drained < kDrainBytes) {
        if (auto *serial = qobject_cast<QSerialPort *>(SERIALHANDLER.get()))
            pollDriver(*serial);
        handshake.drained += static_cast<int>(SERIALHANDLER->read(kDrainBytes - handshake.drained).size());
    }
    return handshake.drained >= kDrainBytes || now >= handshake.until;
}

void Link::connected(const QString &name)
{
    mDevice = name;
    mUsbIdentity.reset();
    mIdentityPending = true;
    // A listing still being made for the search tells it as well; replacing it would wait for it.
    if (!mListing.valid())
        startListing();
}

void Link::startListing()
{
    if (mSettings.listInBackground) {
        mListing = std::async(std::launch::async, mSettings.listPorts);
        return;
    }
    std::promise<std::vector<ListedPort>> listed;
    listed.set_value(mSettings.listPorts());
    mListing = listed.get_future();
}

std::optional<std::vector<ListedPort>> Link::finishedListing()
{
    if (!mListing.valid() || mListing.wait_for(Milliseconds(0)) != std::future_status::ready)
        return std::nullopt;
    return mListing.get();
}

void Link::learnIdentity()
{
    if (!mIdentityPending)
        return;
    if (const std::optional<std::vector<ListedPort>> ports = finishedListing()) {
        mIdentityPending = false;
        for (const ListedPort &port : *ports) {
            if (port.name == mDevice)
                mUsbIdentity = port.usb;
        }
    }
}

void Link::SENDUSB(const QString &S)
{
    if (!isOpen())
        return;
    SERIALHANDLER->write(S.toUtf8() + '\n');
    // Hands the bytes to the driver now, as far as it takes them; the event loop writes the rest.
    if (auto *serial = qobject_cast<QSerialPort *>(SERIALHANDLER.get()))
        serial->flush();
}

std::string Link::readArrived()
{
    if (!isOpen())
        return {};
    // A zero wait only looks at what the driver holds.
    if (auto *serial = qobject_cast<QSerialPort *>(SERIALHANDLER.get()))
        pollDriver(*serial);
    return SERIALHANDLER->readAll().toStdString();
}

bool Link::portLost()
{
    if (!SERIALHANDLER)
        return false;
    auto *serial = qobject_cast<QSerialPort *>(SERIALHANDLER.get());
    if (!serial) {
        if (SERIALHANDLER->isOpen())
            return false;
        SERIALHANDLER.reset();
        return true;
    }
    // An error shows only once the driver is asked.
    pollDriver(*serial);
    bool lost = hungUp(*serial);
    switch (serial->error()) {
    case QSerialPort::ResourceError:
    case QSerialPort::PermissionError:
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::NotOpenError:
        lost = true;
        break;
    default:
        // A wait that found nothing, or a failed read or write: the apparatus may still answer.
        serial->clearError();
        break;
    }
    if (lost) {
        SERIALHANDLER->close();
        SERIALHANDLER.reset();
    }
    return lost;
}

void Link::CLOSEUSB()
{
    if (!isOpen())
        return;
    if (auto *serial = qobject_cast<QSerialPort *>(SERIALHANDLER.get())) {
        serial->flush();
        serial->clear(QSerialPort::Output);
    }
    SERIALHANDLER->close();
    SERIALHANDLER.reset();
}

void Link::closeWhenWritten(std::function<void()> closed)
{
    mSearch.reset();
    mClosed = std::move(closed);
    mClosingDeadline = mSettings.now() + mSettings.writeOut;
    if (!closeIfWritten())
        mClosing.start();
}

bool Link::closeIfWritten()
{
    if (isOpen() && SERIALHANDLER->bytesToWrite() > 0 && mSettings.now() < mClosingDeadline)
        return false;
    mClosing.stop();
    // Closed as the end of the process would close it: without CLOSEUSB's purge, which could
    // discard what a buffering driver has reported written but not yet sent.
    if (isOpen()) {
        SERIALHANDLER->close();
        SERIALHANDLER.reset();
    }
    mClosed();
    return true;
}

QString Link::takePermissionRefusal()
{
    if (mRefusedPort.isEmpty() || mRefusalTold)
        return {};
    mRefusalTold = true;
    return mRefusedPort;
}

} // namespace thermex::device
