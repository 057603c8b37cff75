#pragma once

#include "app/comparison.h"
#include "app/data_export.h"
#include "app/dialogs.h"
#include "app/face_button.h"
#include "app/program_state.h"
#include "app/results_window.h"
#include "app/status_line.h"
#include "app/user_folders.h"
#include "app/view_controls.h"
#include "app/window_growth.h"
#include "chart/chart_display.h"
#include "chart/float_spin_edit.h"
#include "chart/thermo_chart.h"
#include "device/acquisition.h"
#include "device/link.h"
#include "files/run_journal.h"
#include "fit/curve_fits.h"

#include <QDateTime>
#include <QKeySequence>
#include <QList>
#include <QLabel>
#include <QLockFile>
#include <QPrinter>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace thermex::app {

// The small window shown while the program looks for the apparatus, saying what goes on.
class TCONNECTFORM : public QWidget {
    Q_OBJECT
public:
    TCONNECTFORM();
    // Shows the text, the window growing downwards when it needs the room.
    void showSearch(const QString &text);

    QLabel *SearchText;
};

// What the user is told when a port was refused for lack of permission.
QString permissionRefusedText(const QString &port);

// Ends the process; tests hand in one that records the exit code instead.
using ProcessExit = std::function<void(int exitCode)>;

class TMAIN : public QWidget {
    Q_OBJECT
public:
    // analysisOnly: no apparatus, the user works on measurement files. link: the serial link to
    // the apparatus; without one the window makes its own with the program's port names.
    // programFile: the executable the window takes its folders from; the running one by default.
    // connectForm: the Connecting window, which the window hides once the search is over and
    // shows while the apparatus is lost; none in the tests that do not look at it.
    TMAIN(bool analysisOnly, Dialogs &dialogs, ProcessExit exitProcess, device::Link *link = nullptr,
          std::optional<QString> programFile = std::nullopt, TCONNECTFORM *connectForm = nullptr);
    ~TMAIN() override;

    // Places the window in the available screen area, shrinking its layout when the area is too
    // small for it (see fitOnScreen). Once, before the window is shown.
    void fitToScreen(const QRect &available);

    // Start-up
    void FormCreate();
    void INITVALUES();
    QString GET_INSTDIR();
    void Timer1Timer();

    // Shutdown and saving. CLOSEP answers false when it refused to end the process.
    bool CLOSEP();
    // Answers false when the user cancelled, when the save asked for did not complete, or when the
    // action that asked can no longer be done once the user has answered (stillPossible, which
    // tells the user why): the caller must not replace the log, and a No then discards nothing.
    bool SAVEQUESTION(const std::function<bool()> &stillPossible = {});
    // The save question: "Measurement is not saved! Save?"
    Dialogs::Answer ASKSAVE();
    enum class SaveOutcome { Saved, NotSaved, Failed };
    SaveOutcome SAVEP();
    void SaveClick();
    void QuitClick();

    // Measurement files
    void RedrawButtonClick();
    void LOADDRAW(const QString &fileName);
    // The measurement file the log holds, named in the title and in the rows of the fits made on
    // it; empty: a run's samples, or none.
    void showLogFile(const QString &fileName);

    // Chart images and printing
    void ImageClick();
    // The chart as PNG, SVG, PDF or JPEG, by the suffix of the name chosen in a save dialog that starts
    // in the folder chosen there last.
    void IMAGEAS();
    // The chart's image, with its caption, on the clipboard.
    void COPYIMAGE();
    void PrintClick();
    // The line under an image or a printed chart: the file (its date) or "unsaved run" (today), and
    // the fit shown.
    QString CAPTION() const;
    // The printer last chosen; the system's default until the user picks one.
    QPrinter &printer();
    // The local time that names images; tests hand in their own clock.
    std::function<QDateTime()> localTime = &QDateTime::currentDateTime;

    // Chart
    void TimeMouseUp(Qt::MouseButton button) { mDisplay->zoom(chart::Quantity::Time, button); }
    void TemperatureMouseUp(Qt::MouseButton button) { mDisplay->zoom(chart::Quantity::Temperature, button); }
    void ThermoButtonMouseUp(Qt::MouseButton button) { mDisplay->zoom(chart::Quantity::Thermo, button); }
    void xmodeButtonClick();
    // Twice the chart's texts, lines and dots and the values beside it, for a projector; or back.
    void showLargeText(bool large);
    chart::ChartDisplay &display() { return *mDisplay; }
    ViewControls &viewControls() { return *mViewControls; }
    DataExport &dataExport() { return *mDataExport; }
    Comparison &comparison() { return *mComparison; }
    ProgramState &state() { return mState; }
    const ProgramState &state() const { return mState; }

