/*
 * Turns mouse releases, clicks by key and the menu key into one signal, mouseReleased, that names
 * the button. QPushButton emits clicked from inside its own release handler, so a flag raised
 * around that call keeps a mouse click from being reported twice. Keys arrive as shortcut or
 * context menu events and end in the same signal.
 */
#include "app/face_button.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QShortcut>

namespace thermex::app {

FaceButton::FaceButton(QWidget *parent, const QString &caption, const QColor &face) : QPushButton(caption, parent)
{
    setFaceColour(face);
    connect(this, &QPushButton::clicked, this, [this] {
        if (!mInMouseRelease)
            emit mouseReleased(Qt::LeftButton);
    });
}

void FaceButton::setFaceColour(const QColor &face)
{
    mFace = face;
    setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #808080; border-radius: 2px; }"
                                 "QPushButton:focus { border: 2px solid #000000; }"
                                 "QPushButton:pressed { background-color: %2; }")
                      .arg(face.name(), face.darker(115).name()));
}

QKeySequence FaceButton::rightPressKey() const
{
    // A caption "&Fit" has the mnemonic Alt+F, which gives Alt+Shift+F here.
    const QKeySequence letter = QKeySequence::mnemonic(text());
    return letter.isEmpty() ? QKeySequence() : QKeySequence(QKeyCombination(letter[0].keyboardModifiers() | Qt::ShiftModifier, letter[0].key()));
}

void FaceButton::giveRightPressKeys()
{
    mRightPress = true;
    if (rightPressKey().isEmpty())
        return;
    // The shortcut keeps the letter the caption has now, so the caption must be set before. A
    // second call would make the keys ambiguous, and activated would stay silent.
    auto *key = new QShortcut(rightPressKey(), this);
    connect(key, &QShortcut::activated, this, [this] {
        if (isVisible() && isEnabled())
            emit mouseReleased(Qt::RightButton);
    });
}

bool FaceButton::event(QEvent *event)
{
    // A letter shared with another widget is ambiguous and goes on to QPushButton.
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent *>(event)->isAmbiguous()
        && QKeySequence::mnemonic(text()) == static_cast<QShortcutEvent *>(event)->key()) {
        setFocus(Qt::ShortcutFocusReason);
        click();
        return true;
    }
    return QPushButton::event(event);
}

void FaceButton::mouseReleaseEvent(QMouseEvent *event)
{
    mInMouseRelease = true;
    QPushButton::mouseReleaseEvent(event);
    mInMouseRelease = false;
    // A release dragged off the button reports nothing.
    if (rect().contains(event->position().toPoint()))
        emit mouseReleased(event->button());
}

void FaceButton::contextMenuEvent(QContextMenuEvent *event)
{
    if (!mRightPress || event->reason() != QContextMenuEvent::Keyboard) {
        event->ignore(); // the window's menu key: the fit box's menu
        return;
    }
    emit mouseReleased(Qt::RightButton);
}

} // namespace thermex::app

#include "moc_face_button.cpp"
