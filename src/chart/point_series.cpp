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
        if (unit < 0 || unit > 1)
            continue;
        const QPointF pixel(mKeyAxis->coordToPixel(unit), mValueAxis->coordToPixel(residual.r));
        dots.append(QRectF(pixel - QPointF(1, 1), QSizeF(2, 2)));
    }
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

#include "moc_point_series.cpp"
