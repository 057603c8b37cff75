#include "app/program_state.h"
#include "chart/chart_render.h"
#include "data/data_log.h"
#include "fit/fit_state.h"
#include "files/chart_output.h"
#include "files/measurement_file.h"
#include "support/main_window_fixture.h"
#include "support/user_input.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>
#include <utility>
#include <vector>

using namespace thermex;
using namespace thermex::app;

namespace {

const QDateTime kMinute(QDate(2024, 5, 7), QTime(9, 3, 0));

bool isDark(QRgb pixel)
{
    return qGray(pixel) < 128;
}

bool isBlack(QRgb pixel)
{
    return qRed(pixel) < 100 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
}

bool isBlue(QRgb pixel)
{
    return qBlue(pixel) > 150 && qRed(pixel) < 120 && qGreen(pixel) < 120;
}

// Also a lime line drawn across two pixel columns and blurred by the JPEG's colour sampling.
bool isLime(QRgb pixel)
{
    return qGreen(pixel) > qRed(pixel) + 40 && qGreen(pixel) > qBlue(pixel) + 40;
}

// Blue, also where thin text is blurred by the JPEG's colour sampling or the page's rasteriser.
bool isBluish(QRgb pixel)
{
    return qBlue(pixel) > qRed(pixel) + 60 && qBlue(pixel) > qGreen(pixel) + 60;
}

// Where the fit text stands on the chart, in its pixels: four lines from (100, 20).
const QRect kFitText(100, 20, 250, 110);

int bluishIn(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += isBluish(image.pixel(x, y));
    return count;
}

// Everything that is not paper, and the box around it.
QRect inkBounds(const QImage &image, int *inkPixels = nullptr)
{
    QRect bounds;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200) {
                bounds |= QRect(x, y, 1, 1);
                ++count;
            }
    if (inkPixels)
        *inkPixels = count;
    return bounds;
}

class OutputTest : public test_support::MainWindowTest {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // A Peltier run shown through ReLoad: dT relaxing over 400 s, one sample every 4 s, and the
    // first interval marker shown in the middle of the plot.
    TMAIN &peltierRunShown()
    {
        std::vector<data::DATA_T> samples;
        for (int i = 1; i <= 100; ++i) {
            data::DATA_T s;
            s.TIME = 4.0 * i;
            s.DT = 5 + 30 * std::exp(-s.TIME / 120);
            s.T2 = 20;
            s.T1 = s.T2 + s.DT;
            s.CURRENT = 2.5;
            samples.push_back(s);
        }
        const QString path = folder.filePath(QStringLiteral("peltier.txt"));
        EXPECT_TRUE(files::writeMeasurementFile(path.toStdString(), true, samples).ok);
        TMAIN &w = window();
        w.show();
        dialogs.openNames.push_back(path);
        w.RedrawButtonClick();
        w.Chart->ChartConstantLine1->moveTo(0.5);
        w.Chart->ChartConstantLine1->setVisible(true);
        w.Chart->replot();
        return w;
    }

    // Fit exp. pressed twice: markers at 10 % and 90 %, then the fit with its curve and text.
    void fitShown(TMAIN &w)
    {
        QTest::mouseClick(w.FitexpButton, Qt::LeftButton);
        QTest::mouseClick(w.FitexpButton, Qt::LeftButton);
        ASSERT_TRUE(state().fit.EXPFITB);
        w.Chart->replot();
    }

