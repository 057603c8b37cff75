/*
 * Paints the chart's samples, gap bands, residual dots and function curves through QCustomPlot's
 * layerable hooks. The owner fills each object with positions, and draw() turns them into pixels
 * through the two axes at every repaint, so a resized frame needs no new data. Positions along the
 * key axis run from 0 to 1; the residuals alone carry their own scale and offset to get there and
 * use a value axis in their own unit. Nothing here asks for a repaint after a change of data; that
 * is left to the caller.
 */
#include "chart/point_series.h"

#include <algorithm>
#include <cmath>

namespace thermex::chart {

// The key axis is dereferenced at once to find the plot, so it must not be null. Clipping uses its
// axis rect alone, so both axes should belong to the same one.
UnitFrameLayerable::UnitFrameLayerable(QCPAxis *keyAxis, QCPAxis *valueAxis)
    : QCPLayerable(keyAxis->parentPlot()), mKeyAxis(keyAxis), mValueAxis(valueAxis)
{
}

QRect UnitFrameLayerable::clipRect() const
{
    return mKeyAxis->axisRect()->rect().adjusted(-1, -1, 1, 1);
}

PointSeries::PointSeries(QCPAxis *keyAxis, QCPAxis *valueAxis, const QColor &colour)
    : UnitFrameLayerable(keyAxis, valueAxis), mColour(colour)
{
    mPoints.reserve(10001);
}

void PointSeries::applyDefaultAntialiasingHint(QCPPainter *painter) const
{
    painter->setAntialiasing(false); // a dot is one whole pixel
}

void PointSeries::draw(QCPPainter *painter)
{
    mPixels.clear();
    mPixels.reserve(static_cast<qsizetype>(mPoints.size()));
    // A point needs both coordinates on the plot. NaN fails both comparisons in onPlot and is left
    // out as well.
    for (const QPointF &point : mPoints)
        if (onPlot(point.x()) && onPlot(point.y()))
            mPixels.append(QPointF(mKeyAxis->coordToPixel(point.x()), mValueAxis->coordToPixel(point.y())));
    // One screen pixel; a printer page enlarges it with the rest of the chart.
    painter->setPen(QPen(mColour, mDotSize));
    painter->drawPoints(mPixels.constData(), static_cast<int>(mPixels.size()));
}

GapBands::GapBands(QCPAxis *keyAxis, QCPAxis *valueAxis, const QColor &colour)
    : UnitFrameLayerable(keyAxis, valueAxis), mColour(colour)
{
}

void GapBands::applyDefaultAntialiasingHint(QCPPainter *painter) const
{
    painter->setAntialiasing(false);
}

void GapBands::draw(QCPPainter *painter)
{
    const QRect frame = mKeyAxis->axisRect()->rect();
    for (const auto &[from, to] : mBands) {
        // Only a band with both ends beyond the same edge is skipped. One from -0.5 to 1.5 passes
        // and is clamped to the whole width.
        if ((from < 0 && to < 0) || (from > 1 && to > 1))
            continue;
        // QRect::bottom() is the last pixel row inside the frame, so one is added to shade that
        // row too: top 10 and height 100 give bottom 109 and a band down to 110.
        const QRectF band(QPointF(mKeyAxis->coordToPixel(std::clamp(from, 0.0, 1.0)), frame.top()),
                          QPointF(mKeyAxis->coordToPixel(std::clamp(to, 0.0, 1.0)), frame.bottom() + 1));
        painter->fillRect(band.normalized(), mColour);
    }
}

ResidualSeries::ResidualSeries(QCPAxis *keyAxis, QCPAxis *valueAxis) : UnitFrameLayerable(keyAxis, valueAxis) {}

void ResidualSeries::setResiduals(std::vector<fit::Residual> residuals, double scale, double offset,
                                  const QColor &colour)
{
    mResiduals = std::move(residuals);
    mScale = scale;
    mOffset = offset;
    mColour = colour;
}

void ResidualSeries::applyDefaultAntialiasingHint(QCPPainter *painter) const
{
    painter->setAntialiasing(false);
}

void ResidualSeries::draw(QCPPainter *painter)
{
    const QRect frame = mKeyAxis->axisRect()->rect();
    const double zero = std::round(mValueAxis->coordToPixel(0));
    painter->setPen(QPen(Qt::gray, 1));
    painter->drawLine(QPointF(frame.left(), zero), QPointF(frame.right(), zero));
    // Two pixels square: a residual is read one by one, unlike the log's dense dots.
    QVector<QRectF> dots;
    dots.reserve(static_cast<qsizetype>(mResiduals.size()));
    for (const fit::Residual &residual : mResiduals) {
        const double unit = residual.x * mScale + mOffset;
        if (!onPlot(unit))
            continue;
        const QPointF pixel(mKeyAxis->coordToPixel(unit), mValueAxis->coordToPixel(residual.r));
        // The square is centred on the value: pixel (50, 20) fills (49, 19) to (51, 21).
        dots.append(QRectF(pixel - QPointF(1, 1), QSizeF(2, 2)));
    }
    // Without this the grey pen of the zero line would outline the squares and widen them.
    painter->setPen(Qt::NoPen);
    painter->setBrush(mColour);
    painter->drawRects(dots);
}

FunctionSeries::FunctionSeries(QCPAxis *keyAxis, QCPAxis *valueAxis, const QPen &pen)
    : UnitFrameLayerable(keyAxis, valueAxis), mPen(pen)
{
}

void FunctionSeries::applyDefaultAntialiasingHint(QCPPainter *painter) const
{
    painter->setAntialiasing(true);
}

void FunctionSeries::draw(QCPPainter *painter)
{
    // Calling an empty std::function would throw.
    if (!mFormula)
        return;
    const QRect frame = mKeyAxis->axisRect()->rect();
    painter->setPen(mPen);
    QPolygonF piece; // the part of the curve on the plot drawn since it last came onto it
    piece.reserve(frame.width() + 2);
    const auto at = [this](double x, double y) { return QPointF(mKeyAxis->coordToPixel(x), mValueAxis->coordToPixel(y)); };
    const auto finish = [&] {
        if (piece.size() > 1)
            painter->drawPolyline(piece);
        piece.clear();
    };
    double x0 = 0, y0 = 0;
    // Runs one past right(), the last pixel inside the frame, because coordinate 1 maps to left +
    // width.
    for (int px = frame.left(); px <= frame.right() + 1; ++px) {
        const double x1 = mKeyAxis->pixelToCoord(px), y1 = mFormula(x1);
        // The step from (x0, y0) to (x1, y1) cut to the value range 0..1: from enter to leave, as
        // fractions of the step.
        double enter = 1, leave = 0;
        if (px > frame.left() && std::isfinite(y0) && std::isfinite(y1)) {
            if (y1 != y0) {
                // From y0 = -0.5 to y1 = 0.5, bottom is 0.5 and top 1.5, so the second half is
                // drawn. From 2 to 3 they are -2 and -1, so enter 0 exceeds leave -1 and nothing
                // is. Taking min and max serves falling steps too.
                const double bottom = -y0 / (y1 - y0), top = (1 - y0) / (y1 - y0);
                enter = std::max(0.0, std::min(bottom, top));
                leave = std::min(1.0, std::max(bottom, top));
            } else if (onPlot(y0)) {
                enter = 0;
                leave = 1;
            }
        }
        if (enter <= leave) {
            if (enter > 0 || piece.isEmpty()) {
                finish();
                piece.append(at(x0 + enter * (x1 - x0), y0 + enter * (y1 - y0)));
            }
            piece.append(at(x0 + leave * (x1 - x0), y0 + leave * (y1 - y0)));
        }
        // A leave of exactly 1 means the step ended on the plot, so the next one continues the
        // same piece.
        if (!(enter <= leave && leave == 1))
            finish(); // off the plot from here
        x0 = x1;
        y0 = y1;
    }
    finish();
}

} // namespace thermex::chart

#include "moc_point_series.cpp"
