// Data for spreadsheets: Export, Save table and the copy key.
#include "support/build_paths.h"
#include "support/calc_read.h"
#include "support/decimal_comma_locale.h"
#include "support/main_window_fixture.h"
#include "support/user_input.h"

#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <optional>

using namespace thermex;
using namespace thermex::app;
using test_support::onNextModal;

namespace {

// The fixture of the export tests. Examples are copied into a temporary folder and exports land
// there too, so the originals stay untouched and no test meets the files of another.
class DataExportTest : public test_support::MainWindowTest {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // An example file, copied into the test's folder and loaded through ReLoad.
    TMAIN &loadExample(const char *name)
    {
        // Working on a copy lets a test check that an export leaves the measurement file as it
        // was.
        const QString copy = folder.filePath(QLatin1String(name));
        EXPECT_TRUE(QFile::copy(QString::fromUtf8(test_support::kExamplesDir) + '/' + QLatin1String(name), copy));
        TMAIN &w = window();
        w.show();
        // The tests type bare names into the save dialog and look for the files in this folder.
        state().SAVEDIRECTORY = folder.path() + BBS;
        // The name is queued before the click, since the load asks for it while RedrawButtonClick
        // runs.
        dialogs.openNames.push_back(copy);
        w.RedrawButtonClick();
        return w;
    }
    // A file that cannot be opened gives empty bytes, just as an empty file does.
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
};

// A reader of its own, as a spreadsheet on a German desktop reads the file: rows on CR LF, fields on
// ";", numbers with a decimal comma.
struct ReadTable {
    QStringList header;
    std::vector<std::vector<double>> rows;
    // Stays true while each field parses as a German number without a point. A table with no data
    // rows keeps it true as well, so the row count needs a check of its own.
    bool numbers = true;
};
// Splits at every ";" before taking off quotes, which works as long as no field holds a semicolon
// itself. The field "13,28" in quotes loses them and is read as 13.28.
ReadTable readGermanCsv(const QByteArray &bytes)
{
    ReadTable table;
    QString text = QString::fromUtf8(bytes);
    // A byte order mark left in the text would become part of the first title, and the header
    // would not compare equal.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return table;
    table.header = lines[0].split(QLatin1Char(';'));
    const QLocale german(QLocale::German, QLocale::Germany);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        std::vector<double> row;
        for (QString field : lines[i].split(QLatin1Char(';'))) {
            // A decimal comma is quoted: a spreadsheet splits at commas too.
            if (field.startsWith('"') && field.endsWith('"'))
                field = field.mid(1, field.size() - 2);
            bool ok = false;
            // A field that does not parse is stored as 0, which keeps the row's length; the
            // failure shows in numbers.
            row.push_back(german.toDouble(field, &ok));
            // The point needs its own check because German uses it to group digits: "1.234" would
            // parse without error, as 1234.
            table.numbers = table.numbers && ok && !field.contains(QLatin1Char('.'));
        }
        table.rows.push_back(row);
    }
    return table;
}

