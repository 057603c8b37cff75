/*
 * The label and its tooltip keep the whole text; it is shortened only in painting, so each repaint
 * fits it afresh to the width the label has then.
 */
#include "app/status_line.h"

#include <QPainter>
#include <QStyle>

namespace thermex::app {

void StatusLine::setText(const QString &text)
{
    QLabel::setText(text);
    setToolTip(text);
}

void StatusLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect inside = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, inside.width());
    style()->drawItemText(&painter, inside, static_cast<int>(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}

} // namespace thermex::app
