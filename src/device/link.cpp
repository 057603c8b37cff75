#include "device/link.h"

#include "device/frame.h"
#include "device/protocol.h"

#include <QSerialPort>
#include <QThread>

namespace thermex::device {

namespace {

constexpr int kDrainEmptyPolls = 1000;
constexpr int kDrainBytes = 2000;
constexpr qint64 kQueueBytes = 2048;
constexpr int kWriteTimeoutMs = 30000;

bool applyLineSettings(QSerialPort &port, qint32 baud)
{
    return port.setBaudRate(baud) && port.setDataBits(QSerialPort::Data8) && port.setParity(QSerialPort::NoParity) &&
           port.setStopBits(QSerialPort::OneStop) && port.setFlowControl(QSerialPort::NoFlowControl);
}

// Qt's wait also blocks when nothing is queued, for the whole time-out.
void waitUntilWritten(QIODevice &port)
{
    if (port.bytesToWrite() > 0)
        port.waitForBytesWritten(kWriteTimeoutMs);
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

std::unique_ptr<QIODevice> openSerialPort(const QString &name)
{
    auto port = std::make_unique<QSerialPort>(name);
    port->setReadBufferSize(kQueueBytes);
    // Qt opens the device exclusively: a second program cannot share the apparatus.
    if (!port->open(QIODevice::ReadWrite))
        return nullptr;
    if (!applyLineSettings(*port, QSerialPort::Baud9600)) {
        port->close();
        return nullptr;
    }
    // Neither line is raised. A pseudo-terminal has no modem lines and refuses this, which is harmless.
    port->setDataTerminalReady(false);
    port->setRequestToSend(false);
    port->clearError();
    return port;
}

void sleepMilliseconds(int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
}

Link::Link(LinkSettings settings) : mSettings(std::move(settings)) {}

Link::~Link() = default;

int Link::STARTUSB()
{
    return GETSERIALPORT() ? 0 : -1;
}

bool Link::GETSERIALPORT()
{
    for (const QString &name : mSettings.portNames) {
        if (SS(name))
            return true;
    }
    return false;
}

bool Link::SS(const QString &DEV)
{
    SERIALHANDLER = mSettings.openPort(DEV);
    if (!SERIALHANDLER || !GETPELTIER())
        return false;
    mDevice = DEV;
    return true;
}

bool Link::GETPELTIER()
{
    if (auto *serial = qobject_cast<QSerialPort *>(SERIALHANDLER.get()))
        applyLineSettings(*serial, QSerialPort::Baud115200);
    INITUSB();
    SENDUSB(QStringLiteral("RESET"));
    mSettings.pause(mSettings.greetingPauseMs);
    if (GETUSB(mSettings.greetingPolls) != kGreeting.toStdString()) {
        CLOSEUSB();
        return false;
    }
    PARAMOUT(*this, mSettings.parameters);
    return true;
}

void Link::INITUSB()
{
    mSettings.pause(mSettings.settleMs);
    int emptyPolls = 0;
    int discarded = 0;
    while (emptyPolls <= kDrainEmptyPolls && discarded < kDrainBytes) {
        if (readByteNoWait()) {
            ++discarded;
        } else {
            mSettings.pause(1);
            ++emptyPolls;
        }
    }
}

std::string Link::GETUSB(int T)
{
    if (!isOpen())
        return std::string();
    return receiveLine([this] { return readByteNoWait(); }, [this] { mSettings.pause(1); }, T);
}

void Link::SENDUSB(const QString &S)
{
    if (!isOpen())
        return;
    SERIALHANDLER->write(S.toUtf8() + '\n');
    waitUntilWritten(*SERIALHANDLER);
    portLost();
}

void Link::CLOSEUSB()
{
    if (!isOpen())
        return;
    waitUntilWritten(*SERIALHANDLER);
    if (auto *serial = qobject_cast<QSerialPort *>(SERIALHANDLER.get()))
        serial->clear(QSerialPort::Output);
    SERIALHANDLER->close();
    SERIALHANDLER.reset();
}

bool Link::hasQueuedInput()
{
    if (!isOpen())
        return false;
    if (SERIALHANDLER->bytesAvailable() == 0)
        SERIALHANDLER->waitForReadyRead(0);
    return !portLost() && SERIALHANDLER->bytesAvailable() > 0;
}

std::optional<char> Link::readByteNoWait()
{
    if (!isOpen())
        return std::nullopt;
    if (SERIALHANDLER->bytesAvailable() == 0 && !SERIALHANDLER->waitForReadyRead(0) && portLost())
        return std::nullopt;
    char byte = 0;
    if (SERIALHANDLER->getChar(&byte))
        return byte;
    return std::nullopt;
}

bool Link::portLost()
{
    auto *serial = qobject_cast<QSerialPort *>(SERIALHANDLER.get());
    if (!serial)
        return !SERIALHANDLER;
    switch (serial->error()) {
    case QSerialPort::NoError:
        return false;
    case QSerialPort::ResourceError:
    case QSerialPort::PermissionError:
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::NotOpenError:
        SERIALHANDLER->close();
        SERIALHANDLER.reset();
        return true;
    default:
        // A wait that found nothing, or a failed read or write: the poll just counts as empty.
        serial->clearError();
        return false;
    }
}

} // namespace thermex::device
