#pragma once
// The class report: one PDF for the files of a whole class. First a summary table with a row per
// file, then a page per file that loaded: its chart as Print lays it out, its values below.

#include "tools/fit/file_evaluation.h"

#include <QDateTime>
#include <QLocale>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class QCPPainter;
class QPaintDevice;

namespace thermex::fitcli {

struct ReportHeading {
    QDateTime made;
    QString command; // the command line as typed
    QString title;   // names the class on every page with the date; may be empty
};

// Draws the chart of a file that loaded on page as Print lays it out; answers where, in page pixels.
using ChartOnPage = std::function<QRect(const FileEvaluation &, QCPPainter &, const QPaintDevice &)>;

// Writes the report of a Linear, Exponential or Markers evaluation as an A4 PDF at 600 dpi. The file appears under its name only once it is
// complete. Answers why it could not be written, naming the file; empty when it was. Numbers
// carry the decimal separator of locale.
QString writeClassReport(const QString &fileName, Mode mode, const std::vector<FileEvaluation> &files,
                         const ReportHeading &heading, const ChartOnPage &chartOnPage,
                         const QLocale &locale = QLocale());

} // namespace thermex::fitcli
