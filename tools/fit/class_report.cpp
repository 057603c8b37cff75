/*
 * Turns evaluated measurement files into an A4 PDF report: a summary table over one or more pages,
 * then a page with chart, results and marker values for each file that loaded. writeClassReport
 * opens the output and the painter and hands them to ReportPages, which measures the summary rows
 * before drawing, because the footers name the total page count. Paragraphs and table cells go
 * through WrappedText, so the measured height is the drawn height. Positions are in device units
 * at kDpi, converted from millimetres by mm(). classStatistics works without any drawing and
 * supplies the summary's last row.
 */
#include "tools/fit/class_report.h"

#include "chart/chart_overlay.h"
#include "chart/lean_qcustomplot.h"
#include "fit/curve_fits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace thermex::fitcli {

namespace {

// The report's words, in the user's language.
struct Report {
    // Gives a plain struct a static tr() whose translation context is "Report"; renaming the
    // context would detach the existing translations.
    Q_DECLARE_TR_FUNCTIONS(Report)
};

// Must equal the resolution set on the PDF writer, since mm() converts with this constant and not
// with the device's own value.
constexpr int kDpi = 600;

// Converts millimetres to device units: 25.4 mm gives 600, 1 mm about 23.6.
double mm(double millimetres)
{
    return millimetres * kDpi / 25.4;
}

QFont font(double points, bool bold = false)
{
    QFont f;
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferNoShaping); // no ligatures: "file" stays searchable as typed
    return f;
}

const QColor kProblem(0xA0, 0x00, 0x00);
const QColor kQuiet(0x55, 0x55, 0x55);

QString kindName(bool peltier)
{
    return peltier ? Report::tr("Peltier") : Report::tr("Seebeck");
}

// Name and unit are UTF-8 literals, so they are turned into text with QString::fromUtf8 before
// they are shown.
struct Parameter {
    const char *name;
    const char *unit;
};

// The order is the index into FitResult's parameters and errors: 0 is a or A, 1 is b or β, 2 is
// T_inf. Reordering this list would put names on the wrong numbers.
std::vector<Parameter> parametersOf(Mode mode)
{
    if (mode == Mode::Linear)
        return {{"a", "mV/°C"}, {"b", "mV"}};
    return {{"A", "°C"}, {"β", "1/s"}, {"T_inf", "°C"}};
}

QString fitFormula(Mode mode)
{
    return mode == Mode::Linear ? Report::tr("Linear fit U_T = a·ΔT + b")
                                : Report::tr("Exponential fit ΔT(t) = A·exp(−β·t) + T_inf");
}

// Why a file has no results, in words; empty when it has them.
QString problemOf(Mode mode, const FileEvaluation &file, const QLocale &locale)
{
    // The outcome is looked at first, because only an evaluated file goes on to the check of its
    // fit below.
    switch (file.outcome) {
    case FileEvaluation::Outcome::Unreadable:
        return Report::tr("unreadable: %1").arg(QString::fromStdString(file.problem));
    case FileEvaluation::Outcome::LeftOut:
        return QString::fromStdString(file.problem);
    case FileEvaluation::Outcome::WrongKind:
        // The sentence is chosen before the kind is filled in, so a Seebeck file in exponential
        // mode reads "Seebeck file: no exponential fit".
        return (mode == Mode::Linear ? Report::tr("%1 file: no linear fit") : Report::tr("%1 file: no exponential fit"))
            .arg(kindName(file.peltier));
    case FileEvaluation::Outcome::NoRelaxation:
        return QString::fromStdString(NORELAXATIONMESSAGE());
    case FileEvaluation::Outcome::Evaluated:
        break;
    }
    // An evaluated file may still carry a fit that failed. Without a fit, as with markers alone,
    // there is nothing to report and the text stays empty.
    if (file.fit && !file.fit->result.ok())
        return QString::fromStdString(fit::FITMESSAGE(file.fit->result, chart::DECIMALCHAR(locale)));
    return {};
}

