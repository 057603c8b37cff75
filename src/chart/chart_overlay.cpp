#include "chart/chart_overlay.h"

#include "chart/paper.h"
#include "fit/curve_fits.h"
#include "fit/results_table.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QTextDocument>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace thermex::chart {

namespace {

// Numbers in the window carry the locale's decimal separator but no group separators.
QLocale withoutGroups(QLocale locale)
{
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

QString withLocaleSeparator(const std::string &text, const QLocale &locale)
{
    QString result = QString::fromStdString(text);
    result.replace(QLatin1Char('.'), locale.decimalPoint());
    return result;
}

// std::to_chars writes "." whatever the C library's locale, which Qt sets from the desktop.
std::string charsOf(double value, std::chars_format format, int precision)
{
    char text[64]; // enough for the fixed form of the values shown that way (below 1E4)
    return std::string(text, std::to_chars(text, text + sizeof text, value, format, precision).ptr);
}

void stripTrailingZeros(std::string &text)
{
    if (text.find('.') == std::string::npos)
        return;
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
}

// Without group separators, which would read as decimal points in other locales.
QString plainDecimals(double value, int decimals, const QLocale &locale)
{
    return withoutGroups(locale).toString(value, 'f', decimals);
}

} // namespace

char DECIMALCHAR(const QLocale &locale)
{
    return locale.decimalPoint() == QLatin1String(",") ? ',' : '.';
}

QString FULLTEXT(double value, const QLocale &locale)
{
    return withLocaleSeparator(fit::SHORTESTTEXT(value), locale);
}

QString VALUEWITHERROR(double value, double error, const QLocale &locale)
{
    constexpr double kLargestPlainUnit = 1e5; // the last digit shown left of the point, at most
    const QString plusMinus = QStringLiteral(" ± ");
    if (!std::isfinite(value) || !std::isfinite(error) || error <= 0)
        return FORMATGENERAL4(value, locale) + plusMinus + FORMATGENERAL4(error, locale);
    if (error < std::abs(value) * 1e-10)
        return FULLTEXT(value, locale) + plusMinus + FORMATGENERAL4(error, locale);
    const int magnitude = static_cast<int>(std::floor(std::log10(error)));
    const bool beginsWithOne = error / std::pow(10.0, magnitude) < 2;
    const int decimals = (beginsWithOne ? 1 : 0) - magnitude;
    if (decimals >= 0)
        return plainDecimals(value, decimals, locale) + plusMinus + plainDecimals(error, decimals, locale);
    // Digits left of the point: 12345 ± 230 is 12300 ± 200.
    const double unit = std::pow(10.0, -decimals);
    if (unit <= kLargestPlainUnit)
        return plainDecimals(std::round(value / unit) * unit, 0, locale) + plusMinus +
               plainDecimals(std::round(error / unit) * unit, 0, locale);
    // Beyond, the zeros would run on and a double's binary digits show past them: both with one
    // power of ten, (1.0583 ± 0.0012)E32.
    const int exponent = std::max(static_cast<int>(std::floor(std::log10(std::abs(value)))), magnitude);
    const double scale = std::pow(10.0, exponent);
    const int scaledDecimals = exponent + decimals;
    return QStringLiteral("(%1%2%3)E%4")
        .arg(plainDecimals(value / scale, scaledDecimals, locale), plusMinus, plainDecimals(error / scale, scaledDecimals, locale))
        .arg(exponent);
}

QString R2TEXT(double r2, const QLocale &locale)
{
    return plainDecimals(r2, 6, locale);
}

QString FORMATGENERAL4(double value, const QLocale &locale)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0)
        value = 0; // no "-0"
    // Rounded to 4 significant digits first: 9999.7 has the exponent of 1.000E4.
    std::string text = charsOf(value, std::chars_format::scientific, 3);
    const size_t exponentAt = text.find('e');
    const bool negativeExponent = text[exponentAt + 1] == '-';
    int exponent = 0;
    std::from_chars(text.data() + exponentAt + 2, text.data() + text.size(), exponent); // after the sign
    if (negativeExponent)
        exponent = -exponent;
    if (exponent >= -5 && exponent <= 3) {
        text = charsOf(value, std::chars_format::fixed, 3 - exponent);
        stripTrailingZeros(text);
        return withLocaleSeparator(text, locale);
    }
    text.erase(exponentAt);
    stripTrailingZeros(text);
    return withLocaleSeparator(text, locale) + QStringLiteral("E%1").arg(exponent);
}

