/*
 * Turns a compared measurement's samples into dots and draws the legend that tells the
 * measurements apart. At each drawing the series asks its callback for the current view, converts
 * the samples through the shared ranges to axis pixels and paints them in one call. Both the
 * series and the legend take their shapes from the same offset table, so a swatch matches its
 * samples.
 */
#include "chart/overlay_series.h"

#include "chart/paper.h"

#include <algorithm>

namespace thermex::chart {

std::span<const QPoint> MARKERSHAPE(int shape)
{
    // The table is static because callers get a span into it, not a copy. A shape out of range is
    // clamped: -1 gives the dot, 6 the bar.
    static const std::vector<QPoint> shapes[kShapeCount] = {
        {{0, 0}},                                                     // dot
        {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}},                   // plus
        {{0, 0}, {-1, -1}, {1, 1}, {-1, 1}, {1, -1}},                 // cross
        {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}, // ring
        {{-1, 0}, {0, 0}, {1, 0}},                                    // dash
        {{0, -1}, {0, 0}, {0, 1}},                                    // bar
    };
    return shapes[std::clamp(shape, 0, kShapeCount - 1)];
}

// The log and the ranges are held by reference, so both must outlive the series.
OverlaySeries::OverlaySeries(QCPAxis *keyAxis, QCPAxis *valueAxis, const data::DataLog &log,
                             const data::Ranges &ranges, QColor colour, int shape, std::function<View()> view)
    : UnitFrameLayerable(keyAxis, valueAxis), mLog(log), mRanges(ranges), mColour(colour), mShape(shape),
      mView(std::move(view))
{
}

void OverlaySeries::applyDefaultAntialiasingHint(QCPPainter *painter) const
{
    painter->setAntialiasing(false);
}

void OverlaySeries::draw(QCPPainter *painter)
{
    const View view = mView();
    // The X view plots U_T whether or not thermoShown is set; a Peltier measurement therefore
    // draws nothing there.
    const bool thermo = !mLog.PELTIERM && (view.xView || view.thermoShown);
    const std::span<const QPoint> shape = MARKERSHAPE(drawnShape());
    mPixels.clear();
    // Room for the most that can be added, two points a sample: 1000 samples drawn as a plus need
    // 2 * 1000 * 5 = 10000.
    mPixels.reserve(2 * mLog.DATANUM * static_cast<qsizetype>(shape.size()));
    const auto add = [&](double x, double y) {
        if (!onPlot(x) || !onPlot(y))
            return;
        const QPointF at(mKeyAxis->coordToPixel(x), mValueAxis->coordToPixel(y));
        // Offsets are scaled by the pen's width, so neighbouring dots touch: at size 3 they lie 3
        // pixels apart.
        for (const QPoint &offset : shape)
            mPixels.append(at + QPointF(offset) * mDotSize);
    };
    // Samples are counted from 1, so DATA_LIST must hold DATANUM + 1 elements.
    for (int32_t i = 1; i <= mLog.DATANUM; ++i) {
        const data::DATA_T &s = mLog.DATA_LIST[i];
        if (view.xView) {
            if (thermo)
                add(mRanges.TEMPCONV(s.DT), mRanges.THERMOCONV(s.THERMOF));
            continue;
        }
        // The shift is added before the conversion, so it is in the unit of TIME, not the axis's.
        const double time = mRanges.TIMECONV(s.TIME + view.timeShift);
        add(time, mRanges.TEMPCONV(s.DT));
        if (thermo)
            add(time, mRanges.THERMOCONV(s.THERMOF));
    }
    painter->setPen(QPen(mColour, mDotSize));
    painter->drawPoints(mPixels.constData(), static_cast<int>(mPixels.size()));
}

ChartLegend::ChartLegend(QCustomPlot *plot) : QCPLayerable(plot)
{
    setLayer(QStringLiteral("overlay"));
}

void ChartLegend::applyDefaultAntialiasingHint(QCPPainter *painter) const
{
    painter->setAntialiasing(true);
}

void ChartLegend::draw(QCPPainter *painter)
{
    if (mEntries.size() < 2)
        return;
    painter->setFont(mFont);
    const QFontMetrics metrics(mFont);
    const int line = metrics.height(), mark = metrics.ascent() * 2 / 3, pad = line / 3;
    int width = 0;
    for (const Entry &entry : mEntries)
        width = std::max(width, metrics.horizontalAdvance(entry.name));
    const QRect plot = mParentPlot->axisRect()->rect();
    // The box ends one pad short of the plot's right edge; inside, pads stand before the swatch,
    // between swatch and name, and after the widest name.
    const QRect box(plot.right() - pad * 4 - mark - width, plot.top() + pad,
                    pad * 3 + mark + width, pad * 2 + line * static_cast<int>(mEntries.size()));
    painter->setPen(QPen(Qt::gray, 1));
    painter->setBrush(onPaper(*painter, QColor(255, 255, 255, 230)));
    painter->drawRect(box);
    int y = box.top() + pad;
    for (const Entry &entry : mEntries) {
        // The entry's shape as its samples look: a square, or dots a third of the swatch each.
        const double dot = entry.shape == 0 ? mark : mark / 3.0;
        // Offsets count from the swatch's middle: with mark 9, dots of 3 at -1, 0 and 1 fill it
        // exactly.
        const QPointF centre(box.left() + pad + mark / 2.0, y + line / 2.0);
        for (const QPoint &offset : MARKERSHAPE(entry.shape))
            painter->fillRect(QRectF(centre + QPointF(offset) * dot - QPointF(dot / 2, dot / 2), QSizeF(dot, dot)),
                              entry.colour);
        painter->setPen(Qt::black);
        painter->drawText(QRect(box.left() + 2 * pad + mark, y, width + pad, line), Qt::AlignLeft | Qt::AlignVCenter,
                          entry.name);
        y += line;
    }
}

} // namespace thermex::chart

#include "moc_overlay_series.cpp"