// Each parameter once with its error; the exponential's amplitude at the first fit point, and at
// time 0 only where that lies within a relaxation time of the fit (as the fit box shows them).
QString parameterLines(Mode mode, const fit::FitResult &result, const QLocale &locale)
{
    QStringList lines;
    const std::vector<Parameter> parameters = parametersOf(mode);
    const bool exponential = mode == Mode::Exponential;
    // The exponential starts at index 1, which leaves the amplitude to the lines below; the linear
    // fit starts at 0 and lists a and b.
    for (size_t p = exponential ? 1 : 0; p < parameters.size(); ++p)
        lines << QStringLiteral("%1 = %2 %3")
                     .arg(QString::fromUtf8(parameters[p].name),
                          chart::VALUEWITHERROR(result.parameters[p], result.errors[p], locale),
                          QString::fromUtf8(parameters[p].unit));
    if (exponential) {
        lines << Report::tr("A at %1 s = %2 °C")
                     .arg(chart::FORMATGENERAL4(result.startTime, locale),
                          chart::VALUEWITHERROR(result.startAmplitude, result.startAmplitudeError, locale));
        if (result.amplitudeAtZeroMeaningful())
            lines << QStringLiteral("A = %1 °C").arg(chart::VALUEWITHERROR(result.parameters[0], result.errors[0], locale));
    }
    return lines.join(QLatin1Char('\n'));
}

// Reads file.ends without a check, so the caller must pass a file that has them. The thermovoltage
// line appears for Seebeck files only, and the rate line is dropped when the rate is not finite.
QString differenceLines(const FileEvaluation &file, const QLocale &locale)
{
    const fit::MarkerReadout &r = file.ends->readout;
    auto number = [&locale](double value) { return chart::FORMATGENERAL4(value, locale); };
    QStringList lines{QStringLiteral("Δt = %1 s").arg(number(r.dt)), QStringLiteral("ΔT = %1 °C").arg(number(r.dT))};
    if (!file.peltier)
        lines << QStringLiteral("ΔU_T = %1 mV").arg(number(r.dU));
    if (std::isfinite(r.rate))
        lines << QStringLiteral("ΔT/Δt = %1 °C/s").arg(number(r.rate));
    return lines.join(QLatin1Char('\n'));
}

// Text wrapped to a width at word boundaries (a word too long for a line anywhere), with a line
// for each "\n"; measured once, then drawn.
class WrappedText {
public:
    // QTextLayout breaks lines at QChar::LineSeparator and not at "\n", hence the replacement,
    // made on a copy because replace() changes the string in place. The device is passed so that
    // the point size is resolved at its resolution.
    WrappedText(const QString &text, const QFont &font, const QPaintDevice &device, double width)
        : mLayout(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), font, &device)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        mLayout.setTextOption(option);
        mLayout.beginLayout();
        // createLine() answers an invalid line once the text is used up. The width has to be set
        // before the height is read, since it decides what fits on the line; each line then goes
        // below the ones already summed in mHeight.
        for (QTextLine line = mLayout.createLine(); line.isValid(); line = mLayout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, mHeight));
            mHeight += line.height();
        }
        mLayout.endLayout();
    }
    double height() const { return mHeight; }
    void draw(QPainter &painter, const QPointF &topLeft, const QColor &colour) const
    {
        // The layout draws with the painter's pen, so the colour is set here, and it stays set for
        // whatever is drawn next.
        painter.setPen(colour);
        mLayout.draw(&painter, topLeft);
    }

private:
    QTextLayout mLayout;
    // Sum of the line heights in device units; callers advance their y by it.
    double mHeight = 0;
};

// A table drawn in rows of wrapped cells; a row may end in one cell that spans the columns left.
struct Column {
    QString title;
    // Kept in millimetres and converted only when a cell's width or the table's is asked for.
    double widthMm;
};

struct TableRow {
    // A file that could not be read has two cells, its name and the problem, and the problem takes
    // the width of the remaining columns.
    QStringList cells; // one per column, or fewer when the last spans the rest
    bool problem = false; // the last cell says why there are no numbers, or that they are not to be trusted
};

// Rows are not stored: the caller passes the cells and the y, and adds the height that draw()
// answers. Measuring and drawing both build their cells through cell(), so a row that was measured
// for pagination takes the same room on the page.
class Table {
public:
    Table(std::vector<Column> columns, const QFont &font, const QPaintDevice &device)
        : mColumns(std::move(columns)), mFont(font), mDevice(device)
    {
    }

    double rowHeight(const QStringList &cells) const
    {
        // The tallest cell decides the row's height, with padding added above and below it.
        double height = 0;
        for (qsizetype c = 0; c < cells.size(); ++c)
            height = std::max(height, cell(cells, c).height());
        return height + 2 * kPadding;
    }

