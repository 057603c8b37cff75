/*
 * Turns the measurement log and the three value ranges into what the chart shows, and turns range
 * edits, zoom buttons, mouse gestures and live samples into new ranges. Range changes go through
 * setRangeLimits, which updates the stored range, its two edits and its axes but leaves the
 * plotted points alone. Those points are stored already converted with the ranges, so a change has
 * to be followed by CLEANDRAW, which rebuilds them from the log; ADD_DRAW appends a single point
 * and fits only while the ranges stand. Changes by the user are compared as snapshots before and
 * after, and the earlier one goes into the undo history.
 */
#include "chart/chart_display.h"

#include <algorithm>
#include <cmath>

namespace thermex::chart {

namespace {
// Half the width of the temperature (°C) and U_T (mV) ranges a run starts with under Grow.
constexpr double kGrowStartHalfWidth = 5;
} // namespace

// Keeps references to the chart, ranges, log and fit, which must outlive this object. The edits
// struct is copied, but the widgets it points to must stay alive too.
ChartDisplay::ChartDisplay(ThermoChart &chart, const RangeEdits &edits, data::Ranges &ranges,
                           const data::DataLog &log, fit::FitState &fit)
    : mChart(chart), mEdits(edits), mRanges(ranges), mLog(log), mFit(fit)
{
}

// The limits, scale and offset come back as references into mRanges, so a Range taken before a
// change shows the new numbers after it.
ChartDisplay::Range ChartDisplay::range(Quantity quantity) const
{
    switch (quantity) {
    case Quantity::Time:
        return {mRanges.TIMEMIN, mRanges.TIMEMAX, mRanges.TIMESCALE, mRanges.TIMEOFFSET, mEdits.Timeeditmin,
                mEdits.Timeeditmax};
    case Quantity::Temperature:
        return {mRanges.TEMPMIN, mRanges.TEMPMAX, mRanges.TEMPSCALE, mRanges.TEMPOFFSET, mEdits.Tempeditmin,
                mEdits.Tempeditmax};
    case Quantity::Thermo:
        break;
    }
    return {mRanges.THERMOMIN, mRanges.THERMOMAX, mRanges.THERMOSCALE, mRanges.THERMOOFFSET, mEdits.dLeditmin,
            mEdits.dLeditmax};
}

FloatSpinEdit *ChartDisplay::edit(Quantity quantity, RangeBound bound) const
{
    const Range r = range(quantity);
    return bound == RangeBound::Minimum ? r.minEdit : r.maxEdit;
}

void ChartDisplay::applyRange(Quantity quantity, RangeBound bound)
{
    const Range r = range(quantity);
    // The edit's value against the range's other limit as it stands: a value typed into the other
    // edit counts only once it is confirmed there.
    setRangeLimits(quantity, bound == RangeBound::Minimum ? RangeLimits{r.minEdit->value(), r.max}
                                                          : RangeLimits{r.min, r.maxEdit->value()});
    // The time routines leave the redraw to their callers.
    if (quantity == Quantity::Time)
        mChart.replot(QCustomPlot::rpQueuedReplot);
    else
        CLEANDRAW();
}

void ChartDisplay::setRangeLimits(Quantity quantity, RangeLimits limits)
{
    const Range r = range(quantity);
    mRanges.takeLimits(quantity, limits);
    // r refers to the stored range, so the edits get the limits takeLimits settled on, not
    // necessarily those asked for.
    r.minEdit->setValue(r.min);
    r.maxEdit->setValue(r.max);
    showRange(quantity);
}

void ChartDisplay::showRange(Quantity quantity)
{
    const Range r = range(quantity);
    mChart.setAxisTransform(quantity, r.scale, r.offset);
    // Zero exactly on a limit does not count as inside: 0..5 gives false, -1..5 gives true.
    if (quantity == Quantity::Thermo)
        mChart.setZeroInRange(r.max > 0 && r.min < 0);
}

template <typename Change>
void ChartDisplay::asUserChange(Change change)
{
    // Comparing the ranges afterwards with this copy keeps a change without effect from using up
    // an undo step.
    const data::RangeSnapshot before = data::SNAPSHOT(mRanges);
    change();
    if (!(data::SNAPSHOT(mRanges) == before))
        mHistory.remember(before);
}

void ChartDisplay::confirmRangeEdit(Quantity quantity, RangeBound bound)
{
    asUserChange([&] {
        applyRange(quantity, bound);
        // For a time change applyRange only repaints, so the points are rebuilt here; for the
        // other quantities it has already done that.
        if (quantity == Quantity::Time)
            CLEANDRAW();
    });
}

std::vector<Quantity> ChartDisplay::quantitiesAlong(Qt::Orientation orientation) const
{
    if (orientation == Qt::Horizontal)
        return {mChart.xMode() ? Quantity::Temperature : Quantity::Time};
    if (mChart.xMode())
        return {Quantity::Thermo};
    if (mChart.isAxisShown(ThermoAxis))
        return {Quantity::Temperature, Quantity::Thermo};
    return {Quantity::Temperature};
}

double ChartDisplay::valueAt(Quantity quantity, double unit) const
{
    // Unit 0 is the minimum and 1 the maximum: 0.25 of 20..30 gives 22.5. Positions outside 0..1
    // extrapolate.
    const Range r = range(quantity);
    return r.min + unit * (r.max - r.min);
}

void ChartDisplay::zoomTo(RangeLimits unitX, RangeLimits unitY)
{
    // One undo step covers both directions. Both limits of a quantity are worked out from its old
    // range before setRangeLimits overwrites it.
    asUserChange([&] {
        for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
            const RangeLimits unit = orientation == Qt::Horizontal ? unitX : unitY;
            for (Quantity quantity : quantitiesAlong(orientation))
                setRangeLimits(quantity, {valueAt(quantity, unit.min), valueAt(quantity, unit.max)});
        }
        CLEANDRAW();
    });
}