// Export offers the workbook first, on any desktop: Calc opens it with a sheet for the log, one for
// each compared file and the fit results, every number a number with its value.
TEST_F(DataExportTest, TheWorkbookOpensInCalcWithTheLogTheComparedFilesAndTheFitResults)
{
    // Held for the whole test, so the export runs with a decimal comma about; the cells must be
    // numbers all the same.
    const test_support::DecimalCommaLocale german;
    TMAIN &w = loadExample("seebeck.txt");
    const QByteArray measurement = contents(folder.filePath("seebeck.txt"));
    ASSERT_EQ(state().log.DATANUM, 600);
    const QString peltier = folder.filePath("peltier.txt");
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(test_support::kExamplesDir) + "/peltier.txt", peltier));
    dialogs.openNames.push_back(peltier);
    QTest::mouseClick(w.comparison().CompareButton, Qt::LeftButton);
    // The first press shows the markers, the second makes the fit, which adds the row checked
    // next.
    QTest::mouseClick(w.FitlinButton, Qt::LeftButton);
    QTest::mouseClick(w.FitlinButton, Qt::LeftButton);
    ASSERT_EQ(state().results.rows().size(), 1u);
    // A copy taken before the export, to compare the sheet with.
    const fit::ResultRow fitted = state().results.rows()[0];

    // The real save dialog offers the workbook and the measurement's name.
    dialogs.realSaveAsDialog = true;
    QString offeredType, offeredName;
    // The handler is set up before the click: the dialog is modal, so mouseClick returns only
    // after the handler has closed it with Return.
    test_support::onNextModal<QFileDialog>([&](QFileDialog *save) {
        offeredType = save->selectedNameFilter();
        auto *name = save->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // ASSERT_TRUE leaves this handler only, not the test.
        ASSERT_TRUE(name);
        offeredName = name->text();
        QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseClick(w.dataExport().ExportCsvButton, Qt::LeftButton);
    EXPECT_EQ(offeredType, "Spreadsheet for Calc and Excel (*.xlsx)");
    EXPECT_EQ(offeredName, "seebeck.xlsx");
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    EXPECT_EQ(contents(folder.filePath("seebeck.txt")), measurement) << "the measurement file is unchanged";

    // The checks of the dialog and of the measurement file need no Calc, so they come first and
    // run on a machine without it too.
    if (!test_support::calcAvailable())
        GTEST_SKIP() << "LibreOffice Calc (soffice) is not installed: scripts/install-deps installs it";
    const QString workbook = folder.filePath("seebeck.xlsx");
    const auto read = test_support::readWithCalc({workbook}, QStringLiteral("de_DE.UTF-8"));
    // The result is dereferenced next, so a failed run has to end the test here.
    ASSERT_TRUE(read) << "soffice failed";
    const test_support::CalcBook &book = read->at(workbook);
    ASSERT_EQ(book.size(), 3u);
    EXPECT_EQ(book[0].name, "seebeck");
    EXPECT_EQ(book[1].name, "peltier");
    EXPECT_EQ(book[2].name, "Fit results");
    const data::DataLog &compared = *w.comparison().compared()[0].log;
    // The two logs differ in the fifth column: the thermovoltage for the Seebeck run, the current
    // for the Peltier run. The entries refer to the sheets and logs and copy neither.
    const struct {
        const test_support::CalcSheet &sheet;
        const data::DataLog &log;
        const char *fifth;
    } logs[] = {{book[0], state().log, "U_T [mV]"}, {book[1], compared, "I [A]"}};
    for (const auto &l : logs) {
        SCOPED_TRACE(l.sheet.name.toStdString());
        // One row more than samples, for the header: the log's 600 samples make 601 rows.
        ASSERT_EQ(l.sheet.rows.size(), static_cast<size_t>(l.log.DATANUM) + 1);
        QStringList header;
        for (const test_support::CalcCell &cell : l.sheet.rows[0])
            header << cell.text;
        EXPECT_EQ(header, QStringList({"Time [s]", "dTemp [°C]", "Temp [°C]", "Temp_0 [°C]", l.fifth}));
        // Samples count from 1 in DATA_LIST and the header is row 0 of the sheet, so the same i
        // finds a sample and its row.
        for (int32_t i = 1; i <= l.log.DATANUM; ++i) {
            const data::DATA_T &s = l.log.DATA_LIST[i];
            const double expected[] = {s.TIME, s.DT, s.T1, s.T2, l.log.PELTIERM ? s.CURRENT : s.THERMOF};
            // The length is asserted before the cells are indexed.
            ASSERT_EQ(l.sheet.rows[i].size(), 5u) << "row " << i;
            for (int c = 0; c < 5; ++c) {
                EXPECT_TRUE(l.sheet.rows[i][c].number) << "row " << i;
                // The tolerance is relative, about 3.6e-13 for 35.69, which leaves room for the
                // last digits of a double. For an expected 0 it is 0, so the cell must be exactly
                // 0.
                EXPECT_NEAR(l.sheet.rows[i][c].value, expected[c], std::abs(expected[c]) * 1e-14) << "row " << i;
            }
        }
    }
    const auto &results = book[2].rows;
    ASSERT_EQ(results.size(), 2u);
    // Cells are found by position: 0 the file, 6 and 7 S and its error, 16 the trust verdict. A
    // column inserted before one of them moves these numbers.
    EXPECT_EQ(results[0][6].text, "S [µV/K]");
    EXPECT_EQ(results[0][16].text, "trust");
    EXPECT_EQ(results[1][0].text, "seebeck.txt");
    EXPECT_TRUE(results[1][6].number);
    EXPECT_NEAR(results[1][6].value, fitted.result.value, std::abs(fitted.result.value) * 1e-14);
    EXPECT_NEAR(results[1][7].value, fitted.result.error, std::abs(fitted.result.error) * 1e-14);
    EXPECT_EQ(results[1][16].text.toStdString(), fit::TRUSTKEY(fitted.verdict.trust));
}

// Save table offers the types of Export, the workbook first, and writes the table as the sheet
// "Fit results"; a CSV chosen there is offered next time by both.
TEST_F(DataExportTest, SaveTableOffersTheTypesOfExport)
{
    TMAIN &w = loadExample("peltier.txt");
    // Select press, then fit press, as for the linear fit.
    QTest::mouseClick(w.FitexpButton, Qt::LeftButton);
    QTest::mouseClick(w.FitexpButton, Qt::LeftButton);
    ASSERT_EQ(state().results.rows().size(), 1u);
    dialogs.realSaveAsDialog = true;
    QStringList offeredTypes;
    QString offered;
    // Presses button, notes what the dialog offers, then chooses type, enters typed and confirms.
    // The offer has to be read first, because choosing a type changes the selected filter.
    const auto saveAs = [&](QPushButton *button, const char *type, const QString &typed) {
        test_support::onNextModal<QFileDialog>([&](QFileDialog *save) {
            offered = save->selectedNameFilter();
            auto *types = save->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            ASSERT_TRUE(types);
            // The list outlives the call, so it is emptied to hold the types of the latest dialog
            // alone.
            offeredTypes.clear();
            for (int i = 0; i < types->count(); ++i)
                offeredTypes << types->itemText(i);
            test_support::chooseFileType(save, QLatin1String(type));
            auto *name = save->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            name->setText(typed);
            QTest::keyClick(name, Qt::Key_Return);
        });
        QTest::mouseClick(button, Qt::LeftButton);
    };
    // "table" is typed without a suffix; the chosen type adds it, so the same name gives
    // table.xlsx here and table.csv below.
    saveAs(w.Results->SaveTableButton, "Spreadsheet for Calc and Excel (*.xlsx)", "table");
    EXPECT_EQ(offered, "Spreadsheet for Calc and Excel (*.xlsx)");
    EXPECT_EQ(offeredTypes, QStringList({"Spreadsheet for Calc and Excel (*.xlsx)", "CSV, semicolon and decimal comma (*.csv)",
                                         "CSV, comma and decimal point (*.csv)", "CSV, semicolon and decimal point (*.csv)",
                                         "CSV, comma and decimal comma (*.csv)"}));
    EXPECT_TRUE(contents(folder.filePath("table.xlsx")).startsWith("PK\x03\x04")) << "a ZIP archive";

    saveAs(w.Results->SaveTableButton, "CSV, semicolon and decimal comma (*.csv)", "table");
    const QByteArray csv = contents(folder.filePath("table.csv"));
    // The literal is split after \xBF because the "f" of "file" is a hexadecimal digit and would
    // be read as part of the escape.
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF" "file;fit;")) << "with the byte order mark";
    // The empty fields after the fit's name are columns of the linear fit, which an exponential
    // row leaves blank.
    EXPECT_TRUE(csv.contains(";exponential;;;")) << csv.toStdString();
    // Another button than before: the type chosen for the table must be offered for the samples
    // too.
    saveAs(w.dataExport().ExportCsvButton, "CSV, semicolon and decimal comma (*.csv)", "run");
    EXPECT_EQ(offered, "CSV, semicolon and decimal comma (*.csv)") << "the type chosen last";
}

TEST_F(DataExportTest, TheFormatChosenInTheDialogIsWrittenAndOfferedNextTime)
{
    TMAIN &w = loadExample("peltier.txt");
    // The first sample in each format. Where the comma both separates fields and marks decimals, a
    // number holding one is quoted: 13.28 becomes "13,28", while 1 stays bare.
    const struct {
        const char *type;
        const char *firstRecord; // after the header
    } cases[] = {
        {"CSV, semicolon and decimal point (*.csv)", "1;13.28;35.69;22.41;0.5"},
        {"CSV, comma and decimal comma (*.csv)", "1,\"13,28\",\"35,69\",\"22,41\",\"0,5\""},
        {"CSV, comma and decimal point (*.csv)", "1,13.28,35.69,22.41,0.5"},
    };
    dialogs.realSaveAsDialog = true;
    QString offered;
    // Numbers the files table1 to table3, so no export meets a file that exists already.
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        const QString typed = QStringLiteral("table%1").arg(++n);
        test_support::onNextModal<QFileDialog>([&](QFileDialog *save) {
            offered = save->selectedNameFilter();
            test_support::chooseFileType(save, QLatin1String(c.type));
            auto *name = save->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            name->setText(typed); // no suffix: the type's
            QTest::keyClick(name, Qt::Key_Return);
        });
        QTest::mouseClick(w.dataExport().ExportCsvButton, Qt::LeftButton);
        const QStringList lines = QString::fromUtf8(contents(folder.filePath(typed + ".csv"))).split(QStringLiteral("\r\n"));
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[1], c.firstRecord);
        EXPECT_TRUE(lines[0].endsWith("I [A]")) << lines[0].toStdString();
    }
    // offered now holds what the third dialog showed before its own choice, which is the type
    // chosen in the second, cases[1].
    EXPECT_EQ(offered, cases[1].type) << "the last export offered the format chosen before it";
}

