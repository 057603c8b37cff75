#pragma once
// Data for spreadsheets: Export writes the log, each compared measurement and the fit results as
// one workbook (.xlsx) with a sheet each, or the log as a CSV file and each compared measurement as
// a file of its own beside it, in the type chosen in its save dialog (.xlsx at first, then the one
// chosen last); Save table offers the same types. The copy key puts the samples between the
// markers, or all, on the clipboard as tab-separated text. A run that outgrew the log goes out
// whole, from its journal.

#include "app/comparison.h"
#include "app/dialogs.h"
#include "app/face_button.h"
#include "app/program_state.h"
#include "chart/thermo_chart.h"
#include "files/csv_export.h"

#include <QObject>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace thermex::app {

class DataExport : public QObject {
    Q_OBJECT
public:
    // The text of the whole run when its journal holds samples the full log could not keep.
    using WholeRun = std::function<std::optional<std::string>()>;
    // window: where the button goes; state: the log, its file, the fit results and the measurement
    // folder; chart: the markers; comparison: the measurements drawn over the log.
    DataExport(QWidget *window, const ProgramState &state, const chart::ThermoChart &chart,
               const Comparison &comparison, Dialogs &dialogs, WholeRun wholeRun);

    // .xlsx: the log's sheet named after its file, a sheet per compared measurement named after
    // its file, and "Fit results". CSV: each compared measurement goes to the chosen name, " - "
    // and its file's name, with the chosen suffix ("heating - cooling.csv"); one question before
    // any of those is replaced, and No writes nothing.
    void ExportCsvButtonClick();
    // The results table, from its window.
    void SAVETABLE(QWidget *parent);
    // The samples between the markers while they are shown, else every sample, with the header of
    // the CSV file, tab-separated, in the desktop's decimal separator; nothing while the log is empty.
    void COPYSAMPLES();

    FaceButton *ExportCsvButton;

private:
    // The file and type chosen in the save dialog, or the suffix typed; the type is remembered.
    // format: nothing for .xlsx.
    struct Choice {
        QString fileName;
        std::optional<files::TableFormat> format;
    };
    std::optional<Choice> chooseFile(QWidget *parent, const QString &name);
    // Every sample of the log's run: from the journal when the log could not keep them all.
    std::vector<data::DATA_T> logSamples() const;

    QWidget *mWindow;
    const ProgramState &mState;
    const chart::ThermoChart &mChart;
    const Comparison &mComparison;
    Dialogs &mDialogs;
    WholeRun mWholeRun;
};

} // namespace thermex::app
