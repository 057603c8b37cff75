// The fit buttons, the fitted curves and the cursor readout.
#include "app/windows.h"
#include "chart/palette.h"
#include "data/data_log.h"
#include "fit/curve_fits.h"

namespace thermex::app {

using namespace palette;

namespace {
const QString kSelectCaption = QStringLiteral("Select interval");
} // namespace

bool TMAIN::beginFitPress(FaceButton *button, const QString &idleCaption)
{
    Chart->ChartConstantLine1->setVisible(true);
    Chart->ChartConstantLine2->setVisible(true);
    // The caption is the only record of the selection state.
    if (button->text() == idleCaption) {
        button->setText(kSelectCaption);
        Chart->LinFuncSeries->setVisible(false);
        Chart->ExpFuncSeries->setVisible(false);
        button->setFaceColour(kRed);
        const auto [first, second] = Chart->selectionMarkerStarts();
        Chart->ChartConstantLine1->setPosition(first);
        Chart->ChartConstantLine2->setPosition(second);
        mState.fit.LINFITB = false;
        mState.fit.EXPFITB = false;
        Chart->replot(QCustomPlot::rpQueuedReplot);
        return true;
    }
    button->setText(idleCaption);
    button->setFaceColour(kSilver);
    return false;
}

void TMAIN::fitBetweenMarkers(fit::FitKind kind)
{
    const fit::IntervalFit selected =
        fit::FITBETWEENMARKERS(mState.fit, kind, mState.log.DATA_LIST.data(), mState.log.DATANUM, mState.ranges,
                               Chart->ChartConstantLine1->position(), Chart->ChartConstantLine2->position());
    fit::SHOWFIT(mState.fit, kind, selected);
    (kind == fit::FitKind::Linear ? Chart->LinFuncSeries : Chart->ExpFuncSeries)->setVisible(selected.result.ok());
    Chart->replot(QCustomPlot::rpQueuedReplot);
    if (!selected.result.ok())
        mDialogs.showMessage(this, QString::fromUtf8(fit::FITSTATUSMESSAGE(selected.result.status)));
}

void TMAIN::FitlinButtonClick()
{
    if (mState.log.DATANUM == 0 || mState.log.PELTIERM)
        return;
    mDisplay->CLEARLINES();
    Chart->showLayout(chart::ChartLayout::XView);
    mDisplay->CLEANDRAW();
    if (!beginFitPress(FitlinButton, QStringLiteral("Fit linear")))
        fitBetweenMarkers(fit::FitKind::Linear);
}

void TMAIN::FitexpButtonClick()
{
    if (mState.log.DATANUM == 0 || !mState.log.PELTIERM)
        return;
    mDisplay->CLEARLINES();
    if (!beginFitPress(FitexpButton, QStringLiteral("Fit exp.")))
        fitBetweenMarkers(fit::FitKind::Exponential);
}

void TMAIN::ChartMouseDown(Qt::MouseButton, QPointF pixel)
{
    const QPointF unit = Chart->unitAt(pixel);
    coursortext->setText(chart::CURSORREADOUT(unit.x(), unit.y(), mState.ranges, QLocale::system()));
}

void TMAIN::ChartMouseUp(Qt::MouseButton, QPointF)
{
    coursortext->clear();
}

} // namespace thermex::app
