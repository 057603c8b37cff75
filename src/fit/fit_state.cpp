/*
 * Sizes the work storage that the fits share and evaluates the fitted curves from the stored
 * results.
 */
#include "fit/fit_state.h"

#include "data/data_log.h"

#include <cmath>

namespace thermex::fit {

void FitState::DIMFITSTORAGE()
{
    constexpr int kMaxParameter = 4;
    numeric::DIMMATRIX(XX, data::DATASIZE, kMaxParameter);
    numeric::DIMVECTOR(YY, data::DATASIZE);
    numeric::DIMVECTOR(XXN, data::DATASIZE);
    numeric::DIMVECTOR(B, kMaxParameter);
    numeric::DIMMATRIX(V, kMaxParameter, kMaxParameter);
}

double FitState::LINFUNC(double X) const
{
    return A * X + ZERO;
}

double FitState::EXPFUNC(double X) const
{
    // At X equal to startTime the exponent is zero, so the curve gives startAmplitude + T_INF.
    return SHOWNRESULT.startAmplitude * std::exp(-BETA * (X - SHOWNRESULT.startTime)) + T_INF;
}

} // namespace thermex::fit
