/*
 * Builds the controls beside the chart and turns their clicks into calls on the chart display. The
 * live view is held by reference, so restoring the remembered one or choosing another changes the
 * caller's object too. Each entry of the scale box matches the element of mChoices at the same
 * index. Pausing freezes the display, and endPause thaws it with whatever view is then current.
 */
#include "app/view_controls.h"

#include "app/user_folders.h"
#include "chart/palette.h"

#include <algorithm>
#include <vector>

namespace thermex::app {

using namespace palette;

namespace {

// The scrolling windows the box offers; a remembered one beyond them is offered too.
constexpr int32_t kScrollChoices[] = {30, 60, 120, 300, 600};

} // namespace

ViewControls::ViewControls(QWidget *window, chart::ChartDisplay &display, data::LiveView &view,
                           const device::Acquisition &acquisition, bool analysisOnly)
    : QObject(window), AutoscaleButton(new FaceButton(window, tr("&Autoscale"), kSilver)),
      PauseButton(new FaceButton(window, tr("Pause vie&w"), kSilver)), LiveScaleBox(new QComboBox(window)),
      LargeTextBox(new QCheckBox(tr("Large text"), window)),
      mDisplay(display), mView(view), mAcquisition(acquisition)
{
    AutoscaleButton->setObjectName(QStringLiteral("AutoscaleButton"));
    AutoscaleButton->setGeometry(856, 352, 96, 34);
    PauseButton->setObjectName(QStringLiteral("PauseButton"));
    PauseButton->setGeometry(856, 400, 96, 34);
    LiveScaleBox->setObjectName(QStringLiteral("LiveScaleBox"));
    LiveScaleBox->setGeometry(856, 448, 96, 34);
    LargeTextBox->setObjectName(QStringLiteral("LargeTextBox"));
    LargeTextBox->setGeometry(656, 680, 144, 24);
    // Set before the signals are connected, so restoring the tick neither writes the setting again
    // nor emits largeTextChosen.
    LargeTextBox->setChecked(rememberedLargeText());

    mView = rememberedLiveView();
    // Added in the same order as the box's items, because the item index is used directly to look
    // up the choice.
    mChoices = {{data::LiveScale::Grow, mView.scrollSeconds}, {data::LiveScale::Follow, mView.scrollSeconds}};
    LiveScaleBox->addItem(tr("Grow"));
    LiveScaleBox->addItem(tr("Follow"));
    std::vector<int32_t> seconds(std::begin(kScrollChoices), std::end(kScrollChoices));
    // Keeps the list ascending: a remembered 90 goes between 60 and 120, while a remembered 60
    // adds nothing.
    if (std::ranges::find(seconds, mView.scrollSeconds) == seconds.end())
        seconds.insert(std::ranges::upper_bound(seconds, mView.scrollSeconds), mView.scrollSeconds);
    for (int32_t s : seconds) {
        mChoices.push_back({data::LiveScale::Scroll, s});
        LiveScaleBox->addItem(tr("Last %1 s").arg(s));
    }
    // The seconds matter only for Scroll. With the standard list, Scroll at 60 s finds index 3,
    // after Grow, Follow and 30 s.
    const auto chosen = std::ranges::find_if(mChoices, [this](const data::LiveView &choice) {
        return choice.scale == mView.scale && (choice.scale != data::LiveScale::Scroll || choice.scrollSeconds == mView.scrollSeconds);
    });
    LiveScaleBox->setCurrentIndex(static_cast<int>(chosen - mChoices.begin()));
    PauseButton->setVisible(!analysisOnly);
    LiveScaleBox->setVisible(!analysisOnly);

    connect(AutoscaleButton, &QPushButton::clicked, this, &ViewControls::AutoscaleButtonClick);
    connect(PauseButton, &QPushButton::clicked, this, &ViewControls::PauseButtonClick);
    // The activated signal comes from the user's choice alone, not from setCurrentIndex.
    connect(LiveScaleBox, &QComboBox::activated, this, &ViewControls::LiveScaleBoxChange);
    connect(LargeTextBox, &QCheckBox::toggled, this, [this](bool large) {
        rememberLargeText(large);
        emit largeTextChosen(large);
    });
}

void ViewControls::AutoscaleButtonClick()
{
    mDisplay.autoscale();
}

void ViewControls::PauseButtonClick()
{
    // Tested before RUNNING, so a pause can still be ended after the run has stopped.
    if (mDisplay.frozen()) {
        endPause();
        return;
    }
    if (!mAcquisition.RUNNING)
        return;
    mDisplay.freeze();
    PauseButton->setText(tr("Resume vie&w"));
    PauseButton->setFaceColour(kYellow);
}

void ViewControls::endPause()
{
    // Without a pause this does nothing, so it can be called whatever the state.
    if (!mDisplay.frozen())
        return;
    mDisplay.thaw(mView);
    PauseButton->setText(tr("Pause vie&w"));
    PauseButton->setFaceColour(kSilver);
}

void ViewControls::LiveScaleBoxChange(int index)
{
    mView.scale = mChoices.at(static_cast<size_t>(index)).scale;
    // Grow and Follow entries carry the seconds from start-up, so theirs are not copied: after 300
    // s and then Follow, 300 is still what gets remembered.
    if (mView.scale == data::LiveScale::Scroll)
        mView.scrollSeconds = mChoices.at(static_cast<size_t>(index)).scrollSeconds;
    rememberLiveView(mView);
}

} // namespace thermex::app

#include "moc_view_controls.cpp"
