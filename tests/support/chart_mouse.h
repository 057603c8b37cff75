#pragma once
// The user's mouse on the chart: positions in unit coordinates, pressed as pixels.

#include "chart/chart_overlay.h"
#include "chart/thermo_chart.h"

#include <QTest>

#include <cmath>

namespace thermex::test_support {

// The pixel of a unit position on the X axis, halfway up the plot.
inline QPoint chartPixelOf(chart::ThermoChart &chart, double unitX)
{
    chart.replot();
    return QPoint(static_cast<int>(std::lround(chart.xAxis->coordToPixel(unitX))), chart.axisRect()->center().y());
}

// Drags a marker with the left button to the pixel column of a unit position.
inline void dragMarker(chart::ThermoChart &chart, chart::IntervalMarker *marker, double toUnitX)
{
    QTest::mousePress(&chart, Qt::LeftButton, {}, chartPixelOf(chart, marker->position()));
    QTest::mouseMove(&chart, chartPixelOf(chart, toUnitX));
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, chartPixelOf(chart, toUnitX));
}

} // namespace thermex::test_support
