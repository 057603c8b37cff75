#pragma once
// The markers' readout on the chart: next to each marker, the values of the sample the interval
// walk gives it; between them, the differences. Drawn on the "overlay" layer after the fit text,
// so it follows a dragged marker and appears in every rendering of the chart.

#include "chart/chart_overlay.h"
#include "data/data_log.h"
#include "fit/marker_readout.h"

#include <QLocale>
#include <QRectF>
#include <QStringList>
#include <QTextDocument>

#include <array>
#include <vector>

namespace thermex::chart {

struct ReadoutTexts {
    QStringList marker1, marker2; // values at ChartConstantLine1 and ChartConstantLine2
    QStringList differences;      // sample N1 minus sample N0
};

// The lines in the chart's markup. The time and Peltier views show time, temperature difference
// and thermovoltage with the mean rate; the X view temperature difference and thermovoltage.
// The thermovoltage only where the log holds it (not in a Peltier measurement).
ReadoutTexts READOUTTEXTS(const fit::MarkerReadout &readout, const data::DATA_T *log, bool timeView,
                          bool thermoLogged, const QLocale &locale);

// Moves each box, in order, up past every box placed before it and past keepClear, until it
// overlaps none of them: labels of markers that stand close stack instead of overlapping. A box
// that would leave the top of bounds that way stays on its own row, beside the boxes before it
// where bounds leave room, else over them, and below keepClear if it stood on it. No box leaves
// bounds; one taller than bounds keeps its top inside.
std::vector<QRectF> STACKREADOUT(std::vector<QRectF> boxes, const QRectF &keepClear, const QRectF &bounds, double gap);

struct ReadoutBox {
    QRectF rect;
    QColor colour;
    QStringList lines;
};

class MarkerReadoutLayer : public QCPLayerable {
    Q_OBJECT
public:
    // Created after fitText, so that it is drawn after it and knows where the fit text lies.
    // log: the samples the markers stand on.
    MarkerReadoutLayer(QCustomPlot *plot, const IntervalMarker *first, const IntervalMarker *second,
                       const FitTextLayer *fitText, const data::DataLog &log);

    // What the last drawing of the chart showed; empty while the markers are hidden.
    const std::vector<ReadoutBox> &drawnBoxes() const { return mDrawn; }

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override;
    void draw(QCPPainter *painter) override;

private:
    // Sets each box's text into its document, which draw() then paints.
    std::vector<ReadoutBox> layOut();

    const IntervalMarker *mMarkers[2];
    const FitTextLayer *mFitText;
    const data::DataLog &mLog;
    std::array<QTextDocument, 3> mTexts; // marker 1, marker 2, differences
    std::vector<ReadoutBox> mDrawn;
};

} // namespace thermex::chart
