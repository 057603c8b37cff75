#include "fit/numeric/linear_least_squares.h"

#include <cmath>

namespace thermex::fit::numeric {

namespace {

void exchangeRows(TMATRIX& A, int Row1, int Row2, int FirstColumn, int LastColumn) {
    TVECTOR& first = A[Row1];
    TVECTOR& second = A[Row2];
    for (int J = FirstColumn; J <= LastColumn; ++J) FSWAP(first[J], second[J]);
}

void exchangeColumns(TMATRIX& A, int Column1, int Column2, int FirstRow, int LastRow) {
    for (int I = FirstRow; I <= LastRow; ++I) FSWAP(A[I][Column1], A[I][Column2]);
}

// Gauss-Jordan elimination with full pivoting over the square block Lb..Ub of A, building the
// inverse in A's own storage. Row operations span columns Lb..LastColumn, so right-hand sides may
// sit in extra columns, and also apply to Rhs when one is given.
void eliminate(TMATRIX& A, TVECTOR* Rhs, int Lb, int Ub, int LastColumn, double& Det) {
    TINTVECTOR PRow;
    TINTVECTOR PCol;
    TVECTOR MCol;
    DIMINTVECTOR(PRow, Ub);
    DIMINTVECTOR(PCol, Ub);
    DIMVECTOR(MCol, Ub);
    Det = 1.0;

    for (int K = Lb; K <= Ub; ++K) {
        // Row-by-row scan; only a strictly larger magnitude replaces, so ties keep the first.
        double Pvt = A[K][K];
        int IK = K;
        int JK = K;
        for (int I = K; I <= Ub; ++I) {
            const TVECTOR& row = A[I];
            for (int J = K; J <= Ub; ++J) {
                if (std::fabs(row[J]) > std::fabs(Pvt)) {
                    Pvt = row[J];
                    IK = I;
                    JK = J;
                }
            }
        }
        PRow[K] = IK;
        PCol[K] = JK;

        Det *= Pvt;
        if (IK != K) Det = -Det;
        if (JK != K) Det = -Det;
        if (std::fabs(Pvt) < MACHEP) {
            SETERRCODE(MATSING);
            return;
        }

        if (IK != K) {
            exchangeRows(A, IK, K, Lb, LastColumn);
            if (Rhs) FSWAP((*Rhs)[IK], (*Rhs)[K]);
        }
        if (JK != K) exchangeColumns(A, JK, K, Lb, Ub);

        // The pivot column becomes the column of the inverse.
        for (int I = Lb; I <= Ub; ++I) {
            MCol[I] = I != K ? A[I][K] : 0.0;
            A[I][K] = I != K ? 0.0 : 1.0;
        }

        TVECTOR& pivotRow = A[K];
        const double scale = 1.0 / Pvt;
        for (int J = Lb; J <= LastColumn; ++J) pivotRow[J] = scale * pivotRow[J];
        if (Rhs) (*Rhs)[K] = scale * (*Rhs)[K];

        for (int I = Lb; I <= Ub; ++I) {
            if (I == K) continue;
            TVECTOR& row = A[I];
            const double factor = MCol[I];
            for (int J = Lb; J <= LastColumn; ++J) row[J] = row[J] - factor * pivotRow[J];
            if (Rhs) (*Rhs)[I] = (*Rhs)[I] - factor * (*Rhs)[K];
        }
    }

    // Undo the exchanges, last step first: column exchanges permuted the unknowns (rows of the
    // result), row exchanges permuted the equations (columns of the inverse).
    for (int I = Ub; I >= Lb; --I) {
        const int IK = PCol[I];
        if (IK != I) {
            exchangeRows(A, I, IK, Lb, LastColumn);
            if (Rhs) FSWAP((*Rhs)[I], (*Rhs)[IK]);
        }
    }
    for (int J = Ub; J >= Lb; --J) {
        const int JK = PRow[J];
        if (JK != J) exchangeColumns(A, J, JK, Lb, Ub);
    }
    SETERRCODE(MATOK);
}

}  // namespace

void MULFIT(const TMATRIX& X, const TVECTOR& Y, int Lb, int Ub, int Nvar, bool ConsTerm, TVECTOR& B,
            TMATRIX& V) {
    if (Ub - Lb < Nvar) {
        SETERRCODE(MATERRDIM);
        return;
    }

    for (int i = 0; i <= Nvar; ++i) {
        B[i] = 0.0;
        for (int j = 0; j <= Nvar; ++j) V[i][j] = 0.0;
    }

    if (ConsTerm) {
        TVECTOR& firstRow = V[0];
        firstRow[0] = Ub - Lb + 1;
        for (int k = Lb; k <= Ub; ++k) {
            const TVECTOR& point = X[k];
            for (int j = 1; j <= Nvar; ++j) firstRow[j] += point[j];
            B[0] += Y[k];
        }
        for (int j = 1; j <= Nvar; ++j) V[j][0] = firstRow[j];
    }

    for (int k = Lb; k <= Ub; ++k) {
        const TVECTOR& point = X[k];
        for (int i = 1; i <= Nvar; ++i) {
            TVECTOR& row = V[i];
            for (int j = i; j <= Nvar; ++j) row[j] += point[i] * point[j];
            B[i] += point[i] * Y[k];
        }
    }
    for (int i = 2; i <= Nvar; ++i)
        for (int j = 1; j < i; ++j) V[i][j] = V[j][i];

    double Det;
    LINEQ(V, B, ConsTerm ? 0 : 1, Nvar, Det);
}

void LINEQ(TMATRIX& A, TVECTOR& B, int Lb, int Ub, double& Det) { eliminate(A, &B, Lb, Ub, Ub, Det); }

void GAUSSJORDAN(TMATRIX& A, int Lb, int Ub1, int Ub2, double& Det) {
    if (Ub1 > Ub2) {
        SETERRCODE(MATERRDIM);
        return;
    }
    eliminate(A, nullptr, Lb, Ub1, Ub2, Det);
}

}  // namespace thermex::fit::numeric
