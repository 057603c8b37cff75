#pragma once

#include <QPushButton>

namespace thermex::app {

// A push button drawn flat in its face colour. Reports which mouse button was released over it,
// since the zoom buttons act on the right and middle buttons too, and the keys that stand for a
// press: a click by the keyboard (Space, its Alt letter) as the left button; for a button given a
// right press, the menu key while it has the focus and Shift with its Alt letter as the right.
class FaceButton : public QPushButton {
    Q_OBJECT
public:
    FaceButton(QWidget *parent, const QString &caption, const QColor &face);

    void setFaceColour(const QColor &face);
    QColor faceColour() const { return mFace; }
    // The button does something on the right press: the keys that stand for it act. Its caption,
    // whose Alt letter the key takes, stays.
    void giveRightPressKeys();
    // Shift with the button's Alt letter: its right press; empty without one.
    QKeySequence rightPressKey() const;

signals:
    void mouseReleased(Qt::MouseButton button);

protected:
    // Its Alt letter clicks it at once rather than after a press shown for a moment: keys typed
    // right after it act on what the click did (the arrows on the markers Fit linear shows).
    bool event(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QColor mFace;
    bool mRightPress = false;
    bool mInMouseRelease = false; // a click now comes from the mouse, which reports its own button
};

} // namespace thermex::app