    QStringList titles() const
    {
        QStringList titles;
        for (const Column &column : mColumns)
            titles << column.title;
        return titles;
    }

    // Draws the row with its top at y; answers the height it took.
    double draw(QPainter &painter, double y, const QStringList &cells, const QColor &lastColour, bool heading) const
    {
        const double height = rowHeight(cells);
        // The grey background is filled before the text, which it would otherwise cover.
        if (heading)
            painter.fillRect(QRectF(0, y, width(), height), QColor(0xE8, 0xE8, 0xE8));
        double x = 0;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            // Only the last cell takes the given colour, so a problem stands out while the file's
            // name and kind remain black.
            cell(cells, c).draw(painter, QPointF(x + kPadding, y + kPadding), c == cells.size() - 1 ? lastColour : Qt::black);
            x += cellWidth(c, cells.size());
        }
        // The rule lies on the row's bottom edge and runs over the full table width, also under a
        // row with fewer cells.
        painter.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), mm(0.15)));
        painter.drawLine(QPointF(0, y + height), QPointF(width(), y + height));
        return height;
    }

    double width() const { return mm(widthMm(0, mColumns.size())); }

private:
    // 0.8 mm in device units, about 18.9. The conversion is written out because mm() is not
    // constexpr.
    static constexpr double kPadding = 0.8 * kDpi / 25.4;

    WrappedText cell(const QStringList &cells, qsizetype c) const
    {
        // Padding is taken off on both sides, so the text wraps inside the cell and does not touch
        // its neighbour.
        return WrappedText(cells[c], mFont, mDevice, cellWidth(c, cells.size()) - 2 * kPadding);
    }
    double widthMm(size_t from, size_t to) const
    {
        double total = 0;
        for (size_t c = from; c < to; ++c)
            total += mColumns[c].widthMm;
        return total;
    }
    // The last of fewer cells than columns spans the columns left.
    double cellWidth(qsizetype c, qsizetype count) const
    {
        // A row with two cells in the marker summary gives its second cell columns 1 to 5: 16 + 15
        // + 27 + 70 + 14 = 142 mm. When there are as many cells as columns, the last one gets just
        // its own column.
        const size_t to = c == count - 1 ? mColumns.size() : size_t(c) + 1;
        return mm(widthMm(size_t(c), to));
    }

    std::vector<Column> mColumns;
    QFont mFont;
    // Held by reference, so the device must outlive the table.
    const QPaintDevice &mDevice;
};

// Both sets add up to 180 mm, the width of an A4 page (210 mm) less the two 15 mm side margins set
// in writeClassReport. A column can only grow if another shrinks by as much.
std::vector<Column> summaryColumns(Mode mode)
{
    const Column file{Report::tr("File"), 38};
    if (mode == Mode::Markers)
        return {file,
                {Report::tr("Kind"), 16},
                {Report::tr("Samples"), 15},
                {Report::tr("Interval"), 27},
                {Report::tr("Differences between the ends"), 70},
                {Report::tr("Status"), 14}};
    return {file,
            {Report::tr("Kind"), 16},
            {Report::tr("Samples"), 15},
            {Report::tr("Interval"), 27},
            {Report::tr("Parameters ± standard error"), 54},
            {QStringLiteral("r²"), 16},
            {Report::tr("Status"), 14}};
}

// Where the interval's ends stand on the axis the markers were placed on: time in Peltier files,
// the temperature difference in Seebeck files.
QString intervalEndsOnAxis(const FileEvaluation &file, const QLocale &locale)
{
    auto number = [&locale](double value) { return chart::FORMATGENERAL4(value, locale); };
    // Both ends are read without a check; summaryRow calls this only when file.ends is set.
    const data::DATA_T &first = file.ends->first, &last = file.ends->last;
    if (file.peltier)
        return Report::tr("%1 s to %2 s").arg(number(first.TIME), number(last.TIME));
    return Report::tr("%1 °C to %2 °C").arg(number(first.DT), number(last.DT));
}

