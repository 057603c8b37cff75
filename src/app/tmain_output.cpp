// The chart on disk and on paper, as the screen shows it.
#include "app/program_state.h"
#include "app/windows.h"
#include "chart/chart_render.h"
#include "files/chart_output.h"

#include <QDir>
#include <qcustomplot.h>

#include <algorithm>

namespace thermex::app {

void TMAIN::ImageClick()
{
    // An installed program makes its default image folder when the first image needs it.
    if (mState.FILESPATH != mState.MAINPATH && mState.IMAGEDIRECTORY == mState.FILESPATH + QStringLiteral("prints") + BBS)
        QDir().mkpath(mState.IMAGEDIRECTORY);
    const QString fileName = mState.IMAGEDIRECTORY + files::IMAGEFILENAME(localTime(), mState.IMAGENUM + 1);
    ++mState.IMAGENUM; // counts the click, whatever becomes of the file
    const QString error = files::writeJpegFile(chart::chartImage(*Chart), fileName);
    if (!error.isEmpty())
        mDialogs.showMessage(this, error);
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
    chart::printChartOn(*Chart, painter, page);
    painter.end(); // should drawing throw, the painter's destructor ends the document instead
}

} // namespace thermex::app
