// Redraw, load and image costs with a full data log, measured on the real main window (offscreen).
#include "app/program_state.h"
#include "app/windows.h"
#include "data/data_log.h"
#include "files/measurement_file.h"
#include "no_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace thermex;

namespace {

// A Seebeck run of 10000 samples, written with the program's own writer.
QString fullSeebeckFile(const QTemporaryDir &folder)
{
    std::vector<data::DATA_T> samples(data::DATASIZE);
    for (int i = 0; i < data::DATASIZE; ++i) {
        data::DATA_T &s = samples[i];
        s.TIME = i + 1;
        s.DT = 40 * (1 - std::exp(-s.TIME / 2000));
        s.T2 = 22;
        s.T1 = s.T2 + s.DT;
        s.THERMOF = 1.25 * s.DT + 0.05 * std::sin(i * 0.7);
    }
    const QString path = folder.filePath(QStringLiteral("full.txt"));
    files::writeMeasurementFile(path.toStdString(), false, samples);
    return path;
}

// A Peltier run of 10000 samples: the temperature difference relaxing towards its final value.
QString fullPeltierFile(const QTemporaryDir &folder)
{
    std::vector<data::DATA_T> samples(data::DATASIZE);
    for (int i = 0; i < data::DATASIZE; ++i) {
        data::DATA_T &s = samples[i];
        s.TIME = i + 1;
        s.DT = 30 * std::exp(-s.TIME / 2500) + 2 + 0.02 * std::sin(i * 0.7);
        s.T2 = 22;
        s.T1 = s.T2 + s.DT;
        s.CURRENT = 1.5;
    }
    const QString path = folder.filePath(QStringLiteral("full_peltier.txt"));
    files::writeMeasurementFile(path.toStdString(), true, samples);
    return path;
}

struct Workbench {
    QTemporaryDir folder;
    QString file = fullSeebeckFile(folder);
    bench::NoDialogs dialogs;
    app::TMAIN window{true, dialogs, [](int) {}};
    Workbench()
    {
        window.show();
        window.LOADDRAW(file);
        window.xmodeButtonClick(); // time view: two series on screen
        window.Chart->replot();
    }
};

// The temperature maximum typed in and confirmed, back and forth, each time redrawn.
void editTemperatureMaximumAndReplot(Workbench &bench, benchmark::State &state)
{
    double max = bench.window.Tempeditmax->value();
    for (auto _ : state) {
        max = max > 40 ? 35 : 45;
        bench.window.Tempeditmax->setValue(max);
        bench.window.display().confirmRangeEdit(chart::Quantity::Temperature, chart::RangeBound::Maximum);
        bench.window.Chart->replot();
    }
}

void BM_RangeEditRedrawAndReplot(benchmark::State &state)
{
    Workbench bench;
    editTemperatureMaximumAndReplot(bench, state);
}
BENCHMARK(BM_RangeEditRedrawAndReplot)->Unit(benchmark::kMillisecond);

void BM_TimeZoomClickRedrawAndReplot(benchmark::State &state)
{
    Workbench bench;
    bool zoomIn = true;
    for (auto _ : state) {
        bench.window.TimeMouseUp(zoomIn ? Qt::LeftButton : Qt::RightButton);
        bench.window.Chart->replot();
        zoomIn = !zoomIn;
    }
}
BENCHMARK(BM_TimeZoomClickRedrawAndReplot)->Unit(benchmark::kMillisecond);

// The mouse's zooms on the time view of a full log, as the zoom click above: the wheel about a point,
// a notch in and a notch out by turns; a rectangle to the middle half and back out by turns.
void BM_WheelZoomRedrawAndReplot(benchmark::State &state)
{
    Workbench bench;
    chart::ThermoChart *chart = bench.window.Chart;
    const QPointF at(chart->xAxis->coordToPixel(0.4), chart->yAxis->coordToPixel(0.6));
    int notch = 120;
    for (auto _ : state) {
        QWheelEvent wheel(at, chart->mapToGlobal(at), {}, {0, notch}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QCoreApplication::sendEvent(chart, &wheel);
        chart->replot();
        notch = -notch;
    }
}
BENCHMARK(BM_WheelZoomRedrawAndReplot)->Unit(benchmark::kMillisecond);

void BM_RectangleZoomRedrawAndReplot(benchmark::State &state)
{
    Workbench bench;
    bool zoomIn = true;
    for (auto _ : state) {
        if (zoomIn)
            bench.window.display().zoomTo({0.25, 0.75}, {0.25, 0.75});
        else
            bench.window.display().zoomTo({-0.5, 1.5}, {-0.5, 1.5});
        bench.window.Chart->replot();
        zoomIn = !zoomIn;
    }
}
BENCHMARK(BM_RectangleZoomRedrawAndReplot)->Unit(benchmark::kMillisecond);

// Three full measurements drawn over a full log (Compare...), the time view redrawn and replotted as
// a range edit does.
void BM_ThreeOverlaysRedrawAndReplot(benchmark::State &state)
{
    Workbench bench;
    std::vector<std::unique_ptr<data::DataLog>> overlays;
    for (int k = 0; k < 3; ++k) {
        auto &log = *overlays.emplace_back(std::make_unique<data::DataLog>(bench.window.state().log));
        for (int32_t i = 1; i <= log.DATANUM; ++i)
            log.DATA_LIST[i].DT *= 0.9 - 0.1 * k;
        bench.window.Chart->addOverlay(log, QStringLiteral("overlay %1").arg(k + 1));
    }
    editTemperatureMaximumAndReplot(bench, state);
    for (int k = 0; k < 3; ++k)
        bench.window.Chart->removeLastOverlay();
}
BENCHMARK(BM_ThreeOverlaysRedrawAndReplot)->Unit(benchmark::kMillisecond);

void BM_LoadFullFileSetRangesRedrawAndReplot(benchmark::State &state)
{
    Workbench bench;
    for (auto _ : state) {
        bench.window.LOADDRAW(bench.file);
        bench.window.Chart->replot();
    }
    state.counters["records"] = bench.window.state().log.DATANUM;
}
BENCHMARK(BM_LoadFullFileSetRangesRedrawAndReplot)->Unit(benchmark::kMillisecond);

// The Image button on the time view of a full log: render at the on-screen size, encode, write
// the file and put it in place.
void BM_ImageButtonFullLog(benchmark::State &state)
{
    Workbench bench;
    bench.window.state().IMAGEDIRECTORY = bench.folder.path() + app::BBS;
    for (auto _ : state)
        bench.window.ImageClick();
    state.counters["bytes"] = static_cast<double>(
        QFileInfo(bench.folder.filePath(QDir(bench.folder.path()).entryList({"*.jpg"}).value(0))).size());
}
BENCHMARK(BM_ImageButtonFullLog)->Unit(benchmark::kMillisecond);

void sendMouse(QWidget *widget, QEvent::Type type, double x, Qt::MouseButtons buttons)
{
    const QPointF at(x, widget->height() / 2.0);
    QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// One move of a grabbed marker over a full log, painted: the walk to the marker, the readout's
// texts and the overlay repaint. First argument 0: Seebeck log in the X view; 1: Peltier log in
// the Peltier view. Second argument 0 hides the readout, for the cost of the drag alone.
void BM_MarkerDragWithReadout(benchmark::State &state)
{
    Workbench bench;
    const bool peltier = state.range(0) == 1;
    if (peltier) {
        bench.window.LOADDRAW(fullPeltierFile(bench.folder));
        bench.window.FitexpButtonClick();
    } else {
        bench.window.FitlinButtonClick();
    }
    chart::ThermoChart *c = bench.window.Chart;
    c->markerReadout->setVisible(state.range(1) == 1);
    c->replot();
    // The second marker, far right, makes the walk to it run over most of the log.
    sendMouse(c, QEvent::MouseButtonPress, c->xAxis->coordToPixel(0.9), Qt::LeftButton);
    bool right = true;
    for (auto _ : state) {
        sendMouse(c, QEvent::MouseMove, c->xAxis->coordToPixel(right ? 0.99 : 0.9), Qt::LeftButton);
        c->repaint();
        right = !right;
    }
    sendMouse(c, QEvent::MouseButtonRelease, c->xAxis->coordToPixel(0.9), Qt::NoButton);
    state.counters["boxes"] = static_cast<double>(c->markerReadout->drawnBoxes().size());
}
BENCHMARK(BM_MarkerDragWithReadout)->Args({0, 1})->Args({1, 1})->Args({1, 0})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
