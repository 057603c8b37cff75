#pragma once
// Results of the last fit and whether the chart shows them; the fits write them, the chart reads them.

namespace thermex::fit {

extern bool LINFITB; // a linear fit result is shown
extern bool EXPFITB; // an exponential fit result is shown
extern double A;     // slope of the linear fit, mV/°C
extern double ZERO;  // intercept of the linear fit, mV
extern double BETA;  // rate of the exponential fit, 1/s
extern double T_0;   // amplitude of the exponential fit, °C
extern double T_INF; // final value of the exponential fit, °C

void RESETFITRESULTS();

} // namespace thermex::fit