    QStringList filesInFolder(const QString &path) const
    {
        return QDir(path).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir folder;
};

TEST_F(OutputTest, ImagesAreNamedByTheMinuteAndNumberedByEveryClick)
{
    TMAIN &w = window();
    w.show();
    state().IMAGEDIRECTORY = folder.path() + BBS;
    for (int seconds : {5, 30, 59, 61}) {
        w.localTime = [seconds] { return kMinute.addSecs(seconds); };
        QTest::mouseClick(w.Image, Qt::LeftButton);
    }
    EXPECT_EQ(filesInFolder(folder.path()),
              QStringList({"2024_5_7_9_3_1_image.jpg", "2024_5_7_9_3_2_image.jpg", "2024_5_7_9_3_3_image.jpg",
                           "2024_5_7_9_4_4_image.jpg"}));
    EXPECT_EQ(state().IMAGENUM, 4);
    EXPECT_TRUE(dialogs.asked.isEmpty()) << "no dialog";
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(OutputTest, FailedImageIsReportedAndTheNextTakesTheNextFreeNumber)
{
    TMAIN &w = window();
    w.show();
    w.localTime = [] { return kMinute; };
    const QString missing = folder.filePath(QStringLiteral("missing")) + BBS;
    state().IMAGEDIRECTORY = missing;
    QTest::mouseClick(w.Image, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString failedName = QDir::toNativeSeparators(missing + QStringLiteral("2024_5_7_9_3_1_image.jpg"));
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("Cannot save \"%1\": ").arg(failedName)))
        << dialogs.messages[0].toStdString();
    EXPECT_GT(dialogs.messages[0].size(), QStringLiteral("Cannot save \"%1\": ").arg(failedName).size()) << "a reason";
    EXPECT_FALSE(QDir(missing).exists());

    // An image of this minute from before a restart keeps its name and its contents.
    state().IMAGEDIRECTORY = folder.path() + BBS;
    const QString taken = folder.filePath(QStringLiteral("2024_5_7_9_3_2_image.jpg"));
    QFile old(taken);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older file of the same name");
    old.close();
    QTest::mouseClick(w.Image, Qt::LeftButton);
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(state().IMAGENUM, 3);
    EXPECT_EQ(filesInFolder(folder.path()), QStringList({"2024_5_7_9_3_2_image.jpg", "2024_5_7_9_3_3_image.jpg"}))
        << "no temporary left";
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "an older file of the same name");
    const QString second = folder.filePath(QStringLiteral("2024_5_7_9_3_3_image.jpg"));
    QImageReader written(second);
    EXPECT_EQ(written.format(), "jpeg");
    EXPECT_EQ(written.size(), QSize(800, 504 + chart::kCaptionHeight)) << "the chart and its caption line";
    EXPECT_EQ(w.coursortext->text(), "Image written: " + QDir::toNativeSeparators(second));
}

TEST_F(OutputTest, ImageShowsTheChartAsOnScreenWithEveryDataPointAndTheMarker)
{
    TMAIN &w = peltierRunShown();
    state().IMAGEDIRECTORY = folder.path() + BBS;
    w.localTime = [] { return kMinute; };
    QTest::mouseClick(w.Image, Qt::LeftButton);
    // The measurement's name comes first.
    QImageReader reader(folder.filePath(QStringLiteral("peltier_2024_5_7_9_3_1_image.jpg")));
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), w.Chart->size() + QSize(0, chart::kCaptionHeight));
    // The caption line under the chart says what it shows.
    EXPECT_EQ(w.CAPTION(), "peltier.txt, " + QLocale::system().toString(QFileInfo(folder.filePath("peltier.txt")).lastModified(),
                                                                         QLocale::ShortFormat));
    const QRect captionLine(0, w.Chart->height(), w.Chart->width(), chart::kCaptionHeight);
    EXPECT_FALSE(inkBounds(image.copy(captionLine)).isEmpty()) << "its text";

    // Each one-pixel dot stays dark in the JPEG (its brightness is kept at full resolution), but
    // where the marker is drawn over it.
    const auto &dots = w.Chart->Temp_TimeLineSeries->points();
    ASSERT_EQ(dots.size(), 100u);
    const int markerX = qRound(w.Chart->xAxis->coordToPixel(0.5));
    int dotsBesideTheMarker = 0, dotsFound = 0;
    for (const QPointF &p : dots) {
        const QPoint pixel(qRound(w.Chart->xAxis->coordToPixel(p.x())), qRound(w.Chart->yAxis->coordToPixel(p.y())));
        if (pixel.x() == markerX)
            continue;
        ++dotsBesideTheMarker;
        dotsFound += isDark(image.pixel(pixel));
    }
    EXPECT_GE(dotsBesideTheMarker, 99);
    EXPECT_EQ(dotsFound, dotsBesideTheMarker);

    const QRect frame = w.Chart->axisRect()->rect();
    int markerPixels = 0;
    for (int y = frame.top(); y <= frame.bottom(); ++y)
        markerPixels += isLime(image.pixel(markerX, y));
    EXPECT_GT(markerPixels, frame.height() * 9 / 10);

    // Axes, marks and labels: the same ink as the screen, give or take the JPEG's blur.
    int exportedInk = 0, screenInk = 0;
    const QRect exportedBounds = inkBounds(image.copy(QRect(QPoint(), w.Chart->size())), &exportedInk);
    const QRect screenBounds = inkBounds(w.Chart->grab().toImage(), &screenInk);
    EXPECT_NEAR(exportedInk, screenInk, screenInk / 10);
    EXPECT_LE((exportedBounds.topLeft() - screenBounds.topLeft()).manhattanLength(), 2);
    EXPECT_LE((exportedBounds.bottomRight() - screenBounds.bottomRight()).manhattanLength(), 2);

    fitShown(w);
    QTest::mouseClick(w.Image, Qt::LeftButton);
    const QImage fitted(folder.filePath(QStringLiteral("peltier_2024_5_7_9_3_2_image.jpg")));
    EXPECT_TRUE(w.CAPTION().contains(", τ = ")) << "the caption names the fit: " << w.CAPTION().toStdString();
    EXPECT_GT(bluishIn(fitted, kFitText), bluishIn(image, kFitText) + 200) << "the fit text";
    EXPECT_NEAR(bluishIn(fitted, kFitText), bluishIn(w.Chart->grab().toImage(), kFitText), 150)
        << "as much of it as on the screen";
}

