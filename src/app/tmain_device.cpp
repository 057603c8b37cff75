// Live mode: connecting at start-up, the acquisition tick, the experiment modes and the current.
#include "app/program_state.h"
#include "app/windows.h"
#include "data/data_log.h"
#include "device/acquisition.h"
#include "device/protocol.h"

#include <QEventLoop>

namespace thermex::app {

namespace {
const QColor kRemoteFace(0xC0, 0xC0, 0xC0);
const QColor kManualFace(0xFF, 0xFF, 0xFF);
constexpr int kSearchStepMs = 50;
constexpr device::Milliseconds kSearchAgainEvery{2000};
} // namespace

void TMAIN::connectDeviceHandlers()
{
    Timer.setInterval(250);
    connect(&Timer, &QTimer::timeout, this, &TMAIN::TimerTimer);
    connect(manual, &QPushButton::clicked, this, &TMAIN::manualClick);
    connect(PEmode, &QPushButton::clicked, this, &TMAIN::PEmodeClick);
    connect(SBmode, &QPushButton::clicked, this, &TMAIN::SBmodeClick);
    connect(PE_SBmode, &QPushButton::clicked, this, &TMAIN::PE_SBmodeClick);
    connect(currentButton, &QPushButton::clicked, this, &TMAIN::currentButtonClick);
    connect(currentedit, &chart::FloatSpinEdit::enterPressed, this, &TMAIN::currenteditKeyPress);
    connect(currentedit, &chart::FloatSpinEdit::mouseReleased, this, &TMAIN::currenteditMouseUp);
    connect(currentButton1, &QPushButton::clicked, this, &TMAIN::currentButton1Click);
    connect(currentedit1, &chart::FloatSpinEdit::enterPressed, this, &TMAIN::currentedit1KeyPress);
    connect(currentedit1, &chart::FloatSpinEdit::mouseReleased, this, &TMAIN::currentedit1MouseUp);
}

void TMAIN::FormCreate()
{
    INITVALUES();
    if (mAnalysisOnly)
        return;
    mState.acquisition.CONNECTED = SEARCHATSTARTUP();
    if (mState.acquisition.CONNECTED)
        MANUAL_REMOTE();
    // A failed search is told by the first tick.
    Timer.start();
}

bool TMAIN::SEARCHATSTARTUP()
{
    mLink->STARTUSB();
    const bool going = mLink->SEARCHSTEP() == device::Link::Search::Going;
    SHOWSEARCH();
    if (going) {
        // The handshake takes seconds: its steps run from a local event loop, so the Connecting
        // window stays painted meanwhile.
        QEventLoop waiting;
        QTimer step;
        step.setInterval(kSearchStepMs);
        connect(&step, &QTimer::timeout, &waiting, [this, &waiting] {
            const bool over = mLink->SEARCHSTEP() != device::Link::Search::Going;
            SHOWSEARCH();
            if (over)
                waiting.quit();
        });
        step.start();
        waiting.exec();
    }
    return mLink->isOpen();
}

void TMAIN::TimerTimer()
{
    if (!mState.acquisition.CONNECTED && !mState.acquisition.NOTCONNECTED) {
        // Told once; the search goes on as after a loss, for an apparatus plugged in later.
        mState.acquisition.NOTCONNECTED = true;
        mState.acquisition.LOSEAPPARATUS(*mLink);
        mNextSearch = mLink->now() + kSearchAgainEvery;
        if (CONNECTFORM)
            CONNECTFORM->raise(); // the main window came up over it
        mDialogs.showNotice(this, tr("Cannot connect to USB"), Dialogs::Topic::Absence);
        TELLREFUSAL();
    }
    if (mState.acquisition.lost()) {
        if (mRunWaitsUntil && mLink->now() >= *mRunWaitsUntil)
            STOPWAITINGRUN();
        SEARCHAGAINSTEP();
        return;
    }
    if (CONNECTFORM && CONNECTFORM->isVisible())
        CONNECTFORM->hide();
    // Only a frame taken since the last sample stored is a new sample.
    if (READUSB() == device::CycleStep::Requested && mState.acquisition.takeSample(mState.log.CURDATA))
        APPENDSAMPLE();
}

device::CycleStep TMAIN::READUSB()
{
    if (mAnalysisOnly)
        return device::CycleStep::Idle;
    const device::CycleStep step = mState.acquisition.READUSB(*mLink, mState.log.CURDATA);
    SHOWFRAME(step);
    TELLLOSS(step);
    return step;
}

void TMAIN::SHOWFRAME(device::CycleStep step)
{
    if (step != device::CycleStep::FrameTaken)
        return;
    // A run that went on after a gap shows its own time, as the chart does.
    data::DATA_T shown = mState.log.CURDATA;
    if (mState.acquisition.RUNNING && !mGapPending)
        shown.TIME += mTimeOffset;
    SHOWSTATUSTEXTS(device::statusTexts(shown));
}

void TMAIN::TELLLOSS(device::CycleStep step)
{
    switch (step) {
    case device::CycleStep::ApparatusSilent:
        APPARATUSLOST(tr("The apparatus does not answer"));
        break;
    case device::CycleStep::NoFrames:
        APPARATUSLOST(tr("The apparatus sends no readable frames"));
        break;
    case device::CycleStep::PortLost:
        APPARATUSLOST(tr("The connection to the apparatus was lost"));
        break;
    default:
        break;
    }
}

void TMAIN::SHOWSTATUSTEXTS(const device::StatusTexts &texts)
{
    CurrentText->setText(texts.current);
    T2Text->setText(texts.t0);
    T1Text->setText(texts.t);
    TimeText->setText(texts.time);
    TempText->setText(texts.dt);
    thermofText->setText(texts.thermo);
}

void TMAIN::APPENDSAMPLE()
{
    data::DataLog &log = mState.log;
    const device::Instant takenAt = mState.acquisition.takenAt();
    if (mGapPending) {
        // The apparatus's clock restarted with its reset: the first sample after the gap comes after
        // the last one before it by the gap on the computer's clock.
        mGapPending = false;
        const double gap = std::chrono::duration<double>(takenAt - mLastSampleAt).count();
        mTimeOffset = log.DATA_LIST[log.DATANUM].TIME + gap - log.CURDATA.TIME;
        mDialogs.showNotice(this, tr("Apparatus found again: the run continues after a gap of %1 s")
                                      .arg(device::fixedText(gap, 0)),
                            Dialogs::Topic::Apparatus);
    }
    log.CURDATA.TIME += mTimeOffset;
    mLastSampleAt = takenAt;
    const bool logFull = log.DATANUM >= data::DATASIZE - 1;
    log.APPENDCURDATA();
    const data::DATA_T &stored = log.DATA_LIST[log.DATANUM];
    mDisplay->followRun(stored, mState.live);
    JOURNALSAMPLE(stored, logFull);
}

void TMAIN::STORELASTSAMPLE()
{
    // A frame read since the last request was measured during the run: stopping must not drop it.
    if (mState.acquisition.takeSample(mState.log.CURDATA))
        APPENDSAMPLE();
}

device::CycleStep TMAIN::STOREARRIVED()
{
    device::CycleStep step = device::CycleStep::Idle;
    if (!mAnalysisOnly && !mState.acquisition.lost()) {
        step = mState.acquisition.READARRIVED(*mLink, mState.log.CURDATA);
        SHOWFRAME(step);
    }
    STORELASTSAMPLE();
    return step;
}

void TMAIN::APPARATUSLOST(const QString &what)
{
    // The frame read before the loss is a measurement of the run, whether it stops or waits.
    STORELASTSAMPLE();
    mState.acquisition.LOSEAPPARATUS(*mLink);
    mNextSearch = mLink->now() + kSearchAgainEvery;
    SHOWSTATUSTEXTS(device::statusTextsWithoutValues());
    if (CONNECTFORM) {
        SHOWSEARCH();
        CONNECTFORM->show();
        CONNECTFORM->raise(); // it stands where the main window may cover it
    }
    QString message = mLink->DEVICE().isEmpty()
                          ? what
                          : tr("%1 on %2", "what went wrong, on which port").arg(what, mLink->DEVICE());
    message += QLatin1Char('.');
    const std::chrono::seconds within = continueRunWithin();
    bool stopped = false;
    if (mState.acquisition.RUNNING && within.count() > 0) {
        mRunWaitsUntil = mLink->now() + within;
        message += tr(" The run is paused and waits for the apparatus: it goes on in the same log once the "
                      "apparatus is found again within %1 s, else it stops with its samples kept.")
                       .arg(within.count());
    } else if (mState.acquisition.RUNNING) {
        STOPRUN();
        stopped = true;
        message += tr(" The run was stopped; its samples are kept and can be saved.");
    }
    message += tr(" The program looks for the apparatus and connects again by itself.");
    // Without a run it tells only that the apparatus is gone, which its return answers.
    const bool aboutARun = mState.acquisition.RUNNING || stopped;
    mDialogs.showNotice(this, message, aboutARun ? Dialogs::Topic::Apparatus : Dialogs::Topic::Absence);
}

void TMAIN::STOPRUN()
{
    // Stopped as by its button, so the samples are kept and marked unsaved.
    if (PEmode->text() == peltierOnCaption())
        PEmodeClick();
    else
        SBmodeClick();
}

void TMAIN::STOPWAITINGRUN()
{
    STOPRUN();
    mDialogs.showNotice(this, tr("The apparatus was not found again in time, so the run was stopped; its samples are "
                                 "kept and can be saved. The program goes on looking for the apparatus and connects "
                                 "again by itself."),
                        Dialogs::Topic::Apparatus);
}

void TMAIN::CONTINUERUN()
{
    mRunWaitsUntil.reset();
    if (mState.acquisition.PELTIERRUNNING) {
        mLink->SENDUSB(mRunCurrent);
        mLink->SENDUSB(QStringLiteral("THERMO 2"));
    } else {
        PE_SBmode->setText(thermoModeCaption());
        mLink->SENDUSB(QStringLiteral("THERMO 3"));
    }
    // Frames requested from now on are the run's; with none stored before the loss there is no gap.
    mGapPending = mState.log.DATANUM > 0;
    if (!mGapPending)
        mDialogs.showNotice(this, tr("Apparatus found again: the run continues"), Dialogs::Topic::Apparatus);
}

void TMAIN::RUNSTARTED()
{
    JOURNALRUNSTARTED();
    mDisplay->forgetRangeChanges();
    mTimeOffset = 0;
    mGapPending = false;
    mState.acquisition.STARTRUN();
}

void TMAIN::SENDUNLESSLOST(const QString &command)
{
    if (!mState.acquisition.lost())
        mLink->SENDUSB(command);
}

void TMAIN::SEARCHAGAINSTEP()
{
    if (!mLink->searching()) {
        if (mLink->now() < mNextSearch)
            return;
        mLink->SEARCHAGAIN();
    }
    const device::Link::Search search = mLink->SEARCHSTEP();
    SHOWSEARCH();
    switch (search) {
    case device::Link::Search::Going:
        break;
    case device::Link::Search::NotFound:
        mNextSearch = mLink->now() + kSearchAgainEvery;
        TELLREFUSAL();
        break;
    case device::Link::Search::Found:
        // "Cannot connect" and "lost" no longer hold; what became of a run still does.
        mDialogs.closeNotices(Dialogs::Topic::Absence);
        mState.acquisition.CONNECTED = true;
        mState.acquisition.APPARATUSFOUND();
        // The apparatus has been reset: it is taken under remote control as at start-up.
        mState.acquisition.MANUALB = true;
        MANUAL_REMOTE();
        if (mRunWaitsUntil)
            CONTINUERUN();
        if (CONNECTFORM)
            CONNECTFORM->hide();
        break;
    }
}

void TMAIN::SHOWSEARCH()
{
    if (!CONNECTFORM)
        return;
    QString text;
    if (const QString port = mLink->triedPort(); !port.isEmpty()) {
        text = tr("Trying %1: waiting for the apparatus to answer.").arg(port);
    } else if (mLink->isOpen()) {
        text = tr("The apparatus answered on %1.").arg(mLink->DEVICE());
    } else {
        const QStringList ports = mLink->DEVICE().isEmpty() ? mLink->settings().portNames : QStringList{mLink->DEVICE()};
        // A port a line: the window is narrow, and a name broken at its "/" reads badly.
        text = tr("Waiting for the apparatus on\n%1\n\nPlug in its USB cable and switch it on: it is looked for "
                  "every %2 s.")
                   .arg(ports.join(QLatin1Char('\n')))
                   .arg(std::chrono::duration_cast<std::chrono::seconds>(kSearchAgainEvery).count());
    }
    if (!mLink->refusedPort().isEmpty())
        text += QStringLiteral("\n\n") + permissionRefusedText(mLink->refusedPort());
    CONNECTFORM->showSearch(text);
}

void TMAIN::TELLREFUSAL()
{
    const QString port = mLink->takePermissionRefusal();
    if (!port.isEmpty())
        mDialogs.showNotice(this, permissionRefusedText(port));
}

bool TMAIN::READYFORRUN()
{
    // The save question's event loop keeps the ticks coming: the apparatus may be gone by the answer.
    return !REFUSEDWHILELOST() && SAVEQUESTION([this] { return !REFUSEDWHILELOST(); });
}

bool TMAIN::REFUSEDWHILELOST()
{
    if (!mState.acquisition.lost())
        return false;
    mDialogs.showMessage(this, tr("The apparatus is not connected, so a run cannot start. The program looks for it and "
                                  "connects again by itself; start the run then."));
    return true;
}

void TMAIN::MANUAL_REMOTE()
{
    if (mState.acquisition.MANUALB) {
        mState.acquisition.MANUALB = false;
        manual->setText(tr("Remote"));
        mLink->SENDUSB(QStringLiteral("MANUAL 0"));
        mLink->SENDUSB(QStringLiteral("THERMO 0"));
        PE_SBmode->setText(peltierModeCaption());
        mLink->SENDUSB(device::integerCurrentCommand(currentedit->value()));
        for (FaceButton *b : {SBmode, PEmode, currentButton})
            b->setFaceColour(kRemoteFace);
    } else {
        mState.acquisition.MANUALB = true;
        manual->setText(tr("Manual"));
        mLink->SENDUSB(QStringLiteral("MANUAL 1"));
        for (FaceButton *b : {SBmode, PEmode, currentButton})
            b->setFaceColour(kManualFace);
    }
}

void TMAIN::manualClick()
{
    if (!mState.acquisition.RUNNING)
        MANUAL_REMOTE();
}

void TMAIN::PEmodeClick()
{
    if (mState.acquisition.MANUALB || SBmode->text() == seebeckOnCaption())
        return;
    if (mState.acquisition.RUNNING) {
        const device::CycleStep arrived = STOREARRIVED();
        PEmode->setText(tr("Pe&ltier off"));
        SENDUNLESSLOST(QStringLiteral("CURRENT 0"));
        SENDUNLESSLOST(QStringLiteral("THERMO 0"));
        mRunWaitsUntil.reset();
        mState.acquisition.RUNNING = false;
        if (mState.log.DATANUM > 0)
            mState.SAVEREQUEST = true;
        mState.acquisition.PELTIERRUNNING = false;
        mViewControls->endPause();
        // Told once the run is over, so that it is not taken for one that waits or was stopped by it.
        TELLLOSS(arrived);
        return;
    }
    if (!READYFORRUN())
        return;
    PEmode->setText(peltierOnCaption());
    PE_SBmode->setText(peltierModeCaption());
    mDisplay->CLEARLINES();
    Chart->showLayout(chart::ChartLayout::PeltierView);
    mRunCurrent = device::scaledCurrentCommand(currentedit1->value());
    mLink->SENDUSB(mRunCurrent);
    mLink->SENDUSB(QStringLiteral("THERMO 2"));
    mState.acquisition.PELTIERRUNNING = true;
    mState.log.DATANUM = 0;
    mViewControls->endPause();
    mDisplay->CLEANDRAW();
    RUNSTARTED();
    showLogFile({});
    mState.log.PELTIERM = true;
}

void TMAIN::SBmodeClick()
{
    if (mState.acquisition.MANUALB || PEmode->text() == peltierOnCaption())
        return;
    if (mState.acquisition.RUNNING) {
        const device::CycleStep arrived = STOREARRIVED();
        SBmode->setText(tr("See&back off"));
        SENDUNLESSLOST(QStringLiteral("THERMO 1"));
        mRunWaitsUntil.reset();
        mState.acquisition.RUNNING = false;
        if (mState.log.DATANUM > 0)
            mState.SAVEREQUEST = true;
        mViewControls->endPause();
        TELLLOSS(arrived);
        return;
    }
    if (!READYFORRUN())
        return;
    mDisplay->CLEARLINES();
    SBmode->setText(seebeckOnCaption());
    PE_SBmode->setText(thermoModeCaption());
    Chart->setTemperatureAxisOnLeft(false);
    Chart->showLayout(chart::ChartLayout::TimeView);
    mLink->SENDUSB(QStringLiteral("THERMO 3"));
    mState.log.PELTIERM = false;
    mState.log.DATANUM = 0;
    mViewControls->endPause();
    mDisplay->CLEANDRAW();
    RUNSTARTED();
    showLogFile({});
}

void TMAIN::PE_SBmodeClick()
{
    if (mState.acquisition.MANUALB || mState.acquisition.RUNNING)
        return;
    if (PE_SBmode->text() == peltierModeCaption()) {
        PE_SBmode->setText(thermoModeCaption());
        mLink->SENDUSB(QStringLiteral("THERMO 1"));
    } else {
        PE_SBmode->setText(peltierModeCaption());
        mLink->SENDUSB(QStringLiteral("THERMO 0"));
    }
}

void TMAIN::SETCURRENT(const chart::FloatSpinEdit &edit)
{
    if (mState.acquisition.MANUALB)
        return;
    mRunCurrent = device::scaledCurrentCommand(edit.value());
    SENDUNLESSLOST(mRunCurrent);
}

void TMAIN::currentButtonClick()
{
    SETCURRENT(*currentedit);
}

void TMAIN::currenteditKeyPress()
{
    currentButtonClick();
}

void TMAIN::currenteditMouseUp()
{
    currentButtonClick();
}

void TMAIN::currentButton1Click()
{
    SETCURRENT(*currentedit1);
}

void TMAIN::currentedit1KeyPress()
{
    currentButton1Click();
}

void TMAIN::currentedit1MouseUp()
{
    currentButton1Click();
}

} // namespace thermex::app
