#pragma once
// A main window built from the start-up state, with scripted answers to every dialog.

#include "app/dialogs.h"
#include "app/program_state.h"
#include "app/windows.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>

namespace thermex::test_support {

// Answers queued by the test; every question asked is recorded.
class ScriptedDialogs : public app::Dialogs {
public:
    std::deque<QString> folders, openNames, saveNames;
    std::deque<bool> yesNoAnswers;
    QStringList asked;    // "kind: title or text | initial directory"
    QStringList messages; // texts of plain messages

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
    QString saveFileName(QWidget *, const QString &initialDir) override
    {
        asked << QStringLiteral("save: %1").arg(initialDir);
        return take(saveNames);
    }
    bool askYesNo(QWidget *, const QString &caption, const QString &question) override
    {
        asked << QStringLiteral("question: %1 | %2").arg(caption, question);
        if (yesNoAnswers.empty())
            return false;
        const bool answer = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return answer;
    }
    void showMessage(QWidget *, const QString &text) override { messages << text; }

private:
    static QString take(std::deque<QString> &answers)
    {
        if (answers.empty())
            return QString();
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class MainWindowTest : public ::testing::Test {
protected:
    app::TMAIN &window(bool analysisOnly = true)
    {
        if (!mWindow) {
            mWindow = std::make_unique<app::TMAIN>(analysisOnly, dialogs,
                                                   [this](int code) { exitCode = code; });
            // Tests run the start-up tick themselves, not whenever they happen to spin events.
            mWindow->Timer1.stop();
        }
        return *mWindow;
    }

    // The next window() starts again from the start-up state.
    void closeWindow() { mWindow.reset(); }

    ScriptedDialogs dialogs;
    std::optional<int> exitCode;

private:
    std::unique_ptr<app::TMAIN> mWindow;
};

} // namespace thermex::test_support