// Cells are added from left to right, and the row is returned as soon as there is a reason for
// missing numbers. That reason is then the last cell and spans the columns left, so the order of
// the checks below must follow the order of the columns.
TableRow summaryRow(Mode mode, const FileEvaluation &file, const QLocale &locale)
{
    QString name = QDir::toNativeSeparators(QString::fromLocal8Bit(file.file));
    // A file read in part is evaluated on what was read; its row says where the reading stopped.
    if (!file.readNote.empty())
        name += QLatin1Char('\n') + QString::fromStdString(file.readNote);
    TableRow row{{name}};
    const QString problem = problemOf(mode, file, locale);
    // Kind and sample count are left out here, so the problem follows the name directly.
    if (file.outcome == FileEvaluation::Outcome::Unreadable || file.outcome == FileEvaluation::Outcome::LeftOut)
        return {row.cells << problem, true};
    row.cells << kindName(file.peltier) << QString::number(file.samples);
    if (file.outcome == FileEvaluation::Outcome::WrongKind)
        return {row.cells << problem, true};
    // The rule that placed the interval, under where it lies.
    const QString rule = QString::fromStdString(INTERVALRULETEXT(file.rule));
    if (file.outcome == FileEvaluation::Outcome::NoRelaxation)
        return {row.cells << rule << problem, true};
    // An evaluated file needs a fit or marker ends. The fit's interval goes first; without a fit
    // the ends are read unchecked.
    const fit::Interval interval = file.fit ? file.fit->interval : file.ends->readout.interval;
    QString span = Report::tr("%1 to %2").arg(interval.N0).arg(interval.N1);
    if (file.ends)
        span += QLatin1Char('\n') + intervalEndsOnAxis(file, locale);
    if (file.fit)
        span += QLatin1Char('\n') + Report::tr("%1 points").arg(file.fit->result.points);
    row.cells << span + QLatin1Char('\n') + rule;
    // A failed fit keeps its interval and point count in the row, so the reader sees which samples
    // were tried.
    if (!problem.isEmpty())
        return {row.cells << problem, true};
    // In marker mode the differences come from file.ends, which has to be set at this point.
    if (mode == Mode::Markers)
        return {row.cells << differenceLines(file, locale) << Report::tr("ok")};
    const fit::FitResult &result = file.fit->result;
    // The file's page says why and what to do.
    const bool trusted = fit::TRUST(result) == fit::Trust::Trusted;
    // A fit that is not trusted still shows its numbers; the flag only colours the status cell.
    return {row.cells << parameterLines(mode, result, locale) << chart::R2TEXT(result.r2, locale)
                      << (trusted ? Report::tr("ok") : Report::tr("ok, not to be trusted")),
            !trusted};
}

// The class's statistics as the summary table's last row.
TableRow statisticsRow(Mode mode, const std::vector<FileEvaluation> &files, const QLocale &locale)
{
    // Needs at least one successful fit, which write() checks before it asks for this row.
    const ClassStatistics statistics = classStatistics(mode, files);
    QStringList lines;
    for (const ClassStatistic &s : statistics.values) {
        // One file has no spread: its value alone.
        const QString value = std::isfinite(s.deviation) ? chart::VALUEWITHERROR(s.mean, s.deviation, locale)
                                                         : chart::FORMATGENERAL4(s.mean, locale);
        lines << QStringLiteral("%1 = %2 %3").arg(QString::fromUtf8(s.name), value, QString::fromUtf8(s.unit));
    }
    QString count = statistics.fitted == 1 ? Report::tr("1 file fitted") : Report::tr("%1 files fitted").arg(statistics.fitted);
    if (statistics.untrusted > 0)
        count += Report::tr(", %1 not to be trusted").arg(statistics.untrusted);
    // The empty cells stand under kind and samples and the count under the interval. The values
    // come fifth and last, so they span the parameter, r² and status columns: 54 + 16 + 14 = 84
    // mm.
    return {{Report::tr("Class: mean ± standard deviation"), QString(), QString(), count, lines.join(QLatin1Char('\n'))}};
}

// Lays out and draws the pages, all of them numbered "Page N of M".
class ReportPages {
public:
    ReportPages(QPdfWriter &writer, QCPPainter &painter, Mode mode, const ReportHeading &heading,
                const QLocale &locale)
        : mWriter(writer), mPainter(painter), mMode(mode), mHeading(heading), mLocale(locale),
          mSummary(summaryColumns(mode), font(8), writer)
    {
    }

