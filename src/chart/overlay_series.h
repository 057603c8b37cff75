#pragma once
// Further measurements drawn over the log for comparison, each in a colour of its own, and the legend
// that names the log and each of them.

#include "chart/point_series.h"
#include "data/data_log.h"
#include "data/ranges.h"

#include <QString>

#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace thermex::chart {

// The shape a measurement's samples are drawn in: the pixels of one sample, in dots from its place.
// Shape 0 is the log's single dot; the compared measurements take 1 to kShapeCount - 1 in turn, so
// that they differ by more than colour where dots are large enough to have a shape (a single pixel
// has none, and drawing five for each sample would slow every redraw).
inline constexpr int kShapeCount = 6;
std::span<const QPoint> MARKERSHAPE(int shape);

// A measurement's samples as the log's are drawn in the view shown (xView: U_T against dT; else dT
// and, when shown, U_T against time, its times moved by timeShift), at draw time through the ranges,
// so it follows every range change without being rebuilt. A Peltier measurement holds no U_T, so it
// draws dT alone.
class OverlaySeries : public UnitFrameLayerable {
    Q_OBJECT
public:
    // log: the measurement, owned by the caller for as long as the series lives; view: which view the
    // chart shows, asked at each drawing.
    struct View {
        bool xView, thermoShown;
        double timeShift;
    };
    OverlaySeries(QCPAxis *keyAxis, QCPAxis *valueAxis, const data::DataLog &log, const data::Ranges &ranges,
                  QColor colour, int shape, std::function<View()> view);
    QColor colour() const { return mColour; }
    // The shape its samples are drawn in now: its own with dots larger than a pixel, else a dot.
    int drawnShape() const { return mDotSize > 1 ? mShape : 0; }
    const data::DataLog &log() const { return mLog; }
    // The side of a dot in pixels, as PointSeries's.
    void setDotSize(double size) { mDotSize = size; }

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override;
    void draw(QCPPainter *painter) override;

private:
    const data::DataLog &mLog;
    const data::Ranges &mRanges;
    QColor mColour;
    int mShape;
    std::function<View()> mView;
    double mDotSize = 1;
    QVector<QPointF> mPixels; // reused between draws
};

// The names of the log and of each measurement drawn over it, with their colours, in the plot's top
// right corner; shown while there is something to compare.
class ChartLegend : public QCPLayerable {
    Q_OBJECT
public:
    // A name with the colour and the shape (MARKERSHAPE) its samples are drawn in.
    struct Entry {
        QString name;
        QColor colour;
        int shape;
    };
    explicit ChartLegend(QCustomPlot *plot);
    void setEntries(std::vector<Entry> entries) { mEntries = std::move(entries); }
    const std::vector<Entry> &entries() const { return mEntries; }
    void setFont(const QFont &font) { mFont = font; }
    const QFont &font() const { return mFont; }

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override;
    void draw(QCPPainter *painter) override;

private:
    std::vector<Entry> mEntries;
    QFont mFont;
};

} // namespace thermex::chart
