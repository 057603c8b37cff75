/*
 * Checks the boxes the chart draws with the values at its two interval markers and the differences
 * between them. Each test loads the same synthetic relaxation curve, presses the fit button to
 * bring up the markers, and compares the boxes of the latest drawing with the loaded log, the plot
 * frame or the fit text. The box list belongs to the last rendering, whether on screen or into a
 * pixmap, so the order of drawing and reading matters throughout. The fit button alternates
 * between selecting an interval and fitting it, so the number of presses matters too.
 */
#include "chart/chart_overlay.h"
#include "data/data_log.h"
#include "files/measurement_file.h"
#include "fit/fit_state.h"
#include "support/chart_mouse.h"
#include "support/main_window_fixture.h"
#include "support/user_input.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <vector>

using namespace thermex;
using namespace thermex::app;

namespace {

// Each test gets its own fixture object, so the window state and the temporary folder start fresh
// every time.
class MarkerReadoutWindowTest : public test_support::MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        window().show(); // the chart lays out its frame at its real size
    }

    // 10 exp(-0.05 t) - 5 at t = 1..100 as a Peltier file, loaded through ReLoad.
    void loadRelaxation()
    {
        // Samples lie exactly 1 s apart, so a difference of sample indices is also a time in
        // seconds. DT falls from about 4.51 at t = 1 to about -4.93 at t = 100, so both signs
        // occur.
        std::vector<data::DATA_T> samples;
        for (int t = 1; t <= 100; ++t) {
            data::DATA_T s;
            s.TIME = t;
            s.DT = 10 * std::exp(-0.05 * t) - 5;
            s.CURRENT = 0.5;
            samples.push_back(s);
        }
        const QString path = folder.filePath("peltier.txt");
        ASSERT_TRUE(files::writeMeasurementFile(path.toStdString(), true, samples).ok);
        // The file name must be queued before the click that starts the load.
        dialogs.openNames.push_back(path);
        window().RedrawButtonClick();
        ASSERT_EQ(state().log.DATANUM, 100);
    }

    QPoint pixelOf(double unitX) { return test_support::chartPixelOf(*window().Chart, unitX); }
    void drag(chart::IntervalMarker *marker, double toUnitX)
    {
        test_support::dragMarker(*window().Chart, marker, toUnitX);
    }
    // Replots first, because the boxes describe the last drawing and could otherwise predate a
    // marker move. After an off-screen rendering, read drawnBoxes() directly instead: this replot
    // would replace that layout with the screen's.
    const std::vector<chart::ReadoutBox> &drawnReadout()
    {
        window().Chart->replot();
        return window().Chart->markerReadout->drawnBoxes();
    }
    // Uses the system locale, so the expected text has the decimal separator of the machine
    // running the test.
    static QString number(double value) { return chart::FORMATGENERAL4(value, QLocale::system()); }
    QStringList valuesOfSample(int i)
    {
        const data::DATA_T &s = state().log.DATA_LIST[i];
        return {"t= " + number(s.TIME) + " s", "dT= " + number(s.DT) + " °C"};
    }
    static void expectApart(const std::vector<chart::ReadoutBox> &boxes, const QRectF &fitText)
    {
        // With j below i each pair is compared once: three boxes give three pairs, plus three
        // checks against the fit text.
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_FALSE(boxes[i].rect.intersects(fitText)) << "box " << i << " covers the fit text";
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(boxes[i].rect.intersects(boxes[j].rect)) << "boxes " << j << " and " << i;
        }
    }

    QTemporaryDir folder;
};

