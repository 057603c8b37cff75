/*
 * Checks the fit text drawn over the chart, first as strings and then as pixels. FORMATGENERAL4
 * turns numbers into text, FITTEXTLINES builds positioned lines from a FitState, and FITTEXTHTML
 * prepares the symbols in them. The string tests need no window and pass the locale in explicitly.
 * The last test sets the fit and a marker in a real window and looks for their colours in the
 * rendered image.
 */
#include "chart/chart_overlay.h"
#include "fit/fit_state.h"
#include "support/decimal_comma_locale.h"
#include "support/main_window_fixture.h"

#include <QImage>

#include <limits>
#include <utility>
#include <vector>

using namespace thermex;
using chart::FITTEXTLINES;
using chart::FORMATGENERAL4;

namespace {

// Qt sets the C library's locale from the desktop; the format must not follow it. The table runs
// with a German C library locale and QLocale default, and gives the separator only through the
// locale handed in.
TEST(FitTextTest, GeneralFormatWithFourSignificantDigitsWhateverTheCLibraryLocale)
{
    // Must live to the end of the test, since the table has to run while the German locale is in
    // force.
    const test_support::DecimalCommaLocale german;
    ASSERT_TRUE(german.cLibraryWritesComma()) << "de_DE.UTF-8 is missing: scripts/install-deps generates it";
    const QLocale point = QLocale::c();
    const QLocale comma; // the German default
    // The rows fix where the notation changes: four significant digits, plain down to 0.00001 and
    // below 10000, otherwise an exponent without plus sign or padding. Rounding comes first, so
    // 9999.7 becomes 1E4. Trailing zeros are dropped, and negative zero loses its sign.
    struct Case {
        double value;
        const char *text;
    } cases[] = {
        {0.04123, "0.04123"}, {12.5, "12.5"},       {-3, "-3"},          {123456, "1.235E5"},
        {0.0000012, "1.2E-6"}, {12346, "1.235E4"},  {2.5e-6, "2.5E-6"},  {9999.7, "1E4"},
        {1234.4, "1234"},      {0.000012346, "0.00001235"}, {0, "0"},    {-0.0, "0"},
        {0.0025, "0.0025"},    {-1.5e12, "-1.5E12"}, {1.5, "1.5"},       {42, "42"},
        {6.66, "6.66"},        {-5.11, "-5.11"},    {100, "100"},        {-0.00001, "-0.00001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FORMATGENERAL4(c.value, point).toStdString(), c.text);
        EXPECT_EQ(FORMATGENERAL4(c.value, comma).toStdString(), QString(c.text).replace('.', ',').toStdString());
    }
}

// Each row: the fit results shown and the lines they give, at line height 21 from y = 20: the
// formula, each parameter once with its standard error, then what a student hands in and r².
TEST(FitTextTest, LinesOfTheLinearAndTheExponentialText)
{
    const int h = 21;
    // Sets just the flag and the two parameters. Errors and r² keep their defaults, which print as
    // 0 unless a case fills them in.
    auto linear = [](double a, double zero) {
        fit::FitState fit;
        fit.LINFITB = true, fit.A = a, fit.ZERO = zero;
        return fit;
    };
    // The arguments start with beta, but the stored parameters run T_0, BETA, T_INF. The errors
    // assigned below follow that stored order, so 2.5e-6 belongs to beta.
    auto exponential = [](double beta, double t0, double tInf) {
        fit::FitState fit;
        fit.EXPFITB = true, fit.BETA = beta, fit.T_0 = t0, fit.T_INF = tInf;
        fit.SHOWNRESULT.status = fit::FitStatus::Ok;
        fit.SHOWNRESULT.parameters = {t0, beta, tInf};
        return fit;
    };
    fit::FitState seebeck = linear(0.04123, -0.5);
    seebeck.SHOWNRESULT.errors = {2.1e-5, 0.012, 0};
    seebeck.SHOWNRESULT.r2 = 0.9995;
    // The amplitude at the start of the fit matches the one at time 0: 12.5 * exp(-0.0025 * 10) is
    // about 12.19. With a relaxation time of 400 s the fit starts well within one relaxation time,
    // so both amplitudes are shown.
    fit::FitState relaxation = exponential(0.0025, 12.5, 3);
    relaxation.SHOWNRESULT.errors = {0.1, 2.5e-6, 0.05};
    relaxation.SHOWNRESULT.startTime = 10;
    relaxation.SHOWNRESULT.startAmplitude = 12.19;
    relaxation.SHOWNRESULT.startAmplitudeError = 0.03;
    relaxation.SHOWNRESULT.r2 = 0.998;
    fit::FitState late = exponential(0.0025, std::numeric_limits<double>::infinity(), 3);
    // A start at 2000 s is five relaxation times of 400 s, so 1.2 carried back to time 0 grows by
    // exp(5) to about 178.
    fit::FitState lateFinite = exponential(0.0025, 1.2 * std::exp(0.0025 * 2000), 3);
    lateFinite.SHOWNRESULT.startTime = 2000;
    lateFinite.SHOWNRESULT.startAmplitude = 1.2;
    fit::FitState both = linear(2, 0);
    both.EXPFITB = true, both.BETA = 1, both.T_0 = 2, both.T_INF = 3;
    const QLocale german(QLocale::German, QLocale::Germany);
    // A line as "y: piece|piece".
    auto text = [](int y, const QStringList &pieces) { return QStringLiteral("%1: %2").arg(y).arg(pieces.join('|')); };
    // In these rows an error that starts with the digit 1 keeps two digits, as in 0.012 and 0.10,
    // and the others keep one; the value is rounded to the same decimals. S is a times 1000, so
    // 0.04123 mV gives 41.23 µV. The error of the relaxation time is that of beta divided by beta
    // squared: 2.5e-6 / 6.25e-6 = 0.4 s.
    struct Case {
        const char *name;
        fit::FitState fit;
        QLocale locale;
        QStringList lines;
    } cases[] = {
        {"linear: each parameter once with its error, then S in µV/K and r²", seebeck, QLocale::c(),
         {text(20 + h, {"U(T)=a", "&Delta", "T+b"}), text(20 + 2 * h, {"a = 0.04123 ± 0.00002 mV/°C"}),
          text(20 + 3 * h, {"b = -0.500 ± 0.012 mV"}), text(20 + 4 * h, {"S = 41.23 ± 0.02 µV/K"}),
          text(20 + 5 * h, {"r² = 0.999500"})}},
        {"exponential, starting on the origin line, in a decimal-comma locale: A at time 0 a relaxation time before "
         "the fit",
         relaxation, german,
         {text(20, {"T(t)=A exp(-", "&beta", "t)+T<sub>inf</sub>"}), text(20 + h, {"&beta = 0,002500 ± 0,000003 1/s"}),
          text(20 + 2 * h, {"T<sub>inf</sub> = 3,00 ± 0,05 °C"}), text(20 + 3 * h, {"A(10 s) = 12,19 ± 0,03 °C"}),
          text(20 + 4 * h, {"A = 12,50 ± 0,10 °C"}), text(20 + 5 * h, {"τ = 1/&beta = 400,0 ± 0,4 s"}),
          text(20 + 6 * h, {"r² = 0,998000"})}},
        {"an amplitude at time 0 that overflows is not shown", late, QLocale::c(),
         {text(20, {"T(t)=A exp(-", "&beta", "t)+T<sub>inf</sub>"}), text(20 + h, {"&beta = 0.0025 ± 0 1/s"}),
          text(20 + 2 * h, {"T<sub>inf</sub> = 3 ± 0 °C"}), text(20 + 3 * h, {"A(0 s) = 0 ± 0 °C"}),
          text(20 + 4 * h, {"τ = 1/&beta = 400 ± 0 s"}), text(20 + 5 * h, {"r² = 0.000000"})}},
        {"late in the log: A at time 0 carried back over many relaxation times is not shown", lateFinite, QLocale::c(),
         {text(20, {"T(t)=A exp(-", "&beta", "t)+T<sub>inf</sub>"}), text(20 + h, {"&beta = 0.0025 ± 0 1/s"}),
          text(20 + 2 * h, {"T<sub>inf</sub> = 3 ± 0 °C"}), text(20 + 3 * h, {"A(2000 s) = 1.2 ± 0 °C"}),
          text(20 + 4 * h, {"τ = 1/&beta = 400 ± 0 s"}), text(20 + 5 * h, {"r² = 0.000000"})}},
        {"both: the exponential text goes on from the linear one's last line", both, QLocale::c(),
         {text(20 + h, {"U(T)=a", "&Delta", "T+b"}), text(20 + 2 * h, {"a = 2 ± 0 mV/°C"}), text(20 + 3 * h, {"b = 0 ± 0 mV"}),
          text(20 + 4 * h, {"S = 2000 ± 0 µV/K"}), text(20 + 5 * h, {"r² = 0.000000"}),
          text(20 + 5 * h, {"T(t)=A exp(-", "&beta", "t)+T<sub>inf</sub>"}), text(20 + 6 * h, {"&beta = 1 ± 0 1/s"}),
          text(20 + 7 * h, {"T<sub>inf</sub> = 3 ± 0 °C"}), text(20 + 8 * h, {"A(0 s) = 0 ± 0 °C"}),
          text(20 + 9 * h, {"τ = 1/&beta = 1 ± 0 s"}), text(20 + 10 * h, {"r² = 0.000000"})}},
        {"results not shown", fit::FitState{}, QLocale::c(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines;
        for (const chart::FitTextLine &line : FITTEXTLINES(c.fit, h, c.locale))
            lines << text(line.y, line.pieces);
        // Compared as one string, so a missing, extra or misplaced line fails together with the
        // whole text.
        EXPECT_EQ(lines.join('\n').toStdString(), c.lines.join('\n').toStdString());
    }
    // The entity without a semicolon gets one, and the entity that already has one is not given a
    // second.
    EXPECT_EQ(chart::FITTEXTHTML("&Delta;T and &beta"), "&Delta;T and &beta;");
}

// Renders the chart to an image and counts pixels of an exact colour.
class OverlayRenderTest : public test_support::MainWindowTest {
protected:
    // The image must be in a format whose pixels compare equal to qRgb values, which is why
    // callers convert to RGB32. QRect's bottom() and right() are the last pixels inside, so the
    // loops include them.
    static int countColour(const QImage &image, const QRect &area, QRgb colour)
    {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += image.pixel(x, y) == colour;
        return count;
    }
};

// Every rendering of the chart carries what the screen shows over the data.
TEST_F(OverlayRenderTest, RenderedChartCarriesTheFitTextAndTheMarkers)
{
    app::TMAIN &w = window();
    chart::ThermoChart *c = w.Chart;
    const QRect textArea(100, 20, 200, 100);
    const QRgb blue = qRgb(0, 0, 255), lime = qRgb(0, 255, 0);
    QImage plain = c->toPixmap(800, 504).toImage().convertToFormat(QImage::Format_RGB32);
    // Taken before the fit is set, since the area may already hold blue pixels; only the increase
    // counts as text.
    const int blueBefore = countColour(plain, textArea, blue);

    fit::FitState &fit = w.state().fit;
    // Only the state is changed and no redraw routine is called, so the text has to be picked up
    // from the state during rendering.
    fit.EXPFITB = true, fit.BETA = 0.0025, fit.T_0 = 12.5, fit.T_INF = 3;
    c->ChartConstantLine1->setVisible(true);
    c->ChartConstantLine1->moveTo(0.5);
    const QImage image = c->toPixmap(800, 504).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(countColour(image, textArea, blue), blueBefore + 100) << "the fit text is in the image";
    // The marker's position is a fraction of the frame, and the axis turns 0.5 into the pixel
    // column to search.
    const int markerX = static_cast<int>(std::lround(c->xAxis->coordToPixel(0.5)));
    const QRect frame = c->axisRect()->rect();
    EXPECT_GT(countColour(image, QRect(markerX, frame.top(), 1, frame.height()), lime), frame.height() / 2);
}

} // namespace