// Tries the key in four states, each built on the one before: no markers, markers shown, text
// selected in an edit, and a fit shown. The order of the steps therefore matters.
TEST_F(DataExportTest, TheCopyKeyCopiesTheSamplesBetweenTheMarkersOrAll)
{
    TMAIN &w = loadExample("peltier.txt");
    // The window's keys act only while it is the active window.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Taken from the chart's locale, so the expected text fits whichever decimal sign the desktop
    // uses.
    const QString decimal = w.Chart->locale().decimalPoint();
    // QString::number writes a point in every locale; it is swapped for the chart's sign, so 13.28
    // may become "13,28".
    const auto number = [&](double value) { return QString::number(value).replace('.', decimal); };

    // Emptied first, so text left from earlier cannot pass for the copy.
    clipboard->clear();
    QTest::keyClick(&w, Qt::Key_C, Qt::ControlModifier);
    QStringList lines = clipboard->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), state().log.DATANUM + 1);
    EXPECT_EQ(lines[0], "Time [s]\tdTemp [°C]\tTemp [°C]\tTemp_0 [°C]\tI [A]");
    EXPECT_EQ(lines[1], QStringList({"1", number(13.28), number(35.69), number(22.41), number(0.5)}).join('\t'));

    // The select press shows the markers: between them, the samples the fit would take.
    QTest::mouseClick(w.FitexpButton, Qt::LeftButton);
    const fit::Interval between = fit::GETINTERVAL(state().log.DATA_LIST.data(), state().log.DATANUM,
                                                   w.Chart->ChartConstantLine1->place().value,
                                                   w.Chart->ChartConstantLine2->place().value);
    QTest::keyClick(&w, Qt::Key_C, Qt::ControlModifier);
    lines = clipboard->text().split('\n', Qt::SkipEmptyParts);
    // Both ends are included, which makes N1 - N0 + 1 samples, and the header adds one line. With
    // N0 = 61 and N1 = 540 that is 480 samples in 481 lines.
    ASSERT_EQ(lines.size(), between.N1 - between.N0 + 2);
    EXPECT_TRUE(lines[1].startsWith(number(state().log.DATA_LIST[between.N0].TIME) + '\t'));
    EXPECT_TRUE(lines.last().startsWith(number(state().log.DATA_LIST[between.N1].TIME) + '\t'));
    // Shows that the markers really cut off the start; with N0 at 1 the first line would be the
    // same as in a copy of everything.
    EXPECT_GT(between.N0, 1);

    // An edit with text selected copies its text.
    w.Timeeditmax->setFocus();
    // With a selection in the edit, the key must leave the samples alone and copy that text.
    w.Timeeditmax->selectAll();
    QTest::keyClick(w.Timeeditmax, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), w.Timeeditmax->text());

    // A fit shown: the copy key copies the fit's line, no sample.
    QTest::mouseClick(w.FitexpButton, Qt::LeftButton);
    // The press above is the button's second, the one that makes the fit.
    ASSERT_TRUE(state().fit.EXPFITB);
    // Takes the focus from the edit, whose selected text the key would otherwise copy again.
    w.setFocus();
    QTest::keyClick(&w, Qt::Key_C, Qt::ControlModifier);
    const QStringList fitLines = clipboard->text().split('\n');
    // Split without dropping empty parts, so exactly two also means that no line break follows the
    // fit's line.
    ASSERT_EQ(fitLines.size(), 2) << clipboard->text().toStdString();
    EXPECT_EQ(fitLines[0], "file\tfit\tt from [s]\tt to [s]\ttau [s]\ttau_err [s]\tr²") << "the titles with the units";
    EXPECT_TRUE(fitLines[1].startsWith("peltier.txt\t")) << clipboard->text().toStdString();
}

