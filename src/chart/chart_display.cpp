#include "chart/chart_display.h"

#include "chart/scaling.h"
#include "fit/fit_state.h"

namespace thermex::chart {

namespace {
// Keeps maximum and minimum apart, so a scale never divides by zero.
constexpr double kMinimumRangeWidth = 0.000001;
} // namespace

ChartDisplay::ChartDisplay(ThermoChart &chart, const RangeEdits &edits) : mChart(chart), mEdits(edits) {}

ChartDisplay::Range ChartDisplay::range(Quantity quantity) const
{
    switch (quantity) {
    case Quantity::Time:
        return {TIMEMIN, TIMEMAX, TIMESCALE, TIMEOFFSET, mEdits.Timeeditmin, mEdits.Timeeditmax};
    case Quantity::Temperature:
        return {TEMPMIN, TEMPMAX, TEMPSCALE, TEMPOFFSET, mEdits.Tempeditmin, mEdits.Tempeditmax};
    case Quantity::Thermo:
        break;
    }
    return {THERMOMIN, THERMOMAX, THERMOSCALE, THERMOOFFSET, mEdits.dLeditmin, mEdits.dLeditmax};
}

FloatSpinEdit *ChartDisplay::edit(Quantity quantity, RangeBound bound) const
{
    const Range r = range(quantity);
    return bound == RangeBound::Minimum ? r.minEdit : r.maxEdit;
}

void ChartDisplay::applyRange(Quantity quantity, RangeBound bound)
{
    Range r = range(quantity);
    if (bound == RangeBound::Minimum) {
        r.min = r.minEdit->value();
        r.maxEdit->setMinimum(r.min + kMinimumRangeWidth);
    } else {
        r.max = r.maxEdit->value();
        r.minEdit->setMaximum(r.max - kMinimumRangeWidth);
    }
    r.scale = 1 / (r.max - r.min);
    r.offset = -r.scale * r.min;
    mChart.setAxisTransform(quantity, r.scale, r.offset);
    if (quantity == Quantity::Thermo)
        mChart.setZeroLineShown(THERMOMAX > 0 && THERMOMIN < 0);
    // The time routines leave the redraw to their callers.
    if (quantity == Quantity::Time)
        mChart.replot(QCustomPlot::rpQueuedReplot);
    else
        CLEANDRAW();
}

void ChartDisplay::confirmRangeEdit(Quantity quantity, RangeBound bound)
{
    applyRange(quantity, bound);
    if (quantity == Quantity::Time)
        CLEANDRAW();
}

void ChartDisplay::zoom(Quantity quantity, Qt::MouseButton button)
{
    Range r = range(quantity);
    const double lo = r.minEdit->value();
    const double hi = r.maxEdit->value();
    const double centre = (lo + hi) * 0.5;
    double halfWidth = (hi - lo) * 0.5;
    if (button == Qt::LeftButton)
        halfWidth *= 0.5;
    else if (button == Qt::RightButton)
        halfWidth *= 2;

    double newMin;
    if (quantity == Quantity::Time) {
        if (TIMEMIN > 0)
            TIMEMIN = centre - halfWidth;
        if (TIMEMIN < 0)
            TIMEMIN = 0;
        newMin = TIMEMIN;
    } else {
        newMin = centre - halfWidth;
    }
    r.minEdit->setValue(newMin);
    r.maxEdit->setValue(newMin + 2 * halfWidth);
    applyRange(quantity, RangeBound::Minimum);
    applyRange(quantity, RangeBound::Maximum);
    CLEANDRAW();
}

void ChartDisplay::ADD_DRAW(const data::DATA_T &x)
{
    mChart.thermo_TimeLineSeries->add(TIMECONV(x.TIME), THERMOCONV(x.THERMOF));
    mChart.Temp_TimeLineSeries->add(TIMECONV(x.TIME), TEMPCONV(x.DT));
    mChart.thermo_TempLineSeries->add(TEMPCONV(x.DT), THERMOCONV(x.THERMOF));
    mChart.replot(QCustomPlot::rpQueuedReplot); // only marks the chart for the next paint
}

void ChartDisplay::CLEANDRAW()
{
    mChart.thermo_TimeLineSeries->clear();
    mChart.Temp_TimeLineSeries->clear();
    mChart.thermo_TempLineSeries->clear();
    for (int32_t i = 1; i <= data::DATANUM; ++i)
        ADD_DRAW(data::DATA_LIST[i]);
    mChart.replot(QCustomPlot::rpQueuedReplot); // an empty log must clear the screen too
}

void ChartDisplay::CLEARLINES()
{
    mChart.ChartConstantLine1->setVisible(false);
    mChart.ChartConstantLine2->setVisible(false);
    mChart.LinFuncSeries->setVisible(false);
    mChart.ExpFuncSeries->setVisible(false);
    fit::LINFITB = false;
    fit::EXPFITB = false;
    mChart.replot(QCustomPlot::rpQueuedReplot);
}

} // namespace thermex::chart
