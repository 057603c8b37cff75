// Start-up, the closing path and saving.
#include "app/disk_names.h"
#include "app/program_state.h"
#include "app/user_folders.h"
#include "app/windows.h"
#include "chart/scaling.h"
#include "data/data_log.h"
#include "files/measurement_file.h"
#include "fit/fit_state.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <span>

namespace thermex::app {

namespace {
const QString kSaveCaption = QStringLiteral("Save");
const QString kSaveQuestion = QStringLiteral("Measurement is not saved! Save?");
} // namespace

void TMAIN::INITVALUES()
{
    using chart::TIMEMIN, chart::TIMEMAX, chart::TEMPMIN, chart::TEMPMAX, chart::THERMOMIN, chart::THERMOMAX;
    GET_INSTDIR();
    Timeeditmax->setValue(TIMEMAX);
    Timeeditmin->setValue(TIMEMIN);
    mDisplay->SETTIMEMIN();
    mDisplay->SETTIMEMAX();
    Tempeditmax->setValue(TEMPMAX);
    Tempeditmin->setValue(TEMPMIN);
    mDisplay->SETTEMPMIN();
    mDisplay->SETTEMPMAX();
    dLeditmax->setValue(THERMOMAX);
    dLeditmin->setValue(THERMOMIN);
    mDisplay->SETTHERMOMIN();
    mDisplay->SETTHERMOMAX();
    RUNNING = SAVEREQUEST = false;
    Chart->showLayout(chart::ChartLayout::TimeView);
    fit::DIMFITSTORAGE();
}

QString TMAIN::GET_INSTDIR()
{
#ifdef Q_OS_WIN
    // The real path of the executable: the command line holds whatever the user typed.
    MAINPATH = INSTDIRFROMWINDOWSPATH(QDir::toNativeSeparators(mProgramFile));
#else
    // Searching for a bare program name could stop at a parent folder of that name.
    MAINPATH = QFileInfo(mProgramFile).absolutePath() + BBS;
#endif
    FILESPATH = defaultFilesFolder(MAINPATH, usersOwnFolder());
    IMAGEDIRECTORY = FILESPATH + IMAGEDIRECTORY;
    SAVEDIRECTORY = FILESPATH + SAVEDIRECTORY;
    return MAINPATH;
}

void TMAIN::Timer1Timer()
{
    Timer1.stop();
    if (mAnalysisOnly) {
        if (CONNECTFORM)
            CONNECTFORM->hide();
        for (QWidget *device : std::initializer_list<QWidget *>{manual, SBmode, PEmode, currentButton1, currentedit1, T1Text})
            device->hide();
        RedrawButton->move(PEmode->pos());
    }
    const QString measures = FILESPATH + QStringLiteral("measures") + BBS;
    // An installed program makes its user's folder at the first start, with the examples in it.
    if (FILESPATH != MAINPATH)
        makeMeasureFolder(measures, installedExamplesFolder(MAINPATH));
    const QString folder =
        mDialogs.selectDirectory(this, QStringLiteral("Select Measure Directory"), measureFolderToOffer(measures));
    // A cancelled dialog keeps the defaults rather than sending files to the drive root.
    if (!folder.isEmpty()) {
        SAVEDIRECTORY = folder + BBS;
        IMAGEDIRECTORY = SAVEDIRECTORY;
        rememberMeasureFolder(folder);
    }
    RECOVERJOURNAL();
}

bool TMAIN::CLOSEP()
{
    if (RUNNING) {
        mDialogs.showMessage(this, QStringLiteral("Measure is on!"));
        return false;
    }
    if (SAVEREQUEST) {
        if (!mDialogs.askYesNo(this, kSaveCaption, kSaveQuestion))
            JOURNALDISCARDED();
        // A save cancelled or failed keeps the program open: quitting now would lose the measurement.
        else if (SAVEP() != SaveOutcome::Saved)
            return false;
    }
    mLink->SENDUSB(QStringLiteral("RESET"));
    mExitProcess(0);
    return true;
}

bool TMAIN::SAVEQUESTION(const std::function<bool()> &stillPossible)
{
    bool discard = false;
    if (SAVEREQUEST) {
        discard = !mDialogs.askYesNo(this, kSaveCaption, kSaveQuestion);
        // The run stays unsaved, and the action that asked does not replace it.
        if (!discard && SAVEP() == SaveOutcome::Failed)
            return false;
    }
    if (stillPossible && !stillPossible())
        return false;
    if (discard)
        JOURNALDISCARDED();
    SAVEREQUEST = false;
    return true;
}

TMAIN::SaveOutcome TMAIN::SAVEP()
{
    if (data::DATANUM == 0)
        return SaveOutcome::NotSaved;
    const QString fileName = mDialogs.saveFileName(this, SAVEDIRECTORY);
    std::puts(fileName.toLocal8Bit().constData());
    std::fflush(stdout);
    if (fileName.isEmpty())
        return SaveOutcome::NotSaved;
    const std::filesystem::path file = onDisk(fileName);
    const std::optional<std::string> wholeRun = JOURNALWHOLERUN();
    const files::SaveResult result =
        wholeRun ? files::writeMeasurementText(file, *wholeRun)
                 : files::writeMeasurementFile(file, data::PELTIERM, std::span(data::DATA_LIST + 1, data::DATANUM));
    if (!result.ok) {
        mDialogs.showMessage(this, QString::fromStdString(result.error));
        return SaveOutcome::Failed;
    }
    SAVEREQUEST = false;
    JOURNALSAVED(file);
    return SaveOutcome::Saved;
}

void TMAIN::SaveClick()
{
    if (SAVEREQUEST)
        SAVEP();
}

void TMAIN::QuitClick()
{
    CLOSEP();
}

void TMAIN::xmodeButtonClick()
{
    if (PELTIERRUNNING || data::PELTIERM)
        return;
    mDisplay->CLEARLINES();
    Chart->showLayout(chart::XMODE ? chart::ChartLayout::TimeView : chart::ChartLayout::XView);
    Chart->replot(QCustomPlot::rpQueuedReplot);
}

} // namespace thermex::app
