#include "chart/chart_caption.h"

#include "chart/chart_overlay.h"

#include <QCoreApplication>
#include <QStringList>

namespace thermex::chart {

QString CHARTCAPTION(const QString &logName, const QDateTime &date, const fit::FitState &fit, const QLocale &locale)
{
    QStringList parts{logName.isEmpty() ? QCoreApplication::translate("Chart", "unsaved run") : logName,
                      locale.toString(date, QLocale::ShortFormat)};
    const fit::FitResult &shown = fit.SHOWNRESULT;
    if (fit.LINFITB) // a in mV/°C is the Seebeck coefficient in 1000 µV/K
        parts << QStringLiteral("S = %1 µV/K").arg(VALUEWITHERROR(1000 * fit.A, 1000 * shown.errors[0], locale));
    if (fit.EXPFITB) // tau = 1/beta: its error is beta's scaled by 1/beta²
        parts << QStringLiteral("τ = %1 s").arg(VALUEWITHERROR(1 / fit.BETA, shown.errors[1] / (fit.BETA * fit.BETA), locale));
    if (fit.LINFITB || fit.EXPFITB)
        parts << QStringLiteral("r² = %1").arg(R2TEXT(shown.r2, locale));
    return parts.join(QStringLiteral(", "));
}

} // namespace thermex::chart
