#pragma once
// State of the fits: the work storage they solve in, the selected interval, the results and
// whether the chart shows them. The fits write it, the chart reads it.

#include "fit/fit_result.h"
#include "fit/numeric/matrix.h"

#include <cstdint>

namespace thermex::fit {

struct FitState {
    // Work storage, dimensioned once (DIMFITSTORAGE) and reused by every fit.
    numeric::TMATRIX XX;  // regressors of the fit points
    numeric::TVECTOR YY;  // observed values of the fit points
    numeric::TVECTOR XXN; // times of the fit points
    numeric::TVECTOR B;   // parameters
    numeric::TMATRIX V;   // inverse of the last solved system

    int32_t N0 = 0, N1 = 0; // first and last DATA_LIST index of the selected interval

    bool LINFITB = false; // a linear fit result is shown
    bool EXPFITB = false; // an exponential fit result is shown
    double A = 0;         // slope of the linear fit, mV/°C
    double ZERO = 0;      // intercept of the linear fit, mV
    double BETA = 0;      // rate of the exponential fit, 1/s
    double T_0 = 0;       // amplitude of the exponential fit, °C
    double T_INF = 0;     // final value of the exponential fit, °C
    FitResult SHOWNRESULT; // the shown fit's errors, r² and (exponential) amplitude at its first fit point

    // Gives the work storage its size: up to 10000 fit points, up to 4 parameters.
    void DIMFITSTORAGE();

    // The fitted curves with the shown results (A, ZERO; BETA, T_INF and the amplitude at the first
    // fit point, which stays representable where T_0 need not).
    double LINFUNC(double X) const;
    double EXPFUNC(double X) const;
};

} // namespace thermex::fit
