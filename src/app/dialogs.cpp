#include "app/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace thermex::app {

QString QtDialogs::selectDirectory(QWidget *parent, const QString &title, const QString &initialDir)
{
    return QFileDialog::getExistingDirectory(parent, title, initialDir);
}

QString QtDialogs::openFileName(QWidget *parent, const QString &initialDir)
{
    return QFileDialog::getOpenFileName(parent, QString(), initialDir);
}

QStringList QtDialogs::openFileNames(QWidget *parent, const QString &initialDir)
{
    QFileDialog dialog(parent, QString(), initialDir);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString namedWithSuffix(const QString &name, const QString &suffix)
{
    // "gruppe2-peltier-0.5A" has a dot, but "5A" names no kind of file: a suffix is one to four
    // letters and digits that begin with a letter, as "txt", "dat" and "xlsx" do.
    static const QRegularExpression kindOfFile(QStringLiteral("^[A-Za-z][A-Za-z0-9]{0,3}$"));
    const QString typed = QFileInfo(name).suffix();
    return kindOfFile.match(typed).hasMatch() ? name : name + QLatin1Char('.') + suffix;
}

QString QtDialogs::saveFileName(QWidget *parent, const QString &initialDir, const QString &suffix)
{
    QFileDialog dialog(parent, QString(), initialDir);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix gets one, so the file is listed with its kind ("txt" where
    // measurements are).
    dialog.setDefaultSuffix(suffix);
    // Qt asks before an existing file is replaced (two groups, one name); No returns to the dialog.
    while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        // A name whose dot makes no suffix Qt knows gets the suffix too; Qt asked about the name
        // as typed, so the question for the name with it is asked here.
        const QString typed = dialog.selectedFiles().constFirst(), named = namedWithSuffix(typed, suffix);
        if (named == typed || !QFileInfo::exists(named) ||
            QMessageBox::question(parent, dialog.windowTitle(),
                                  QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(named).fileName())) ==
                QMessageBox::Yes)
            return named;
    }
    return QString();
}

Dialogs::SaveChoice QtDialogs::saveFileAs(QWidget *parent, const QString &initialFile, const QStringList &types,
                                          int chosenType)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(types);
    // The suffix of a type's first pattern: "*.csv" gives "csv".
    const auto takeSuffixOf = [&dialog](const QString &type) {
        static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
        dialog.setDefaultSuffix(pattern.match(type).captured(1));
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, takeSuffixOf);
    dialog.selectNameFilter(types.value(chosenType));
    takeSuffixOf(types.value(chosenType));
    dialog.selectFile(initialFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {dialog.selectedFiles().constFirst(), static_cast<int>(types.indexOf(dialog.selectedNameFilter()))};
}

bool QtDialogs::askYesNo(QWidget *parent, const QString &caption, const QString &question)
{
    return QMessageBox::question(parent, caption, question, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

Dialogs::Answer QtDialogs::askYesNoCancel(QWidget *parent, const QString &caption, const QString &question)
{
    switch (QMessageBox::question(parent, caption, question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

void QtDialogs::showMessage(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, QApplication::applicationDisplayName(), text);
}

void QtDialogs::showNotice(QWidget *parent, const QString &text, Topic topic)
{
    // An answered box may wait for its deletion a while.
    std::erase_if(mOpenNotices, [](const OpenNotice &open) { return open.box.isNull() || !open.box->isVisible(); });
    if (std::ranges::any_of(mOpenNotices, [&text](const OpenNotice &open) { return open.box->text() == text; }) ||
        std::ranges::any_of(mWaitingNotices, [&text](const WaitingNotice &waiting) { return waiting.text == text; }))
        return;
    if (topic != Topic::Own)
        closeNotices(Topic::Apparatus);
    // Notices open with open(), modal to their window only; a dialog of the user's runs its own
    // event loop, modal to the whole program.
    QWidget *dialog = QApplication::activeModalWidget();
    if (dialog && dialog->windowModality() == Qt::ApplicationModal && dialog->windowHandle()) {
        if (mWaitingNotices.empty())
            // Queued: the dialog has left the modal windows by then, and a dialog under it is seen.
            QObject::connect(dialog->windowHandle(), &QWindow::visibleChanged, &mWaitingContext,
                             [this](bool visible) {
                                 if (!visible)
                                     QMetaObject::invokeMethod(&mWaitingContext, [this] { showWaitingNotices(); },
                                                               Qt::QueuedConnection);
                             },
                             Qt::SingleShotConnection);
        mWaitingNotices.push_back({parent, text, topic});
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Information, QApplication::applicationDisplayName(), text,
                                QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Modal to the window, without an event loop of its own.
    box->open();
    mOpenNotices.push_back({box, topic});
}

void QtDialogs::showWaitingNotices()
{
    // A dialog still open under the one that closed holds them again.
    for (const WaitingNotice &waiting : std::exchange(mWaitingNotices, {}))
        if (!waiting.parent.isNull())
            showNotice(waiting.parent, waiting.text, waiting.topic);
}

void QtDialogs::closeNotices(Topic topic)
{
    const auto closes = [topic](Topic open) { return open == topic || (topic == Topic::Apparatus && open == Topic::Absence); };
    for (const OpenNotice &open : mOpenNotices)
        if (!open.box.isNull() && closes(open.topic))
            open.box->close();
    std::erase_if(mWaitingNotices, [&closes](const WaitingNotice &waiting) { return closes(waiting.topic); });
}

bool QtDialogs::choosePrinter(QWidget *parent, QPrinter &printer)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, 1);
    dialog.setFromTo(1, 1);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace thermex::app
