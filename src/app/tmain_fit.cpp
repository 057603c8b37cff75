// The fit buttons, the fitted curves, the cursor readout, the table of fit results and the copy of a result.
#include "app/disk_names.h"
#include "app/windows.h"
#include "chart/chart_render.h"
#include "chart/palette.h"
#include "data/data_log.h"
#include "device/protocol.h"
#include "files/measurement_file.h"
#include "fit/curve_fits.h"
#include "fit/results_table.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include <algorithm>

namespace thermex::app {

using namespace palette;

namespace {

// The linear fit's markers stand on the temperature difference, the exponential fit's on time.
fit::MarkerAxis markerAxisOf(fit::FitKind kind)
{
    return kind == fit::FitKind::Linear ? fit::MarkerAxis::TemperatureDifference : fit::MarkerAxis::Time;
}
} // namespace

// Returns true when the press only opened the selection, false when the caller is to fit between
// the markers. markersShown has to be read by the caller beforehand, because the markers are made
// visible here whatever they were.
bool TMAIN::beginFitPress(FaceButton *button, const QString &idleCaption, fit::FitKind kind, bool markersShown)
{
    Chart->ChartConstantLine1->setVisible(true);
    Chart->ChartConstantLine2->setVisible(true);
    // The caption is the only record of the selection state.
    if (button->text() == idleCaption) {
        button->setText(selectCaption(kind));
        Chart->LinFuncSeries->setVisible(false);
        Chart->ExpFuncSeries->setVisible(false);
        button->setFaceColour(kRed);
        // Markers that were hidden pass on no places, so old positions the user could not see are
        // not offered to SELECTPLACES.
        Chart->placeMarkers(fit::SELECTPLACES(mState.ranges, markerAxisOf(kind),
                                              markersShown ? Chart->markerPlaces() : fit::MarkerPlaces{}));
        // With both flags down SHOWNROW gives no row, so a copy made during the selection takes
        // the samples and not the fit whose curve was just hidden.
        mState.fit.LINFITB = false;
        mState.fit.EXPFITB = false;
        Chart->replot(QCustomPlot::rpQueuedReplot);
        // The arrows move the markers at once.
        Chart->setFocus(Qt::OtherFocusReason);
        return true;
    }
    button->setText(idleCaption);
    button->setFaceColour(kSilver);
    // The places are settled before returning, since fitBetweenMarkers reads them back from the
    // chart's lines.
    Chart->placeMarkers(fit::FITPLACES(mState.ranges, markerAxisOf(kind), Chart->markerPlaces()));
    return false;
}

void TMAIN::fitBetweenMarkers(fit::FitKind kind)
{
    const fit::IntervalFit selected =
        fit::FITBETWEENMARKERS(mState.fit, kind, mState.log.DATA_LIST.data(), mState.log.DATANUM,
                               Chart->ChartConstantLine1->place().value, Chart->ChartConstantLine2->place().value);
    // The state is updated for a failed fit too, and before SHOWNROW below, which builds its row
    // from mState.fit and not from selected.
    fit::SHOWFIT(mState.fit, kind, selected);
    (kind == fit::FitKind::Linear ? Chart->LinFuncSeries : Chart->ExpFuncSeries)->setVisible(selected.result.ok());
    Chart->replot(QCustomPlot::rpQueuedReplot);
    if (!selected.result.ok()) {
        mDialogs.showMessage(this, QString::fromStdString(fit::FITMESSAGE(selected.result, chart::DECIMALCHAR(Chart->locale()))));
        return;
    }
    // The dereference relies on SHOWFIT having raised LINFITB or EXPFITB for a good fit. The row
    // is appended first because rowAdded shows the table's last row.
    mState.results.append(*SHOWNROW());
    Results->rowAdded();
}

std::optional<fit::ResultRow> TMAIN::SHOWNROW() const
{
    const fit::FitState &shown = mState.fit;
    if (!shown.LINFITB && !shown.EXPFITB)
        return std::nullopt;
    // The row names the file without its folder; a run with no log file goes under UNSAVEDRUN.
    const std::string source =
        mState.logFile.isEmpty() ? fit::UNSAVEDRUN : QFileInfo(mState.logFile).fileName().toStdString();
    return fit::RESULTROW(shown.LINFITB ? fit::FitKind::Linear : fit::FitKind::Exponential, shown.SHOWNRESULT,
                          mState.log.DATA_LIST.data(), {shown.N0, shown.N1}, source,
                          localTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString());
}

void TMAIN::COPYRESULT()
{
    const std::optional<fit::ResultRow> row = SHOWNROW();
    if (!row) {
        mDataExport->COPYSAMPLES();
        return;
    }
    // One clipboard entry holds both text and picture, so the program pasted into takes the form
    // it can use. The clipboard takes ownership of it.
    auto *copied = new QMimeData;
    // In the numbers of the fit box, which are the desktop's.
    copied->setText(RESULTLINE(*row, Chart->locale()));
    copied->setImageData(chart::chartImage(*Chart));
    QGuiApplication::clipboard()->setMimeData(copied);
}

void TMAIN::FITBOXMENU(QPoint global)
{
    // popup returns at once, so the menu has to outlive this method; it deletes itself on closing,
    // else each one would stay until the main window goes.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString key = QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText);
    // The text after the tab is only displayed in the shortcut column; it binds no key.
    menu->addAction(tr("Copy result\t%1").arg(key), this, &TMAIN::COPYRESULT);
    menu->popup(global);
}

void TMAIN::contextMenuEvent(QContextMenuEvent *event)
{
    // Only the keyboard's menu request with a fit on show is answered here; others are ignored,
    // which lets Qt pass them on to the parent.
    if (event->reason() != QContextMenuEvent::Keyboard || (!mState.fit.LINFITB && !mState.fit.EXPFITB)) {
        event->ignore();
        return;
    }
    const QRectF box = Chart->fitText->drawnArea();
    // An empty drawn area has no useful centre, so the menu then opens at the fit text's fixed
    // place.
    FITBOXMENU(Chart->mapToGlobal(box.isEmpty() ? QPoint(chart::FITTEXTX0, chart::FITTEXTY0) : box.center().toPoint()));
}

void TMAIN::SAVETABLE()
{
    mDataExport->SAVETABLE(Results);
}

void TMAIN::FitlinButtonClick()
{
    if (mState.log.DATANUM == 0 || mState.log.PELTIERM)
        return;
    // Read before CLEARLINES and beginFitPress, which both work on the chart's lines.
    const bool markersShown = Chart->ChartConstantLine1->visible();
    mDisplay->CLEARLINES();
    Chart->showLayout(chart::ChartLayout::XView);
    mDisplay->CLEANDRAW();
    if (!beginFitPress(FitlinButton, fitLinearCaption(), fit::FitKind::Linear, markersShown))
        fitBetweenMarkers(fit::FitKind::Linear);
}

void TMAIN::FitexpButtonClick()
{
    if (mState.log.DATANUM == 0 || !mState.log.PELTIERM)
        return;
    const bool markersShown = Chart->ChartConstantLine1->visible();
    mDisplay->CLEARLINES();
    if (!beginFitPress(FitexpButton, fitExpCaption(), fit::FitKind::Exponential, markersShown))
        fitBetweenMarkers(fit::FitKind::Exponential);
}

// Enter leads to a fit from either state. With the idle caption the first click opens the
// selection and the second, finding the select caption, fits; during a selection the single click
// fits. With an empty log the clicks change nothing.
void TMAIN::ChartEnterPressed()
{
    const fit::FitKind kind = mState.log.PELTIERM ? fit::FitKind::Exponential : fit::FitKind::Linear;
    FaceButton *button = kind == fit::FitKind::Linear ? FitlinButton : FitexpButton;
    if (button->text() != selectCaption(kind))
        button->click();
    button->click();
}

void TMAIN::ResidualsButtonClick()
{
    const bool shown = !Chart->residualsShown();
    Chart->setResidualsShown(shown);
    ResidualsButton->setFaceColour(shown ? kSkyBlue : kSilver);
    Chart->replot(QCustomPlot::rpQueuedReplot);
}

// The position is turned into values through mState.ranges, and the readout stands until
// ChartMouseUp clears it.
void TMAIN::ChartMouseDown(Qt::MouseButton, QPointF pixel)
{
    const QPointF unit = Chart->unitAt(pixel);
    coursortext->setText(chart::CURSORREADOUT(unit.x(), unit.y(), mState.ranges, QLocale()));
}

void TMAIN::ChartMouseUp(Qt::MouseButton, QPointF)
{
    coursortext->clear();
}

} // namespace thermex::app
