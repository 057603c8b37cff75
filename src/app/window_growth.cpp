/*
 * Keeps a window's controls in step with its size. Every place is worked out from the layout taken
 * by capture and not from where things stand now, so repeated resizing adds up no error.
 */
#include "app/window_growth.h"

#include <QWidget>

#include <algorithm>

namespace thermex::app {

void WindowGrowth::capture(const QWidget &window, QWidget *chart)
{
    mSize = window.size();
    mChart = chart;
    mLayout.clear();
    for (QWidget *control : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        mLayout[control] = control->geometry();
}

void WindowGrowth::moveInLayout(QWidget *control, QPoint layoutPlace)
{
    mLayout.at(control).moveTopLeft(layoutPlace);
}

void WindowGrowth::place(QSize windowSize) const
{
    // 1185 against a layout of 1085 gives dx = 100; a smaller window gives 0.
    const int dx = std::max(0, windowSize.width() - mSize.width());
    const int dy = std::max(0, windowSize.height() - mSize.height());
    const QRect chart = mLayout.at(mChart);
    for (const auto &[control, layout] : mLayout) {
        if (control == mChart) {
            control->setGeometry(layout.adjusted(0, 0, dx, dy));
            continue;
        }
        // Its middle right of the chart, or below its lower edge (the X button by its corner both).
        const QPoint moved(layout.center().x() > chart.right() ? dx : 0, layout.center().y() > chart.bottom() ? dy : 0);
        // Moves only: a control resized since the capture keeps its size.
        control->move(layout.topLeft() + moved);
    }
}

} // namespace thermex::app