QString CURSORREADOUT(double gx, double gy, const data::Ranges &ranges, const QLocale &locale)
{
    const QLocale numbers = withoutGroups(locale);
    const double time = (gx - ranges.TIMEOFFSET) / ranges.TIMESCALE;
    const double thermo = (gy - ranges.THERMOOFFSET) / ranges.THERMOSCALE;
    const double temperature = (gy - ranges.TEMPOFFSET) / ranges.TEMPSCALE;
    return QCoreApplication::translate("Chart", "(Time= %1 s, U_T %2 mV, Temp %3 C)")
        .arg(numbers.toString(time, 'f', 1), numbers.toString(thermo, 'f', 3), numbers.toString(temperature, 'f', 1));
}

std::vector<FitTextLine> FITTEXTLINES(const fit::FitState &fit, int h, const QLocale &locale, FitTextDetail detail)
{
    const fit::FitResult &shown = fit.SHOWNRESULT;
    const bool full = detail == FitTextDetail::Full;
    // A parameter with its standard error, or alone in the compact text.
    auto value = [&](double v, double error) { return full ? VALUEWITHERROR(v, error, locale) : FORMATGENERAL4(v, locale); };
    std::vector<FitTextLine> lines;
    int y = FITTEXTY0;
    auto line = [&](QStringList pieces) { lines.push_back({y += h, std::move(pieces)}); };
    // The formula and each parameter once; in full, each with its standard error, the amplitudes,
    // what a student hands in, r² and the warning of a fit not to be trusted.
    auto warn = [&](fit::FitKind kind) {
        const QString warning = QString::fromStdString(fit::TRUSTWARNING(kind, shown, DECIMALCHAR(locale)));
        for (const QString &text : warning.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lines.push_back({y += h, {text.toHtmlEscaped()}, true});
    };
    if (fit.LINFITB) {
        line({QStringLiteral("U(T)=a"), QStringLiteral("&Delta"), QStringLiteral("T+b")});
        line({QStringLiteral("a = ") + value(fit.A, shown.errors[0]) + QStringLiteral(" mV/°C")});
        line({QStringLiteral("b = ") + value(fit.ZERO, shown.errors[1]) + QStringLiteral(" mV")});
        if (full) {
            const fit::ValueWithError s = fit::SEEBECKCOEFFICIENT(fit.A, shown.errors[0]);
            line({QStringLiteral("S = ") + VALUEWITHERROR(s.value, s.error, locale) + QStringLiteral(" µV/K")});
            line({QStringLiteral("r² = ") + R2TEXT(shown.r2, locale)});
            warn(fit::FitKind::Linear);
        }
    }
    if (fit.EXPFITB) {
        // The exponential text starts on the origin line itself, one line above the linear one.
        lines.push_back({y, {QStringLiteral("T(t)=A exp(-"), QStringLiteral("&beta"), QStringLiteral("t)+T<sub>inf</sub>")}});
        // One piece: a piece's leading blank would not be drawn.
        line({QStringLiteral("&beta = ") + value(fit.BETA, shown.errors[1]) + QStringLiteral(" 1/s")});
        line({QStringLiteral("T<sub>inf</sub> = ") + value(fit.T_INF, shown.errors[2]) + QStringLiteral(" °C")});
        if (full) {
            // The amplitude where the fit begins; referred to time 0 of the apparatus clock only
            // where that lies within a relaxation time of the fit, not carried back over a lab period.
            line({QStringLiteral("A(%1 s) = ").arg(FULLTEXT(shown.startTime, locale)) +
                  VALUEWITHERROR(shown.startAmplitude, shown.startAmplitudeError, locale) + QStringLiteral(" °C")});
            if (shown.amplitudeAtZeroMeaningful())
                line({QStringLiteral("A = ") + VALUEWITHERROR(fit.T_0, shown.errors[0], locale) + QStringLiteral(" °C")});
            const fit::ValueWithError tau = fit::RELAXATIONTIME(fit.BETA, shown.errors[1]);
            line({QStringLiteral("τ = 1/&beta = ") + VALUEWITHERROR(tau.value, tau.error, locale) + QStringLiteral(" s")});
            line({QStringLiteral("r² = ") + R2TEXT(shown.r2, locale)});
            warn(fit::FitKind::Exponential);
        }
    }
    return lines;
}

QString FITTEXTHTML(const QString &piece)
{
    QString html = piece;
    html.replace(QStringLiteral("&Delta"), QStringLiteral("&Delta;"));
    html.replace(QStringLiteral("&beta"), QStringLiteral("&beta;"));
    html.replace(QStringLiteral(";;"), QStringLiteral(";")); // markup that already had its semicolon
    return html;
}

IntervalMarker::IntervalMarker(QCPAxis *keyAxis, QCPAxis *valueAxis, const QColor &colour, const data::Ranges &ranges)
    : UnitFrameLayerable(keyAxis, valueAxis), mColour(colour), mRanges(ranges)
{
    setLayer(QStringLiteral("overlay"));
    setVisible(false);
}

void IntervalMarker::applyDefaultAntialiasingHint(QCPPainter *painter) const
{
    painter->setAntialiasing(false);
}

void IntervalMarker::draw(QCPPainter *painter)
{
    const double x = lineX();
    const QRect frame = mKeyAxis->axisRect()->rect();
    painter->setPen(pen());
    painter->drawLine(QPointF(x, frame.top()), QPointF(x, frame.bottom()));
}

bool MarkerDragTool::press(double pixelX)
{
    mDragged = nullptr;
    double nearest = GRABDISTANCE;
    for (IntervalMarker *marker : mMarkers) {
        const double distance = std::abs(marker->lineX() - pixelX);
        // Hidden markers cannot be grabbed; at equal distance the first marker wins.
        if (marker->visible() && distance <= nearest && (!mDragged || distance < nearest)) {
            mDragged = marker;
            nearest = distance;
        }
    }
    return mDragged != nullptr;
}

bool MarkerDragTool::move(double pixelX)
{
    if (!mDragged)
        return false;
    QCPAxis *unitX = mDragged->parentPlot()->xAxis;
    mDragged->moveTo(unitX->pixelToCoord(pixelX));
    return true;
}

bool MarkerDragTool::release()
{
    const bool wasDragging = mDragged != nullptr;
    mDragged = nullptr;
    return wasDragging;
}

FitTextLayer::FitTextLayer(QCustomPlot *plot, const QFont &font, const fit::FitState &fit)
    : QCPLayerable(plot), mFont(font), mFit(fit)
{
    setLayer(QStringLiteral("overlay"));
}

void FitTextLayer::applyDefaultAntialiasingHint(QCPPainter *painter) const
{
    painter->setAntialiasing(true);
}

void FitTextLayer::ChartAfterDraw(QCPPainter *painter)
{
    mDrawnArea = QRectF();
    if (!mFit.LINFITB && !mFit.EXPFITB)
        return;
    painter->setFont(mFont);
    const int h = static_cast<int>(std::lround(1.5 * painter->fontMetrics().size(0, QStringLiteral("A")).height()));
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, QColor(0x00, 0x00, 0xFF));
    QTextDocument piece;
    piece.setDocumentMargin(0);
    piece.setDefaultFont(mFont);
    // Laid out first: the text stands on a veil of the plot's white, so that the curve it crosses
    // leaves it readable on a projector. The full text where it fits inside the plot with room
    // below it for the markers' readout, else the compact one (a chart drawn much smaller than the
    // window's).
    constexpr int kReadoutRoom = 3; // lines
    struct Placed {
        QString html;
        QPointF at;
        bool warning;
    };
    std::vector<Placed> placed;
    // Inside the plot: where the axis and its labels reach past the origin (large text, a narrow
    // window), the text moves right and down, clear of them.
    const QRectF plot = parentPlot()->axisRect()->rect();
    const QPointF shift(std::max(0.0, plot.left() + h / 3 - FITTEXTX0), std::max(0.0, plot.top() - FITTEXTY0));
    for (const FitTextDetail detail : {FitTextDetail::Full, FitTextDetail::Compact}) {
        placed.clear();
        mDrawnArea = QRectF();
        for (const FitTextLine &line : FITTEXTLINES(mFit, h, parentPlot()->locale(), detail)) {
            double x = FITTEXTX0 + shift.x();
            for (const QString &markup : line.pieces) {
                piece.setHtml(FITTEXTHTML(markup));
                const QPointF at(x, line.y + shift.y());
                placed.push_back({FITTEXTHTML(markup), at, line.warning});
                mDrawnArea |= QRectF(at, piece.size());
                x += piece.idealWidth();
            }
        }
        if (plot.contains(mDrawnArea) && mDrawnArea.bottom() + kReadoutRoom * h <= plot.bottom())
            break;
    }
    painter->fillRect(mDrawnArea, onPaper(*painter, QColor(0xFF, 0xFF, 0xFF, 0xC0)));
    QAbstractTextDocumentLayout::PaintContext warningContext;
    warningContext.palette.setColor(QPalette::Text, QColor(0xC0, 0x00, 0x00));
    for (const Placed &p : placed) {
        piece.setHtml(p.html);
        painter->save();
        painter->translate(p.at);
        piece.documentLayout()->draw(painter, p.warning ? warningContext : context);
        painter->restore();
    }
}

} // namespace thermex::chart

#include "moc_chart_overlay.cpp"
