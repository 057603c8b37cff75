#pragma once

#include "chart/float_spin_edit.h"
#include "chart/thermo_chart.h"
#include "data/data_log.h"
#include "data/live_view.h"
#include "data/range_history.h"
#include "data/ranges.h"
#include "fit/fit_state.h"

#include <optional>
#include <vector>

namespace thermex::chart {

struct RangeEdits {
    FloatSpinEdit *Timeeditmin, *Timeeditmax;
    FloatSpinEdit *Tempeditmin, *Tempeditmax;
    FloatSpinEdit *dLeditmin, *dLeditmax;
};

enum class RangeBound { Minimum, Maximum };

using data::RangeLimits;

// Keeps the chart's series, axes and the range edits consistent with the ranges the user sets.
// The edits are the source of truth: every range routine reads its edit into ranges. Without edits
// (RangeEdits{}) the ranges are set by code alone and shown with showRange; the range routines,
// the zoom and followRun then must not be called.
class ChartDisplay {
public:
    // log: the samples drawn; fit: the results whose curves CLEARLINES hides.
    ChartDisplay(ThermoChart &chart, const RangeEdits &edits, data::Ranges &ranges, const data::DataLog &log,
                 fit::FitState &fit);

    void SETTIMEMIN() { applyRange(Quantity::Time, RangeBound::Minimum); }
    void SETTIMEMAX() { applyRange(Quantity::Time, RangeBound::Maximum); }
    void SETTEMPMIN() { applyRange(Quantity::Temperature, RangeBound::Minimum); }
    void SETTEMPMAX() { applyRange(Quantity::Temperature, RangeBound::Maximum); }
    void SETTHERMOMIN() { applyRange(Quantity::Thermo, RangeBound::Minimum); }
    void SETTHERMOMAX() { applyRange(Quantity::Thermo, RangeBound::Maximum); }

    // Takes the value of a range edit after Enter or a mouse release over it.
    void confirmRangeEdit(Quantity quantity, RangeBound bound);
    // Sets a range to both limits at once as its edits take them (data::Ranges::takeLimits), and
    // shows it in the edits and on the axes; the series are redrawn by CLEANDRAW.
    void setRangeLimits(Quantity quantity, RangeLimits limits);
    // Left button halves the range, right button doubles it, around its centre; a time range
    // that starts at 0 or at the log's first sample keeps starting there.
    void zoom(Quantity quantity, Qt::MouseButton button);
    // During a run, as view says. Grow: the time range starts at the run's first sample, keeping its
    // width, and the other ranges start 10 wide around it; each range the newest sample has left
    // widens as the right zoom button widens it, as often as needed and as far as its edits allow,
    // so the sample is on the chart, and so are the compared measurements from the first sample on. Follow and Scroll: the ranges of
    // data::LIVELIMITS, taking in the compared measurements (in Scroll, their samples in its time
    // window). Draws the newest sample.
    void followRun(const data::DATA_T &newest, const data::LiveView &view);
    // Every range to the samples shown (data::WHOLELIMITS) and the compared measurements drawn over
    // them, with room around them (data::LEAVEROOM), both ways; the U_T range of a Peltier log stays.
    void autoscale();

    // The mouse on the chart, in its unit frame: each changes the ranges of the quantities shown
    // along that direction in the view (in the time view the temperature and U_T ranges alike).
    // The ranges to the rectangle unitX by unitY.
    void zoomTo(RangeLimits unitX, RangeLimits unitY);
    // The ranges move with a drag by unitDelta, keeping their widths; beginPan and endPan bound one
    // drag, a change of its own.
    void beginPan();
    void pan(QPointF unitDelta);
    void endPan();
    // The ranges narrowed (steps forward) or widened about the point, 0.8 times the width a step.
    void zoomAbout(QPointF unit, double steps);
    // Back to the ranges before the last change the user made (range edits, zoom buttons, Autoscale,
    // the mouse), up to data::RangeHistory::kDepth changes back.
    void undoRangeChange();
    // A new log: the ranges before it do not come back.
    void forgetRangeChanges() { mHistory.clear(); }
    // The chart stands still at the samples it shows while the log goes on; thaw catches up with
    // the log as view would have followed it.
    void freeze() { mFrozenAt = mLog.DATANUM; }
    void thaw(const data::LiveView &view);
    bool frozen() const { return mFrozenAt.has_value(); }
    // The samples the chart draws: the log's, or those it held when it froze.
    int32_t shownCount() const { return mFrozenAt.value_or(mLog.DATANUM); }

    // Puts a range as it stands on the chart: the axes' transform and, for the thermovoltage, the
    // zero line. The series are redrawn by CLEANDRAW.
    void showRange(Quantity quantity);

    // x: the log's newest sample.
    void ADD_DRAW(const data::DATA_T &x);
    void CLEANDRAW();
    void CLEARLINES();

    FloatSpinEdit *edit(Quantity quantity, RangeBound bound) const;

private:
    struct Range {
        double &min, &max, &scale, &offset;
        FloatSpinEdit *minEdit, *maxEdit;
    };
    Range range(Quantity quantity) const;
    void applyRange(Quantity quantity, RangeBound bound);
    // Whether a time range with this minimum starts at 0 or at the log's first sample.
    bool startsAtTheLog(double timeMin) const;
    // Answers whether the range had to widen.
    bool widenToShow(Quantity quantity, double value);
    // Grow: the ranges widened as the log's sample at index needs, the time range set to start at
    // the first one; answers whether any changed.
    bool grownFor(int32_t index);
    void showLimits(const data::LoadedLimits &limits);
    // limits widened to take in the compared measurements as they are drawn (withinTime: the samples
    // inside limits.time alone).
    void takeInCompared(data::LoadedLimits &limits, bool withinTime) const;
    // data::LIVELIMITS of the run so far with the compared measurements; nothing under Grow.
    std::optional<data::LoadedLimits> liveLimits(const data::LiveView &view) const;
    // Runs change and remembers the ranges before it when it changed them.
    template <typename Change>
    void asUserChange(Change change);
    // The quantities whose ranges lie along the horizontal or the vertical in the view shown.
    std::vector<Quantity> quantitiesAlong(Qt::Orientation orientation) const;
    // The value at a unit position of a quantity's range.
    double valueAt(Quantity quantity, double unit) const;
    void addPoints(const data::DATA_T &x);
    // Shades the log's gaps in time.
    void drawGaps();

    ThermoChart &mChart;
    RangeEdits mEdits;
    data::Ranges &mRanges;
    const data::DataLog &mLog;
    fit::FitState &mFit;
    // The log's least gap when its gaps were last drawn, and the time of the sample drawn last: a
    // run's new sample redraws the gaps only when it comes a gap after the one before it, so a tick
    // does not go through the whole log.
    double mGapStep = 0;
    double mDrawnLast = 0;
    std::optional<int32_t> mFrozenAt;
    data::RangeHistory mHistory;
    data::RangeSnapshot mBeforePan{};
};

} // namespace thermex::chart
