// The chart on disk and on paper, as the screen shows it.
#include "app/program_state.h"
#include "app/windows.h"
#include "app/user_folders.h"
#include "chart/chart_caption.h"
#include "chart/chart_render.h"
#include "chart/lean_qcustomplot.h"
#include "files/chart_output.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>

namespace thermex::app {

void TMAIN::ImageClick()
{
    // An installed program makes its default image folder when the first image needs it.
    if (mState.FILESPATH != mState.MAINPATH && mState.IMAGEDIRECTORY == mState.FILESPATH + QStringLiteral("prints") + BBS)
        QDir().mkpath(mState.IMAGEDIRECTORY);
    // The measurement's name first, so the folder tells one class's images from another's.
    const QString measurement = mState.logFile.isEmpty() ? QString() : QFileInfo(mState.logFile).completeBaseName() + '_';
    const QDateTime now = localTime();
    const auto nameWith = [&](int32_t number) {
        return mState.IMAGEDIRECTORY + measurement + files::IMAGEFILENAME(now, number);
    };
    // The next number counts the click, whatever becomes of the file; one already taken in this
    // minute (by the program before a restart) is passed over, so no image replaces another.
    ++mState.IMAGENUM;
    while (QFileInfo::exists(nameWith(mState.IMAGENUM)))
        ++mState.IMAGENUM;
    const QString fileName = nameWith(mState.IMAGENUM);
    const QString error = files::writeJpegFile(chart::chartImage(*Chart, CAPTION()), fileName);
    if (!error.isEmpty())
        mDialogs.showMessage(this, error);
    else
        coursortext->setText(tr("Image written: %1").arg(QDir::toNativeSeparators(fileName)));
}

QString TMAIN::CAPTION() const
{
    const QFileInfo file(mState.logFile);
    return chart::CHARTCAPTION(file.fileName(), mState.logFile.isEmpty() ? localTime() : file.lastModified(),
                               mState.fit, Chart->locale());
}

void TMAIN::IMAGEAS()
{
    const QStringList types{tr("PNG image (*.png)"), tr("SVG image (*.svg)"), tr("PDF document (*.pdf)"),
                            tr("JPEG image (*.jpg *.jpeg)")};
    const QString measurement = mState.logFile.isEmpty() ? QStringLiteral("run") : QFileInfo(mState.logFile).completeBaseName();
    const QString offered = QDir(rememberedImageFolder(mState.IMAGEDIRECTORY))
                                .filePath(QStringLiteral("%1_%2.png").arg(measurement).arg(mState.IMAGENUM + 1));
    const QString fileName = mDialogs.saveFileAs(this, offered, types, 0).fileName;
    if (fileName.isEmpty())
        return;
    ++mState.IMAGENUM;
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    QString error;
    if (suffix == QLatin1String("pdf"))
        error = chart::writeChartPdf(*Chart, CAPTION(), fileName);
    else if (suffix == QLatin1String("svg"))
        error = chart::writeChartSvg(*Chart, CAPTION(), fileName);
    else if (suffix == QLatin1String("png") || suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        error = files::writeImageFile(chart::chartImage(*Chart, CAPTION()), fileName, suffix == QLatin1String("png") ? "png" : "jpg");
    else
        error = tr("Cannot save \"%1\": an image is written as PNG, SVG, PDF or JPEG, so its name ends in .png, "
                   ".svg, .pdf or .jpg.").arg(QDir::toNativeSeparators(fileName));
    if (!error.isEmpty()) {
        mDialogs.showMessage(this, error);
        return;
    }
    // Offered next time only where an image could be written.
    rememberImageFolder(QFileInfo(fileName).absolutePath());
    coursortext->setText(tr("Image written: %1").arg(QDir::toNativeSeparators(fileName)));
}

void TMAIN::COPYIMAGE()
{
    QGuiApplication::clipboard()->setImage(chart::chartImage(*Chart, CAPTION()));
}

QPrinter &TMAIN::printer()
{
    if (!mPrinter)
        mPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *mPrinter;
}

void TMAIN::PrintClick()
{
    QPrinter &page = printer();
    // During a run only the first print asks; later ones go straight to the printer chosen then.
    if (!mState.acquisition.RUNNING || !mState.PRINTERSELECTED) {
        mState.PRINTERSELECTED = true;
        if (!mDialogs.choosePrinter(this, page))
            return;
    }
    // The print queue and a PDF name the measurement.
    page.setDocName(CAPTION());
    QCPPainter painter;
    if (!painter.begin(&page)) {
        const QString target = page.outputFormat() == QPrinter::PdfFormat
                                   ? QDir::toNativeSeparators(page.outputFileName())
                                   : page.printerName();
        mDialogs.showMessage(this, target.isEmpty()
                                       ? tr("Cannot print: no printer is available.")
                                       : tr("Cannot print on \"%1\": the document could not be started.").arg(target));
        return;
    }
    chart::printChartOn(*Chart, painter, page, CAPTION());
    painter.end(); // should drawing throw, the painter's destructor ends the document instead
}

} // namespace thermex::app
