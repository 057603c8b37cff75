#include "chart/marker_readout_overlay.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace thermex;
using chart::READOUTTEXTS;
using chart::STACKREADOUT;

namespace {

TEST(MarkerReadoutTextTest, LinesInEachView)
{
    data::DATA_T log[4];
    log[1] = {.THERMOF = 1.5, .DT = 13.28, .TIME = 12.5};
    log[3] = {.THERMOF = -0.25, .DT = 3.1, .TIME = 36};
    fit::MarkerReadout r;
    r.marker1 = 3; // the markers stand in reverse order
    r.marker2 = 1;
    r.interval = {1, 3};
    r.dt = 23.5, r.dT = -10.18, r.dU = -1.75, r.rate = -10.18 / 23.5;
    struct Case {
        const char *name;
        bool timeView, thermoLogged;
        QLocale locale;
        QStringList marker1, marker2, differences;
    } cases[] = {
        {"time view, Seebeck log", true, true, QLocale::c(),
         {"t= 36 s", "T= 3.1 °C", "U_T= -0.25 mV"},
         {"t= 12.5 s", "T= 13.28 °C", "U_T= 1.5 mV"},
         {"&Delta;t= 23.5 s", "&Delta;T= -10.18 °C", "&Delta;U_T= -1.75 mV", "&Delta;T/&Delta;t= -0.4332 °C/s"}},
        {"Peltier view: the log holds no thermovoltage", true, false, QLocale(QLocale::German, QLocale::Germany),
         {"t= 36 s", "T= 3,1 °C"},
         {"t= 12,5 s", "T= 13,28 °C"},
         {"&Delta;t= 23,5 s", "&Delta;T= -10,18 °C", "&Delta;T/&Delta;t= -0,4332 °C/s"}},
        {"X view: no time at the markers, no rate", false, true, QLocale::c(),
         {"T= 3.1 °C", "U_T= -0.25 mV"},
         {"T= 13.28 °C", "U_T= 1.5 mV"},
         {"&Delta;t= 23.5 s", "&Delta;T= -10.18 °C", "&Delta;U_T= -1.75 mV"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const chart::ReadoutTexts texts = READOUTTEXTS(r, log, c.timeView, c.thermoLogged, c.locale);
        EXPECT_EQ(texts.marker1, c.marker1);
        EXPECT_EQ(texts.marker2, c.marker2);
        EXPECT_EQ(texts.differences, c.differences);
    }
    r.dt = 0, r.rate = std::nan("");
    EXPECT_EQ(READOUTTEXTS(r, log, true, true, QLocale::c()).differences.size(), 3) << "no rate without a time span";
}

TEST(MarkerReadoutTextTest, BoxesStackInsteadOfOverlapping)
{
    const double gap = 3;
    const QRectF noFitText;
    struct Case {
        const char *name;
        std::vector<QRectF> boxes;
        QRectF keepClear;
        std::vector<QRectF> placed;
    } cases[] = {
        {"apart: all stay on the bottom row", {{10, 400, 80, 50}, {300, 400, 80, 50}, {150, 400, 90, 60}}, noFitText,
         {{10, 400, 80, 50}, {300, 400, 80, 50}, {150, 400, 90, 60}}},
        {"close markers: the second label goes above the first, the differences above both",
         {{100, 400, 80, 50}, {120, 400, 80, 50}, {110, 390, 90, 60}}, noFitText,
         {{100, 400, 80, 50}, {120, 347, 80, 50}, {110, 284, 90, 60}}},
        {"a box that reaches the fit text moves above it", {{100, 120, 80, 50}}, QRectF(100, 20, 200, 120),
         {{100, -33, 80, 50}}},
        {"beside the fit text nothing moves", {{320, 100, 80, 50}}, QRectF(100, 20, 200, 120), {{320, 100, 80, 50}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QRectF> placed = STACKREADOUT(c.boxes, c.keepClear, gap);
        EXPECT_EQ(placed, c.placed);
        for (size_t i = 0; i < placed.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(placed[i].intersects(placed[j]));
    }
}

} // namespace