// After a zoom, what lies beyond the ranges is not drawn: no dot and no piece of the fitted curve on
// the plot's edges, where it would read as a value that was not measured; the curve leaves the plot
// where it crosses an edge. The Peltier view has no U_T axis, and so no zero line.
TEST_F(OutputTest, ZoomedImageHasNothingOnThePlotsEdgesThatTheDataDoesNotReach)
{
    TMAIN &w = peltierRunShown();
    w.Chart->ChartConstantLine1->setVisible(false);
    fitShown(w);
    w.Chart->ChartConstantLine1->setVisible(false);
    w.Chart->ChartConstantLine2->setVisible(false);
    QTest::mouseClick(w.Time, Qt::LeftButton);
    QTest::mouseClick(w.Temperature, Qt::LeftButton);
    const data::Ranges &r = state().ranges;
    const auto &log = state().log;
    ASSERT_GT(log.DATA_LIST[log.DATANUM].TIME, r.TIMEMAX) << "samples right of the plot";
    ASSERT_GT(log.DATA_LIST[1].DT, r.TEMPMAX) << "above it";
    ASSERT_LT(log.DATA_LIST[log.DATANUM].DT, r.TEMPMIN) << "below it";
    ASSERT_FALSE(w.Chart->isAxisShown(chart::ThermoAxis));
    ASSERT_TRUE(r.THERMOMIN < 0 && 0 < r.THERMOMAX) << "0 mV within the hidden U_T range";

    const QString name = folder.filePath(QStringLiteral("zoomed.png"));
    dialogs.saveAsNames = {name};
    QTest::mouseClick(w.Image, Qt::RightButton);
    const QImage image = QImage(name).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    const QRect frame = w.Chart->axisRect()->rect();
    // The plot's edge rows and columns (the top and right ones a pixel out: a value at the top or
    // right end of a range is drawn there), off the temperature axis's corners on the left. The
    // time axis runs along the bottom row, in black: a curve there would not show anyway.
    const auto greyish = [](QRgb pixel) {
        return qGray(pixel) < 200 && std::abs(qRed(pixel) - qBlue(pixel)) < 30 && std::abs(qGreen(pixel) - qBlue(pixel)) < 30;
    };
    const struct {
        const char *name;
        QRect pixels;
        bool curveChecked;
    } edges[] = {
        {"top", QRect(QPoint(frame.left() + 5, frame.top() - 1), QPoint(frame.right(), frame.top())), true},
        {"bottom", QRect(QPoint(frame.left() + 5, frame.bottom()), QPoint(frame.right(), frame.bottom())), false},
        {"right", QRect(QPoint(frame.right(), frame.top()), QPoint(frame.right() + 1, frame.bottom() - 1)), true},
    };
    for (const auto &edge : edges) {
        SCOPED_TRACE(edge.name);
        int dots = 0, curve = 0;
        for (int y = edge.pixels.top(); y <= edge.pixels.bottom(); ++y)
            for (int x = edge.pixels.left(); x <= edge.pixels.right(); ++x) {
                dots += image.pixel(x, y) == qRgb(0, 0, 255);
                curve += edge.curveChecked && greyish(image.pixel(x, y));
            }
        EXPECT_EQ(dots, 0);
        EXPECT_LE(curve, 6) << "only where the curve crosses the edge";
    }
    // The curve is drawn where it lies inside, from where it comes in at the top edge.
    int curveColumns = 0;
    for (int x = frame.left() + 5; x <= frame.right() - 2; ++x) {
        bool drawn = false;
        for (int y = frame.top() + 1; y <= frame.bottom() - 1; ++y)
            drawn = drawn || greyish(image.pixel(x, y));
        curveColumns += drawn;
    }
    EXPECT_GT(curveColumns, frame.width() / 3);
    // No zero line: no green row across the plot.
    for (int y = frame.top(); y <= frame.bottom(); ++y) {
        int green = 0;
        for (int x = frame.left(); x <= frame.right(); ++x)
            green += isLime(image.pixel(x, y));
        EXPECT_LT(green, frame.width() / 2) << "row " << y;
    }
}

