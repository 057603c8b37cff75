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

class ResultsWindow : public QWidget {
    Q_OBJECT
public:
    // A window of parent's, which it stays in front of without blocking it; table: the rows it shows
    // and deletes. Not a tool window: the main window's keys, whose Alt letters its own would clash
    // with, stay out of it.
    ResultsWindow(QWidget *parent, fit::ResultsTable &table);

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

private:
    void showRows();
    // Shows the window, the first time beside the main window where the screen leaves room.
    void showBeside();

    fit::ResultsTable &mTable;
    bool mOpenedOnce = false;
};

} // namespace thermex::app
