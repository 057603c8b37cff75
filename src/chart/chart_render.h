#pragma once
// The chart drawn off the screen: into an image, onto a printer page, or with no window at all.

#include <QImage>
#include <QRect>
#include <QString>

class QCustomPlot;
class QCPPainter;
class QPaintDevice;

namespace thermex::chart {

// Draws the chart as the screen shows it, with everything on its layers (series, axes, markers,
// zero line, fit curves and fit text), onto an active painter, filling target (device pixels).
// scale enlarges pens, text and spacing alike, so a dense surface such as a printer page shows the
// chart in the proportions of the screen.
void renderChart(QCustomPlot &chart, QCPPainter &painter, const QRect &target, double scale = 1);

// The height of the caption line under an exported chart, at the chart's scale.
inline constexpr int kCaptionHeight = 24;

// The chart at its on-screen size, with the caption line under it unless caption is empty.
QImage chartImage(QCustomPlot &chart, const QString &caption = {});

// The chart and its caption line as a PDF page of their size, in vectors: the text can be selected.
// Answers why it could not be written, naming the file; empty when it was.
QString writeChartPdf(QCustomPlot &chart, const QString &caption, const QString &fileName);

// The same as an SVG picture, with the caption also as its title.
QString writeChartSvg(QCustomPlot &chart, const QString &caption, const QString &fileName);

// Draws the chart on a page as Print lays it out (the upper half, pens and text enlarged to the
// page's resolution), the caption line just under it unless caption is empty, and answers the
// rectangle the chart filled, in page pixels.
QRect printChartOn(QCustomPlot &chart, QCPPainter &painter, const QPaintDevice &page, const QString &caption = {});

} // namespace thermex::chart
