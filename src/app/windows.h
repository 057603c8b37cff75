#pragma once

#include "app/dialogs.h"
#include "app/face_button.h"
#include "chart/chart_display.h"
#include "chart/float_spin_edit.h"
#include "chart/thermo_chart.h"
#include "fit/curve_fits.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace thermex::app {

// The small window shown while the program looks for the apparatus.
class TCONNECTFORM : public QWidget {
    Q_OBJECT
public:
    TCONNECTFORM();
};

// Ends the process; tests hand in one that records the exit code instead.
using ProcessExit = std::function<void(int exitCode)>;

class TMAIN : public QWidget {
    Q_OBJECT
public:
    // analysisOnly: no apparatus, the user works on measurement files.
    TMAIN(bool analysisOnly, Dialogs &dialogs, ProcessExit exitProcess);
    ~TMAIN() override;

    // Start-up
    void INITVALUES();
    QString GET_INSTDIR();
    void Timer1Timer();

    // Shutdown and saving. CLOSEP answers false when it refused to end the process.
    bool CLOSEP();
    // Answers false when the save it was asked for failed: the caller must not replace the log.
    bool SAVEQUESTION();
    enum class SaveOutcome { Saved, NotSaved, Failed };
    SaveOutcome SAVEP();
    void SaveClick();
    void QuitClick();

    // Measurement files
    void RedrawButtonClick();
    void LOADDRAW(const QString &fileName);

    // Chart
    void TimeMouseUp(Qt::MouseButton button) { mDisplay->zoom(chart::Quantity::Time, button); }
    void TemperatureMouseUp(Qt::MouseButton button) { mDisplay->zoom(chart::Quantity::Temperature, button); }
    void ThermoButtonMouseUp(Qt::MouseButton button) { mDisplay->zoom(chart::Quantity::Thermo, button); }
    void xmodeButtonClick();
    chart::ChartDisplay &display() { return *mDisplay; }

    // Fits and the chart's mouse
    void FitlinButtonClick();
    void FitexpButtonClick();
    double LinFuncSeriesCalculate(double AX);
    double ExpFuncSeriesCalculate(double AX);
    void ChartMouseDown(Qt::MouseButton button, QPointF pixel);
    void ChartMouseUp(Qt::MouseButton button, QPointF pixel);

    FaceButton *Save, *Image, *Print, *Quit, *Time, *Temperature, *ThermoButton;
    chart::FloatSpinEdit *Timeeditmin, *Timeeditmax, *Tempeditmin, *Tempeditmax, *dLeditmin;
    QLabel *TimeText, *TempText, *thermofText;
    chart::ThermoChart *Chart;
    FaceButton *currentButton, *SBmode;
    chart::FloatSpinEdit *dLeditmax, *currentedit;
    FaceButton *manual;
    QLabel *CurrentText, *T2Text, *coursortext;
    FaceButton *xmodeButton;
    QLabel *T1Text;
    FaceButton *currentButton1;
    chart::FloatSpinEdit *currentedit1;
    FaceButton *PEmode, *PE_SBmode;
    QLabel *Text1, *Text2;
    FaceButton *RedrawButton, *FitlinButton, *FitexpButton;
    QTimer Timer1;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void connectHandlers();
    bool FormClose() { return CLOSEP(); }
    // Common start of both fit buttons' presses; answers whether the press is a select press.
    bool beginFitPress(FaceButton *button, const QString &idleCaption);
    // The fit press after the common start; tells the user when the fit is not shown.
    fit::FitResult fitBetweenMarkers(fit::FitKind kind);

    const bool mAnalysisOnly;
    Dialogs &mDialogs;
    ProcessExit mExitProcess;
    std::unique_ptr<chart::ChartDisplay> mDisplay;
};

// Where the main window's client area goes: its design place where the available screen area holds
// it with its title bar, else moved so that the controls, which reach controlsReach from the client
// area's corner, stay on the screen.
QPoint placeOnScreen(const QRect &design, const QPoint &controlsReach, const QRect &available, int titleBarHeight);

extern TCONNECTFORM *CONNECTFORM;
extern TMAIN *MAIN;

} // namespace thermex::app
