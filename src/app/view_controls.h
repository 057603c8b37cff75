#pragma once
// How the chart shows the data: Autoscale for any log; for a run, how the chart follows it
// (LiveScaleBox, remembered) and Pause view. They stand where the window's design layout leaves room,
// so no control of it moves.

#include "app/face_button.h"
#include "chart/chart_display.h"
#include "data/live_view.h"
#include "device/acquisition.h"

#include <QCheckBox>
#include <QComboBox>
#include <QObject>

#include <vector>

namespace thermex::app {

class ViewControls : public QObject {
    Q_OBJECT
public:
    // window: where the controls go; view: how a run is followed, which the box sets; acquisition:
    // whether a run goes on, the only time the chart can pause. analysisOnly: no run ever, so only
    // Autoscale is shown.
    ViewControls(QWidget *window, chart::ChartDisplay &display, data::LiveView &view,
                 const device::Acquisition &acquisition, bool analysisOnly);

    void AutoscaleButtonClick();
    // During a run, freezes the chart; again, lets it catch up with the run.
    void PauseButtonClick();
    void LiveScaleBoxChange(int index);
    // A run starts or stops: a paused chart catches up.
    void endPause();

    FaceButton *AutoscaleButton, *PauseButton;
    QComboBox *LiveScaleBox;
    // Doubles the chart's texts, lines and dots and the values beside it, for a projector; remembered.
    QCheckBox *LargeTextBox;

signals:
    void largeTextChosen(bool large);

private:
    chart::ChartDisplay &mDisplay;
    data::LiveView &mView;
    const device::Acquisition &mAcquisition;
    std::vector<data::LiveView> mChoices; // what each entry of the box chooses
};

} // namespace thermex::app
