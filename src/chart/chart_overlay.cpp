#include "chart/chart_overlay.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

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

} // namespace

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
    return QStringLiteral("(Time= %1 s, U_T %2 mV, Temp %3 C)")
        .arg(numbers.toString(time, 'f', 1), numbers.toString(thermo, 'f', 3), numbers.toString(temperature, 'f', 1));
}

std::vector<FitTextLine> FITTEXTLINES(const fit::FitState &fit, int h, const QLocale &locale)
{
    auto number = [&locale](double value) { return FORMATGENERAL4(value, locale); };
    std::vector<FitTextLine> lines;
    int y = FITTEXTY0;
    if (fit.LINFITB) {
        lines.push_back({y += h, {QStringLiteral("U(T)=a"), QStringLiteral("&Delta"), QStringLiteral("T+b")}});
        lines.push_back({y += h, {QStringLiteral("a"), QStringLiteral("="), number(fit.A) + QStringLiteral(" mV/°C")}});
        lines.push_back({y += h, {QStringLiteral("b= ") + number(fit.ZERO) + QStringLiteral(" mV")}});
    }
    if (fit.EXPFITB) {
        // The exponential text starts on the origin line itself, one line above the linear one.
        lines.push_back({y, {QStringLiteral("T(t)=A exp(-"), QStringLiteral("&beta"), QStringLiteral("t)+T<sub>inf</sub>")}});
        lines.push_back({y += h, {QStringLiteral("&beta"), QStringLiteral("="), number(fit.BETA) + QStringLiteral(" 1/s")}});
        // Referred to time 0 of the apparatus clock, late in a session the amplitude overflows.
        const QString amplitude = std::isfinite(fit.T_0) ? number(fit.T_0) + QStringLiteral(" °C") : QStringLiteral("n/a");
        lines.push_back({y += h, {QStringLiteral("A= ") + amplitude}});
        lines.push_back({y += h, {QStringLiteral("T<sub>inf</sub>= ") + number(fit.T_INF) + QStringLiteral(" °C")}});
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
    for (const FitTextLine &line : FITTEXTLINES(mFit, h, parentPlot()->locale())) {
        double x = FITTEXTX0;
        for (const QString &markup : line.pieces) {
            piece.setHtml(FITTEXTHTML(markup));
            painter->save();
            painter->translate(x, line.y);
            piece.documentLayout()->draw(painter, context);
            painter->restore();
            mDrawnArea |= QRectF(QPointF(x, line.y), piece.size());
            x += piece.idealWidth();
        }
    }
}

} // namespace thermex::chart
