#pragma once
// A program on a real X display (xvfb-run), driven with xdotool as a user drives it: windows found
// by title, keys, text and clicks. Every wait is bounded and waits for a condition.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include <functional>
#include <optional>

namespace thermex::test_support {

constexpr int kXStepMs = 30000;

// Copies a program into a folder of the test's own, with a measures/ folder beside it: the program
// looks beside itself for its folders, so what it writes stays in the test's folder.
inline bool copyProgramInto(const QString &folder, const QString &program)
{
    const QString copy = QDir(folder).filePath(QFileInfo(program).fileName());
    return QFile::copy(program, copy) && QFile::setPermissions(copy, QFile::permissions(program))
           && QDir(folder).mkpath("measures");
}

// Polls a condition until it holds or the time is up; the processes' output is taken meanwhile.
inline bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

// What one call of an outside tool did. xdotool prints nothing and exits 1 both when nothing
// matched and when an X error stopped it (a window destroyed while it walked the tree), so only a
// run without stderr is an answer; the stderr is kept for the failure message.
struct ToolRun {
    bool finished = false;
    int exitCode = -1;
    QString out, err;

    bool clean() const { return finished && err.isEmpty(); }
    bool succeeded() const { return clean() && exitCode == 0; }
    QString why() const
    {
        return finished ? QStringLiteral("exit %1: %2").arg(exitCode).arg(err) : QStringLiteral("did not finish");
    }
};

inline ToolRun run(const QString &program, const QStringList &arguments, int timeoutMs = kXStepMs)
{
    QProcess process;
    process.start(program, arguments);
    ToolRun result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.finished = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    result.err = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return result;
}

// The last xdotool trouble, for the message of the assertion that follows a failed wait.
inline QString toolTrouble;

inline ToolRun xdotool(const QStringList &arguments)
{
    ToolRun result = run("xdotool", arguments);
    if (!result.succeeded())
        toolTrouble = "xdotool " + arguments.join(' ') + ": " + result.why();
    return result;
}

// Runs an xdotool command until it succeeds cleanly; a command that fails on an X error (a window
// going away meanwhile) is repeated, never taken as an answer.
inline bool xdotoolUntilDone(const QStringList &arguments)
{
    return waitFor([&] { return xdotool(arguments).succeeded(); }, kXStepMs);
}

// The shown windows whose title begins with this one (the platform may append the program's name),
// from a search that finished without an X error.
inline std::optional<QStringList> visibleWindows(const QString &title)
{
    const ToolRun result = xdotool({"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(title)});
    if (!result.clean())
        return std::nullopt;
    return result.out.split('\n', Qt::SkipEmptyParts);
}

// The titles of every shown window, for failure messages.
inline QStringList visibleWindowNames()
{
    QStringList names;
    const std::optional<QStringList> windows = visibleWindows(QString());
    for (const QString &window : windows.value_or(QStringList()))
        names << run("xdotool", {"getwindowname", window}).out;
    names.removeAll(QString());
    return names;
}

// The first such window, once it is shown; empty when none came in time (see toolTrouble).
inline QString waitForWindow(const QString &title, int timeoutMs = kXStepMs)
{
    QString window;
    waitFor([&] {
        const std::optional<QStringList> windows = visibleWindows(title);
        if (windows && !windows->isEmpty())
            window = windows->first();
        return !window.isEmpty();
    }, timeoutMs);
    return window;
}

inline bool windowGone(const QString &title, const QString &window)
{
    return waitFor([&] {
        const std::optional<QStringList> windows = visibleWindows(title);
        return windows && !windows->contains(window);
    }, kXStepMs);
}

// Keys and text are sent once: a repeated send could type twice. Only the focus is retried.
inline bool pressKeys(const QString &window, const QStringList &keys)
{
    return xdotoolUntilDone({"windowfocus", "--sync", window})
           && xdotool(QStringList{"key", "--clearmodifiers"} + keys).succeeded();
}

// "--" ends xdotool's options: a text such as "-20" would otherwise be taken for one and not typed.
inline bool typeText(const QString &window, const QString &text)
{
    return xdotoolUntilDone({"windowfocus", "--sync", window})
           && xdotool({"type", "--delay", "5", "--", text}).succeeded();
}

// A left click at a point of a window, in the window's own pixels. One call moves, then clicks:
// "mousemove --sync" waits for a move, which never comes when the pointer is already there.
inline bool click(const QString &window, QPoint at)
{
    return xdotool({"mousemove", "--window", window, QString::number(at.x()), QString::number(at.y()), "click", "1"})
        .succeeded();
}

} // namespace thermex::test_support
