#pragma once
// Data for spreadsheets: Export CSV writes the log as a CSV file in the format chosen in its save
// dialog (the desktop's at first, then the one chosen last), and each compared measurement as a file
// of its own beside it; the copy key puts the samples between the markers, or all, on the clipboard
// as tab-separated text.

#include "app/comparison.h"
#include "app/dialogs.h"
#include "app/face_button.h"
#include "app/program_state.h"
#include "chart/thermo_chart.h"

#include <QObject>

namespace thermex::app {

class DataExport : public QObject {
    Q_OBJECT
public:
    // window: where the button goes; state: the log, its file and the measurement folder; chart: the
    // markers; comparison: the measurements drawn over the log.
    DataExport(QWidget *window, const ProgramState &state, const chart::ThermoChart &chart,
               const Comparison &comparison, Dialogs &dialogs);

    // Each compared measurement goes to the chosen name, " - " and its file's name, with the chosen
    // suffix ("heating - cooling.csv"); one question before any of those is replaced, and No writes
    // nothing.
    void ExportCsvButtonClick();
    // The samples between the markers while they are shown, else every sample, with the header of
    // the CSV file, tab-separated, in the desktop's decimal separator; nothing while the log is empty.
    void COPYSAMPLES();

    FaceButton *ExportCsvButton;

private:
    QWidget *mWindow;
    const ProgramState &mState;
    const chart::ThermoChart &mChart;
    const Comparison &mComparison;
    Dialogs &mDialogs;
};

} // namespace thermex::app