void ChartDisplay::beginPan()
{
    mBeforePan = data::SNAPSHOT(mRanges);
}

// Not wrapped in asUserChange, so the small moves of a drag do not each become an undo step.
// beginPan must come first, since endPan compares with its snapshot.
void ChartDisplay::pan(QPointF unitDelta)
{
    for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        const double delta = orientation == Qt::Horizontal ? unitDelta.x() : unitDelta.y();
        for (Quantity quantity : quantitiesAlong(orientation)) {
            const Range r = range(quantity);
            const RangeLimits reach{r.minEdit->minimum(), r.maxEdit->maximum()};
            // With 10..20 and a delta of 0.3 the minimum goes to 7, giving 7..17; a reach starting
            // at 8 gives 8..18 instead. The clamp needs a width no larger than the reach.
            const double width = r.max - r.min;
            // Held within the reach, the width kept.
            const double min = std::clamp(r.min - delta * width, reach.min, reach.max - width);
            setRangeLimits(quantity, {min, min + width});
        }
    }
    CLEANDRAW();
}

void ChartDisplay::endPan()
{
    if (!(data::SNAPSHOT(mRanges) == mBeforePan))
        mHistory.remember(mBeforePan);
}

void ChartDisplay::zoomAbout(QPointF unit, double steps)
{
    // One step gives 0.8, two give 0.64, and one step back gives 1.25.
    const double factor = std::pow(0.8, steps);
    asUserChange([&] {
        for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
            for (Quantity quantity : quantitiesAlong(orientation)) {
                const Range r = range(quantity);
                const double at = valueAt(quantity, orientation == Qt::Horizontal ? unit.x() : unit.y());
                // Scaling both distances from the point by the same factor keeps it in place:
                // 0..100 about 25, one step in, becomes 5..85, where 25 is still a quarter of the
                // way.
                setRangeLimits(quantity, {at - (at - r.min) * factor, at + (r.max - at) * factor});
            }
        }
        CLEANDRAW();
    });
}

void ChartDisplay::undoRangeChange()
{
    const std::optional<data::RangeSnapshot> before = mHistory.takeLast();
    if (!before)
        return;
    // Set directly, not through asUserChange, so an undo adds no history entry and repeated calls
    // go further back.
    setRangeLimits(Quantity::Time, before->time);
    setRangeLimits(Quantity::Temperature, before->temperature);
    setRangeLimits(Quantity::Thermo, before->thermo);
    CLEANDRAW();
}

namespace {
// The zoom buttons' rule: the width times factor around its centre, or from its start (keepStart).
// No time range starts below 0.
RangeLimits zoomed(Quantity quantity, RangeLimits from, double factor, bool keepStart)
{
    const double centre = (from.min + from.max) * 0.5;
    const double halfWidth = (from.max - from.min) * 0.5 * factor;
    double min = keepStart ? from.min : centre - halfWidth;
    if (quantity == Quantity::Time)
        min = std::max(min, 0.0);
    // The end is counted from the corrected start, so the width survives the cut at 0: a time
    // range 10..50 doubled would be -10..70 and becomes 0..80.
    return {min, min + 2 * halfWidth};
}
} // namespace

bool ChartDisplay::startsAtTheLog(double timeMin) const
{
    // Samples are counted from entry 1, which is read only when the log has one. The comparison is
    // exact, so a minimum merely close to the first sample does not count.
    return timeMin <= 0 || (mLog.DATANUM > 0 && timeMin == mLog.DATA_LIST[1].TIME);
}