// The SVG's title and the texts it draws; empty when it is not well-formed SVG.
struct SvgTexts {
    QString title;
    QStringList drawn;
};

SvgTexts readSvg(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    SvgTexts texts;
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("svg"))
        return {};
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("title"))
            texts.title = xml.readElementText();
        else if (xml.isStartElement() && xml.name() == QLatin1String("text"))
            texts.drawn << xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
    }
    return xml.hasError() ? SvgTexts{} : texts;
}

// Image as...: the right button on Image or Ctrl+Shift+E; the suffix of the name typed into the save
// dialog decides the format, and the dialog starts where it wrote last. Ctrl+Shift+C copies the image.
TEST_F(OutputTest, ImageAsWritesTheFormatOfItsSuffixWhereTheUserChoseLast)
{
    TMAIN &w = peltierRunShown();
    state().IMAGEDIRECTORY = folder.path() + BBS;
    const QDir chosen(folder.filePath(QStringLiteral("chosen")));
    ASSERT_TRUE(chosen.mkpath(QStringLiteral(".")));
    const struct {
        bool byKey;
        const char *name, *format, *offered;
    } cases[] = {
        {false, "a.png", "png", "peltier_1.png"},
        {true, "b.pdf", "pdf", "chosen/peltier_2.png"},
        {false, "c.jpg", "jpeg", "chosen/peltier_3.png"},
        {true, "d.svg", "svg", "chosen/peltier_4.png"},
    };
    dialogs.realSaveAsDialog = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The closed dialog leaves no window active, and the keys go to the active one.
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        const QString name = chosen.filePath(QLatin1String(c.name));
        test_support::onNextModal<QFileDialog>([&](QFileDialog *save) {
            auto *edit = save->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(edit);
            edit->setText(name);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        if (c.byKey)
            QTest::keyClick(&w, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        else
            QTest::mouseClick(w.Image, Qt::RightButton);
        EXPECT_TRUE(dialogs.asked.last().startsWith("save as: " + folder.filePath(QLatin1String(c.offered)) + " | "))
            << dialogs.asked.last().toStdString();
        EXPECT_EQ(w.coursortext->text(), "Image written: " + QDir::toNativeSeparators(name));
        if (std::string(c.format) == "pdf") {
            QProcess text;
            text.start(QStringLiteral("pdftotext"), {name, QStringLiteral("-")});
            ASSERT_TRUE(text.waitForFinished());
            EXPECT_TRUE(text.readAllStandardOutput().contains("peltier.txt")) << "the caption, as text";
        } else if (std::string(c.format) == "svg") {
            const SvgTexts svg = readSvg(name);
            EXPECT_EQ(svg.title, w.CAPTION());
            EXPECT_TRUE(svg.drawn.contains(w.CAPTION())) << "the caption line: " << svg.drawn.join(" | ").toStdString();
            EXPECT_TRUE(svg.drawn.contains(QStringLiteral("Time [s]"))) << "the chart in vectors";
        } else {
            QImageReader written(name);
            EXPECT_EQ(written.format(), c.format);
            EXPECT_EQ(written.size(), QSize(800, 504 + chart::kCaptionHeight));
        }
    }
    dialogs.realSaveAsDialog = false;
    dialogs.saveAsNames = {chosen.filePath(QStringLiteral("e.bmp"))};
    QTest::mouseClick(w.Image, Qt::RightButton);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(".png, .svg, .pdf or .jpg")) << dialogs.messages[0].toStdString();
    // A folder where the image could not be written is not offered next time.
    dialogs.saveAsNames = {folder.filePath(QStringLiteral("missing/f.png"))};
    QTest::mouseClick(w.Image, Qt::RightButton);
    ASSERT_EQ(dialogs.messages.size(), 2);
    QTest::mouseClick(w.Image, Qt::RightButton); // cancelled
    EXPECT_TRUE(dialogs.asked.last().startsWith("save as: " + chosen.path() + "/")) << dialogs.asked.last().toStdString();

    QGuiApplication::clipboard()->clear();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(800, 504 + chart::kCaptionHeight));
}

