#pragma once

#include <QLabel>

namespace thermex::app {

// A line of text under the chart that never runs past its own width onto the controls beside it:
// a text too long for it is shown with its middle left out (a path keeps its folder's start and
// its file name), and whole in the tooltip.
class StatusLine : public QLabel {
public:
    using QLabel::QLabel;
    void setText(const QString &text);
    void clear() { setText({}); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace thermex::app
