/*
 * Writes samples and fit results to files or to the clipboard. Both file exports pass through
 * chooseFile, which settles name and format and remembers the format for the next time. The log's
 * own samples come from logSamples, which may return more than the log in memory holds; compared
 * measurements are taken from their logs as they are. A format without a value stands for a
 * workbook throughout, one with a value for CSV.
 */
#include "app/data_export.h"

#include "app/disk_names.h"
#include "app/user_folders.h"
#include "chart/palette.h"
#include "files/xlsx_writer.h"
#include "fit/interval.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>

namespace thermex::app {

namespace {

// The types the save dialog offers, the spreadsheet file first: it needs no import settings.
struct SpreadsheetType {
    std::optional<files::TableFormat> format; // nothing: .xlsx
    const char *name;
};
// The order matters: a position in this table is also the type index exchanged with the save
// dialog, and typeOf falls back to position 0.
const SpreadsheetType kTypes[] = {
    {std::nullopt, QT_TRANSLATE_NOOP("thermex::app::DataExport", "Spreadsheet for Calc and Excel (*.xlsx)")},
    {files::TableFormat{';', ','}, QT_TRANSLATE_NOOP("thermex::app::DataExport", "CSV, semicolon and decimal comma (*.csv)")},
    {files::TableFormat{',', '.'}, QT_TRANSLATE_NOOP("thermex::app::DataExport", "CSV, comma and decimal point (*.csv)")},
    {files::TableFormat{';', '.'}, QT_TRANSLATE_NOOP("thermex::app::DataExport", "CSV, semicolon and decimal point (*.csv)")},
    {files::TableFormat{',', ','}, QT_TRANSLATE_NOOP("thermex::app::DataExport", "CSV, comma and decimal comma (*.csv)")},
};

// Finds the table position of a format: no value gives 0, semicolon with decimal point gives 3. A
// pair the table lacks also gives 0, the workbook.
int typeOf(std::optional<files::TableFormat> format)
{
    const auto found = std::ranges::find_if(kTypes, [format](const SpreadsheetType &type) {
        return type.format.has_value() == format.has_value() &&
               (!format || (type.format->separator == format->separator && type.format->decimal == format->decimal));
    });
    return found == std::end(kTypes) ? 0 : static_cast<int>(found - std::begin(kTypes));
}

// Beside the log's file, named after it and the compared file; a name that comes again (the same file
// compared twice, or two of one name) gets a number.
QStringList comparedCsvNames(const QString &logCsv, const std::deque<Comparison::Compared> &compared)
{
    const QFileInfo chosen(logCsv);
    const QString suffix = chosen.suffix().isEmpty() ? QString() : QLatin1Char('.') + chosen.suffix();
    QStringList names;
    for (const Comparison::Compared &c : compared) {
        const QString stem = chosen.dir().filePath(chosen.completeBaseName() + QStringLiteral(" - ") +
                                                   QFileInfo(c.fileName).completeBaseName());
        QString name = stem + suffix;
        // Numbers start at 2 and rise until the name is free in this list: with run.csv chosen,
        // two files named a.txt become "run - a.csv" and "run - a (2).csv". Files already on disk
        // are not looked at here; the caller asks about those.
        for (int n = 2; names.contains(name); ++n)
            name = stem + QStringLiteral(" (%1)").arg(n) + suffix;
        names << name;
    }
    return names;
}

// Samples start at index 1, so element 0 is skipped; an empty log gives an empty span. The span
// only views the log and must not outlive it.
std::span<const data::DATA_T> samplesOf(const data::DataLog &log)
{
    return std::span(log.DATA_LIST.data() + 1, log.DATANUM);
}

} // namespace

DataExport::DataExport(QWidget *window, const ProgramState &state, const chart::ThermoChart &chart,
                       const Comparison &comparison, Dialogs &dialogs, WholeRun wholeRun)
    : QObject(window), ExportCsvButton(new FaceButton(window, tr("Export &values"), palette::kSilver)),
      mWindow(window), mState(state), mChart(chart), mComparison(comparison), mDialogs(dialogs),
      mWholeRun(std::move(wholeRun))
{
    ExportCsvButton->setObjectName(QStringLiteral("ExportCsvButton"));
    ExportCsvButton->setGeometry(856, 599, 96, 34);
    connect(ExportCsvButton, &QPushButton::clicked, this, &DataExport::ExportCsvButtonClick);
}

// Asks for a file name and works out the format from the chosen type and the typed suffix.
// Cancelling returns nothing and leaves the remembered format as it was.
std::optional<DataExport::Choice> DataExport::chooseFile(QWidget *parent, const QString &name)
{
    QStringList types;
    for (const SpreadsheetType &type : kTypes)
        types << tr(type.name);
    const int offered = typeOf(rememberedTableFormat());
    const QString suffix = kTypes[offered].format ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    const Dialogs::SaveChoice choice = mDialogs.saveFileAs(parent, mState.SAVEDIRECTORY + name + suffix, types, offered);
    if (choice.fileName.isEmpty())
        return std::nullopt;
    // The clamp keeps the table access in range whatever index the dialog returns: -1 becomes 0, 5
    // becomes 4.
    std::optional<files::TableFormat> format = kTypes[std::clamp(choice.type, 0, int(std::size(kTypes)) - 1)].format;
    // A name typed with the other format's suffix means that format: a workbook is never named
    // .csv, nor a CSV .xlsx. CSV then in the desktop's numbers: where the locale writes a decimal
    // comma, a semicolon and the decimal comma; else a comma and the decimal point.
    const QString typedSuffix = QFileInfo(choice.fileName).suffix().toLower();
    // A typed .csv overrides only the workbook type; if a CSV type was chosen, its separator and
    // decimal sign stay. Other suffixes leave the chosen type alone.
    if (typedSuffix == QLatin1String("xlsx"))
        format.reset();
    else if (typedSuffix == QLatin1String("csv") && !format)
        format = QLocale().decimalPoint() == QLatin1String(",") ? files::TableFormat{';', ','} : files::TableFormat{',', '.'};
    // Stored after the suffix has had its say, so the next dialog offers the format really used.
    rememberTableFormat(format);
    return Choice{choice.fileName, format};
}

// Returns the log's samples as a 0-based copy, taken from the whole run's text if that holds more
// of them than memory does.
std::vector<data::DATA_T> DataExport::logSamples() const
{
    if (const std::optional<std::string> wholeRun = mWholeRun ? mWholeRun() : std::nullopt) {
        std::vector<data::DATA_T> samples = files::parseAllRecords(*wholeRun);
        // The text must give strictly more records than the log; with equal or fewer, or with no
        // text at all, the log in memory is used.
        if (samples.size() > static_cast<std::size_t>(mState.log.DATANUM))
            return samples;
    }
    const std::span<const data::DATA_T> kept = samplesOf(mState.log);
    return {kept.begin(), kept.end()};
}

// A workbook takes everything into one file: the log's sheet, one for each compared measurement,
// then the fit results. CSV holds a single table, so the log and each compared measurement get
// separate files and the fit results are not written.
void DataExport::ExportCsvButtonClick()
{
    const data::DataLog &log = mState.log;
    if (log.DATANUM == 0)
        return;
    const QString name = mState.logFile.isEmpty() ? QStringLiteral("run") : QFileInfo(mState.logFile).completeBaseName();
    const std::optional<Choice> choice = chooseFile(mWindow, name);
    if (!choice)
        return;
    const std::deque<Comparison::Compared> &compared = mComparison.compared();
    const std::vector<data::DATA_T> samples = logSamples();
    if (!choice->format) {
        std::vector<files::Sheet> sheets;
        sheets.push_back(files::sampleSheet(name.toStdString(), log.PELTIERM, samples));
        for (const Comparison::Compared &c : compared)
            sheets.push_back(files::sampleSheet(QFileInfo(c.fileName).completeBaseName().toStdString(), c.log->PELTIERM,
                                                samplesOf(*c.log)));
        sheets.push_back(mState.results.sheet());
        const files::SaveResult saved = files::writeXlsxFile(onDisk(choice->fileName), sheets);
        if (!saved.ok)
            mDialogs.showMessage(mWindow, QString::fromStdString(saved.error));
        return;
    }
    // All names are fixed before anything is written, so one question can cover every compared
    // file that exists. Answering No leaves even the log's file unwritten.
    const QStringList comparedNames = comparedCsvNames(choice->fileName, compared);
    QStringList existing;
    for (const QString &comparedName : comparedNames)
        if (QFileInfo::exists(comparedName))
            existing << QFileInfo(comparedName).fileName();
    if (!existing.isEmpty() &&
        !mDialogs.askYesNo(mWindow, ExportCsvButton->text().remove(QLatin1Char('&')),
                           tr("Each compared measurement goes to a file of its own beside it. These exist already:\n%1\n"
                              "Replace them?")
                               .arg(existing.join(QLatin1Char('\n')))))
        return;
    QStringList failures;
    // Collects an error instead of stopping, so one file that fails does not keep the others from
    // being written; the messages are shown together at the end.
    const auto write = [&](const QString &fileName, bool peltier, std::span<const data::DATA_T> written) {
        const files::SaveResult saved =
            files::writeCsvFile(onDisk(fileName), files::sampleSheet({}, peltier, written).rows, *choice->format);
        if (!saved.ok)
            failures << QString::fromStdString(saved.error);
    };
    write(choice->fileName, log.PELTIERM, samples);
    // comparedNames was built by walking compared in order, so the same index fits both.
    for (size_t i = 0; i < compared.size(); ++i)
        write(comparedNames[static_cast<qsizetype>(i)], compared[i].log->PELTIERM, samplesOf(*compared[i].log));
    if (!failures.isEmpty())
        mDialogs.showMessage(mWindow, failures.join(QLatin1Char('\n')));
}

// Saves the fit results alone, in either format; parent is the window that the dialog and an error
// message belong to.
void DataExport::SAVETABLE(QWidget *parent)
{
    const std::optional<Choice> choice = chooseFile(parent, tr("fit results"));
    if (!choice)
        return;
    const files::Sheet table = mState.results.sheet();
    const files::SaveResult saved = choice->format
                                        ? files::writeCsvFile(onDisk(choice->fileName), table.rows, *choice->format)
                                        : files::writeXlsxFile(onDisk(choice->fileName), std::span(&table, 1));
    if (!saved.ok)
        mDialogs.showMessage(parent, QString::fromStdString(saved.error));
}

// Copies the log as tab-separated text: all samples, or only those between the markers while the
// first marker line is visible.
void DataExport::COPYSAMPLES()
{
    const data::DataLog &log = mState.log;
    if (log.DATANUM == 0)
        return;
    // 1-based, as the interval walk takes a log.
    std::vector<data::DATA_T> samples(1);
    const std::vector<data::DATA_T> run = logSamples();
    samples.insert(samples.end(), run.begin(), run.end());
    const auto count = static_cast<int32_t>(run.size());
    // Both ends are inclusive and 1-based, so without markers this covers every sample.
    fit::Interval interval{1, count};
    if (mChart.ChartConstantLine1->visible()) {
        const fit::MarkerPlaces places = mChart.markerPlaces();
        // The first marker's axis picks the search for both: by time, or by temperature
        // difference.
        const auto walk = places[0].axis == fit::MarkerAxis::Time ? &fit::GETINTERVAL : &fit::GETINTERVAL_DT;
        interval = walk(samples.data(), count, places[0].value, places[1].value);
    }
    // The ends may come in either order, and a reversed pair would give the span below a wrong
    // length. N0 = 40 and N1 = 10 become first = 10 and last = 40, which copies 31 samples.
    const auto [first, last] = std::minmax(interval.N0, interval.N1);
    // In the numbers of the chart, which are the desktop's.
    const files::TableFormat format{'\t', mChart.locale().decimalPoint() == QLatin1String(",") ? ',' : '.'};
    const std::string text =
        files::formatTable(log.PELTIERM, std::span(samples.data() + first, last - first + 1), format, "\n");
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

} // namespace thermex::app

#include "moc_data_export.cpp"