class PrintTest : public OutputTest {
protected:
    // A4 at 600 dpi into a PDF file, no margins: printer pixels are page pixels.
    QPrinter &pdfPrinter(TMAIN &w)
    {
        QPrinter &printer = w.printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(600);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0));
        return printer;
    }
    QImage renderedPage(int dpi)
    {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        EXPECT_TRUE(info.waitForFinished());
        EXPECT_TRUE(info.readAllStandardOutput().contains("\nPages:           1\n")) << "one page";
        const QString stem = folder.filePath(QStringLiteral("page"));
        EXPECT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                                    {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf, stem}),
                  0);
        return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    }

    QString pdf = folder.filePath(QStringLiteral("page.pdf"));
};

// The page goes to the printer in vectors with its text as text, not as one picture, and the job
// is named after the measurement; the fit box and the markers' values are on it.
TEST_F(PrintTest, PageIsSentInVectorsAndTextUnderTheMeasurementsName)
{
    TMAIN &w = peltierRunShown();
    fitShown(w);
    pdfPrinter(w);
    dialogs.printAnswers = {true};
    QTest::mouseClick(w.Print, Qt::LeftButton);
    const auto run = [](const QString &program, const QStringList &arguments) {
        QProcess process;
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished());
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("(^|\n)Title: +") + QRegularExpression::escape(w.CAPTION()) + '\n')))
        << info.toStdString();
    const QStringList images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(images.size(), 2) << "the list's two header lines, and no image: " << images.join('\n').toStdString();
    // Nothing translucent: a printer engine that cannot blend (Windows') would send the page as
    // one picture. The fit box's veil and the markers' values are opaque on paper.
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString page = QString::fromLatin1(written.readAll());
    ASSERT_TRUE(page.contains(QStringLiteral("/ca "))) << "the fill's opacity is written out";
    const QRegularExpression opacity(QStringLiteral("/(ca|CA) ([0-9.]+)"));
    for (auto m = opacity.globalMatch(page); m.hasNext();) {
        const QRegularExpressionMatch found = m.next();
        EXPECT_EQ(found.captured(2).toDouble(), 1.0) << found.captured(0).toStdString();
    }
    const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Time [s]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("peltier.txt"))) << "the caption line";
}

TEST_F(PrintTest, PageHoldsTheChartInItsUpperHalfWithScaledLines)
{
    TMAIN &w = peltierRunShown();
    QPrinter &printer = pdfPrinter(w);
    const QRect area = files::PRINTRECT(printer.width(), printer.height(), 600);
    dialogs.printAnswers = {true};
    QTest::mouseClick(w.Print, Qt::LeftButton);
    EXPECT_EQ(dialogs.asked.last(), "print");
    EXPECT_TRUE(dialogs.messages.isEmpty());

    const int dpi = 200;
    const QImage page = renderedPage(dpi);
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.width(), printer.width() * dpi / 600, 1);
    // The chart, and its caption line just under it.
    const int caption = chart::kCaptionHeight * 600 / 96 * dpi / 600;
    const QRect expected(area.topLeft(), area.size() * dpi / 600);
    const QRect ink = inkBounds(page);
    SCOPED_TRACE(testing::Message() << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                    << ink.height() << " in " << expected.width() << "x" << expected.height());
    EXPECT_TRUE(expected.adjusted(0, 0, 1, caption + 1).contains(ink)) << "nothing further down or in the right margin";
    EXPECT_GT(ink.bottom(), expected.bottom()) << "the caption";
    EXPECT_GT(ink.width(), expected.width() * 9 / 10) << "the chart spans the rectangle";
    EXPECT_GT(ink.height(), expected.height() * 9 / 10);

    int blueDots = 0;
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x)
            blueDots += isBlue(page.pixel(x, y));
    EXPECT_GE(blueDots, 100) << "the samples";

    // The time axis: a black line across the chart, as thick as a screen pixel on paper
    // (1/96 inch), not a printer hairline.
    int axisRows = 0;
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        int black = 0;
        for (int x = ink.left() + ink.width() * 3 / 10; x < ink.left() + ink.width() * 7 / 10; ++x)
            black += isBlack(page.pixel(x, y));
        axisRows += black >= ink.width() * 4 / 10 * 95 / 100;
    }
    EXPECT_GE(axisRows, 2);
    EXPECT_LE(axisRows, 4);

    // With a fit shown, the page carries its text where the chart has it, enlarged with the chart.
    fitShown(w);
    const QImage unfitted = page;
    dialogs.printAnswers = {true};
    QTest::mouseClick(w.Print, Qt::LeftButton);
    const QImage fitted = renderedPage(dpi);
    const double chartToPage = dpi / double(w.Chart->logicalDpiX());
    const QRect fitText(kFitText.topLeft() * chartToPage, kFitText.size() * chartToPage);
    EXPECT_GT(bluishIn(fitted, fitText), bluishIn(unfitted, fitText) + 500);
}

