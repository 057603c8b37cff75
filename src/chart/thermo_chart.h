#pragma once

#include "chart/chart_overlay.h"
#include "chart/lean_qcustomplot.h"
#include "chart/marker_readout_overlay.h"
#include "chart/overlay_series.h"
#include "chart/point_series.h"
#include "data/data_log.h"
#include "data/ranges.h"
#include "fit/fit_state.h"
#include "fit/marker_place.h"

#include <QRubberBand>

#include <array>
#include <memory>

namespace thermex::chart {

// The axes by the index the rest of the program uses. 0 and 1 are the hidden unit axes every series
// is drawn on; 2 to 5 are labelled axes whose range follows the physical range of their quantity.
enum ChartAxis { UnitY = 0, UnitX = 1, ThermoAxis = 2, TempAxis = 3, TimeAxis = 4, TempBottomAxis = 5 };

using data::Quantity;

enum class ChartLayout {
    TimeView,    // U_T and dT against time
    XView,       // U_T against dT
    PeltierView, // dT against time, temperature axis on the left
};

// The measurement chart: six axes, three point series, the zero line and the two fit curves, with
// the two interval markers and the fit text over them.
class ThermoChart : public QCustomPlot {
    Q_OBJECT
public:
    // The chart's size in the window's design layout, in which images are written.
    static constexpr QSize kDesignSize{800, 504};

    // log: the samples the chart shows, under ranges, with the fit results of fit.
    ThermoChart(QWidget *parent, const data::DataLog &log, const data::Ranges &ranges, const fit::FitState &fit);

    // Linear map of a quantity's physical value v to the unit frame: v * scale + offset. The
    // labelled axes of the quantity then span the frame from its minimum to its maximum.
    void setAxisTransform(Quantity quantity, double scale, double offset);

    bool isAxisShown(ChartAxis axis) const;
    bool isTemperatureAxisOnLeft() const { return mTempOnLeft; }
    // The temperature axis of the time view stays on its side; the Peltier view puts it left.
    void showLayout(ChartLayout layout);
    // The chart shows the X view.
    bool xMode() const { return XMODE; }
    void setTemperatureAxisOnLeft(bool left);

    // The residuals of the fit shown, in a small plot under the chart that shares its horizontal
    // axis and takes a quarter of its height; off at start. They follow the fit and the ranges at
    // every drawing.
    void setResidualsShown(bool shown);
    bool residualsShown() const { return residualRect->visible(); }

    void setZeroLineShown(bool shown);
    bool isZeroLineShown() const { return thermoConstantLine->visible(); }

    QCPAxis *axis(ChartAxis index) const;
    // Axis 3 is drawn by one of two axes, since an axis cannot change sides.
    QCPAxis *leftTemperatureAxis() const { return mTempLeft; }

    IntervalMarker *ChartConstantLine1;
    IntervalMarker *ChartConstantLine2;
    GapBands *gapBands; // under the samples, in the views over time
    PointSeries *thermo_TimeLineSeries;
    PointSeries *Temp_TimeLineSeries;
    QCPItemLine *thermoConstantLine;
    PointSeries *thermo_TempLineSeries;
    FunctionSeries *LinFuncSeries;
    FunctionSeries *ExpFuncSeries;
    FitTextLayer *fitText;
    MarkerReadoutLayer *markerReadout;
    QCPAxisRect *residualRect; // in the chart's layout while the residuals are shown
    ResidualSeries *residuals;

    // The fitted curves at a unit position across the chart: the line over the temperature
    // difference, the exponential over time.
    double LinFuncSeriesCalculate(double AX) const;
    double ExpFuncSeriesCalculate(double AX) const;

    // Where ChartConstantLine1 and ChartConstantLine2 stand in the data.
    fit::MarkerPlaces markerPlaces() const;
    void placeMarkers(const fit::MarkerPlaces &places);
    // Unit coordinates of a pixel of the chart.
    QPointF unitAt(const QPointF &pixel) const;
    // Repaints the markers and the fit text alone.
    void replotOverlay();
    // Every text of the chart (axes, fit text, readout) at factor times its size: the chart's fonts
    // are in pixels, so they do not follow the window's font when its layout shrinks.
    void scaleText(double factor);
    // A further measurement drawn over the log in a colour of its own and named in the legend; log
    // lives as long as it is shown. The legend names the log as logName.
    void addOverlay(const data::DataLog &log, const QString &name);
    void removeLastOverlay();
    int overlayCount() const { return static_cast<int>(mOverlays.size()); }
    // The measurements drawn over the log, oldest first.
    std::vector<const data::DataLog *> comparedLogs() const;
    void setLogName(const QString &logName);
    ChartLegend *legend;

