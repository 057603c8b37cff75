/*
 * Shows the fit results in a window of its own and formats a single result as table cells or as
 * text. The results table passed in is the only store: showRows rebuilds the view from it after a
 * row is added or deleted, so a row number in the view is an index into the table. rowAdded opens
 * the window for the first result, open brings it up on demand, and both place it through
 * showBeside. Where the user moves it is kept in the settings and tried first when it is next
 * placed.
 */
#include "app/results_window.h"

#include "chart/chart_overlay.h"
#include "settings/user_settings.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMoveEvent>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

#include <set>

namespace thermex::app {

namespace {

// Where the user last moved the window.
const QString kResultsPlace = QStringLiteral("resultsWindowPlace");

// The file's name, or "unsaved run" in the user's language.
QString sourceText(const fit::ResultRow &row)
{
    // The row holds a marker for a run without a file; it becomes words only here, in the language
    // in use.
    return row.source == fit::UNSAVEDRUN ? ResultsWindow::tr("unsaved run") : QString::fromStdString(row.source);
}

QString fitNameText(fit::FitKind kind)
{
    return kind == fit::FitKind::Linear ? ResultsWindow::tr("linear") : ResultsWindow::tr("exponential");
}

} // namespace

// Makes the eight cells of a row in the order of the column titles set in the constructor; a cell
// added or moved here needs the same change there.
QStringList RESULTCELLS(const fit::ResultRow &row, const QLocale &locale)
{
    // The kind decides the units: a linear fit has its interval in °C, S in µV/K and b in mV;
    // otherwise the interval and τ are in s and T_inf is in °C.
    const bool linear = row.kind == fit::FitKind::Linear;
    const auto withError = [&locale](const fit::ValueWithError &v) {
        return chart::VALUEWITHERROR(v.value, v.error, locale);
    };
    const QString interval =
        ResultsWindow::tr("%1 to %2 %3")
            .arg(chart::FORMATGENERAL4(row.from, locale), chart::FORMATGENERAL4(row.to, locale),
                 linear ? QStringLiteral("°C") : QStringLiteral("s"));
    return {sourceText(row),
            fitNameText(row.kind),
            interval,
            linear ? QStringLiteral("S = %1 µV/K").arg(withError(row.result))
                   : QStringLiteral("τ = %1 s").arg(withError(row.result)),
            linear ? QStringLiteral("b = %1 mV").arg(withError(row.second))
                   : QStringLiteral("T_inf = %1 °C").arg(withError(row.second)),
            chart::R2TEXT(row.r2, locale),
            QString::fromStdString(row.madeAt),
            QString::fromStdString(fit::TRUSTWARNINGLINE(row.kind, row.verdict, chart::DECIMALCHAR(locale)))};
}

// Gives a line of titles and a line of values, both tab-separated. There are seven values, or
// eight with the note: source, fit, from, to, result, its error, r². RESULTLINETITLES has to give
// its titles in this order.
QString RESULTLINE(const fit::ResultRow &row, const QLocale &locale)
{
    // A fit not to be trusted says why, in the cell after its numbers.
    const bool withNote = row.verdict.trust != fit::Trust::Trusted;
    QStringList titles;
    for (const std::string &title : fit::RESULTLINETITLES(row.kind, withNote))
        titles << QString::fromStdString(title);
    QStringList cells{sourceText(row), fitNameText(row.kind)};
    for (double number : {row.from, row.to, row.result.value, row.result.error, row.r2})
        cells << chart::FULLTEXT(number, locale);
    if (withNote)
        cells << QString::fromStdString(fit::TRUSTWARNINGLINE(row.kind, row.verdict, chart::DECIMALCHAR(locale)));
    return titles.join(QLatin1Char('\t')) + QLatin1Char('\n') + cells.join(QLatin1Char('\t'));
}

// Tries the remembered place, then the right of the main window, then its left, then the screen's
// bottom right corner. On a screen of 1920 by 1080, a window of 760 by 220 goes to x = 1008 beside
// a main window 1000 wide at x = 0.
QPoint RESULTSPLACE(const QRect &main, const QRect &screen, const QSize &size, const QPoint &remembered)
{
    constexpr int gap = 8;
    // toPoint() gives (0, 0) for a missing setting, so that counts as none. The whole window has
    // to fit on this screen, or a place kept from a larger one could leave it out of sight.
    if (!remembered.isNull() && screen.contains(QRect(remembered, size)))
        return remembered;
    // QRect::right() is the last column inside, left + width - 1, hence the + 1 on both sides.
    if (main.right() + 1 + gap + size.width() <= screen.right() + 1)
        return {main.right() + 1 + gap, main.top()};
    if (main.left() - gap - size.width() >= screen.left())
        return {main.left() - gap - size.width(), main.top()};
    // With the sizes above, (1919, 1079) - (760, 220) + (1, 1) = (1160, 860); here the window may
    // cover part of the main one.
    return screen.bottomRight() - QPoint(size.width(), size.height()) + QPoint(1, 1);
}

// Without a parent this is a top-level window that the main window does not delete as its child.
// It keeps references to main and table, so both have to outlive it.
ResultsWindow::ResultsWindow(QWidget &main, fit::ResultsTable &table)
    : QWidget(nullptr, Qt::Window), rowsView(new QTableWidget(this)),
      DeleteButton(new QPushButton(tr("&Delete"), this)),
      SaveTableButton(new QPushButton(tr("&Save table"), this)), mMain(main), mTable(table)
{
    setObjectName(QStringLiteral("Results"));
    setWindowTitle(tr("Fit results"));
    resize(760, 220);
    rowsView->setObjectName(QStringLiteral("rowsView"));
    rowsView->setColumnCount(8);
    rowsView->setHorizontalHeaderLabels({tr("File"), tr("Fit"), tr("Interval"),
                                         tr("Result"), tr("T_inf or b"), QStringLiteral("r²"),
                                         tr("Fitted at"), tr("Not to be trusted")});
    rowsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rowsView->setSelectionBehavior(QAbstractItemView::SelectRows);
    rowsView->verticalHeader()->setVisible(false);
    rowsView->horizontalHeader()->setStretchLastSection(true);
    // Tab leaves the table for the buttons; the arrows walk the rows.
    rowsView->setTabKeyNavigation(false);
    rowsView->setAccessibleName(tr("Fit results"));
    DeleteButton->setToolTip(tr("Delete the selected rows (%1)")
                                 .arg(QKeySequence(QKeySequence::Delete).toString(QKeySequence::NativeText)));
    SaveTableButton->setToolTip(tr("Save the table for a spreadsheet, as .xlsx or CSV"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(DeleteButton);
    buttons->addStretch();
    buttons->addWidget(SaveTableButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rowsView);
    layout->addLayout(buttons);

    // A shortcut on the window acts wherever the focus is inside it, so Delete works from the
    // buttons too.
    auto *deleteKey = new QShortcut(QKeySequence::Delete, this);
    connect(deleteKey, &QShortcut::activated, this, &ResultsWindow::deleteSelectedRows);
    connect(DeleteButton, &QPushButton::clicked, this, &ResultsWindow::deleteSelectedRows);
    connect(SaveTableButton, &QPushButton::clicked, this, &ResultsWindow::saveTableClicked);
    // Escape and the desktop's keys that close a window (Ctrl+W, Ctrl+F4) close it.
    QList<QKeySequence> closeKeys{QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
    // The desktop's list may hold Ctrl+W already; each key is taken once.
    for (const QKeySequence &key : QKeySequence::keyBindings(QKeySequence::Close))
        if (!closeKeys.contains(key))
            closeKeys << key;
    auto *closeKey = new QShortcut(this);
    closeKey->setKeys(closeKeys);
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);
    showRows();
}

void ResultsWindow::rowAdded()
{
    showRows();
    rowsView->scrollToBottom();
    // It opens by itself only once: a user who has closed it does not get it back at each fit.
    if (mOpenedOnce)
        return;
    // Without taking the keys from the main window, where the user is fitting.
    setAttribute(Qt::WA_ShowWithoutActivating);
    showBeside();
    // Taken back, so a later open() shows the window in the usual way.
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void ResultsWindow::open()
{
    showBeside();
    raise();
    activateWindow();
}

void ResultsWindow::showBeside()
{
    if (!mOpenedOnce) {
        move(RESULTSPLACE(mMain.frameGeometry(), mMain.screen()->availableGeometry(), frameGeometry().size(),
                          settings::userSettings().value(kResultsPlace).toPoint()));
        // Showing the window can bring a move event for this very place, which moveEvent must not
        // store as the user's choice.
        mPlacedAt = pos();
    }
    mOpenedOnce = true;
    show();
}

void ResultsWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (isVisible() && pos() != mPlacedAt)
        settings::userSettings().setValue(kResultsPlace, pos());
}

void ResultsWindow::deleteSelectedRows()
{
    // The set puts the rows in ascending order, so its first is the topmost whatever the order of
    // selection.
    std::set<std::size_t> selected;
    for (const QModelIndex &index : rowsView->selectionModel()->selectedRows())
        selected.insert(static_cast<std::size_t>(index.row()));
    // The Delete key still arrives while the button is disabled, so an empty selection has to end
    // here.
    if (selected.empty())
        return;
    // With rows 2 and 4 of six deleted, four are left and row 2, formerly 3, is selected; with
    // only row 5 deleted, min(5, 4) selects the last.
    const int next = static_cast<int>(*selected.begin());
    mTable.erase({selected.begin(), selected.end()});
    showRows();
    // The row after the deleted ones is selected, so Delete pressed again goes on deleting.
    if (rowsView->rowCount() > 0)
        rowsView->selectRow(std::min(next, rowsView->rowCount() - 1));
}

void ResultsWindow::showRows()
{
    const QLocale locale = QLocale::system();
    const std::vector<fit::ResultRow> &rows = mTable.rows();
    // Shrinking drops the surplus rows with their items, and setItem deletes the item it replaces,
    // so rebuilding leaves nothing behind.
    rowsView->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const QStringList cells = RESULTCELLS(rows[r], locale);
        for (int c = 0; c < cells.size(); ++c)
            rowsView->setItem(static_cast<int>(r), c, new QTableWidgetItem(cells[c]));
    }
    rowsView->resizeColumnsToContents();
    DeleteButton->setEnabled(!rows.empty());
    SaveTableButton->setEnabled(!rows.empty());
}

} // namespace thermex::app

#include "moc_results_window.cpp"