void ChartDisplay::zoom(Quantity quantity, Qt::MouseButton button)
{
    const Range r = range(quantity);
    const double factor = button == Qt::LeftButton ? 0.5 : button == Qt::RightButton ? 2 : 1;
    const bool keepStart = quantity == Quantity::Time && startsAtTheLog(mRanges.TIMEMIN);
    asUserChange([&] {
        // Starts from what both edits hold, so unlike applyRange it also takes a typed value that
        // was not confirmed. A button other than left or right has factor 1 and keeps the width.
        setRangeLimits(quantity, zoomed(quantity, RangeLimits{r.minEdit->value(), r.maxEdit->value()}, factor, keepStart));
        CLEANDRAW();
    });
}

void ChartDisplay::followRun(const data::DATA_T &newest, const data::LiveView &view)
{
    if (frozen())
        return;
    if (const std::optional<data::LoadedLimits> limits = liveLimits(view)) {
        showLimits(*limits);
        CLEANDRAW();
    } else if (grownFor(mLog.DATANUM)) {
        CLEANDRAW();
    } else {
        // Appending is enough here because no range moved; in the branches above the points
        // already plotted no longer match the axes.
        ADD_DRAW(newest);
    }
}

bool ChartDisplay::grownFor(int32_t index)
{
    const data::DATA_T &sample = mLog.DATA_LIST[index];
    bool widened = false;
    if (index == 1) {
        // Only the position moves: 0..100 with a first sample at 3 becomes 3..103.
        setRangeLimits(Quantity::Time, {sample.TIME, sample.TIME + (mRanges.TIMEMAX - mRanges.TIMEMIN)});
        // The other ranges start around the first sample, not where the last run or start-up left
        // them: a run near -5 °C would be a faint line along the top of -50..5 °C.
        const auto around = [&](Quantity quantity, double value) {
            if (std::isfinite(value))
                setRangeLimits(quantity, {value - kGrowStartHalfWidth, value + kGrowStartHalfWidth});
        };
        around(Quantity::Temperature, sample.DT);
        around(Quantity::Thermo, sample.THERMOF);
        widened = true;
        // The compared measurements now start with the run: the chart shows them whole.
        data::LoadedLimits compared = data::NOLIMITS(!mLog.PELTIERM);
        takeInCompared(compared, false);
        // Limits that took in no value have their minimum above their maximum and are skipped.
        const auto show = [&](Quantity quantity, RangeLimits limits) {
            if (limits.min <= limits.max) {
                widenToShow(quantity, limits.min);
                widenToShow(quantity, limits.max);
            }
        };
        show(Quantity::Time, compared.time);
        show(Quantity::Temperature, compared.temperature);
        if (compared.thermo)
            show(Quantity::Thermo, *compared.thermo);
    }
    // The |= makes each call run; a short-circuiting || would leave the later ranges unwidened
    // once one had changed.
    widened |= widenToShow(Quantity::Time, sample.TIME);
    widened |= widenToShow(Quantity::Temperature, sample.DT);
    widened |= widenToShow(Quantity::Thermo, sample.THERMOF);
    return widened;
}

void ChartDisplay::showLimits(const data::LoadedLimits &limits)
{
    setRangeLimits(Quantity::Time, limits.time);
    setRangeLimits(Quantity::Temperature, limits.temperature);
    if (limits.thermo)
        setRangeLimits(Quantity::Thermo, *limits.thermo);
}

void ChartDisplay::takeInCompared(data::LoadedLimits &limits, bool withinTime) const
{
    for (const data::DataLog *compared : mChart.comparedLogs())
        data::TAKEINCOMPARED(limits, *compared, data::OVERLAYSHIFT(mLog, *compared), withinTime);
}

std::optional<data::LoadedLimits> ChartDisplay::liveLimits(const data::LiveView &view) const
{
    // Skips entry 0, which is not a sample. An empty run gives no limits.
    const std::span run(mLog.DATA_LIST.data() + 1, mLog.DATANUM);
    std::optional<data::LoadedLimits> limits = run.empty() ? std::nullopt : data::LIVELIMITS(view, run, mLog.PELTIERM);
    if (limits) {
        const bool scroll = view.scale == data::LiveScale::Scroll;
        takeInCompared(*limits, scroll);
        data::LEAVEROOM(*limits, !scroll);
    }
    return limits;
}

void ChartDisplay::autoscale()
{
    const std::span shown(mLog.DATA_LIST.data() + 1, shownCount());
    data::LoadedLimits limits = shown.empty() ? data::NOLIMITS(!mLog.PELTIERM) : data::WHOLELIMITS(shown, mLog.PELTIERM);
    takeInCompared(limits, false);
    // Written as a negation so that a NaN limit ends here as well.
    if (!(limits.time.min <= limits.time.max))
        return; // nothing shown
    if (limits.thermo && !(limits.thermo->min <= limits.thermo->max))
        limits.thermo.reset(); // nothing shown has a U_T
    data::LEAVEROOM(limits, true);
    asUserChange([&] {
        showLimits(limits);
        CLEANDRAW();
    });
}

