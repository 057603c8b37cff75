#pragma once
// The line under an exported or printed chart that says what it shows.

#include "fit/fit_state.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace thermex::chart {

// "peltier.txt, 07.05.24 09:03, τ = 50.2 ± 0.3 s, r² = 0.999812": the measurement file's name
// (logName; empty: "unsaved run"), the date, and the fit shown with its standard error and r²
// (the Seebeck coefficient of a linear fit, the relaxation time of an exponential one).
QString CHARTCAPTION(const QString &logName, const QDateTime &date, const fit::FitState &fit, const QLocale &locale);

} // namespace thermex::chart
