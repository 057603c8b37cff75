/*
 * Checks the two steps behind the marker labels: READOUTTEXTS chooses and formats the lines for
 * both markers and their differences, and STACKREADOUT moves the label boxes so that they keep
 * clear of each other and of the fit text. Both are called directly with hand-made values, so no
 * window is involved. The expected results are exact, including the order of the lines and the
 * position of each box.
 */
#include "chart/marker_readout_overlay.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace thermex;
using chart::READOUTTEXTS;
using chart::STACKREADOUT;

namespace {

TEST(MarkerReadoutTextTest, LinesInEachView)
{
    // Markers refer to samples by index, here 1 and 3, and the other entries are not filled.
    data::DATA_T log[4];
    log[1] = {.THERMOF = 1.5, .DT = 13.28, .TIME = 12.5};
    log[3] = {.THERMOF = -0.25, .DT = 3.1, .TIME = 36};
    fit::MarkerReadout r;
    r.marker1 = 3; // the markers stand in reverse order
    r.marker2 = 1;
    r.interval = {1, 3};
    // Differences are the later sample minus the earlier one, whichever marker stands on it: 36 -
    // 12.5 = 23.5 and 3.1 - 13.28 = -10.18, although marker 1 is on the later sample.
    r.dt = 23.5, r.dT = -10.18, r.dU = -1.75, r.rate = -10.18 / 23.5;
    struct Case {
        const char *name;
        bool timeView, thermoLogged;
        QLocale locale;
        QStringList marker1, marker2, differences;
    } cases[] = {
        {"time view, Seebeck log", true, true, QLocale::c(),
         {"t= 36 s", "dT= 3.1 °C", "U_T= -0.25 mV"},
         {"t= 12.5 s", "dT= 13.28 °C", "U_T= 1.5 mV"},
         {"&Delta;t= 23.5 s", "&Delta;T= -10.18 °C", "&Delta;U_T= -1.75 mV", "&Delta;T/&Delta;t= -0.4332 °C/s"}},
        {"Peltier view: the log holds no thermovoltage", true, false, QLocale(QLocale::German, QLocale::Germany),
         {"t= 36 s", "dT= 3,1 °C"},
         {"t= 12,5 s", "dT= 13,28 °C"},
         {"&Delta;t= 23,5 s", "&Delta;T= -10,18 °C", "&Delta;T/&Delta;t= -0,4332 °C/s"}},
        {"X view: no time at the markers, no rate", false, true, QLocale::c(),
         {"dT= 3.1 °C", "U_T= -0.25 mV"},
         {"dT= 13.28 °C", "U_T= 1.5 mV"},
         {"&Delta;t= 23.5 s", "&Delta;T= -10.18 °C", "&Delta;U_T= -1.75 mV"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const chart::ReadoutTexts texts = READOUTTEXTS(r, log, c.timeView, c.thermoLogged, c.locale);
        EXPECT_EQ(texts.marker1, c.marker1);
        EXPECT_EQ(texts.marker2, c.marker2);
        EXPECT_EQ(texts.differences, c.differences);
    }
    // Two samples at the same time have no slope, so the rate line is left out and three
    // differences remain.
    r.dt = 0, r.rate = std::nan("");
    EXPECT_EQ(READOUTTEXTS(r, log, true, true, QLocale::c()).differences.size(), 3) << "no rate without a time span";
}

TEST(MarkerReadoutTextTest, BoxesStackInsteadOfOverlappingAndStayInsideThePlot)
{
    const double gap = 3;
    // A null rectangle intersects nothing, so these rows have no area to avoid.
    const QRectF noFitText;
    const QRectF plot(0, 0, 800, 460);
    const QRectF fitText(100, 20, 200, 120);
    // Earlier boxes keep their place and later ones give way. Going up, a box of height 50 at 400
    // moves to 400 - 3 - 50 = 347, and the next, 60 high, to 347 - 3 - 60 = 284. Going right gives
    // 100 + 80 + 3 = 183, going left 300 - 3 - 80 = 217. Staying inside the bounds ranks above
    // keeping the boxes apart.
    struct Case {
        const char *name;
        std::vector<QRectF> boxes;
        QRectF keepClear, bounds;
        std::vector<QRectF> placed;
        bool apart;
    } cases[] = {
        {"apart: all stay on the bottom row", {{10, 400, 80, 50}, {300, 400, 80, 50}, {150, 400, 90, 60}}, noFitText, plot,
         {{10, 400, 80, 50}, {300, 400, 80, 50}, {150, 400, 90, 60}}, true},
        {"close markers: the second label goes above the first, the differences above both",
         {{100, 400, 80, 50}, {120, 400, 80, 50}, {110, 390, 90, 60}}, noFitText, plot,
         {{100, 400, 80, 50}, {120, 347, 80, 50}, {110, 284, 90, 60}}, true},
        {"above the fit text there is room", {{100, 120, 80, 50}}, fitText, QRectF(0, -100, 800, 560),
         {{100, -33, 80, 50}}, true},
        {"no room above the fit text: just below it", {{100, 120, 80, 50}}, fitText, plot, {{100, 143, 80, 50}}, true},
        {"beside the fit text nothing moves", {{320, 100, 80, 50}}, fitText, plot, {{320, 100, 80, 50}}, true},
        {"no room above the first box: beside it", {{100, 60, 80, 50}, {120, 60, 80, 50}}, noFitText,
         QRectF(0, 20, 400, 95), {{100, 60, 80, 50}, {183, 60, 80, 50}}, true},
        {"no room above or to the right: to the left", {{300, 60, 80, 50}, {320, 60, 80, 50}}, noFitText,
         QRectF(0, 20, 400, 95), {{300, 60, 80, 50}, {217, 60, 80, 50}}, true},
        {"no room anywhere: over the first box rather than off the plot", {{100, 60, 80, 50}, {120, 60, 80, 50}},
         noFitText, QRectF(90, 20, 170, 95), {{100, 60, 80, 50}, {120, 60, 80, 50}}, false},
        {"taller than the plot: its top inside", {{100, 10, 80, 120}}, noFitText, QRectF(0, 20, 400, 95),
         {{100, 20, 80, 120}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QRectF> placed = STACKREADOUT(c.boxes, c.keepClear, c.bounds, gap);
        EXPECT_EQ(placed, c.placed);
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_FALSE(placed[i].intersects(c.keepClear)) << "box " << i;
            // Overlap between boxes is tolerated just in the row that has no room for both; the
            // fit text must stay clear in every row.
            for (size_t j = 0; j < i && c.apart; ++j)
                EXPECT_FALSE(placed[i].intersects(placed[j])) << "boxes " << j << " and " << i;
        }
    }
}

} // namespace
