#include "chart/chart_render.h"

#include "files/chart_output.h"

#include <qcustomplot.h>

#include <algorithm>

namespace thermex::chart {

void renderChart(QCustomPlot &chart, QCPPainter &painter, const QRect &target, double scale)
{
    const QSize layout(qRound(target.width() / scale), qRound(target.height() / scale));
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    // A cosmetic pen stays one device pixel wide, which a printer page shrinks to a hairline.
    painter.setMode(QCPPainter::pmNonCosmetic, scale != 1);
    chart.toPainter(&painter, layout.width(), layout.height());
    painter.restore();
    // The chart now holds the layout of that surface; mouse positions need the screen's back.
    if (layout != chart.size())
        chart.replot(QCustomPlot::rpQueuedReplot);
}

QImage chartImage(QCustomPlot &chart)
{
    QImage image(chart.size(), QImage::Format_RGB32);
    {
        QCPPainter painter(&image);
        renderChart(chart, painter, image.rect());
    }
    return image;
}

QRect printChartOn(QCustomPlot &chart, QCPPainter &painter, const QPaintDevice &page)
{
    const int dpiX = page.logicalDpiX();
    const double lineScale = std::max(dpiX, page.logicalDpiY()) / double(chart.logicalDpiX());
    const QRect area = files::PRINTRECT(page.width(), page.height(), dpiX);
    renderChart(chart, painter, area, lineScale);
    return area;
}

} // namespace thermex::chart
