#pragma once
// The session's results table on screen: a small window of its own beside the main window, a row
// per fit, rows deleted with the Delete key or button, the table saved as CSV.

#include "fit/results_table.h"

#include <QLocale>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QWidget>

namespace thermex::app {

// The cells a row shows: file, fit, interval, result, T_inf or b, r², time of the fit.
QStringList RESULTCELLS(const fit::ResultRow &row, const QLocale &locale);
// A row as two lines of tab-separated cells that paste into a spreadsheet cell by cell as a small
// table: the titles with the units (RESULTLINETITLES), then file, fit, interval ends, S or tau, its
// error, r²; numbers in full, with the locale's decimal separator.
QString RESULTLINE(const fit::ResultRow &row, const QLocale &locale);

// Where the results window of frame size opens on screen (available area) beside the main window's
// frame main: where the user last moved it (remembered, if it is still on screen), else right of
// main, else left of it, else in the screen's bottom right corner, away from the fit box in the
// chart's top left.
QPoint RESULTSPLACE(const QRect &main, const QRect &screen, const QSize &size, const QPoint &remembered);

class ResultsWindow : public QWidget {
    Q_OBJECT
public:
    // A window of its own, not held in front of main (a maximised main window would have it over
    // the fit box for good), opened beside main; table: the rows it shows and deletes. Not a tool
    // window: the main window's keys, whose Alt letters its own would clash with, stay out of it.
    ResultsWindow(QWidget &main, fit::ResultsTable &table);

    // The table gained its last row: shown, and the window opened at the first fit of the session,
    // the keys left with the main window.
    void rowAdded();
    // Opens the window in front, to be worked in.
    void open();
    void deleteSelectedRows();

    QTableWidget *rowsView;
    QPushButton *DeleteButton, *SaveTableButton;

signals:
    void saveTableClicked();

protected:
    void moveEvent(QMoveEvent *event) override;

private:
    void showRows();
    // Shows the window, the first time at RESULTSPLACE.
    void showBeside();

    QWidget &mMain;
    fit::ResultsTable &mTable;
    bool mOpenedOnce = false;
    QPoint mPlacedAt; // where showBeside put it: a move elsewhere is the user's
};

} // namespace thermex::app
