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

// The class's statistics over the files whose fit was made: per parameter, and for what a student
// hands in (the Seebeck coefficient, the relaxation time), the mean and the sample standard
// deviation (not a number for one file); how many files were fitted, and how many of them should
// not be trusted. The amplitude referred to time 0 is left out: it depends on when each run's
// relaxation lies on its apparatus clock.
struct ClassStatistic {
    const char *name, *unit; // UTF-8
    double mean, deviation;
};
struct ClassStatistics {
    std::vector<ClassStatistic> values;
    int fitted = 0, untrusted = 0;
};
ClassStatistics classStatistics(Mode mode, const std::vector<FileEvaluation> &files);

// Draws the chart of a file that loaded on page as Print lays it out; answers where, in page pixels.
using ChartOnPage = std::function<QRect(const FileEvaluation &, QCPPainter &, const QPaintDevice &)>;

// Writes the report of a Linear, Exponential or Markers evaluation as an A4 PDF at 600 dpi. The file appears under its name only once it is
// complete. Answers why it could not be written, naming the file; empty when it was. Numbers
// carry the decimal separator of locale.
QString writeClassReport(const QString &fileName, Mode mode, const std::vector<FileEvaluation> &files,
                         const ReportHeading &heading, const ChartOnPage &chartOnPage,
                         const QLocale &locale = QLocale());

} // namespace thermex::fitcli
