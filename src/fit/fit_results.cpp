/*
 * Holds the shared fit globals and sets flags and values back together to defaults.
 */
#include "fit/fit_results.h"

namespace thermex::fit {

bool LINFITB = false;
bool EXPFITB = false;
double A = 0, ZERO = 0, BETA = 0, T_0 = 0, T_INF = 0;

void RESETFITRESULTS()
{
    LINFITB = EXPFITB = false;
    A = ZERO = BETA = T_0 = T_INF = 0;
}

} // namespace thermex::fit