TEST_F(PrintTest, OutsideARunEveryPrintAsksAndACancelPrintsNothing)
{
    TMAIN &w = window();
    pdfPrinter(w);
    dialogs.printAnswers = {false};
    w.PrintClick();
    EXPECT_EQ(dialogs.asked.size(), 1);
    EXPECT_TRUE(state().PRINTERSELECTED);
    EXPECT_FALSE(QFile::exists(pdf));

    dialogs.printAnswers = {true, true};
    for (int print = 1; print <= 2; ++print) {
        SCOPED_TRACE(print);
        w.PrintClick();
        EXPECT_EQ(dialogs.asked.size(), 1 + print);
        EXPECT_TRUE(QFile::remove(pdf));
    }
}

TEST_F(PrintTest, DuringARunOnlyTheFirstPrintAsks)
{
    TMAIN &w = window();
    pdfPrinter(w);
    acquisition().RUNNING = true;
    dialogs.printAnswers = {false};
    w.PrintClick();
    EXPECT_EQ(dialogs.asked.size(), 1);
    EXPECT_FALSE(QFile::exists(pdf)) << "cancelled";

    w.PrintClick();
    EXPECT_EQ(dialogs.asked.size(), 1) << "straight to the printer chosen before";
    EXPECT_TRUE(QFile::exists(pdf));
}

TEST_F(PrintTest, DocumentThatCannotStartIsReported)
{
    TMAIN &w = window();
    pdfPrinter(w).setOutputFileName(folder.filePath(QStringLiteral("missing/page.pdf")));
    dialogs.printAnswers = {true};
    w.PrintClick();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0], QStringLiteral("Cannot print on \"%1\": the document could not be started.")
                                       .arg(QDir::toNativeSeparators(folder.filePath(QStringLiteral("missing/page.pdf")))));
}

// While shown, the residuals go into the image and onto the page, in the lower part of the chart;
// hidden again, the image is the one without them.
TEST_F(PrintTest, ResidualsShownGoIntoTheImageAndThePrintout)
{
    TMAIN &w = peltierRunShown();
    fitShown(w);
    state().IMAGEDIRECTORY = folder.path() + BBS;
    w.localTime = [] { return kMinute; };
    QPrinter &printer = pdfPrinter(w);
    const int dpi = 200;
    const auto image = [&](int number) {
        QTest::mouseClick(w.Image, Qt::LeftButton);
        return QImage(folder.filePath(QStringLiteral("peltier_2024_5_7_9_3_%1_image.jpg").arg(number)));
    };
    const auto imageAndPage = [&](int number) {
        const QImage saved = image(number);
        dialogs.printAnswers = {true};
        QTest::mouseClick(w.Print, Qt::LeftButton);
        return std::make_pair(saved, renderedPage(dpi));
    };
    const auto [imageOff, pageOff] = imageAndPage(1);

    QTest::mouseClick(w.ResidualsButton, Qt::LeftButton);
    w.Chart->replot();
    const QRect residualArea = w.Chart->residualRect->rect();
    const auto [imageOn, pageOn] = imageAndPage(2);
    EXPECT_EQ(imageOn.size(), imageOff.size());
    EXPECT_GT(bluishIn(imageOn, residualArea), bluishIn(imageOff, residualArea) + 100)
        << "the residual dots and their axis";
    const double chartToPage = dpi / double(w.Chart->logicalDpiX());
    const QRect onPage(residualArea.topLeft() * chartToPage, residualArea.size() * chartToPage);
    EXPECT_LE(QRectF(onPage).bottom(), files::PRINTRECT(printer.width(), printer.height(), 600).bottom() * dpi / 600.0);
    EXPECT_GT(bluishIn(pageOn, onPage), bluishIn(pageOff, onPage) + 100);

    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
    w.Chart->replot();
    ASSERT_FALSE(w.Chart->residualsShown());
    EXPECT_EQ(image(3), imageOff) << "as before the residuals were shown";
}

} // namespace