// Each compared file goes beside the log's CSV, named after both, in the same format; the same file
// compared twice gets a number. Written again, one question comes first: No writes nothing.
TEST_F(DataExportTest, ExportAsCsvWritesEachComparedFileBesideTheLog)
{
    const test_support::DecimalCommaLocale german;
    TMAIN &w = loadExample("seebeck.txt");
    const QString peltier = folder.filePath("peltier.txt");
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(test_support::kExamplesDir) + "/peltier.txt", peltier));
    // The same file twice, to make the two names collide and bring out the "(2)".
    for (int i = 0; i < 2; ++i) {
        dialogs.openNames.push_back(peltier);
        QTest::mouseClick(w.comparison().CompareButton, Qt::LeftButton);
    }
    ASSERT_EQ(w.comparison().compared().size(), 2u);
    // Both entries come from the same file, so the first serves as the expected content of both
    // exports.
    const data::DataLog &compared = *w.comparison().compared()[0].log;

    dialogs.realSaveAsDialog = true;
    dialogs.realQuestions = true;
    // Exports under the name typed and returns the text of the question asked on the way, empty if
    // none was. Pass an answer only where a question is expected: without one, no handler waits
    // for a message box.
    const auto exportAs = [&](const QString &typed, std::optional<Qt::Key> answer) {
        QString question;
        onNextModal<QFileDialog>([&](QFileDialog *save) {
            test_support::chooseFileType(save, QStringLiteral("CSV, semicolon and decimal comma (*.csv)"));
            auto *name = save->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            // Selects the name the dialog offers, so that the keys typed next replace it.
            name->selectAll();
            QTest::keyClicks(name, typed);
            QTest::keyClick(name, Qt::Key_Return);
        });
        // This handler too must be in place before the click, since the question opens while the
        // click is still being handled.
        if (answer) {
            onNextModal<QMessageBox>([&](QMessageBox *box) {
                question = box->text();
                QTest::keyClick(box, *answer);
            });
        }
        QTest::mouseClick(w.dataExport().ExportCsvButton, Qt::LeftButton);
        return question;
    };
    // None of the three names exists yet, so nothing is asked.
    EXPECT_EQ(exportAs("run", std::nullopt), "");
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();

    const ReadTable log = readGermanCsv(contents(folder.filePath("run.csv")));
    ASSERT_EQ(log.rows.size(), 600u);
    for (const char *name : {"run - peltier.csv", "run - peltier (2).csv"}) {
        SCOPED_TRACE(name);
        const ReadTable table = readGermanCsv(contents(folder.filePath(name)));
        EXPECT_EQ(table.header, QStringList({"Time [s]", "dTemp [°C]", "Temp [°C]", "Temp_0 [°C]", "I [A]"}));
        EXPECT_TRUE(table.numbers);
        ASSERT_EQ(table.rows.size(), static_cast<size_t>(compared.DATANUM));
        for (int32_t i = 1; i <= compared.DATANUM; ++i) {
            const data::DATA_T &s = compared.DATA_LIST[i];
            // Compared exactly, without a tolerance: the text written must read back as the same
            // double. Sample i stands in rows[i - 1], as the header is kept apart.
            EXPECT_EQ(table.rows[i - 1], (std::vector<double>{s.TIME, s.DT, s.T1, s.T2, s.CURRENT})) << "row " << i;
        }
    }

    // A name of the compared files taken already: asked once, naming it; No leaves every file as it was.
    QFile taken(folder.filePath("again - peltier (2).csv"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("keep me");
    taken.close();
    // The question must name the file in the way and not the one whose name is free.
    QString question = exportAs("again", Qt::Key_N);
    EXPECT_TRUE(question.contains("again - peltier (2).csv")) << question.toStdString();
    EXPECT_FALSE(question.contains("again - peltier.csv")) << question.toStdString();
    EXPECT_EQ(contents(folder.filePath("again - peltier (2).csv")), "keep me");
    // After No, even the files with free names must be absent, so the question has to come before
    // the first write.
    EXPECT_FALSE(QFile::exists(folder.filePath("again.csv")));
    EXPECT_FALSE(QFile::exists(folder.filePath("again - peltier.csv")));
    question = exportAs("again", Qt::Key_Y);
    EXPECT_FALSE(question.isEmpty());
    // Yes replaces "keep me" with the same table as in the first export, since the compared file
    // and the format are unchanged.
    EXPECT_EQ(contents(folder.filePath("again - peltier (2).csv")), contents(folder.filePath("run - peltier (2).csv")));
    EXPECT_TRUE(QFile::exists(folder.filePath("again.csv")));
}

} // namespace
