#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

class QMessageBox;
class QPrinter;
class QWidget;

namespace thermex::app {

// Every modal question the program asks goes through here, so tests can answer it.
// A returned empty text means the user cancelled.
// The name with ".suffix" where it has no suffix of a kind of file (one to four letters and digits
// from a letter on): a name typed with a dot in it ("gruppe2-peltier-0.5A") still gets it.
QString namedWithSuffix(const QString &name, const QString &suffix);

class Dialogs {
public:
    // Cancel first: an answer never given is a cancel.
    enum class Answer { Cancel, Yes, No };

    virtual ~Dialogs() = default;
    virtual QString selectDirectory(QWidget *parent, const QString &title, const QString &initialDir) = 0;
    virtual QString openFileName(QWidget *parent, const QString &initialDir) = 0;
    // One or more existing files; none: cancelled.
    virtual QStringList openFileNames(QWidget *parent, const QString &initialDir) = 0;
    // suffix: what a name typed without one gets ("txt", "csv").
    virtual QString saveFileName(QWidget *parent, const QString &initialDir, const QString &suffix) = 0;
    // A save dialog that offers file types ("CSV, semicolon (*.csv)"), types[chosenType] chosen
    // at first; a name typed without a suffix gets the chosen type's. initialFile: the folder and
    // the name offered. Answers the name (empty: cancelled) and the type chosen.
    struct SaveChoice {
        QString fileName;
        int type = 0;
    };
    virtual SaveChoice saveFileAs(QWidget *parent, const QString &initialFile, const QStringList &types,
                                  int chosenType) = 0;
    virtual bool askYesNo(QWidget *parent, const QString &caption, const QString &question) = 0;
    // Escape and the box's close button answer Cancel: a slip of the hand changes nothing.
    virtual Answer askYesNoCancel(QWidget *parent, const QString &caption, const QString &question) = 0;
    virtual void showMessage(QWidget *parent, const QString &text) = 0;
    // What a notice tells of: each notice on the apparatus outdates the one before it. Absence: only
    // that the apparatus is not there, which it no longer holds once the apparatus answers.
    enum class Topic { Own, Apparatus, Absence };
    // A message that does not wait for its OK: it returns at once, so the acquisition tick that
    // raises it goes on. The same text is not shown a second time while it is still open, and a
    // notice on the apparatus closes the one before it, so an unattended run does not pile them up.
    // While the user has a dialog open, a notice waits until it closes: it never takes the
    // keyboard from a file name being typed.
    virtual void showNotice(QWidget *parent, const QString &text, Topic topic = Topic::Own) = 0;
    // Closes the notices on topic that are still open or waiting (on the apparatus: Apparatus and
    // Absence alike): what they told no longer holds.
    virtual void closeNotices(Topic) {}
    // Lets the user choose the printer for one page; false when cancelled.
    virtual bool choosePrinter(QWidget *parent, QPrinter &printer) = 0;
};

class QtDialogs : public Dialogs {
public:
    QString selectDirectory(QWidget *parent, const QString &title, const QString &initialDir) override;
    QString openFileName(QWidget *parent, const QString &initialDir) override;
    QStringList openFileNames(QWidget *parent, const QString &initialDir) override;
    QString saveFileName(QWidget *parent, const QString &initialDir, const QString &suffix) override;
    SaveChoice saveFileAs(QWidget *parent, const QString &initialFile, const QStringList &types, int chosenType) override;
    bool askYesNo(QWidget *parent, const QString &caption, const QString &question) override;
    Answer askYesNoCancel(QWidget *parent, const QString &caption, const QString &question) override;
    void showMessage(QWidget *parent, const QString &text) override;
    void showNotice(QWidget *parent, const QString &text, Topic topic) override;
    void closeNotices(Topic topic) override;
    bool choosePrinter(QWidget *parent, QPrinter &printer) override;

private:
    struct OpenNotice {
        QPointer<QMessageBox> box;
        Topic topic;
    };
    struct WaitingNotice {
        QPointer<QWidget> parent;
        QString text;
        Topic topic;
    };
    // Shows the notices that waited, once the dialog they waited behind has gone.
    void showWaitingNotices();

    std::vector<OpenNotice> mOpenNotices;
    std::vector<WaitingNotice> mWaitingNotices;
    // Ends the calls still pending for the waiting notices with this object.
    QObject mWaitingContext;
};

} // namespace thermex::app
