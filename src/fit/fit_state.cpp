#include "fit/fit_state.h"

#include "data/data_log.h"

namespace thermex::fit {

numeric::TMATRIX XX;
numeric::TVECTOR YY, XXN, B;
numeric::TMATRIX V;
int32_t N0 = 0, N1 = 0;
bool LINFITB = false;
bool EXPFITB = false;
double A = 0, ZERO = 0, BETA = 0, T_0 = 0, T_INF = 0;

void RESETFITSTATE()
{
    for (numeric::TVECTOR *vector : {&YY, &XXN, &B})
        vector->clear();
    XX.clear();
    V.clear();
    N0 = N1 = 0;
    LINFITB = EXPFITB = false;
    A = ZERO = BETA = T_0 = T_INF = 0;
}

void DIMFITSTORAGE()
{
    constexpr int kMaxParameter = 4;
    numeric::DIMMATRIX(XX, data::DATASIZE, kMaxParameter);
    numeric::DIMVECTOR(YY, data::DATASIZE);
    numeric::DIMVECTOR(XXN, data::DATASIZE);
    numeric::DIMVECTOR(B, kMaxParameter);
    numeric::DIMMATRIX(V, kMaxParameter, kMaxParameter);
}

} // namespace thermex::fit
