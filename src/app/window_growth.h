#pragma once
// A window larger than its layout gives the chart the room: the chart grows by as much as the window,
// the controls keep their size, those right of the chart move right with the window's edge and those
// below it move down with its bottom.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <map>

class QWidget;

namespace thermex::app {

class WindowGrowth {
public:
    // Takes the layout as it stands: the window's size and the place of each of its controls.
    void capture(const QWidget &window, QWidget *chart);
    // A control stands in the layout where it now stands at a grown window's size.
    void moveInLayout(QWidget *control, QPoint layoutPlace);
    // Places the chart and the controls for the window's new size; no smaller than the layout.
    void place(QSize windowSize) const;
    QPoint layoutPlaceOf(QWidget *control) const { return mLayout.at(control).topLeft(); }
    QSize layoutSizeOf(QWidget *control) const { return mLayout.at(control).size(); }
    QSize layoutSize() const { return mSize; }

private:
    QSize mSize;
    QWidget *mChart = nullptr;
    std::map<QWidget *, QRect> mLayout;
};

} // namespace thermex::app
