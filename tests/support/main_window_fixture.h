#pragma once
// A main window built from the start-up state, with scripted answers to every dialog.

#include "app/dialogs.h"
#include "app/program_state.h"
#include "app/windows.h"
#include "device/link.h"
#include "support/fresh_settings.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>

namespace thermex::test_support {

// Answers queued by the test; every question asked is recorded. An answer left unused fails the
// test: the question it was meant for never came.
class ScriptedDialogs : public app::Dialogs {
public:
    ~ScriptedDialogs() override
    {
        const auto unused = [](const char *kind, std::size_t left) {
            if (left > 0)
                ADD_FAILURE() << left << " " << kind << " answer(s) never asked for";
        };
        unused("folder", folders.size());
        unused("open file", openNames.size());
        unused("save file", saveNames.size());
        unused("save as", saveAsNames.size());
        unused("yes/no", yesNoAnswers.size());
        unused("yes/no/cancel", yesNoCancelAnswers.size());
        unused("print", printAnswers.size());
    }

    std::deque<QString> folders, openNames, saveNames;
    std::deque<QString> saveAsNames; // saveFileAs keeps the type it offers
    std::deque<bool> yesNoAnswers;
    std::deque<Answer> yesNoCancelAnswers; // none left: cancelled
    std::deque<bool> printAnswers; // true: a printer was chosen; none left: cancelled
    QStringList asked;    // "kind: title or text | initial directory"
    QStringList messages; // texts of plain messages, each waiting for its OK
    QStringList notices;  // texts of messages that did not wait
    // The real boxes on screen, with what they do to the event loop, for the yes/no questions, for
    // the messages that wait for their OK and those that do not, for the save dialogs and for the
    // dialog that opens several files.
    bool realQuestions = false, realMessages = false, realNotices = false, realSaveDialog = false,
         realSaveAsDialog = false, realOpenFilesDialog = false;

    QString selectDirectory(QWidget *, const QString &title, const QString &initialDir) override
    {
        asked << QStringLiteral("folder: %1 | %2").arg(title, initialDir);
        return take(folders);
    }
    QString openFileName(QWidget *, const QString &initialDir) override
    {
        asked << QStringLiteral("open: %1").arg(initialDir);
        return take(openNames);
    }
    // Scripted: the next open answer alone.
    QStringList openFileNames(QWidget *parent, const QString &initialDir) override
    {
        asked << QStringLiteral("open files: %1").arg(initialDir);
        if (realOpenFilesDialog)
            return mReal.openFileNames(parent, initialDir);
        const QString name = take(openNames);
        return name.isEmpty() ? QStringList() : QStringList{name};
    }
    QString saveFileName(QWidget *parent, const QString &initialDir, const QString &suffix) override
    {
        asked << QStringLiteral("save %1: %2").arg(suffix, initialDir);
        return realSaveDialog ? mReal.saveFileName(parent, initialDir, suffix) : take(saveNames);
    }
    SaveChoice saveFileAs(QWidget *parent, const QString &initialFile, const QStringList &types, int chosenType) override
    {
        asked << QStringLiteral("save as: %1 | %2 | %3").arg(initialFile, types.join(QStringLiteral("; ")), types.value(chosenType));
        if (realSaveAsDialog)
            return mReal.saveFileAs(parent, initialFile, types, chosenType);
        return {take(saveAsNames), chosenType};
    }
    bool askYesNo(QWidget *parent, const QString &caption, const QString &question) override
    {
        asked << QStringLiteral("question: %1 | %2").arg(caption, question);
        return realQuestions ? mReal.askYesNo(parent, caption, question) : take(yesNoAnswers);
    }
    Answer askYesNoCancel(QWidget *parent, const QString &caption, const QString &question) override
    {
        asked << QStringLiteral("question: %1 | %2").arg(caption, question);
        return realQuestions ? mReal.askYesNoCancel(parent, caption, question) : take(yesNoCancelAnswers);
    }
    void showMessage(QWidget *parent, const QString &text) override
    {
        messages << text;
        if (realMessages)
            mReal.showMessage(parent, text);
    }
    void showNotice(QWidget *parent, const QString &text, Topic topic) override
    {
        notices << text;
        if (realNotices)
            mReal.showNotice(parent, text, topic);
    }
    void closeNotices(Topic topic) override
    {
        if (realNotices)
            mReal.closeNotices(topic);
    }
    bool choosePrinter(QWidget *, QPrinter &) override
    {
        asked << QStringLiteral("print");
        return take(printAnswers);
    }

private:
    app::QtDialogs mReal;
    // No answer left: the user cancelled, or said no.
    template <typename Answer>
    static Answer take(std::deque<Answer> &answers)
    {
        if (answers.empty())
            return Answer{};
        Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() { useFreshSettings(); }

    app::TMAIN &window(bool analysisOnly = true)
    {
        if (!mWindow) {
            if (!link)
                link = std::make_unique<device::Link>(noApparatus());
            mWindow = std::make_unique<app::TMAIN>(analysisOnly, dialogs, [this](int code) { exitCode = code; },
                                                   link.get(), programFile, connectForm);
            // Tests run the start-up and acquisition ticks themselves, not whenever they happen to spin events.
            mWindow->Timer1.stop();
            mWindow->Timer.stop();
            // A live run journals its samples into the measurement folder: one of the test's own.
            if (!analysisOnly)
                mWindow->state().SAVEDIRECTORY = mMeasureFolder.path() + app::BBS;
        }
        return *mWindow;
    }

    app::ProgramState &state() { return window().state(); }
    device::Acquisition &acquisition() { return state().acquisition; }

    // The next window() starts again from the start-up state.
    void closeWindow() { mWindow.reset(); }

    static device::LinkSettings noApparatus()
    {
        device::LinkSettings settings;
        settings.portNames.clear();
        return settings;
    }

    ScriptedDialogs dialogs;
    std::optional<int> exitCode;
    // The link a live-mode window searches with; set it before the first window(). By default
    // there is no port to search.
    std::unique_ptr<device::Link> link;
    // The executable the window takes its folders from; set it before the first window(). By
    // default the test's own.
    std::optional<QString> programFile;
    // The Connecting window handed to the window; set it before the first window(). By default none.
    app::TCONNECTFORM *connectForm = nullptr;

private:
    QTemporaryDir mMeasureFolder;
    std::unique_ptr<app::TMAIN> mWindow;
};

} // namespace thermex::test_support
