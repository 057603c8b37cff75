#pragma once
// What the chart draws over the data: the interval markers and the fit text, on QCustomPlot's
// "overlay" layer so that every rendering of the chart (screen, image, printer) carries them and a
// dragged marker repaints only that layer; and the texts the overlay and the cursor readout show.

#include "chart/point_series.h"
#include "data/ranges.h"
#include "fit/fit_state.h"
#include "fit/marker_place.h"

#include <QLocale>
#include <QStringList>

#include <cmath>
#include <vector>

namespace thermex::chart {

// General format with 4 significant digits: plain decimals without trailing zeros while the
// decimal exponent lies in -5..3 (0.04123, 12.5, -3), else a mantissa and an exponent without
// plus sign or leading zeros (1.235E5, 1.2E-6). The locale gives the decimal separator.
QString FORMATGENERAL4(double value, const QLocale &locale);

// "1.2495 ± 0.0004": the error to one significant digit (two when it begins with 1) and the value
// to the same place. An error below 1E-10 of the value shows the value in full and the error in
// four digits; a value without a finite, positive error shows no more than four digits. Where
// the error's first digit lies beyond 1E5, value and error share a power of ten: (2.1061 ±
// 0.0012)E15.
QString VALUEWITHERROR(double value, double error, const QLocale &locale);
// The locale's decimal separator as the fit library's texts take it: ',' or '.'.
char DECIMALCHAR(const QLocale &locale);
// The shortest text that reads back as the same double, with the locale's decimal separator.
QString FULLTEXT(double value, const QLocale &locale);
// r² to six decimals.
QString R2TEXT(double r2, const QLocale &locale);

// The readout under the chart for a press at unit coordinates (gx, gy): the horizontal position
// read as time, the vertical one as thermovoltage and as temperature, whatever the layout.
QString CURSORREADOUT(double gx, double gy, const data::Ranges &ranges, const QLocale &locale);

// Fit text: lines of pieces in the chart's markup, each line starting at x = FITTEXTX0 and
// its pieces written one after the other.
inline constexpr int FITTEXTX0 = 100;
inline constexpr int FITTEXTY0 = 20;
struct FitTextLine {
    int y;
    QStringList pieces; // "&Delta", "&beta" and <sub>..</sub> as the chart's markup has them
    bool warning = false; // the fit should not be trusted (fit::TRUSTWARNING), in red
};
enum class FitTextDetail {
    Full,    // the formula, each parameter with its standard error, the amplitudes, what a student
             // hands in (the Seebeck coefficient in µV/K, or τ = 1/β), r² and any warning
    Compact, // the formula and the parameters alone, for a chart drawn too small for the full text
};
// The lines for the fit results now shown (LINFITB, EXPFITB), for line height h. The exponential
// amplitude comes at the first fit point and, where meaningful, at time 0.
std::vector<FitTextLine> FITTEXTLINES(const fit::FitState &fit, int lineHeight, const QLocale &locale,
                                      FitTextDetail detail = FitTextDetail::Full);
// The markup as HTML: "&Delta" and "&beta" without their semicolons become entities.
QString FITTEXTHTML(const QString &piece);

// A vertical interval marker standing on a value of the data (fit::MarkerPlace), drawn where the
// ranges put that value, or on the plot's edge while they leave it out.
class IntervalMarker : public UnitFrameLayerable {
    Q_OBJECT
public:
    IntervalMarker(QCPAxis *keyAxis, QCPAxis *valueAxis, const QColor &colour, const data::Ranges &ranges);

    const fit::MarkerPlace &place() const { return mPlace; }
    void setPlace(const fit::MarkerPlace &place) { mPlace = place; }
    // Puts the marker on the value at a horizontal unit position, held within the plot.
    void moveTo(double unitX) { mPlace.value = fit::MARKERVALUEAT(mRanges, mPlace.axis, unitX); }

    // Where it is drawn: the horizontal unit position, the pixel, and the pixel column of its line.
    double position() const { return fit::MARKERUNIT(mRanges, mPlace); }
    double pixelX() const { return mKeyAxis->coordToPixel(position()); }
    double lineX() const { return std::round(pixelX()); }
    QPen pen() const { return QPen(mColour, mWidth); }
    void setLineWidth(double width) { mWidth = width; }

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override;
    void draw(QCPPainter *painter) override;

private:
    QColor mColour;
    double mWidth = 1;
    const data::Ranges &mRanges;
    fit::MarkerPlace mPlace;
};

// Moves a marker with the left button: a press within GRABDISTANCE pixels horizontally of a shown
// marker's line grabs the nearer one, which then follows the pointer, held within the plot, until
// the release.
class MarkerDragTool {
public:
    MarkerDragTool(IntervalMarker *first, IntervalMarker *second) : mMarkers{first, second} {}

    // Answers whether the press grabbed a marker.
    bool press(double pixelX);
    // Answers whether a marker moved.
    bool move(double pixelX);
    // Answers whether a drag ended.
    bool release();
    IntervalMarker *dragged() const { return mDragged; }

    // Device-independent pixels, as the mouse events give them: a line one pixel wide is hard to
    // hit, and one drawn at the plot's edge lies on the axis.
    static constexpr double GRABDISTANCE = 6;

private:
    IntervalMarker *mMarkers[2];
    IntervalMarker *mDragged = nullptr;
};

// Writes the fit text after everything else is drawn (ChartAfterDraw): origin (100, 20), line
// height 1.5 times the height of "A" in the title font, in blue. The full text where it fits
// inside the plot with room below it for the markers' readout, else the compact one.
class FitTextLayer : public QCPLayerable {
    Q_OBJECT
public:
    // fit: the results it writes.
    FitTextLayer(QCustomPlot *plot, const QFont &font, const fit::FitState &fit);

    void ChartAfterDraw(QCPPainter *painter);
    const QFont &font() const { return mFont; }
    void setFont(const QFont &font) { mFont = font; }
    // Where the last drawing wrote the fit text; empty when no fit result is shown.
    const QRectF &drawnArea() const { return mDrawnArea; }

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override;
    void draw(QCPPainter *painter) override { ChartAfterDraw(painter); }

private:
    QFont mFont;
    const fit::FitState &mFit;
    QRectF mDrawnArea;
};

} // namespace thermex::chart
