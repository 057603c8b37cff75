/*
 * Draws the chart on surfaces other than its widget: an image, a PDF, an SVG and a printed page.
 * Each output goes through renderChart, which lays the chart out for a target rectangle, and
 * drawCaption fills a strip directly below it. The file writers hand back a message, and
 * writeChartPdf returns an empty one on success. Painters are closed before their image or file is
 * used.
 */
#include "chart/chart_render.h"

#include "chart/lean_qcustomplot.h"
#include "files/chart_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

namespace thermex::chart {

void renderChart(QCustomPlot &chart, QCPPainter &painter, const QRect &target, double scale)
{
    // The layout is in the chart's own pixels and the painter enlarges it: a target 3000 wide at
    // scale 6.25 is laid out 480 wide, so text and lines grow with the page.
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

namespace {

// The caption in the chart's text, black on white, elided where it is longer than the line.
void drawCaption(QCustomPlot &chart, QCPPainter &painter, const QRect &line, double scale, const QString &caption)
{
    painter.save();
    painter.fillRect(line, Qt::white);
    QFont text = chart.font();
    // Expects a font sized in pixels, since one set in points reports -1. The lower bound of 1 is
    // there because setPixelSize refuses zero.
    text.setPixelSize(std::max(1, qRound(text.pixelSize() * scale)));
    painter.setFont(text);
    painter.setPen(Qt::black);
    const QRect inside = line.adjusted(qRound(8 * scale), 0, -qRound(8 * scale), 0);
    painter.drawText(inside, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(text).elidedText(caption, Qt::ElideRight, inside.width()));
    painter.restore();
}

} // namespace

QImage chartImage(QCustomPlot &chart, const QString &caption)
{
    const int captionHeight = caption.isEmpty() ? 0 : kCaptionHeight;
    QImage image(chart.width(), chart.height() + captionHeight, QImage::Format_RGB32);
    {
        // The block ends the painter before the image is returned.
        QCPPainter painter(&image);
        renderChart(chart, painter, QRect(QPoint(), chart.size()));
        if (captionHeight > 0)
            drawCaption(chart, painter, QRect(0, chart.height(), chart.width(), captionHeight), 1, caption);
    }
    return image;
}

QString writeChartPdf(QCustomPlot &chart, const QString &caption, const QString &fileName)
{
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failed
    // export leaves an existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return QCoreApplication::translate("Files", "Cannot save \"%1\": %2")
                   .arg(QDir::toNativeSeparators(fileName), file.errorString());
    {
        // The painter is destroyed first, then the writer, which completes the document; both must
        // be gone before commit.
        QPdfWriter pdf(&file);
        const QSize size(chart.width(), chart.height() + kCaptionHeight);
        // At the chart's own resolution one layout pixel is one PDF unit, so no scale is needed.
        // The page size is converted to points: 960 pixels at 96 dpi make 720.
        pdf.setResolution(chart.logicalDpiX());
        pdf.setPageMargins(QMarginsF());
        pdf.setPageSize(QPageSize(size * 72.0 / chart.logicalDpiX(), QPageSize::Point));
        QCPPainter painter(&pdf);
        renderChart(chart, painter, QRect(QPoint(), chart.size()));
        drawCaption(chart, painter, QRect(0, chart.height(), chart.width(), kCaptionHeight), 1, caption);
    }
    // Write errors met while painting surface here too.
    if (!file.commit())
        return QCoreApplication::translate("Files", "Cannot save \"%1\": %2")
                   .arg(QDir::toNativeSeparators(fileName), file.errorString());
    return {};
}

QString writeChartSvg(QCustomPlot &chart, const QString &caption, const QString &fileName)
{
    const QSize size(chart.width(), chart.height() + kCaptionHeight);
    return files::writeSvgFile(fileName, size, chart.logicalDpiX(), caption, [&](QPaintDevice &svg) {
        QCPPainter painter(&svg);
        renderChart(chart, painter, QRect(QPoint(), chart.size()));
        drawCaption(chart, painter, QRect(0, chart.height(), chart.width(), kCaptionHeight), 1, caption);
    });
}

QRect printChartOn(QCustomPlot &chart, QCPPainter &painter, const QPaintDevice &page, const QString &caption)
{
    const int dpiX = page.logicalDpiX();
    // A 600 dpi page and a 96 dpi screen give 6.25. Where the page's two resolutions differ, the
    // larger one counts.
    const double lineScale = std::max(dpiX, page.logicalDpiY()) / double(chart.logicalDpiX());
    const QRect area = files::PRINTRECT(page.width(), page.height(), dpiX);
    renderChart(chart, painter, area, lineScale);
    // The strip starts at bottom() + 1 because QRect's bottom is its last row inside. The returned
    // area leaves the caption out.
    if (!caption.isEmpty())
        drawCaption(chart, painter, QRect(area.left(), area.bottom() + 1, area.width(), qRound(kCaptionHeight * lineScale)),
                    lineScale, caption);
    return area;
}

} // namespace thermex::chart
