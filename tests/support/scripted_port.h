#pragma once
// A stand-in for the apparatus's port: every line the program writes must be the next command of
// the script, whose answer then becomes readable. A script left unfinished fails the test.

#include <QIODevice>

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>

namespace thermex::test_support {

struct Exchange {
    std::string command; // without its line feed
    std::string answer;  // bytes that become readable once the command was written
};

class ScriptedPort : public QIODevice {
public:
    explicit ScriptedPort(std::deque<Exchange> script = {}) : mScript(std::move(script))
    {
        open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    }
    ~ScriptedPort() override
    {
        for (const Exchange &left : mScript)
            ADD_FAILURE() << "command never sent: " << left.command;
    }

    void expect(std::string command, std::string answer = {}) { mScript.push_back({std::move(command), std::move(answer)}); }
    // Bytes the apparatus sends without being asked.
    void feed(const std::string &bytes) { mInput += bytes; }
    bool scriptDone() const { return mScript.empty(); }
    const std::deque<std::string> &sent() const { return mSent; }
    std::size_t unread() const { return mInput.size() - mRead; }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return static_cast<qint64>(unread()) + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const auto n = std::min<std::size_t>(static_cast<std::size_t>(maxSize), unread());
        mInput.copy(data, n, mRead);
        mRead += n;
        return static_cast<qint64>(n);
    }
    qint64 writeData(const char *data, qint64 size) override
    {
        for (qint64 i = 0; i < size; ++i) {
            if (data[i] != '\n') {
                mLine += data[i];
                continue;
            }
            mSent.push_back(mLine);
            if (mScript.empty()) {
                ADD_FAILURE() << "unexpected command: " << mLine;
            } else if (mScript.front().command != mLine) {
                ADD_FAILURE() << "expected command " << mScript.front().command << ", got " << mLine;
                mScript.pop_front();
            } else {
                feed(mScript.front().answer);
                mScript.pop_front();
            }
            mLine.clear();
        }
        return size;
    }

private:
    std::deque<Exchange> mScript;
    std::deque<std::string> mSent;
    std::string mLine, mInput;
    std::size_t mRead = 0;
};

// A port that holds what is written until the test lets it go, as Windows writes in the background.
class HeldWritesPort : public ScriptedPort {
public:
    using ScriptedPort::ScriptedPort;
    void hold() { mHolding = true; }
    void writeOut()
    {
        const std::string held = std::exchange(mHeld, {});
        ScriptedPort::writeData(held.data(), static_cast<qint64>(held.size()));
    }
    qint64 bytesToWrite() const override { return static_cast<qint64>(mHeld.size()); }

protected:
    qint64 writeData(const char *data, qint64 size) override
    {
        if (!mHolding)
            return ScriptedPort::writeData(data, size);
        mHeld.append(data, static_cast<std::size_t>(size));
        return size;
    }

private:
    bool mHolding = false;
    std::string mHeld;
};

} // namespace thermex::test_support