    void write(const std::vector<FileEvaluation> &files, const ChartOnPage &chartOnPage)
    {
        // Rows are built and paginated before anything is drawn, because the first footer already
        // prints the total number of pages.
        std::vector<TableRow> rows;
        for (const FileEvaluation &file : files)
            rows.push_back(summaryRow(mMode, file, mLocale));
        const bool fits = mMode != Mode::Markers;
        // Without a successful fit the means would divide by zero, so the row is then left out, as
        // it is in marker mode.
        if (fits && std::any_of(files.begin(), files.end(), [](const FileEvaluation &f) { return f.fit && f.fit->result.ok(); }))
            rows.push_back(statisticsRow(mMode, files, mLocale));
        const std::vector<std::vector<TableRow>> summaryPages = paginate(rows);
        mPageCount = int(summaryPages.size());
        // Adds 1 for a loaded file and 0 otherwise. The test must stay the same as in the drawing
        // loop below, or the total would be wrong and finishPage() would start a page too many or
        // too few. One summary page and three files, one of them not loaded, make 3 pages.
        for (const FileEvaluation &file : files)
            mPageCount += file.loaded();

        for (size_t p = 0; p < summaryPages.size(); ++p) {
            // The 4 mm gap and the title row are also counted in paginate(); a change here has to
            // be made there too.
            double y = heading(p == 0) + mm(4);
            y += mSummary.draw(mPainter, y, mSummary.titles(), Qt::black, true);
            for (const TableRow &row : summaryPages[p])
                y += mSummary.draw(mPainter, y, row.cells, row.problem ? kProblem : Qt::black, false);
            finishPage();
        }
        for (const FileEvaluation &file : files) {
            if (!file.loaded())
                continue;
            // The callback draws the chart and answers the rectangle it took; the text starts 8 mm
            // below it.
            const QRect chart = chartOnPage(file, mPainter, mWriter);
            fileText(file, chart.bottom() + mm(8));
            finishPage();
        }
    }

private:
    double pageWidth() const { return mWriter.width(); }
    double pageHeight() const { return mWriter.height(); }
    // The last 6 mm of the page belong to the footer: a 1 mm gap and the 5 mm box in which
    // finishPage() writes.
    double footerTop() const { return pageHeight() - mm(6); }

    // Draws text from y in the width of the page; answers the height it took.
    double paragraph(double y, const QString &text, const QFont &f, const QColor &colour = Qt::black, double indent = 0)
    {
        // The indent is taken off the width, so indented text still ends at the right edge of the
        // page.
        const WrappedText wrapped(text, f, mWriter, pageWidth() - indent);
        wrapped.draw(mPainter, QPointF(indent, y), colour);
        return wrapped.height();
    }

