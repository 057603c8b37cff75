#pragma once

#include <qcustomplot.h>

#include <vector>

namespace thermex::chart {

// Samples drawn as single pixels, every one of them: QCPGraph's adaptive sampling would drop dots.
// Points are in unit coordinates on the chart's two hidden axes.
class PointSeries : public QCPLayerable {
    Q_OBJECT
public:
    PointSeries(QCPAxis *keyAxis, QCPAxis *valueAxis, const QColor &colour);

    void clear() { mPoints.clear(); }
    void add(double x, double y) { mPoints.push_back({x, y}); }
    const std::vector<QPointF> &points() const { return mPoints; }
    QColor colour() const { return mColour; }

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override;
    void draw(QCPPainter *painter) override;
    QRect clipRect() const override;

private:
    QCPAxis *mKeyAxis;
    QCPAxis *mValueAxis;
    QColor mColour;
    std::vector<QPointF> mPoints;
    QVector<QPointF> mPixels; // reused between draws
};

// A curve the chart asks for one value per pixel column at draw time, so it follows every range
// change without being rebuilt. Unit coordinates in and out; draws nothing until it has a formula.
class FunctionSeries : public QCPLayerable {
    Q_OBJECT
public:
    using Formula = std::function<double(double)>;
    FunctionSeries(QCPAxis *keyAxis, QCPAxis *valueAxis, const QPen &pen);

    void setFormula(Formula formula) { mFormula = std::move(formula); }

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override;
    void draw(QCPPainter *painter) override;
    QRect clipRect() const override;

private:
    QCPAxis *mKeyAxis;
    QCPAxis *mValueAxis;
    QPen mPen;
    Formula mFormula;
};

} // namespace thermex::chart
