#pragma once

#include "chart/lean_qcustomplot.h"
#include "fit/curve_fits.h"

#include <functional>
#include <utility>
#include <vector>

namespace thermex::chart {

// Something drawn in unit coordinates on the chart's two hidden axes.
class UnitFrameLayerable : public QCPLayerable {
    Q_OBJECT
protected:
    UnitFrameLayerable(QCPAxis *keyAxis, QCPAxis *valueAxis);
    // One pixel of slack: a value on the top or right edge lands just outside the frame.
    QRect clipRect() const override;
    // Whether a unit coordinate lies on the plot; what lies beyond is not drawn at all.
    static bool onPlot(double unit) { return unit >= 0 && unit <= 1; }

    QCPAxis *mKeyAxis;
    QCPAxis *mValueAxis;
};

// Samples drawn as single pixels, every one of them: QCPGraph's adaptive sampling would drop dots.
class PointSeries : public UnitFrameLayerable {
    Q_OBJECT
public:
    PointSeries(QCPAxis *keyAxis, QCPAxis *valueAxis, const QColor &colour);

    void clear() { mPoints.clear(); }
    void add(double x, double y) { mPoints.push_back({x, y}); }
    const std::vector<QPointF> &points() const { return mPoints; }
    // The side of a dot in pixels: 1, or more for a projector.
    void setDotSize(double size) { mDotSize = size; }

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override;
    void draw(QCPPainter *painter) override;

private:
    QColor mColour;
    double mDotSize = 1;
    std::vector<QPointF> mPoints;
    QVector<QPointF> mPixels; // reused between draws
};

// Spans of the key axis shaded over the chart's whole height: the gaps of a run, where no sample
// was taken and nothing joins the samples on either side.
class GapBands : public UnitFrameLayerable {
    Q_OBJECT
public:
    GapBands(QCPAxis *keyAxis, QCPAxis *valueAxis, const QColor &colour);

    void clear() { mBands.clear(); }
    void add(double from, double to) { mBands.push_back({from, to}); }
    const std::vector<std::pair<double, double>> &bands() const { return mBands; }

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override;
    void draw(QCPPainter *painter) override;

private:
    QColor mColour;
    std::vector<std::pair<double, double>> mBands;
};

// The residuals of a fit, each a dot where its fit point stands on the horizontal unit axis
// (x * scale + offset, left out beyond the plot) at its value on the value axis, over the zero line.
class ResidualSeries : public UnitFrameLayerable {
    Q_OBJECT
public:
    ResidualSeries(QCPAxis *keyAxis, QCPAxis *valueAxis);

    void setResiduals(std::vector<fit::Residual> residuals, double scale, double offset, const QColor &colour);
    const std::vector<fit::Residual> &residuals() const { return mResiduals; }
    QColor colour() const { return mColour; }

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override;
    void draw(QCPPainter *painter) override;

private:
    std::vector<fit::Residual> mResiduals;
    double mScale = 1, mOffset = 0;
    QColor mColour;
};

// A curve the chart asks for one value per pixel column at draw time, so it follows every range
// change without being rebuilt. Where it leaves the value range it ends at the plot's edge, and it
// starts again where it comes back. Draws nothing until it has a formula.
class FunctionSeries : public UnitFrameLayerable {
    Q_OBJECT
public:
    using Formula = std::function<double(double)>;
    FunctionSeries(QCPAxis *keyAxis, QCPAxis *valueAxis, const QPen &pen);

    void setFormula(Formula formula) { mFormula = std::move(formula); }
    void setLineWidth(double width) { mPen.setWidthF(width); }

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override;
    void draw(QCPPainter *painter) override;

private:
    QPen mPen;
    Formula mFormula;
};

} // namespace thermex::chart