    // The heading of a summary page, the command in full on the first; answers where it ends.
    double heading(bool first)
    {
        mPainter.setFont(font(9));
        mPainter.setPen(kQuiet);
        // The date shares the line with the title at the left and does not move y.
        mPainter.drawText(QRectF(0, 0, pageWidth(), mm(10)), Qt::AlignRight | Qt::AlignTop,
                          mHeading.made.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        const double y =
            paragraph(0, first ? Report::tr("thermex-fit report") : Report::tr("thermex-fit report (continued)"),
                      font(14, true)) + mm(1);
        const QFont commandFont = font(8);
        if (first)
            return y + paragraph(y, mHeading.command, commandFont, kQuiet);
        // Later pages cut the command to one line, so their heading does not outgrow the room
        // reserved from the first page. The metrics are given the writer because pageWidth() is in
        // its units.
        const QString oneLine = QFontMetricsF(commandFont, &mWriter).elidedText(mHeading.command, Qt::ElideRight, pageWidth());
        return y + paragraph(y, oneLine, commandFont, kQuiet);
    }

    std::vector<std::vector<TableRow>> paginate(const std::vector<TableRow> &rows) const
    {
        // The first page's heading is the tallest; every page keeps room for it.
        const double top = headingHeight() + mm(4) + mSummary.rowHeight(mSummary.titles());
        // Starting with one empty page means that even a report without files gets a summary page
        // with its titles.
        std::vector<std::vector<TableRow>> pages(1);
        double y = top;
        for (const TableRow &row : rows) {
            const double height = mSummary.rowHeight(row.cells);
            // Rows are not split. One that would come closer than 2 mm to the footer moves to a
            // new page, unless the page is still empty: a row taller than a page would otherwise
            // leave a blank one before it.
            if (y + height > footerTop() - mm(2) && !pages.back().empty()) {
                pages.emplace_back();
                y = top;
            }
            pages.back().push_back(row);
            y += height;
        }
        return pages;
    }

    double headingHeight() const
    {
        // Repeats the fonts and the 1 mm gap of heading(true) without drawing. The two must be
        // changed together, or rows would be paginated for a heading of another height.
        return WrappedText(Report::tr("thermex-fit report"), font(14, true), mWriter, pageWidth()).height() + mm(1) +
               WrappedText(mHeading.command, font(8), mWriter, pageWidth()).height();
    }

    void fileText(const FileEvaluation &file, double y)
    {
        y += paragraph(y, QDir::toNativeSeparators(QString::fromLocal8Bit(file.file)), font(12, true));
        // The gap is 3 mm when nothing follows and 1 mm before a reading note, which then brings
        // the 3 mm itself.
        y += paragraph(y, Report::tr("%1 measurement, %2 samples").arg(kindName(file.peltier)).arg(file.samples),
                       font(10)) + mm(file.readNote.empty() ? 3 : 1);
        if (!file.readNote.empty())
            y += paragraph(y, QString::fromStdString(file.readNote), font(10), kProblem) + mm(3);
        const QString problem = problemOf(mMode, file, mLocale);
        if (file.fit) {
            const fit::IntervalFit &f = *file.fit;
            // Chained arg() calls fill the lowest marker left, so the formula, which goes in
            // first, must not contain a marker such as %2.
            y += paragraph(y, Report::tr("%1 between samples %2 and %3 (%4 points)")
                                  .arg(fitFormula(mMode))
                                  .arg(f.interval.N0)
                                  .arg(f.interval.N1)
                                  .arg(f.result.points),
                           font(10, true)) + mm(1);
            if (f.result.ok()) {
                // The table starts 1 mm down but its height counts from its own top, so of the 2
                // mm added 1 mm remains as the gap below.
                y += resultsTable(f.result, y + mm(1)) + mm(2);
                const QString warning = QString::fromStdString(fit::TRUSTWARNING(fitKindOf(mMode), f.result, chart::DECIMALCHAR(mLocale)));
                if (!warning.isEmpty())
                    y += paragraph(y, warning, font(10), kProblem) + mm(1);
            }
        }
        // After a failed fit the message is indented by 5 mm under the line that names the fit;
        // without a fit it starts at the left edge.
        if (!problem.isEmpty())
            y += paragraph(y, problem, font(10), kProblem, file.fit ? mm(5) : 0);
        if (file.ends)
            endsTable(*file.ends, !file.peltier, y + mm(5));
    }

    // The file's results, a row each: what a student hands in first, then the fitted parameters and
    // r². Answers the height it took.
    double resultsTable(const fit::FitResult &result, double y)
    {
        const Table table({{Report::tr("Result"), 55}, {Report::tr("Value ± standard error"), 60},
                           {Report::tr("Unit"), 20}},
                          font(10), mWriter);
        auto withError = [this](double value, double error) { return chart::VALUEWITHERROR(value, error, mLocale); };
        const auto &p = result.parameters;
        const auto &e = result.errors;
        std::vector<QStringList> rows;
        // The parameters are read by index in the order of parametersOf(). In the linear case a
        // slope of 1.25 mV/°C appears again as a Seebeck coefficient of 1250 µV/K.
        if (mMode == Mode::Linear) {
            const fit::ValueWithError s = fit::SEEBECKCOEFFICIENT(p[0], e[0]);
            rows = {{Report::tr("Seebeck coefficient S = a"), withError(s.value, s.error), QStringLiteral("µV/K")},
                    {Report::tr("Slope a"), withError(p[0], e[0]), QStringLiteral("mV/°C")},
                    {Report::tr("Intercept b"), withError(p[1], e[1]), QStringLiteral("mV")}};
        } else {
            // With β = 0.02 1/s, τ is 50 s. An amplitude at time 0 that has no meaning keeps its
            // row and reads "n/a", so the table has the same rows for each exponential fit.
            const fit::ValueWithError tau = fit::RELAXATIONTIME(p[1], e[1]);
            rows = {{Report::tr("Relaxation time τ = 1/β"), withError(tau.value, tau.error), QStringLiteral("s")},
                    {Report::tr("Rate β"), withError(p[1], e[1]), QStringLiteral("1/s")},
                    {Report::tr("Final value T_inf"), withError(p[2], e[2]), QStringLiteral("°C")},
                    {Report::tr("Amplitude at the first fit point, %1 s").arg(chart::FORMATGENERAL4(result.startTime, mLocale)),
                     withError(result.startAmplitude, result.startAmplitudeError), QStringLiteral("°C")},
                    {Report::tr("Amplitude A at time 0"),
                     result.amplitudeAtZeroMeaningful() ? withError(p[0], e[0]) : Report::tr("n/a"), QStringLiteral("°C")}};
        }
        rows.push_back({QStringLiteral("r²"), chart::R2TEXT(result.r2, mLocale), QString()});
        const double top = y;
        y += table.draw(mPainter, y, table.titles(), Qt::black, true);
        for (const QStringList &row : rows)
            y += table.draw(mPainter, y, row, Qt::black, false);
        return y - top;
    }

    // The values at the interval's ends as the window's readout shows them, and their differences.
    void endsTable(const IntervalEnds &ends, bool withThermovoltage, double y)
    {
        y += paragraph(y, Report::tr("At the markers"), font(10, true)) + mm(1);
        std::vector<Column> columns{{QString(), 30}, {Report::tr("Sample"), 20}, {Report::tr("Time [s]"), 28},
                                    {QStringLiteral("ΔT [°C]"), 28}};
        if (withThermovoltage)
            columns.push_back({QStringLiteral("U_T [mV]"), 28});
        const Table table(columns, font(10), mWriter);
        auto number = [this](double value) { return chart::FORMATGENERAL4(value, mLocale); };
        // The voltage is passed in any case and dropped for Peltier files, because a cell without
        // a column would read past the end of the column list.
        auto row = [&](const QString &name, const QString &sample, double t, double dT, double u) {
            QStringList cells{name, sample, number(t), number(dT)};
            if (withThermovoltage)
                cells << number(u);
            return cells;
        };
        const fit::MarkerReadout &r = ends.readout;
        y += table.draw(mPainter, y, table.titles(), Qt::black, true);
        y += table.draw(mPainter, y, row(Report::tr("First"), QString::number(r.interval.N0), ends.first.TIME,
                                         ends.first.DT, ends.first.THERMOF), Qt::black, false);
        y += table.draw(mPainter, y, row(Report::tr("Last"), QString::number(r.interval.N1), ends.last.TIME,
                                         ends.last.DT, ends.last.THERMOF), Qt::black, false);
        // The sample column shows the distance between the indices: from 10 to 50 it is 40,
        // although 41 samples lie in the interval.
        y += table.draw(mPainter, y, row(Report::tr("Difference"), QString::number(r.interval.N1 - r.interval.N0),
                                         r.dt, r.dT, r.dU), Qt::black, false);
        if (std::isfinite(r.rate))
            paragraph(y + mm(2), Report::tr("Mean rate ΔT/Δt = %1 °C/s").arg(number(r.rate)), font(10));
    }

    // Closes the current page and must be called once for each page counted in mPageCount. Font
    // and pen are set again because the page's content has changed them.
    void finishPage()
    {
        ++mPage;
        mPainter.setFont(font(8));
        mPainter.setPen(kQuiet);
        mPainter.drawText(QRectF(0, footerTop() + mm(1), pageWidth(), mm(5)), Qt::AlignHCenter | Qt::AlignTop,
                          Report::tr("Page %1 of %2").arg(mPage).arg(mPageCount));
        if (!mHeading.title.isEmpty())
            mPainter.drawText(QRectF(0, footerTop() + mm(1), pageWidth(), mm(5)), Qt::AlignLeft | Qt::AlignTop,
                              QStringLiteral("%1, %2").arg(mHeading.title, mHeading.made.toString(QStringLiteral("yyyy-MM-dd"))));
        // The new page starts only after the footer is drawn, and not after the last page, which
        // would leave a blank one at the end.
        if (mPage < mPageCount)
            mWriter.newPage();
    }

    QPdfWriter &mWriter;
    QCPPainter &mPainter;
    Mode mMode;
    // A reference, so the heading must live as long as this object; writeClassReport uses it
    // within a single statement.
    const ReportHeading &mHeading;
    QLocale mLocale;
    Table mSummary;
    int mPage = 0;
    // Set in write() before the first page is drawn, and fixed from then on.
    int mPageCount = 0;
};

} // namespace

