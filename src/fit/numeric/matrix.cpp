/*
 * Sizes the shared arrays by inclusive upper index and holds the engines' one error code, which
 * keeps just the latest value set, so a caller must read it before another routine overwrites it.
 */
#include "fit/numeric/matrix.h"

#include <utility>

namespace thermex::fit::numeric {

namespace {

std::int32_t GERRCODE = MATOK;

bool upperIndexAccepted(int Ub) { return Ub >= 0 && Ub <= MAXSIZE; }

template <typename Element>
void dimension(SharedArray<Element>& V, int Ub) {
    if (upperIndexAccepted(Ub))
        V.resize(Ub + 1);
    else
        V.clear();
}

}  // namespace

void SETERRCODE(std::int32_t ErrCode) { GERRCODE = ErrCode; }

std::int32_t MATHERR() { return GERRCODE; }

void DIMVECTOR(TVECTOR& V, int Ub) { dimension(V, Ub); }

void DIMINTVECTOR(TINTVECTOR& V, int Ub) { dimension(V, Ub); }

void DIMMATRIX(TMATRIX& A, int Ub1, int Ub2) {
    if (!upperIndexAccepted(Ub1) || !upperIndexAccepted(Ub2)) {
        A.clear();
        return;
    }
    A.resize(Ub1 + 1);
    // Rows added by the resize start empty, each with its own storage.
    for (int i = 0; i <= Ub1; ++i) DIMVECTOR(A[i], Ub2);
}

void FSWAP(double& X, double& Y) { std::swap(X, Y); }

}  // namespace thermex::fit::numeric
