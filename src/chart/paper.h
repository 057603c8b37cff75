#pragma once

#include <QColor>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace thermex::chart {

// colour as it can be painted on the painter's device: on a printer page opaque, as it looks over
// the white paper. Windows' printer engine cannot blend, and sends a page that paints anything
// translucent as one picture instead of lines and text.
inline QColor onPaper(const QPainter &painter, const QColor &colour)
{
    if (!painter.device() || painter.device()->devType() != QInternal::Printer || colour.alpha() == 255)
        return colour;
    const double a = colour.alphaF();
    const auto over = [a](int channel) { return static_cast<int>(std::lround(channel * a + 255 * (1 - a))); };
    return QColor(over(colour.red()), over(colour.green()), over(colour.blue()));
}

} // namespace thermex::chart
