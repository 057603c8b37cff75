#include "chart/point_series.h"

namespace thermex::chart {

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
    mPixels.resize(static_cast<qsizetype>(mPoints.size()));
    for (size_t i = 0; i < mPoints.size(); ++i)
        mPixels[static_cast<qsizetype>(i)] = QPointF(mKeyAxis->coordToPixel(mPoints[i].x()),
                                                      mValueAxis->coordToPixel(mPoints[i].y()));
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
        const QRectF band(QPointF(mKeyAxis->coordToPixel(from), frame.top()),
                          QPointF(mKeyAxis->coordToPixel(to), frame.bottom() + 1));
        painter->fillRect(band.normalized(), mColour);
    }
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
    if (!mFormula)
        return;
    const QRect frame = mKeyAxis->axisRect()->rect();
    QPolygonF curve;
    curve.reserve(frame.width() + 1);
    for (int px = frame.left(); px <= frame.right() + 1; ++px) {
        const double y = mFormula(mKeyAxis->pixelToCoord(px));
        curve.append(QPointF(px, mValueAxis->coordToPixel(y)));
    }
    painter->setPen(mPen);
    painter->drawPolyline(curve);
}

} // namespace thermex::chart
