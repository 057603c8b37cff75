/*
 * Builds the measurement chart on QCustomPlot and turns mouse input into signals. Series are drawn
 * on two hidden axes fixed at 0 to 1, while the labelled axes only show the physical range that
 * setAxisTransform gives them, so a range change must reach both the series' data and the labels.
 * The fit curves and residuals are computed from the referenced ranges and fit state while
 * drawing. Mouse gestures never change a range here: they are reported in unit coordinates, and
 * the receiver acts on them. The setters for layout, axes and zero line do not replot, so their
 * caller has to.
 */
#include "chart/thermo_chart.h"

#include "chart/palette.h"

#include <algorithm>
#include <cmath>

namespace thermex::chart {

using namespace palette;

namespace {

constexpr double kMaxMarkSpacingPx = 100;

// Picks the largest round step (1, 2, 2.5 or 5 times a power of ten) that keeps neighbouring marks
// at most maxSpacing pixels apart; the stock ticker only aims at a mark count.
class SpacedTicker : public QCPAxisTicker {
public:
    SpacedTicker(QCPAxis *axis, double maxSpacing) : mAxis(axis), mMaxSpacing(maxSpacing) {}

protected:
    double getTickStep(const QCPRange &range) override
    {
        const QRect frame = mAxis->axisRect()->rect();
        const double lengthPx = mAxis->orientation() == Qt::Horizontal ? frame.width() : frame.height();
        // The widest step that still meets the spacing. A range of 250 over 800 pixels gives
        // 31.25; the magnitude is 10, 50 is too wide and 25 fits, which puts the marks 80 pixels
        // apart.
        const double maxStep = range.size() * mMaxSpacing / lengthPx;
        // A frame without length or an empty range gives no usable step, and its logarithm would
        // be meaningless, so the stock ticker decides.
        if (!(lengthPx > 0) || !std::isfinite(maxStep) || maxStep <= 0)
            return QCPAxisTicker::getTickStep(range);
        const double magnitude = std::pow(10.0, std::floor(std::log10(maxStep)));
        for (double mantissa : {5.0, 2.5, 2.0})
            if (mantissa * magnitude <= maxStep)
                return mantissa * magnitude;
        // Rounding the logarithm down keeps the magnitude itself within maxStep, so a mantissa of
        // 1 is the fallback.
        return magnitude;
    }