// Answers an empty string on success, otherwise a translated message with the file name and the
// reason.
QString writeClassReport(const QString &fileName, Mode mode, const std::vector<FileEvaluation> &files,
                         const ReportHeading &heading, const ChartOnPage &chartOnPage, const QLocale &locale)
{
    // Both texts go into one arg() call, which fills them in a single pass, so a "%2" in a file
    // name is left as it is.
    const auto failed = [&fileName](const QString &reason) {
        return QCoreApplication::translate("Files", "Cannot save \"%1\": %2")
            .arg(QDir::toNativeSeparators(fileName), reason);
    };
    // Nothing reaches the name unless commit() succeeds; an unfinished file is discarded.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    {
        // The block ends the lives of painter and writer before commit(), so that the PDF is
        // written completely into the file by then. The painter is declared after the writer and
        // is therefore destroyed first.
        QPdfWriter writer(&file);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 12),
                                         QPageLayout::Millimeter));
        // Has to come before the painter begins, since the layout relies on kDpi units from the
        // first measurement on.
        writer.setResolution(kDpi);
        writer.setTitle(Report::tr("thermex-fit report"));
        writer.setCreator(QStringLiteral("thermex-fit"));
        QCPPainter painter;
        // Returning here leaves the file uncommitted, so an older report of the same name stays as
        // it was.
        if (!painter.begin(&writer))
            return failed(Report::tr("the PDF could not be started"));
        ReportPages(writer, painter, mode, heading, locale).write(files, chartOnPage);
        painter.end();
    }
    if (!file.commit())
        return failed(file.errorString());
    return {};
}

