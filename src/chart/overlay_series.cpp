#include "chart/overlay_series.h"

namespace thermex::chart {

OverlaySeries::OverlaySeries(QCPAxis *keyAxis, QCPAxis *valueAxis, const data::DataLog &log,
                             const data::Ranges &ranges, QColor colour, std::function<View()> view)
    : UnitFrameLayerable(keyAxis, valueAxis), mLog(log), mRanges(ranges), mColour(colour), mView(std::move(view))
{
}

void OverlaySeries::applyDefaultAntialiasingHint(QCPPainter *painter) const
{
    painter->setAntialiasing(false);
}

void OverlaySeries::draw(QCPPainter *painter)
{
    const View view = mView();
    const bool thermo = !mLog.PELTIERM && (view.xView || view.thermoShown);
    mPixels.clear();
    mPixels.reserve(2 * mLog.DATANUM);
    const auto add = [this](double x, double y) {
        if (onPlot(x) && onPlot(y))
            mPixels.append(QPointF(mKeyAxis->coordToPixel(x), mValueAxis->coordToPixel(y)));
    };
    for (int32_t i = 1; i <= mLog.DATANUM; ++i) {
        const data::DATA_T &s = mLog.DATA_LIST[i];
        if (view.xView) {
            if (thermo)
                add(mRanges.TEMPCONV(s.DT), mRanges.THERMOCONV(s.THERMOF));
            continue;
        }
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
    for (const auto &entry : mEntries)
        width = std::max(width, metrics.horizontalAdvance(entry.first));
    const QRect plot = mParentPlot->axisRect()->rect();
    const QRect box(plot.right() - pad * 4 - mark - width, plot.top() + pad,
                    pad * 3 + mark + width, pad * 2 + line * static_cast<int>(mEntries.size()));
    painter->setPen(QPen(Qt::gray, 1));
    painter->setBrush(QColor(255, 255, 255, 230));
    painter->drawRect(box);
    int y = box.top() + pad;
    for (const auto &[name, colour] : mEntries) {
        painter->fillRect(QRect(box.left() + pad, y + (line - mark) / 2, mark, mark), colour);
        painter->setPen(Qt::black);
        painter->drawText(QRect(box.left() + 2 * pad + mark, y, width + pad, line), Qt::AlignLeft | Qt::AlignVCenter, name);
        y += line;
    }
}

} // namespace thermex::chart

#include "moc_overlay_series.cpp"