    // ASCII digits and no group separators in any locale: a range edit reads back what an axis shows.
    QString getTickLabel(double tick, const QLocale &locale, QChar formatChar, int precision) override
    {
        // 1234.5 reads "1234,5" where the locale has a decimal comma.
        QString label = QLocale::c().toString(tick, formatChar.toLatin1(), precision);
        label.replace(QLatin1Char('.'), locale.decimalPoint());
        return label;
    }

private:
    QCPAxis *mAxis;
    double mMaxSpacing;
};

void colourAxis(QCPAxis *axis, const QColor &colour)
{
    QPen pen(colour);
    axis->setBasePen(pen);
    axis->setTickPen(pen);
    axis->setTickLabelColor(colour);
    axis->setLabelColor(colour);
    axis->setTickLength(0, 4); // outside the frame, clear of the data
}

// The title is not shown; its font, in blue, is the font of the fit text.
QFont titleFont()
{
    QFont font;
    font.setPixelSize(14);
    return font;
}

} // namespace

// log, ranges and fit are kept as references and read again at later drawings, so all three must
// outlive the chart.
ThermoChart::ThermoChart(QWidget *parent, const data::DataLog &log, const data::Ranges &ranges,
                         const fit::FitState &fit)
    : QCustomPlot(parent), mRanges(ranges), mFit(fit), mLog(log)
{
    setBackground(Qt::white);
    axisRect()->setBackground(Qt::white);
    setLocale(QLocale()); // the desktop's, unless a test sets another
    setPlottingHint(QCP::phCacheLabels, true);

    // These ranges stay fixed; zooming and panning alter the ranges of the labelled axes instead.
    for (QCPAxis *unit : {yAxis, xAxis}) {
        unit->setRange(0, 1);
        unit->setVisible(false);
    }
    mAxes[UnitY] = yAxis;
    mAxes[UnitX] = xAxis;
    const QString temperature = tr("Temperature [C]");
    mAxes[ThermoAxis] = addLabelledAxis(QCPAxis::atLeft, tr(" U_T [mV]"), kGreen);
    mAxes[TempAxis] = yAxis2;
    mAxes[TimeAxis] = addLabelledAxis(QCPAxis::atBottom, tr("Time [s]"), Qt::black);
    mAxes[TempBottomAxis] = addLabelledAxis(QCPAxis::atBottom, temperature, kBlue);
    mTempLeft = addLabelledAxis(QCPAxis::atLeft, temperature, kBlue);
    yAxis2->setLabel(temperature);
    colourAxis(yAxis2, kBlue);
    yAxis2->setTicker(QSharedPointer<QCPAxisTicker>(new SpacedTicker(yAxis2, kMaxMarkSpacingPx)));
    yAxis2->setSubTicks(false);

    // Showing TempAxis touches both the right axis and its left twin, so this has to come after
    // mTempLeft is made.
    for (ChartAxis a : {ThermoAxis, TempAxis, TimeAxis})
        setAxisShown(a, true);
    setAxisShown(TempBottomAxis, false);
    mTempLeft->setVisible(false);

    // Within a layer QCustomPlot draws objects in the order they were added, so the bands are made
    // before the samples that lie over them.
    gapBands = new GapBands(xAxis, yAxis, kGapShade);
    ChartConstantLine1 = new IntervalMarker(xAxis, yAxis, kLime, ranges);
    ChartConstantLine2 = new IntervalMarker(xAxis, yAxis, kRed, ranges);
    thermo_TimeLineSeries = new PointSeries(xAxis, yAxis, kGreen);
    Temp_TimeLineSeries = new PointSeries(xAxis, yAxis, kBlue);
    thermoConstantLine = new QCPItemLine(this);
    thermoConstantLine->setPen(QPen(kGreen));
    // The line's ends take x from the unit axis and y from the thermo axis. It therefore spans the
    // full width and stays at 0 mV when that axis changes its range.
    thermoConstantLine->setHead(QCPLineEnding::esSpikeArrow);
    for (QCPItemPosition *end : {thermoConstantLine->start, thermoConstantLine->end})
        end->setAxes(xAxis, mAxes[ThermoAxis]);
    thermoConstantLine->start->setCoords(0, 0);
    thermoConstantLine->end->setCoords(1, 0);
    thermo_TempLineSeries = new PointSeries(xAxis, yAxis, kGreen);
    LinFuncSeries = new FunctionSeries(xAxis, yAxis, QPen(kRed));
    LinFuncSeries->setFormula([this](double x) { return LinFuncSeriesCalculate(x); });
    ExpFuncSeries = new FunctionSeries(xAxis, yAxis, QPen(Qt::black));
    ExpFuncSeries->setFormula([this](double x) { return ExpFuncSeriesCalculate(x); });
    fitText = new FitTextLayer(this, titleFont(), fit);
    // The readout and the drag tool are handed the markers and the fit text, so those must exist
    // by now.
    markerReadout = new MarkerReadoutLayer(this, ChartConstantLine1, ChartConstantLine2, fitText, log);
    mDragTool = std::make_unique<MarkerDragTool>(ChartConstantLine1, ChartConstantLine2);
    mRubberBand = new QRubberBand(QRubberBand::Rectangle, this);
    legend = new ChartLegend(this);
    legend->setFont(titleFont());

    // Made once, outside the layout until shown: off, the chart is laid out as without it.
    residualRect = new QCPAxisRect(this, false);
    residualRect->setBackground(Qt::white);
    QCPAxis *residualUnitX = residualRect->addAxis(QCPAxis::atBottom);
    residualUnitX->setRange(0, 1);
    residualUnitX->setVisible(false);
    mResidualTicks = residualRect->addAxis(QCPAxis::atBottom);
    mResidualTicks->setTickLabels(false);
    mResidualTicks->setSubTicks(false);
    mResidualTicks->setTickLength(0, 4);
    mResidualValues = residualRect->addAxis(QCPAxis::atLeft);
    mResidualValues->setSubTicks(false);
    mResidualValues->setTickLength(0, 4);
    mResidualValues->setSubTickLength(0, 0);
    residuals = new ResidualSeries(residualUnitX, mResidualValues);
    mResidualMargins = new QCPMarginGroup(this);
    residualRect->setVisible(false);
    residuals->setVisible(false);
    // This signal comes before QCustomPlot lays out the chart, so the new residual labels and
    // ranges still count towards the margins of the same drawing.
    connect(this, &QCustomPlot::beforeReplot, this, [this] {
        if (residualsShown())
            updateResiduals();
    });
    // Goes over the axes of both rects, so it has to follow the creation of the last one.
    // scaleText relies on the pixel sizes it sets.
    useTextInPixelSizes();
    setFocusPolicy(Qt::StrongFocus);
    offerToScreenReaders();
}

void ThermoChart::setResidualsShown(bool shown)
{
    // The rect's visibility stands for its place in the layout. Without this return, a repeated
    // call would add or take the rect a second time.
    if (shown == residualsShown())
        return;
    residualRect->setVisible(shown);
    residuals->setVisible(shown);
    const QCP::MarginSides sides = QCP::msLeft | QCP::msRight;
    if (shown) {
        // The second row must exist before the stretch factors are set, since QCustomPlot wants
        // one factor for each row. The shared margin group then gives both plots equal left and
        // right margins, so that their horizontal positions line up.
        plotLayout()->addElement(1, 0, residualRect);
        plotLayout()->setRowStretchFactors({3, 1});
        axisRect()->setMarginGroup(sides, mResidualMargins);
        residualRect->setMarginGroup(sides, mResidualMargins);
    } else {
        // take() removes the rect without deleting it, so it can be shown again, and simplify()
        // drops the emptied row. Clearing the margin groups stops the hidden plot's labels from
        // widening the chart's margins.
        plotLayout()->take(residualRect);
        plotLayout()->simplify();
        axisRect()->setMarginGroup(sides, nullptr);
        residualRect->setMarginGroup(sides, nullptr);
    }
}

// Recomputes everything the residual plot shows from the fit and the ranges of the moment. The
// linear fit has its residuals placed over temperature and coloured green; otherwise they are
// placed over time and coloured blue.
void ThermoChart::updateResiduals()
{
    const bool linear = mFit.LINFITB;
    const data::Ranges &r = mRanges;
    std::vector<fit::Residual> shown = fit::RESIDUALS(mFit, mLog.DATA_LIST.data());
    // The value range is symmetric about zero with a tenth to spare: a largest residual of 0.2
    // gives -0.22 to 0.22. Values that are not finite do not count. With no residuals, or only
    // zeros, the range is -1 to 1, since an axis cannot span nothing.
    double largest = 0;
    for (const fit::Residual &residual : shown)
        if (std::isfinite(residual.r))
            largest = std::max(largest, std::abs(residual.r));
    mResidualValues->setRange(largest > 0 ? QCPRange(-1.1 * largest, 1.1 * largest) : QCPRange(-1, 1));
    const QColor colour = linear ? kGreen : kBlue;
    colourAxis(mResidualValues, colour);
    mResidualValues->setLabel(!mFit.LINFITB && !mFit.EXPFITB ? tr("Residual")
                              : linear                       ? tr("Residual [mV]")
                                                             : tr("Residual [C]"));
    // The marks of whichever labelled axis runs along the bottom of the chart, as far apart.
    const QCPAxis *bottom = XMODE ? mAxes[TempBottomAxis] : mAxes[TimeAxis];
    // The ticker is shared, not copied, and still measures the axis it was made for. Its step fits
    // here because the margin group keeps both plots equally wide.
    mResidualTicks->setTicker(bottom->ticker());
    mResidualTicks->setRange(bottom->range());
    residuals->setResiduals(std::move(shown), linear ? r.TEMPSCALE : r.TIMESCALE, linear ? r.TEMPOFFSET : r.TIMEOFFSET,
                            colour);
}

void ThermoChart::useTextInPixelSizes()
{
    // A point size would be taken at the printer's resolution and then scaled again with the page.
    QFont text = font();
    // A point is 1/72 inch, so 9 pt at 96 dpi becomes 12 pixels. A font already set in pixels
    // reports a point size of -1 and stays as it is.
    if (text.pointSizeF() > 0)
        text.setPixelSize(qRound(text.pointSizeF() * logicalDpiY() / 72));
    setFont(text);
    for (QCPAxisRect *rect : {axisRect(), residualRect})
        for (QCPAxis *a : rect->axes()) {
            a->setLabelFont(text);
            a->setTickLabelFont(text);
        }
}

void ThermoChart::scaleText(double factor)
{
    // Works on pixel sizes only, as a font set in points reports a pixel size of -1. Qt does not
    // accept a size of 0, hence the least size of 1. Sizes are rounded, so shrinking and then
    // enlarging need not lead back to the start, while doubling and then halving does.
    const auto scaled = [factor](QFont text) {
        text.setPixelSize(std::max(1, qRound(text.pixelSize() * factor)));
        return text;
    };
    setFont(scaled(font()));
    for (QCPAxisRect *rect : {axisRect(), residualRect})
        for (QCPAxis *a : rect->axes()) {
            a->setLabelFont(scaled(a->labelFont()));
            a->setTickLabelFont(scaled(a->tickLabelFont()));
        }
    fitText->setFont(scaled(fitText->font()));
    legend->setFont(scaled(legend->font()));
}

void ThermoChart::showLarge(bool large)
{
    if (large == mLarge)
        return;
    // Set before lineWidth() is read below, which goes by this flag.
    mLarge = large;
    scaleText(large ? 2 : 0.5);
    const double width = lineWidth();
    // Every object keeps its own width, so a kind of line or dot added to the chart has to be
    // added to these loops as well. Overlays added later take theirs from lineWidth() in
    // addOverlay.
    for (PointSeries *series : {thermo_TimeLineSeries, Temp_TimeLineSeries, thermo_TempLineSeries})
        series->setDotSize(width);
    for (const auto &overlay : mOverlays)
        overlay.first->setDotSize(width);
    for (FunctionSeries *curve : {LinFuncSeries, ExpFuncSeries})
        curve->setLineWidth(width);
    for (IntervalMarker *marker : {ChartConstantLine1, ChartConstantLine2})
        marker->setLineWidth(width);
    QPen zero = thermoConstantLine->pen();
    zero.setWidthF(width);
    thermoConstantLine->setPen(zero);
    for (QCPAxisRect *rect : {axisRect(), residualRect})
        for (QCPAxis *a : rect->axes()) {
            QPen base = a->basePen(), tick = a->tickPen();
            base.setWidthF(width);
            tick.setWidthF(width);
            a->setBasePen(base);
            a->setTickPen(tick);
        }
    replot(QCustomPlot::rpQueuedReplot);
}

void ThermoChart::addOverlay(const data::DataLog &log, const QString &name)
{
    const QColor colours[] = {kOrange, kMagenta, kBrown, kTeal, kOlive};
    // The number of overlays picks the colour, and the sixth starts over with the first. As only
    // the newest can be removed, the count goes on from the right colour.
    const QColor colour = colours[mOverlays.size() % std::size(colours)];
    // The callback holds log by reference, so the log must live as long as the series. It reads
    // the view, the thermo axis and the shift anew at each call, so a change of layout needs no
    // update of the overlays.
    auto *series = new OverlaySeries(xAxis, yAxis, log, mRanges, colour, [this, &log] {
        return OverlaySeries::View{XMODE, isAxisShown(ThermoAxis), data::OVERLAYSHIFT(mLog, log)};
    });
    series->setDotSize(lineWidth());
    // Under the log's samples, over the plot's white.
    series->setLayer(QStringLiteral("background"));
    mOverlays.push_back({series, name});
    showLegend();
}

void ThermoChart::removeLastOverlay()
{
    if (mOverlays.empty())
        return;
    // The list holds plain pointers; dropping the entry alone would leave the series in the plot.
    delete mOverlays.back().first;
    mOverlays.pop_back();
    showLegend();
}

std::vector<const data::DataLog *> ThermoChart::comparedLogs() const
{
    std::vector<const data::DataLog *> logs;
    for (const auto &overlay : mOverlays)
        logs.push_back(&overlay.first->log());
    return logs;
}

void ThermoChart::setLogName(const QString &logName)
{
    mLogName = logName;
    showLegend();
}

void ThermoChart::showLegend()
{
    // The log always comes first, under its temperature colour, and the overlays follow in the
    // order they were added.
    std::vector<std::pair<QString, QColor>> entries{{mLogName, kBlue}};
    for (const auto &[series, name] : mOverlays)
        entries.push_back({name, series->colour()});
    legend->setEntries(std::move(entries));
    replot(QCustomPlot::rpQueuedReplot);
}

double ThermoChart::LinFuncSeriesCalculate(double AX) const
{
    const data::Ranges &r = mRanges;
    // Undoes the unit map to get the temperature, asks the fit there and maps the result back.
    // With scale 0.02 and offset 0.5, position 0.7 stands for 10. The scale must not be zero.
    return r.THERMOCONV(mFit.LINFUNC((AX - r.TEMPOFFSET) / r.TEMPSCALE));
}

double ThermoChart::ExpFuncSeriesCalculate(double AX) const
{
    const data::Ranges &r = mRanges;
    return r.TEMPCONV(mFit.EXPFUNC((AX - r.TIMEOFFSET) / r.TIMESCALE));
}

fit::MarkerPlaces ThermoChart::markerPlaces() const
{
    return {ChartConstantLine1->place(), ChartConstantLine2->place()};
}

void ThermoChart::placeMarkers(const fit::MarkerPlaces &places)
{
    ChartConstantLine1->setPlace(places[0]);
    ChartConstantLine2->setPlace(places[1]);
}

QPointF ThermoChart::unitAt(const QPointF &pixel) const
{
    return {xAxis->pixelToCoord(pixel.x()), yAxis->pixelToCoord(pixel.y())};
}

void ThermoChart::replotOverlay()
{
    layer(QStringLiteral("overlay"))->replot();
    tellSpokenTextChanged();
}

void ThermoChart::mousePressEvent(QMouseEvent *event)
{
    // The order of these checks decides who gets a press: a marker under the pointer, then the fit
    // box, then a gesture. What the first two or a Shift rectangle take is not reported through
    // ChartMouseDown, whereas a middle press starts a pan and is reported too.
    if (event->button() == Qt::LeftButton && mDragTool->press(event->position().x()))
        return;
    if (event->button() == Qt::RightButton && fitText->drawnArea().contains(event->position())) {
        emit fitBoxMenuRequested(event->globalPosition().toPoint());
        return;
    }
    mGestureStart = event->position().toPoint();
    if (event->button() == Qt::LeftButton && event->modifiers() & Qt::ShiftModifier) {
        mGesture = Gesture::Rectangle;
        mRubberBand->setGeometry(QRect(mGestureStart, QSize()));
        mRubberBand->show();
        return;
    }
    if (event->button() == Qt::MiddleButton) {
        mGesture = Gesture::Pan;
        mPanLast = unitAt(event->position());
        emit panStarted();
    }
    QCustomPlot::mousePressEvent(event);
    emit ChartMouseDown(event->button(), event->position());
}

bool ThermoChart::event(QEvent *event)
{
    // A modal window now takes the mouse, and with it the release that would end a drag.
    if (event->type() == QEvent::WindowBlocked) {
        mDragTool->release();
        // A pan is closed with panEnded so that its receiver is not left waiting, while an
        // unfinished rectangle is dropped without choosing anything.
        if (mGesture == Gesture::Pan)
            emit panEnded();
        mGesture = Gesture::None;
        mRubberBand->hide();
    }
    return QCustomPlot::event(event);
}

void ThermoChart::mouseMoveEvent(QMouseEvent *event)
{
    // The release went elsewhere; the drag ended with it.
    if (!(event->buttons() & Qt::LeftButton))
        mDragTool->release();
    // While a marker is dragged only the overlay layer is redrawn, which spares the samples a
    // repaint at each mouse move.
    if (mDragTool->move(event->position().x())) {
        replotOverlay();
        return;
    }
    if (mGesture == Gesture::Rectangle) {
        mRubberBand->setGeometry(QRect(mGestureStart, event->position().toPoint()).normalized());
        return;
    }
    if (mGesture == Gesture::Pan && event->buttons() & Qt::MiddleButton) {
        // The ranges move with the pointer: the value pressed stays under it.
        const QPointF at = unitAt(event->position());
        // Sends only the movement since the last event: 80 pixels across a frame 800 wide are 0.1.
        // The position is read again after the signal, so that a frame resized by its receivers
        // does not distort the next step.
        emit panned(at - mPanLast);
        mPanLast = unitAt(event->position());
        return;
    }
    QCustomPlot::mouseMoveEvent(event);
}

void ThermoChart::mouseReleaseEvent(QMouseEvent *event)
{
    // The end of a marker drag goes no further, just as its press was not reported.
    if (event->button() == Qt::LeftButton && mDragTool->release())
        return;
    if (mGesture == Gesture::Rectangle && event->button() == Qt::LeftButton) {
        mGesture = Gesture::None;
        mRubberBand->hide();
        // Normalizing allows a drag in any direction. The rectangle counts both corner pixels, so
        // a click without movement is 1 by 1 and too small, and a drag of 3 pixels right and 3
        // down is 4 by 4 and just enough.
        const QRect dragged = QRect(mGestureStart, event->position().toPoint()).normalized();
        if (dragged.width() >= kLeastRectangle && dragged.height() >= kLeastRectangle) {
            const QPointF topLeft = unitAt(dragged.topLeft()), bottomRight = unitAt(dragged.bottomRight());
            // Pixel rows grow downwards, so the bottom edge supplies the lower vertical limit. The
            // limits are not cut to 0..1: a rectangle drawn past the frame reaches beyond the
            // present range.
            emit rectangleChosen({topLeft.x(), bottomRight.x()}, {bottomRight.y(), topLeft.y()});
        }
        return;
    }
    if (mGesture == Gesture::Pan && event->button() == Qt::MiddleButton) {
        mGesture = Gesture::None;
        emit panEnded();
    }
    QCustomPlot::mouseReleaseEvent(event);
    emit ChartMouseUp(event->button(), event->position());
}

void ThermoChart::wheelEvent(QWheelEvent *event)
{
    // A notch is 120 eighths of a degree; a touchpad turns by less.
    emit wheelTurned(unitAt(event->position()), event->angleDelta().y() / 120.0);
    // The base class is not called, so QCustomPlot's own wheel zoom stays out of it, and accepting
    // the event keeps it from the parent widgets.
    event->accept();
}

QCPAxis *ThermoChart::addLabelledAxis(QCPAxis::AxisType side, const QString &title, const QColor &colour)
{
    QCPAxis *axis = axisRect()->addAxis(side);
    axis->setLabel(title);
    colourAxis(axis, colour);
    axis->setTicker(QSharedPointer<QCPAxisTicker>(new SpacedTicker(axis, kMaxMarkSpacingPx)));
    axis->setSubTicks(false);
    axis->grid()->setVisible(false);
    return axis;
}

QCPAxis *ThermoChart::axis(ChartAxis index) const
{
    return mAxes[index];
}

void ThermoChart::setAxisTransform(Quantity quantity, double scale, double offset)
{
    // Solves v * scale + offset for the units 0 and 1: scale 0.02 and offset 0.5 give -25 to 25.
    // The scale must not be zero.
    const QCPRange range(-offset / scale, (1 - offset) / scale);
    switch (quantity) {
    case Quantity::Time:
        mAxes[TimeAxis]->setRange(range);
        break;
    case Quantity::Temperature:
        // All three temperature axes are kept in step, hidden ones included, so that switching the
        // view or the side needs no new range.
        for (QCPAxis *a : {mAxes[TempAxis], mAxes[TempBottomAxis], mTempLeft})
            a->setRange(range);
        break;
    case Quantity::Thermo:
        mAxes[ThermoAxis]->setRange(range);
        break;
    }
}

bool ThermoChart::isAxisShown(ChartAxis axis) const
{
    return mShown[axis];
}

void ThermoChart::setAxisShown(ChartAxis axis, bool shown)
{
    // Records what was asked for, whichever side draws the temperature axis.
    // setTemperatureAxisOnLeft can thus apply the same wish again after changing sides, and at
    // most one of the two axes is visible.
    mShown[axis] = shown;
    if (axis == TempAxis) {
        yAxis2->setVisible(shown && !mTempOnLeft);
        mTempLeft->setVisible(shown && mTempOnLeft);
    } else {
        mAxes[axis]->setVisible(shown);
    }
}

void ThermoChart::setTemperatureAxisOnLeft(bool left)
{
    mTempOnLeft = left;
    setAxisShown(TempAxis, mShown[TempAxis]);
}

void ThermoChart::showLayout(ChartLayout layout)
{
    // The residual marks and the overlays go by this flag as well, so it changes along with the
    // visible axes.
    XMODE = layout == ChartLayout::XView;
    // Leaving the Peltier view does not move the axis back; it stays on the left until
    // setTemperatureAxisOnLeft is called with false.
    if (layout == ChartLayout::PeltierView)
        setTemperatureAxisOnLeft(true);
    setAxisShown(ThermoAxis, layout != ChartLayout::PeltierView);
    setAxisShown(TempAxis, layout != ChartLayout::XView);
    setAxisShown(TimeAxis, layout != ChartLayout::XView);
    setAxisShown(TempBottomAxis, layout == ChartLayout::XView);
    // Bands and series are switched by layout here, but the two fit curves are not, so their
    // visibility has to be set separately.
    gapBands->setVisible(layout != ChartLayout::XView);
    thermo_TimeLineSeries->setVisible(layout == ChartLayout::TimeView);
    Temp_TimeLineSeries->setVisible(layout != ChartLayout::XView);
    thermo_TempLineSeries->setVisible(layout == ChartLayout::XView);
}

void ThermoChart::setZeroLineShown(bool shown)
{
    thermoConstantLine->setVisible(shown);
}

} // namespace thermex::chart

#include "moc_thermo_chart.cpp"
