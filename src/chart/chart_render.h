#pragma once
// The chart drawn off the screen: into an image, onto a printer page, or with no window at all.

#include <QImage>
#include <QRect>

class QCustomPlot;
class QCPPainter;
class QPaintDevice;

namespace thermex::chart {

// Draws the chart as the screen shows it, with everything on its layers (series, axes, markers,
// zero line, fit curves and fit text), onto an active painter, filling target (device pixels).
// scale enlarges pens, text and spacing alike, so a dense surface such as a printer page shows the
// chart in the proportions of the screen.
void renderChart(QCustomPlot &chart, QCPPainter &painter, const QRect &target, double scale = 1);

// The chart at its on-screen size.
QImage chartImage(QCustomPlot &chart);

// Draws the chart on a page as Print lays it out (the upper half, pens and text enlarged to the
// page's resolution) and answers the rectangle it filled, in page pixels.
QRect printChartOn(QCustomPlot &chart, QCPPainter &painter, const QPaintDevice &page);

} // namespace thermex::chart