    // Every line, dot and text of the chart at twice its size, for a projector; or back.
    void showLarge(bool large);
    bool large() const { return mLarge; }
    // The width of lines and the side of dots in pixels, as large says.
    double lineWidth() const { return mLarge ? 2 : 1; }

    // A rectangle dragged with Shift and the left button smaller than this, in pixels, zooms nothing.
    static constexpr int kLeastRectangle = 4;

    // The keyboard (chart_keys.cpp). With the focus and the markers shown, one marker is the active
    // one: Tab stops at each marker in turn before it leaves the chart, and Space switches.
    bool markersShown() const;
    IntervalMarker *activeMarker() const { return mActive == 0 ? ChartConstantLine1 : ChartConstantLine2; }
    void setActiveMarker(int index) { mActive = index; update(); }
    // What a screen reader says of the chart beyond its name: the fit text, its warning and the
    // markers' readout, as plain text.
    QString spokenText() const;
    // Shift with the arrows moves a marker by this fraction of the range.
    static constexpr double kLargeMarkerStep = 0.1;

signals:
    // A press or release that the marker drag tool did not take, nor the fit box.
    void ChartMouseDown(Qt::MouseButton button, QPointF pixel);
    void ChartMouseUp(Qt::MouseButton button, QPointF pixel);
    // The mouse's ways to change the ranges, in unit coordinates: a rectangle dragged with Shift and
    // the left button, from unitX.min to unitX.max across and unitY.min to unitY.max up; a drag with
    // the middle button (the ranges follow the pointer); the wheel turned by steps notches (forward:
    // positive) at a point.
    void rectangleChosen(data::RangeLimits unitX, data::RangeLimits unitY);
    void panStarted();
    void panned(QPointF unitDelta);
    void panEnded();
    void wheelTurned(QPointF unitAt, double steps);
    // The right button pressed on the fit text: its menu is wanted there (global pixel).
    void fitBoxMenuRequested(QPoint global);
    // Enter with the focus on the chart while the markers are shown: the interval between them is to
    // be fitted.
    void fitKeyPressed();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    // Over the drawn chart, on screen alone: the focus frame and the active marker.
    void paintEvent(QPaintEvent *event) override;

private:
    // The chart's name and description for a screen reader, kept up to date.
    void offerToScreenReaders();
    // After a drawing: a screen reader is told when what it says of the chart changed.
    void tellSpokenTextChanged();
    // Before every drawing while the residuals are shown.
    void updateResiduals();
    void useTextInPixelSizes();
    void setAxisShown(ChartAxis axis, bool shown);
    QCPAxis *addLabelledAxis(QCPAxis::AxisType side, const QString &title, const QColor &colour);

    std::array<QCPAxis *, 6> mAxes{};
    QCPAxis *mTempLeft = nullptr;
    std::array<bool, 6> mShown{};
    bool mTempOnLeft = false;
    bool XMODE = false;
    bool mLarge = false;
    int mActive = 0;    // the marker the keys move: 0 ChartConstantLine1, 1 ChartConstantLine2
    QString mSpokenText; // as a screen reader was last told
    std::vector<std::pair<OverlaySeries *, QString>> mOverlays;
    QString mLogName;
    void showLegend();
    enum class Gesture { None, Rectangle, Pan };
    Gesture mGesture = Gesture::None;
    QPoint mGestureStart;
    QPointF mPanLast; // unit coordinates
    QRubberBand *mRubberBand;
    std::unique_ptr<MarkerDragTool> mDragTool; // ChartToolsetDataPointDragTool
    const data::Ranges &mRanges;
    const fit::FitState &mFit;
    const data::DataLog &mLog;
    QCPAxis *mResidualValues = nullptr; // the residual plot's value axis
    QCPAxis *mResidualTicks = nullptr;  // under it, the marks of the chart's horizontal axis
    QCPMarginGroup *mResidualMargins = nullptr; // lines the residual plot up under the chart
};

} // namespace thermex::chart
