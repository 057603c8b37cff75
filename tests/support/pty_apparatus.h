#pragma once
// A fake apparatus behind a pseudo-terminal, served from the test's own thread: service() reads the
// commands written so far and writes the answers, called by the test between steps or by the event
// loop once answerFromEventLoop() was asked for. No thread and no timing: an answer is on the
// port's side before service() returns.

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace thermex::test_support {

class PtyApparatus {
public:
    using Responder = std::function<std::string(const std::string &command)>;

    explicit PtyApparatus(Responder respond) : mRespond(std::move(respond))
    {
        char path[256] = {};
        if (::openpty(&mMaster, &mSlave, path, nullptr, nullptr) != 0)
            return;
        termios raw{};
        ::tcgetattr(mSlave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(mSlave, TCSANOW, &raw);
        ::fcntl(mMaster, F_SETFL, ::fcntl(mMaster, F_GETFL) | O_NONBLOCK);
        mPath = QString::fromLocal8Bit(path);
    }
    ~PtyApparatus()
    {
        mNotifier.reset();
        ::close(mMaster);
        ::close(mSlave);
    }
    PtyApparatus(const PtyApparatus &) = delete;
    PtyApparatus &operator=(const PtyApparatus &) = delete;

    const QString &path() const { return mPath; }
    void answerFromEventLoop()
    {
        mNotifier = std::make_unique<QSocketNotifier>(mMaster, QSocketNotifier::Read);
        QObject::connect(mNotifier.get(), &QSocketNotifier::activated, [this] { service(); });
    }
    const std::vector<std::string> &received() const { return mReceived; }

    // Sends bytes as the apparatus would, and returns once the port's side can read them.
    void send(const std::string &bytes)
    {
        const int before = readable();
        if (::write(mMaster, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            return;
        // The terminal hands written bytes over to the other side asynchronously.
        for (int waited = 0; readable() < before + static_cast<int>(bytes.size()) && waited < 2000; ++waited)
            QThread::usleep(1000);
    }

    void service()
    {
        char bytes[256];
        for (;;) {
            const ssize_t n = ::read(mMaster, bytes, sizeof bytes);
            if (n <= 0)
                return;
            for (ssize_t i = 0; i < n; ++i) {
                if (bytes[i] != '\n') {
                    mLine += bytes[i];
                    continue;
                }
                mReceived.push_back(mLine);
                const std::string answer = mRespond(mLine);
                mLine.clear();
                if (!answer.empty())
                    send(answer);
            }
        }
    }

private:
    int readable() const
    {
        int n = 0;
        ::ioctl(mSlave, FIONREAD, &n);
        return n;
    }

    Responder mRespond;
    std::unique_ptr<QSocketNotifier> mNotifier;
    int mMaster = -1, mSlave = -1;
    QString mPath;
    std::string mLine;
    std::vector<std::string> mReceived;
};

} // namespace thermex::test_support
