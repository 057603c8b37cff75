#include "app/data_export.h"

#include "app/disk_names.h"
#include "app/user_folders.h"
#include "chart/palette.h"
#include "files/csv_export.h"
#include "fit/interval.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <span>

namespace thermex::app {

namespace {

// The formats the save dialog offers, as its file types.
struct CsvType {
    files::TableFormat format;
    const char *name;
};
const CsvType kCsvTypes[] = {
    {{';', ','}, QT_TRANSLATE_NOOP("thermex::app::DataExport", "CSV, semicolon and decimal comma (*.csv)")},
    {{',', '.'}, QT_TRANSLATE_NOOP("thermex::app::DataExport", "CSV, comma and decimal point (*.csv)")},
    {{';', '.'}, QT_TRANSLATE_NOOP("thermex::app::DataExport", "CSV, semicolon and decimal point (*.csv)")},
    {{',', ','}, QT_TRANSLATE_NOOP("thermex::app::DataExport", "CSV, comma and decimal comma (*.csv)")},
};

int typeOf(files::TableFormat format)
{
    const auto found = std::ranges::find_if(kCsvTypes, [format](const CsvType &type) {
        return type.format.separator == format.separator && type.format.decimal == format.decimal;
    });
    return found == std::end(kCsvTypes) ? 0 : static_cast<int>(found - std::begin(kCsvTypes));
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
        for (int n = 2; names.contains(name); ++n)
            name = stem + QStringLiteral(" (%1)").arg(n) + suffix;
        names << name;
    }
    return names;
}

} // namespace

DataExport::DataExport(QWidget *window, const ProgramState &state, const chart::ThermoChart &chart,
                       const Comparison &comparison, Dialogs &dialogs)
    : QObject(window), ExportCsvButton(new FaceButton(window, tr("Export CS&V"), palette::kSilver)),
      mWindow(window), mState(state), mChart(chart), mComparison(comparison), mDialogs(dialogs)
{
    ExportCsvButton->setObjectName(QStringLiteral("ExportCsvButton"));
    ExportCsvButton->setGeometry(856, 599, 96, 34);
    connect(ExportCsvButton, &QPushButton::clicked, this, &DataExport::ExportCsvButtonClick);
}

void DataExport::ExportCsvButtonClick()
{
    const data::DataLog &log = mState.log;
    if (log.DATANUM == 0)
        return;
    QStringList types;
    for (const CsvType &type : kCsvTypes)
        types << tr(type.name);
    const QString name = mState.logFile.isEmpty() ? QStringLiteral("run") : QFileInfo(mState.logFile).completeBaseName();
    // The desktop's locale (the default one, unless a test sets another).
    const files::TableFormat remembered =
        rememberedTableFormat(files::spreadsheetFormat(QLocale().decimalPoint() == QLatin1String(",") ? ',' : '.'));
    const Dialogs::SaveChoice choice =
        mDialogs.saveFileAs(mWindow, mState.SAVEDIRECTORY + name + QStringLiteral(".csv"), types, typeOf(remembered));
    if (choice.fileName.isEmpty())
        return;
    const files::TableFormat format = kCsvTypes[std::clamp(choice.type, 0, int(std::size(kCsvTypes)) - 1)].format;
    rememberTableFormat(format);
    const std::deque<Comparison::Compared> &compared = mComparison.compared();
    const QStringList comparedNames = comparedCsvNames(choice.fileName, compared);
    QStringList existing;
    for (const QString &comparedName : comparedNames)
        if (QFileInfo::exists(comparedName))
            existing << QFileInfo(comparedName).fileName();
    if (!existing.isEmpty() &&
        !mDialogs.askYesNo(mWindow, tr("Export CS&V"),
                           tr("Each compared measurement goes to a file of its own beside it. These exist already:\n%1\n"
                              "Replace them?")
                               .arg(existing.join(QLatin1Char('\n')))))
        return;
    QStringList failures;
    const auto write = [&](const QString &fileName, const data::DataLog &samples) {
        const files::SaveResult saved = files::writeCsvFile(
            onDisk(fileName), samples.PELTIERM, std::span(samples.DATA_LIST.data() + 1, samples.DATANUM), format);
        if (!saved.ok)
            failures << QString::fromStdString(saved.error);
    };
    write(choice.fileName, log);
    for (size_t i = 0; i < compared.size(); ++i)
        write(comparedNames[static_cast<qsizetype>(i)], *compared[i].log);
    if (!failures.isEmpty())
        mDialogs.showMessage(mWindow, failures.join(QLatin1Char('\n')));
}

void DataExport::COPYSAMPLES()
{
    const data::DataLog &log = mState.log;
    if (log.DATANUM == 0)
        return;
    fit::Interval interval{1, log.DATANUM};
    if (mChart.ChartConstantLine1->visible()) {
        const fit::MarkerPlaces places = mChart.markerPlaces();
        const auto walk = places[0].axis == fit::MarkerAxis::Time ? &fit::GETINTERVAL : &fit::GETINTERVAL_DT;
        interval = walk(log.DATA_LIST.data(), log.DATANUM, places[0].value, places[1].value);
    }
    const auto [first, last] = std::minmax(interval.N0, interval.N1);
    // In the numbers of the chart, which are the desktop's.
    const files::TableFormat format{'\t', mChart.locale().decimalPoint() == QLatin1String(",") ? ',' : '.'};
    const std::string text =
        files::formatTable(log.PELTIERM, std::span(log.DATA_LIST.data() + first, last - first + 1), format, "\n");
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

} // namespace thermex::app

#include "moc_data_export.cpp"