    // Live acquisition
    void TimerTimer();
    device::CycleStep READUSB();
    // What a step of the cycle shows: the frame taken, or the loss of the apparatus.
    void SHOWFRAME(device::CycleStep step);
    void TELLLOSS(device::CycleStep step);
    void APPENDSAMPLE();
    device::Link &link() { return *mLink; }
    // How long a run waits for a lost apparatus; zero: a loss stops it. The user's setting unless a
    // test hands in its own.
    std::function<std::chrono::seconds()> continueRunWithin = &app::continueRunWithin;

    // Experiment modes and current
    void MANUAL_REMOTE();
    void manualClick();
    void PEmodeClick();
    void SBmodeClick();
    void PE_SBmodeClick();
    void currentButtonClick();
    void currenteditKeyPress();
    void currenteditMouseUp();
    // "Current set" and its edit, which also give a Peltier run its current.
    void currentButton1Click();
    void currentedit1KeyPress();
    void currentedit1MouseUp();

    // Run journal: every sample of a run on disk, recovered at start-up after a crash.
    void JOURNALRUNSTARTED();
    // overwroteNewest: the log was full and the sample replaced its newest entry.
    void JOURNALSAMPLE(const data::DATA_T &sample, bool overwroteNewest);
    void RECOVERJOURNAL();
    const files::RunJournal &journal() const { return mJournal; }

    // Fits and the chart's mouse
    void FitlinButtonClick();
    void FitexpButtonClick();
    void ChartMouseDown(Qt::MouseButton button, QPointF pixel);
    void ChartMouseUp(Qt::MouseButton button, QPointF pixel);
    // Enter on the chart while the markers are shown: the fit button's fit press, after its select
    // press where the markers stand from a fit made before.
    void ChartEnterPressed();

    // The table of fit results: opened by its button, saved as CSV.
    void ResultsButtonClick() { Results->open(); }
    void SAVETABLE();
    // The fit shown as a row of the results table; nothing while no fit is shown.
    std::optional<fit::ResultRow> SHOWNROW() const;
    // Ctrl+C, and the fit box's menu: the fit shown as one line of tab-separated cells, with the
    // chart's picture beside it, on the clipboard. While no fit is shown, the samples.
    void COPYRESULT();
    // The fit box's menu at a global pixel.
    void FITBOXMENU(QPoint global);
    // Shows or hides the residuals of the fit under the chart.
    void ResidualsButtonClick();

    FaceButton *Save, *Image, *Print, *Quit, *Time, *Temperature, *ThermoButton;
    chart::FloatSpinEdit *Timeeditmin, *Timeeditmax, *Tempeditmin, *Tempeditmax, *dLeditmin;
    QLabel *TimeText, *TempText, *thermofText;
    chart::ThermoChart *Chart;
    FaceButton *currentButton, *SBmode;
    chart::FloatSpinEdit *dLeditmax, *currentedit;
    FaceButton *manual;
    QLabel *CurrentText, *T2Text;
    StatusLine *coursortext;
    FaceButton *xmodeButton;
    QLabel *T1Text;
    FaceButton *currentButton1;
    chart::FloatSpinEdit *currentedit1;
    FaceButton *PEmode, *PE_SBmode;
    QLabel *Text1, *Text2;
    FaceButton *RedrawButton, *FitlinButton, *FitexpButton;
    FaceButton *ResultsButton, *ResidualsButton;
    ResultsWindow *Results; // a window of its own, which the main window owns
    QTimer Timer1;
    QTimer Timer; // acquisition, live mode only

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // The keyboard's menu key, where no control took it: the fit box's menu.
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void connectHandlers();
    void connectShortcuts();
    // Tooltips for the controls without a key of their own: what a click, and each mouse button, does.
    void explainControls();
    // The Tab order, in one place.
    void orderTabs();
    // Names for a screen reader where a caption does not give one; the keys of the right presses.
    void nameControls();
    bool FormClose() { return CLOSEP(); }
    void connectDeviceHandlers();
    // Searches at start-up with the Connecting window shown; true when the apparatus answered.
    bool SEARCHATSTARTUP();
    // The apparatus is gone (what: how it was noticed): the run waits for it or stops, the user is
    // told, the search for it begins.
    void APPARATUSLOST(const QString &what);
    // The run waiting for the apparatus, found again, goes on: the apparatus is put back in the
    // run's mode, and the run's next sample is the first after the gap.
    void CONTINUERUN();
    // The run waited for the apparatus in vain: it stops, its samples kept.
    void STOPWAITINGRUN();
    // A run's start command was sent: its samples begin.
    void RUNSTARTED();
    // Stops the run in progress as its button does.
    void STOPRUN();
    // Sends the command unless the apparatus is lost: the port open then is one the search is
    // trying, where a command has no business.
    void SENDUNLESSLOST(const QString &command);
    // The run stops: the sample read since the last one stored is stored as its last.
    void STORELASTSAMPLE();
    // The run's stop button: a frame already at the port is read first and stored as the run's last
    // sample. Returns the read's step, whose loss is told once the run is stopped.
    device::CycleStep STOREARRIVED();
    // One step of the search while the apparatus is lost or was not found at start-up: a new
    // attempt every two seconds.
    void SEARCHAGAINSTEP();
    // The Connecting window tells where the search stands.
    void SHOWSEARCH();
    void TELLREFUSAL();
    // A run cannot start while the apparatus is lost: the user is told why.
    bool REFUSEDWHILELOST();
    // Before a run starts: the apparatus is there, and the unsaved run was saved or given up.
    bool READYFORRUN();
    void SHOWSTATUSTEXTS(const device::StatusTexts &texts);
    // Under remote control: sends the scaled current of the edit.
    void SETCURRENT(const chart::FloatSpinEdit &edit);
    QString JOURNALFILENAME() const;
    // The journal's lock, beside it: one program per journal. False when another program that
    // runs holds it; a crashed program's lock is taken over.
    bool HOLDJOURNAL();
    void RELEASEJOURNAL();
    // The program that holds the lock HOLDJOURNAL could not take, for the user.
    QString JOURNALHOLDER() const;
    void STARTJOURNAL(const data::DATA_T &firstSample);
    void TELLJOURNALFAILED();
    void JOURNALSAVED(const std::filesystem::path &savedFile);
    void JOURNALDISCARDED();
    // The whole run as file text when the journal holds samples that the full log could not keep.
    std::optional<std::string> JOURNALWHOLERUN() const;
    // Common start of both fit buttons' presses; answers whether the press is a select press.
    // markersShown: whether the markers were on the chart before the press.
    bool beginFitPress(FaceButton *button, const QString &idleCaption, fit::FitKind kind, bool markersShown);
    // The fit press after the common start; tells the user when the fit is not shown.
    void fitBetweenMarkers(fit::FitKind kind);