TEST_F(MarkerReadoutWindowTest, ReadoutFollowsTheMarkersFromTheSelectPressUntilTheyAreCleared)
{
    TMAIN &w = window();
    chart::ThermoChart *c = w.Chart;
    loadRelaxation();
    EXPECT_TRUE(drawnReadout().empty()) << "no markers, no readout";

    QTest::mouseClick(w.FitexpButton, Qt::LeftButton);
    drag(c->ChartConstantLine1, state().ranges.TIMECONV(20.4));
    drag(c->ChartConstantLine2, state().ranges.TIMECONV(60));
    std::vector<chart::ReadoutBox> boxes = drawnReadout();
    ASSERT_EQ(boxes.size(), 3u);
    // The walk gives the sample at 21 s; the exponential fit takes the samples after it, and the
    // readout names its first point.
    EXPECT_EQ(boxes[0].lines, valuesOfSample(22)) << "no thermovoltage in a Peltier log";
    EXPECT_EQ(boxes[0].colour, QColor(0x00, 0xFF, 0x00));
    EXPECT_EQ(boxes[1].lines, valuesOfSample(60));
    EXPECT_EQ(boxes[1].colour, QColor(0xFF, 0x00, 0x00));
    // Subtracts the stored values, not the rounded label texts. Indices 22 and 60 are 60 - 22 = 38
    // samples apart, hence the 38 s and the divisor of the slope.
    const double dT = state().log.DATA_LIST[60].DT - state().log.DATA_LIST[22].DT;
    EXPECT_EQ(boxes[2].lines, (QStringList{"&Delta;t= 38 s", "&Delta;T= " + number(dT) + " °C",
                                           "&Delta;T/&Delta;t= " + number(dT / 38) + " °C/s"}));
    const QRectF frame = c->axisRect()->rect();
    for (const chart::ReadoutBox &box : boxes)
        EXPECT_TRUE(frame.contains(box.rect)) << "just above the bottom edge, inside the frame";

    // A range change moves the markers on the plot, not off their samples.
    test_support::typeIntoEdit(w.Timeeditmax, "210");
    EXPECT_EQ(drawnReadout().at(0).lines, valuesOfSample(22));
    EXPECT_EQ(drawnReadout().at(1).lines, valuesOfSample(60));
    QTest::mouseClick(w.Time, Qt::LeftButton); // back to 0..105 s

    // While the button is held the readout follows the pointer.
    QTest::mousePress(c, Qt::LeftButton, {}, pixelOf(c->ChartConstantLine2->position()));
    QTest::mouseMove(c, pixelOf(state().ranges.TIMECONV(79.5)));
    // Read without a replot, so the mouse move itself must have redrawn the readout.
    EXPECT_EQ(c->markerReadout->drawnBoxes().at(1).lines, valuesOfSample(80));
    QTest::mouseRelease(c, Qt::LeftButton, {}, pixelOf(state().ranges.TIMECONV(79.5)));

    w.display().CLEARLINES();
    EXPECT_TRUE(drawnReadout().empty()) << "gone after CLEARLINES";

    QTest::mouseClick(w.FitexpButton, Qt::LeftButton); // the caption said "Select interval": a fit press
    // This second press selects again and brings the markers back, so three boxes appear without
    // any drag.
    QTest::mouseClick(w.FitexpButton, Qt::LeftButton);
    ASSERT_EQ(drawnReadout().size(), 3u);
    loadRelaxation();
    EXPECT_TRUE(drawnReadout().empty()) << "gone after a reload";
}

TEST_F(MarkerReadoutWindowTest, CloseMarkersStackTheirLabelsClearOfTheFitText)
{
    TMAIN &w = window();
    chart::ThermoChart *c = w.Chart;
    loadRelaxation();
    QTest::mouseClick(w.FitexpButton, Qt::LeftButton);
    drag(c->ChartConstantLine1, -0.05);
    drag(c->ChartConstantLine2, state().ranges.TIMECONV(89.6));
    // The second press runs the fit on the dragged interval, which puts the fit text on the chart.
    QTest::mouseClick(w.FitexpButton, Qt::LeftButton);
    ASSERT_TRUE(state().fit.EXPFITB) << dialogs.messages.join("\n").toStdString();

    // Only 0.01 apart, so labels at the same height would overlap.
    drag(c->ChartConstantLine1, 0.12);
    drag(c->ChartConstantLine2, 0.13);
    std::vector<chart::ReadoutBox> boxes = drawnReadout();
    ASSERT_EQ(boxes.size(), 3u);
    // Pixel y grows downwards, so a smaller bottom than the other's top means higher on the
    // screen.
    EXPECT_LT(boxes[1].rect.bottom(), boxes[0].rect.top()) << "the second label stacks above the first";
    expectApart(boxes, c->fitText->drawnArea());

    // A small rendering: no room for the stack above the fit text. The differences go beside the
    // labels, on the plot.
    c->toPixmap(420, 260);
    boxes = c->markerReadout->drawnBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    // An empty rectangle intersects nothing, so without this check the next call would pass even
    // if no fit text had been drawn.
    ASSERT_FALSE(c->fitText->drawnArea().isEmpty());
    expectApart(boxes, c->fitText->drawnArea());
    const QRectF frame = c->axisRect()->rect();
    ASSERT_LE(frame.bottom(), 260) << "the frame of the small rendering";
    for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_TRUE(frame.contains(boxes[i].rect)) << "box " << i << " leaves the plot";
    c->replot(); // the screen's layout back
}

TEST_F(MarkerReadoutWindowTest, ExportedImageCarriesTheReadout)
{
    TMAIN &w = window();
    chart::ThermoChart *c = w.Chart;
    loadRelaxation();
    QTest::mouseClick(w.FitexpButton, Qt::LeftButton);
    // Counts nearly pure green pixels. White fails on its red and blue of 255, and so do pale edge
    // pixels blended with it. Clipping to the image keeps pixel() within valid coordinates.
    auto limePixelsIn = [](const QImage &image, const QRectF &area) {
        int count = 0;
        const QRect pixels = area.toAlignedRect() & image.rect();
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                count += qGreen(image.pixel(x, y)) > 200 && qRed(image.pixel(x, y)) < 120 && qBlue(image.pixel(x, y)) < 120;
        return count;
    };
    const QImage image = c->toPixmap(800, 504).toImage();
    ASSERT_EQ(c->markerReadout->drawnBoxes().size(), 3u);
    // Copied by value, so the same area can be searched again once the readout is gone. Both
    // renderings are 800 by 504, which keeps the coordinates comparable.
    const QRectF label = c->markerReadout->drawnBoxes()[0].rect;
    EXPECT_GT(limePixelsIn(image, label), 20) << "the first marker's values, in lime";

    w.display().CLEARLINES();
    EXPECT_EQ(limePixelsIn(c->toPixmap(800, 504).toImage(), label), 0);
}

} // namespace