void ChartDisplay::thaw(const data::LiveView &view)
{
    // Read before mFrozenAt is reset, because shownCount then answers the log's full count and the
    // loop below would find nothing to do. Frozen at 40 with 55 samples logged, it goes through 41
    // to 55.
    const int32_t shown = shownCount();
    mFrozenAt.reset();
    if (const std::optional<data::LoadedLimits> limits = liveLimits(view)) {
        showLimits(*limits);
    } else {
        for (int32_t i = shown + 1; i <= mLog.DATANUM; ++i)
            grownFor(i);
    }
    CLEANDRAW();
}

bool ChartDisplay::widenToShow(Quantity quantity, double value)
{
    const Range r = range(quantity);
    const auto shows = [value](RangeLimits l) { return l.min <= value && value <= l.max; };
    RangeLimits limits{r.min, r.max};
    if (!std::isfinite(value) || shows(limits))
        return false;
    const RangeLimits reach{r.minEdit->minimum(), r.maxEdit->maximum()};
    bool widened = false;
    for (;;) {
        const bool keepStart = quantity == Quantity::Time && startsAtTheLog(limits.min);
        // Doubling repeats until the value fits: for 42, a temperature range 20..30 becomes
        // 15..35, then 5..45. A value that is not finite was turned away above, as no range could
        // ever show it.
        const RangeLimits doubled = zoomed(quantity, limits, 2, keepStart);
        const RangeLimits wider{std::max(doubled.min, reach.min), std::min(doubled.max, reach.max)};
        // Beyond what the edits allow the sample stays on the edge.
        if (value < limits.min ? wider.min == limits.min : wider.max == limits.max)
            break;
        limits = wider;
        widened = true;
        if (shows(limits))
            break;
    }
    if (widened)
        setRangeLimits(quantity, limits);
    return widened;
}

void ChartDisplay::ADD_DRAW(const data::DATA_T &x)
{
    addPoints(x);
    // The negated test also redraws the gaps when a time is NaN. It must run before mDrawnLast
    // moves on to this sample.
    if (!(x.TIME - mDrawnLast <= mGapStep))
        drawGaps();
    mDrawnLast = x.TIME;
    mChart.replot(QCustomPlot::rpQueuedReplot); // only marks the chart for the next paint
}

void ChartDisplay::addPoints(const data::DATA_T &x)
{
    const double time = mRanges.TIMECONV(x.TIME), dT = mRanges.TEMPCONV(x.DT), thermo = mRanges.THERMOCONV(x.THERMOF);
    mChart.thermo_TimeLineSeries->add(time, thermo);
    mChart.Temp_TimeLineSeries->add(time, dT);
    mChart.thermo_TempLineSeries->add(dT, thermo);
}

void ChartDisplay::drawGaps()
{
    mChart.gapBands->clear();
    mGapStep = data::GAPSTEP(mLog);
    // Each index is the first sample after a gap, so index 8 shades from sample 7 to sample 8.
    for (int32_t after : data::TIMEGAPS(mLog))
        mChart.gapBands->add(mRanges.TIMECONV(mLog.DATA_LIST[after - 1].TIME), mRanges.TIMECONV(mLog.DATA_LIST[after].TIME));
}

void ChartDisplay::CLEANDRAW()
{
    mChart.thermo_TimeLineSeries->clear();
    mChart.Temp_TimeLineSeries->clear();
    mChart.thermo_TempLineSeries->clear();
    for (int32_t i = 1; i <= shownCount(); ++i)
        addPoints(mLog.DATA_LIST[i]);
    drawGaps();
    // With an empty log this reads entry 0, so the list must hold that entry even without samples.
    mDrawnLast = mLog.DATA_LIST[mLog.DATANUM].TIME;
    mChart.replot(QCustomPlot::rpQueuedReplot); // an empty log must clear the screen too
}

void ChartDisplay::CLEARLINES()
{
    mChart.ChartConstantLine1->setVisible(false);
    mChart.ChartConstantLine2->setVisible(false);
    mChart.LinFuncSeries->setVisible(false);
    mChart.ExpFuncSeries->setVisible(false);
    // The fitted numbers stay in mFit; with both flags down, CHARTCAPTION leaves the fit out of
    // its line.
    mFit.LINFITB = false;
    mFit.EXPFITB = false;
    mChart.replot(QCustomPlot::rpQueuedReplot);
}

} // namespace thermex::chart