    // Captions that also tell a state: the handlers compare a button's caption with them.
    static QString peltierOnCaption() { return tr("Pe&ltier on"); }
    static QString seebeckOnCaption() { return tr("See&beck on"); }
    static QString peltierModeCaption() { return tr("Peltier"); }
    static QString thermoModeCaption() { return tr("Thermo V"); }
    static QString fitLinearCaption() { return tr("Fit li&near"); }
    static QString fitExpCaption() { return tr("F&it exp."); }
    // The select caption keeps the Alt letter of its button's idle caption.
    static QString selectCaption(fit::FitKind kind)
    {
        return kind == fit::FitKind::Linear ? tr("Select i&nterval") : tr("Select &interval");
    }

    const bool mAnalysisOnly;
    const QString mProgramFile;
    TCONNECTFORM *const CONNECTFORM;
    ProgramState mState;
    Dialogs &mDialogs;
    ProcessExit mExitProcess;
    std::unique_ptr<chart::ChartDisplay> mDisplay;
    std::unique_ptr<ViewControls> mViewControls;
    std::unique_ptr<Comparison> mComparison;
    std::unique_ptr<DataExport> mDataExport; // writes the compared measurements too
    WindowGrowth mGrowth; // the layout the chart grows from
    std::unique_ptr<device::Link> mOwnLink;
    device::Link *mLink;
    device::Instant mNextSearch{}; // while the apparatus is lost: when the next attempt begins
    // A run that lost its apparatus waits for it until then; nothing when no run waits.
    std::optional<device::Instant> mRunWaitsUntil;
    bool mGapPending = false;      // the run went on after a gap: its next sample is the first after it
    device::Instant mLastSampleAt{}; // when the frame of the run's newest sample was taken, on the link's clock
    double mTimeOffset = 0;        // added to the apparatus's time: its clock restarts after each gap
    QString mRunCurrent;           // the current command last sent in a Peltier run
    files::RunJournal mJournal;
    std::unique_ptr<QLockFile> mJournalLock; // held from a run's first sample, or a recovery, until saved or discarded
    bool mJournalPending = false; // a run began; its first sample starts the journal
    bool mLogOverflowed = false;  // the log could not keep every sample of the run; the journal did
    std::unique_ptr<QPrinter> mPrinter; // looked up on the first print, not at start-up
    std::unique_ptr<ResultsWindow> mResults; // Results: no child, so never held in front of this window
    QList<QKeySequence> mWindowKeys;    // Ctrl+O, Ctrl+S, ...: the buttons' keys
};

// Where the main window's client area goes and by how much its layout shrinks: its design place
// where the available screen area holds it with its title bar, else moved so that the controls,
// which reach controlsReach from the client area's corner, stay on the screen. A screen too small
// for the controls gets the whole window shrunk to fit, in its top left corner.
struct ScreenFit {
    QPoint topLeft;
    double scale = 1;
};
ScreenFit fitOnScreen(const QRect &design, const QPoint &controlsReach, const QRect &available, int titleBarHeight);

} // namespace thermex::app
