#pragma once
// State of the fits: the work storage they solve in, the selected interval, the results and
// whether the chart shows them. The fits write it, the chart and start-up read it.

#include "fit/numeric/matrix.h"

#include <cstdint>

namespace thermex::fit {

// Work storage, dimensioned once at start-up and reused by every fit.
extern numeric::TMATRIX XX; // regressors of the fit points
extern numeric::TVECTOR YY; // observed values of the fit points
extern numeric::TVECTOR XXN; // times of the fit points
extern numeric::TVECTOR B;  // parameters
extern numeric::TMATRIX V;  // inverse of the last solved system

extern int32_t N0, N1; // first and last DATA_LIST index of the selected interval

extern bool LINFITB; // a linear fit result is shown
extern bool EXPFITB; // an exponential fit result is shown
extern double A;     // slope of the linear fit, mV/°C
extern double ZERO;  // intercept of the linear fit, mV
extern double BETA;  // rate of the exponential fit, 1/s
extern double T_0;   // amplitude of the exponential fit, °C
extern double T_INF; // final value of the exponential fit, °C

// Start-up values, with the work storage not yet dimensioned.
void RESETFITSTATE();
// Gives the work storage its size: up to 10000 fit points, up to 4 parameters.
void DIMFITSTORAGE();

} // namespace thermex::fit
