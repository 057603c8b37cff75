#pragma once
// Compare...: further measurement files drawn over the log in other colours, named in the chart's
// legend, removed again one by one. Fits, markers, readouts and Save act on the log alone.

#include "app/dialogs.h"
#include "app/face_button.h"
#include "chart/thermo_chart.h"
#include "data/data_log.h"

#include <QObject>

#include <deque>
#include <memory>

namespace thermex::app {

class Comparison : public QObject {
    Q_OBJECT
public:
    // window: where the button goes; measureFolder: where the open dialog starts.
    Comparison(QWidget *window, chart::ThermoChart &chart, const QString &measureFolder, Dialogs &dialogs);

    // Left click: one or more files to draw over the log; a file that cannot be read is named in one
    // message after the others are drawn. Right click: the one added last goes.
    void CompareButtonClick();
    void removeLast();

    struct Compared {
        std::unique_ptr<data::DataLog> log; // drawn by the chart while it is here
        QString fileName;
    };
    // Oldest first, as the legend names them.
    const std::deque<Compared> &compared() const { return mCompared; }

    FaceButton *CompareButton;

private:
    QWidget *mWindow;
    chart::ThermoChart &mChart;
    const QString &mMeasureFolder;
    Dialogs &mDialogs;
    std::deque<Compared> mCompared;
};

} // namespace thermex::app
