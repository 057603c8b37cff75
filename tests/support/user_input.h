#pragma once
// What a user does with the keyboard and the mouse, for the tests that act through the window.

#include "chart/float_spin_edit.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

namespace thermex::test_support {

// A caption as the user reads it: without the "&" that marks its Alt letter ("&&" shows one "&").
inline QString shownCaption(const QString &caption)
{
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        shown += caption[i];
    }
    return shown;
}

// Types into an edit as a user does: select the shown text, erase it, type, press Enter.
inline void typeIntoEdit(chart::FloatSpinEdit *edit, const QString &typed)
{
    edit->setFocus();
    edit->findChild<QLineEdit *>()->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Picks a file type in a file dialog's list of types, as a click on it does: the dialog then puts
// the type's suffix on the name shown and on a name typed without one.
inline void chooseFileType(QFileDialog *dialog, const QString &type)
{
    auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    QTEST_ASSERT(types && types->findText(type) >= 0);
    types->setCurrentIndex(types->findText(type));
    emit types->activated(types->currentIndex());
    emit types->textActivated(type);
}

// Acts on the next modal window of type Box once it is on screen, from inside its own event loop.
// Nothing happens if none comes within 10 s; the test's expectations then tell.
template <typename Box>
void onNextModal(std::function<void(Box *)> act)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act, polls = 0]() mutable {
        auto *box = qobject_cast<Box *>(QApplication::activeModalWidget());
        if (!box && ++polls < 1000)
            return;
        poll->stop();
        poll->deleteLater();
        if (box)
            act(box);
    });
    poll->start();
}

} // namespace thermex::test_support
