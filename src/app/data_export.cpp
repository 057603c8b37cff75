#include "app/data_export.h"

#include "app/disk_names.h"
#include "app/user_folders.h"
#include "chart/palette.h"
#include "files/csv_export.h"
#include "fit/interval.h"

#include <QClipboard>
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

} // namespace

DataExport::DataExport(QWidget *window, const ProgramState &state, const chart::ThermoChart &chart, Dialogs &dialogs)
    : QObject(window), ExportCsvButton(new FaceButton(window, tr("Export CSV"), palette::kSilver)),
      mWindow(window), mState(state), mChart(chart), mDialogs(dialogs)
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
    const files::SaveResult saved =
        files::writeCsvFile(onDisk(choice.fileName), log.PELTIERM, std::span(log.DATA_LIST.data() + 1, log.DATANUM), format);
    if (!saved.ok)
        mDialogs.showMessage(mWindow, QString::fromStdString(saved.error));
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
