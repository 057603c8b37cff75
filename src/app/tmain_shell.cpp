// Start-up, the closing path and saving.
#include "app/disk_names.h"
#include "app/program_state.h"
#include "app/user_folders.h"
#include "app/windows.h"
#include "data/data_log.h"
#include "files/measurement_file.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <span>

namespace thermex::app {

void TMAIN::INITVALUES()
{
    GET_INSTDIR();
    const data::Ranges startUp;
    mDisplay->setRangeLimits(chart::Quantity::Time, {startUp.TIMEMIN, startUp.TIMEMAX});
    mDisplay->setRangeLimits(chart::Quantity::Temperature, {startUp.TEMPMIN, startUp.TEMPMAX});
    mDisplay->setRangeLimits(chart::Quantity::Thermo, {startUp.THERMOMIN, startUp.THERMOMAX});
    mDisplay->CLEANDRAW();
    mState.acquisition.RUNNING = mState.SAVEREQUEST = false;
    Chart->showLayout(chart::ChartLayout::TimeView);
    mState.fit.DIMFITSTORAGE();
}

QString TMAIN::GET_INSTDIR()
{
#ifdef Q_OS_WIN
    // The real path of the executable: the command line holds whatever the user typed.
    mState.MAINPATH = INSTDIRFROMWINDOWSPATH(QDir::toNativeSeparators(mProgramFile));
#else
    // Searching for a bare program name could stop at a parent folder of that name.
    mState.MAINPATH = QFileInfo(mProgramFile).absolutePath() + BBS;
#endif
    mState.FILESPATH = defaultFilesFolder(mState.MAINPATH, usersOwnFolder());
    mState.IMAGEDIRECTORY = mState.FILESPATH + mState.IMAGEDIRECTORY;
    mState.SAVEDIRECTORY = mState.FILESPATH + mState.SAVEDIRECTORY;
    return mState.MAINPATH;
}

void TMAIN::Timer1Timer()
{
    Timer1.stop();
    if (mAnalysisOnly) {
        if (CONNECTFORM)
            CONNECTFORM->hide();
        for (QWidget *device : std::initializer_list<QWidget *>{manual, SBmode, PEmode, currentButton1, currentedit1, T1Text})
            device->hide();
        mGrowth.moveInLayout(RedrawButton, mGrowth.layoutPlaceOf(PEmode));
        RedrawButton->move(PEmode->pos());
    }
    const QString measures = mState.FILESPATH + QStringLiteral("measures") + BBS;
    // An installed program makes its user's folder at the first start, with the examples in it.
    if (mState.FILESPATH != mState.MAINPATH)
        makeMeasureFolder(measures, installedExamplesFolder(mState.MAINPATH));
    const QString folder =
        mDialogs.selectDirectory(this, tr("Select Measure Directory"), measureFolderToOffer(measures));
    // A cancelled dialog keeps the defaults rather than sending files to the drive root.
    if (!folder.isEmpty()) {
        mState.SAVEDIRECTORY = folder + BBS;
        mState.IMAGEDIRECTORY = mState.SAVEDIRECTORY;
        rememberMeasureFolder(folder);
    }
    RECOVERJOURNAL();
}

bool TMAIN::CLOSEP()
{
    if (mState.acquisition.RUNNING) {
        mDialogs.showMessage(this, tr("Measure is on!"));
        return false;
    }
    if (mState.SAVEREQUEST) {
        switch (ASKSAVE()) {
        case Dialogs::Answer::Cancel:
            return false;
        case Dialogs::Answer::No:
            JOURNALDISCARDED();
            break;
        case Dialogs::Answer::Yes:
            // A save cancelled or failed keeps the program open: quitting now would lose the measurement.
            if (SAVEP() != SaveOutcome::Saved)
                return false;
            break;
        }
    }
    mLink->SENDUSB(QStringLiteral("RESET"));
    mLink->closeWhenWritten([this] { mExitProcess(0); });
    // While the reset is still being written, nothing more goes to the apparatus nor comes from
    // the window.
    if (mLink->isOpen()) {
        Timer.stop();
        hide();
    }
    return true;
}

bool TMAIN::SAVEQUESTION(const std::function<bool()> &stillPossible)
{
    bool discard = false;
    if (mState.SAVEREQUEST) {
        const Dialogs::Answer answer = ASKSAVE();
        discard = answer == Dialogs::Answer::No;
        // Cancelled, or a save that did not complete: the run stays unsaved, and the action that
        // asked does not replace it.
        if (answer == Dialogs::Answer::Cancel || (!discard && SAVEP() != SaveOutcome::Saved))
            return false;
    }
    if (stillPossible && !stillPossible())
        return false;
    if (discard)
        JOURNALDISCARDED();
    mState.SAVEREQUEST = false;
    return true;
}

Dialogs::Answer TMAIN::ASKSAVE()
{
    return mDialogs.askYesNoCancel(this, tr("Save"), tr("Measurement is not saved! Save?"));
}

TMAIN::SaveOutcome TMAIN::SAVEP()
{
    if (mState.log.DATANUM == 0)
        return SaveOutcome::NotSaved;
    const QString fileName = mDialogs.saveFileName(this, mState.SAVEDIRECTORY, QStringLiteral("txt"));
    std::puts(fileName.toLocal8Bit().constData());
    std::fflush(stdout);
    if (fileName.isEmpty())
        return SaveOutcome::NotSaved;
    const std::filesystem::path file = onDisk(fileName);
    const std::optional<std::string> wholeRun = JOURNALWHOLERUN();
    const files::SaveResult result =
        wholeRun ? files::writeTextFile(file, *wholeRun)
                 : files::writeMeasurementFile(file, mState.log.PELTIERM,
                                              std::span(mState.log.DATA_LIST.data() + 1, mState.log.DATANUM));
    if (!result.ok) {
        mDialogs.showMessage(this, QString::fromStdString(result.error));
        return SaveOutcome::Failed;
    }
    mState.SAVEREQUEST = false;
    JOURNALSAVED(file);
    showLogFile(fileName); // the run is that file now: the title and later fits name it
    return SaveOutcome::Saved;
}

void TMAIN::SaveClick()
{
    if (mState.SAVEREQUEST)
        SAVEP();
}

void TMAIN::QuitClick()
{
    CLOSEP();
}

void TMAIN::xmodeButtonClick()
{
    if (mState.acquisition.PELTIERRUNNING || mState.log.PELTIERM)
        return;
    mDisplay->CLEARLINES();
    Chart->showLayout(Chart->xMode() ? chart::ChartLayout::TimeView : chart::ChartLayout::XView);
    Chart->replot(QCustomPlot::rpQueuedReplot);
}

} // namespace thermex::app