ClassStatistics classStatistics(Mode mode, const std::vector<FileEvaluation> &files)
{
    // Pointers into the caller's files, valid only during this call. Files without a successful
    // fit are left out and do not count towards the mean.
    std::vector<const fit::FitResult *> fitted;
    for (const FileEvaluation &file : files)
        if (file.fit && file.fit->result.ok())
            fitted.push_back(&file.fit->result);
    ClassStatistics statistics;
    statistics.fitted = static_cast<int>(fitted.size());
    // Goes through the fits twice, first for the mean, then for the squared distances from it. For
    // 40, 50 and 60 the mean is 50, the squares add up to 200, and 200 / 2 gives a deviation of
    // 10.
    const auto statistic = [&](const char *name, const char *unit, auto valueOf) {
        double sum = 0, squares = 0;
        for (const fit::FitResult *result : fitted)
            sum += valueOf(*result);
        const double mean = sum / double(fitted.size());
        for (const fit::FitResult *result : fitted)
            squares += (valueOf(*result) - mean) * (valueOf(*result) - mean);
        // Dividing by n - 1 gives the sample deviation. A single file would divide by zero, so it
        // gets NaN, which statisticsRow takes as the sign to show the value alone.
        const double deviation = fitted.size() > 1 ? std::sqrt(squares / double(fitted.size() - 1)) : std::nan("");
        statistics.values.push_back({name, unit, mean, deviation});
    };
    const std::vector<Parameter> parameters = parametersOf(mode);
    // The exponential's amplitude at index 0 is skipped, so its statistics are β, T_inf and τ; the
    // linear ones are a, b and S.
    for (size_t p = mode == Mode::Exponential ? 1 : 0; p < parameters.size(); ++p)
        statistic(parameters[p].name, parameters[p].unit, [p](const fit::FitResult &result) { return result.parameters[p]; });
    // The relaxation time is worked out for each file and then averaged, which differs from
    // inverting the mean rate: rates of 0.02 and 0.04 give 50 s and 25 s, so 37.5 s, while 1/0.03
    // is 33.3 s.
    if (mode == Mode::Exponential)
        statistic("\xCF\x84", "s", [](const fit::FitResult &result) {
            return fit::RELAXATIONTIME(result.parameters[1], result.errors[1]).value;
        });
    else
        statistic("S", "\xC2\xB5V/K", [](const fit::FitResult &result) {
            return fit::SEEBECKCOEFFICIENT(result.parameters[0], result.errors[0]).value;
        });
    // Counted among the successful fits, so it cannot exceed fitted. These fits do enter the means
    // and deviations above; the count only tells the reader how many there are.
    statistics.untrusted = static_cast<int>(std::count_if(fitted.begin(), fitted.end(), [](const fit::FitResult *result) {
        return fit::TRUST(*result) != fit::Trust::Trusted;
    }));
    return statistics;
}

} // namespace thermex::fitcli
