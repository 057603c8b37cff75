#pragma once

// Multiple linear regression by the normal equations, and Gauss-Jordan solvers with full pivoting.
// Every routine sets the shared error code (MATHERR) before it returns.

#include "fit/numeric/matrix.h"

namespace thermex::fit::numeric {

// Least squares of Y[k] ~ B[0] + sum over j = 1..Nvar of B[j] * X[k][j], k = Lb..Ub; B[0] takes
// part only with ConsTerm. B needs indices 0..Nvar, V 0..Nvar x 0..Nvar; V receives the inverse
// of the normal matrix. Fewer than Nvar + 1 points: MATERRDIM, B and V untouched.
void MULFIT(const TMATRIX& X, const TVECTOR& Y, int Lb, int Ub, int Nvar, bool ConsTerm, TVECTOR& B,
            TMATRIX& V);

// Solves A x = B over indices Lb..Ub in place: B receives x, A its inverse, Det the determinant.
// A pivot below MACHEP: MATSING, with A and B left partly transformed.
void LINEQ(TMATRIX& A, TVECTOR& B, int Lb, int Ub, double& Det);

// The same elimination with the right-hand sides in columns Ub1 + 1..Ub2 of A: the square part
// Lb..Ub1 receives the inverse, the extra columns the solutions. Ub1 > Ub2: MATERRDIM, A untouched.
void GAUSSJORDAN(TMATRIX& A, int Lb, int Ub1, int Ub2, double& Det);

}  // namespace thermex::fit::numeric
