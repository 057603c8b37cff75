#pragma once
// Benchmarks answer every dialog at once, as a user who cancels, but for the save question: No, so
// a next run starts.

#include "app/dialogs.h"

namespace thermex::bench {

class NoDialogs : public app::Dialogs {
public:
    QString selectDirectory(QWidget *, const QString &, const QString &) override { return {}; }
    QString openFileName(QWidget *, const QString &) override { return {}; }
    QStringList openFileNames(QWidget *, const QString &) override { return {}; }
    QString saveFileName(QWidget *, const QString &, const QString &) override { return {}; }
    SaveChoice saveFileAs(QWidget *, const QString &, const QStringList &, int) override { return {}; }
    bool askYesNo(QWidget *, const QString &, const QString &) override { return false; }
    Answer askYesNoCancel(QWidget *, const QString &, const QString &) override { return Answer::No; }
    void showMessage(QWidget *, const QString &) override {}
    void showNotice(QWidget *parent, const QString &text, Topic) override { showMessage(parent, text); }
    bool choosePrinter(QWidget *, QPrinter &) override { return false; }
};

} // namespace thermex::bench
