#pragma once
// What LibreOffice Calc makes of a file: each file is opened by soffice in a language of its own
// (de_DE, en_US) with a fresh user profile, so its default import options apply, converted to a
// flat OpenDocument spreadsheet and read back cell by cell: numbers as numbers, texts as texts.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace thermex::test_support {

struct CalcCell {
    bool number = false;
    double value = 0;
    QString text; // as shown
};
struct CalcSheet {
    QString name;
    std::vector<std::vector<CalcCell>> rows; // empty cells within a row kept, empty rows at the end dropped
};
using CalcBook = std::vector<CalcSheet>;

// Calc's text import dialog as it opens for a new user (the defaults of its settings
// Calc/Dialogs/CSVImport): comma, semicolon and tab ticked as separators, " as text delimiter,
// special numbers not detected, quoted fields not forced to text; UTF-8, which the byte order mark
// tells it. The headless conversion
// alone would use a comma only, which is not what a user gets on a double click.
inline const QString kCalcTextImportDefaults = QStringLiteral("Text - txt - csv (StarCalc):44/59/9,34,76,1,,,false,false");

inline bool calcAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
}

// The sheets of a flat OpenDocument spreadsheet.
inline CalcBook readFlatSpreadsheet(const QString &file)
{
    QFile in(file);
    CalcBook book;
    if (!in.open(QIODevice::ReadOnly))
        return book;
    QXmlStreamReader xml(&in);
    std::vector<CalcCell> *row = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.qualifiedName() == QLatin1String("table:table")) {
            book.push_back({a.value(QLatin1String("table:name")).toString(), {}});
        } else if (xml.qualifiedName() == QLatin1String("table:table-row") && !book.empty()) {
            row = &book.back().rows.emplace_back();
        } else if ((xml.qualifiedName() == QLatin1String("table:table-cell") ||
                    xml.qualifiedName() == QLatin1String("table:covered-table-cell")) && row) {
            CalcCell cell;
            cell.number = a.value(QLatin1String("office:value-type")) == QLatin1String("float");
            cell.value = a.value(QLatin1String("office:value")).toDouble();
            const int repeated = std::max(1, a.value(QLatin1String("table:number-columns-repeated")).toInt());
            // The text of its paragraphs.
            int inParagraph = 0;
            while (!(xml.isEndElement() && xml.qualifiedName() == QLatin1String("table:table-cell")) && !xml.atEnd()) {
                xml.readNext();
                if (xml.qualifiedName() == QLatin1String("text:p"))
                    inParagraph += xml.isStartElement() ? 1 : xml.isEndElement() ? -1 : 0;
                else if (xml.isCharacters() && inParagraph > 0)
                    cell.text += xml.text();
            }
            for (int i = 0; i < std::min(repeated, 64); ++i)
                row->push_back(cell);
        }
    }
    for (CalcSheet &sheet : book) {
        for (auto &cells : sheet.rows)
            while (!cells.empty() && !cells.back().number && cells.back().text.isEmpty())
                cells.pop_back();
        while (!sheet.rows.empty() && sheet.rows.back().empty())
            sheet.rows.pop_back();
    }
    return book;
}

// Each file as Calc reads it in the language (a locale such as "de_DE.UTF-8"), with the import
// filter given (empty: Calc's choice, as for a double click on a file whose type it knows).
// One soffice for all of them; nothing where soffice failed.
inline std::optional<std::map<QString, CalcBook>> readWithCalc(const QStringList &files, const QString &language,
                                                               const QString &filter = {})
{
    QTemporaryDir work;
    QProcess soffice;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), language);
    environment.insert(QStringLiteral("LANG"), language);
    environment.insert(QStringLiteral("LANGUAGE"), language.section(QLatin1Char('.'), 0, 0));
    soffice.setProcessEnvironment(environment);
    QStringList arguments{QStringLiteral("-env:UserInstallation=file://") + work.filePath(QStringLiteral("profile")),
                          QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                          QStringLiteral("fods"), QStringLiteral("--outdir"), work.filePath(QStringLiteral("out"))};
    if (!filter.isEmpty())
        arguments << QStringLiteral("--infilter=") + filter;
    arguments << files;
    soffice.start(QStringLiteral("soffice"), arguments);
    if (!soffice.waitForFinished(180'000) || soffice.exitCode() != 0)
        return std::nullopt;
    std::map<QString, CalcBook> books;
    for (const QString &file : files) {
        const QString converted = work.filePath(QStringLiteral("out/") + QFileInfo(file).completeBaseName() + QStringLiteral(".fods"));
        if (!QFileInfo::exists(converted))
            return std::nullopt;
        books[file] = readFlatSpreadsheet(converted);
    }
    return books;
}

} // namespace thermex::test_support
