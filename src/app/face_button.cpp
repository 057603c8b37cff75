#include "app/face_button.h"

#include <QMouseEvent>

namespace thermex::app {

FaceButton::FaceButton(QWidget *parent, const QString &caption, const QColor &face) : QPushButton(caption, parent)
{
    setFaceColour(face);
}

void FaceButton::setFaceColour(const QColor &face)
{
    mFace = face;
    setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #808080; border-radius: 2px; }"
                                 "QPushButton:focus { border: 1px solid #000000; }"
                                 "QPushButton:pressed { background-color: %2; }")
                      .arg(face.name(), face.darker(115).name()));
}

void FaceButton::mouseReleaseEvent(QMouseEvent *event)
{
    QPushButton::mouseReleaseEvent(event);
    if (rect().contains(event->position().toPoint()))
        emit mouseReleased(event->button());
}

} // namespace thermex::app

#include "moc_face_button.cpp"
