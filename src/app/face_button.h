#pragma once

#include <QPushButton>

namespace thermex::app {

// A push button drawn flat in its face colour. Reports which mouse button was released over it,
// since the zoom buttons act on the right and middle buttons too.
class FaceButton : public QPushButton {
    Q_OBJECT
public:
    FaceButton(QWidget *parent, const QString &caption, const QColor &face);

    void setFaceColour(const QColor &face);
    QColor faceColour() const { return mFace; }

signals:
    void mouseReleased(Qt::MouseButton button);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QColor mFace;
};

} // namespace thermex::app
