#pragma once

// Bounded nonlinear least squares: Marquardt's method searching along each damped Gauss-Newton
// direction with a golden-section line search. Every routine reports through the shared error
// code (MATHERR). The problem lives in module state, so the engine is not reentrant.

#include "fit/numeric/matrix.h"

namespace thermex::fit::numeric {

// Model value at X for the parameters B.
using TREGFUNC = double (*)(double X, const TVECTOR& B);
// Writes the model's derivatives at X into D[i] for the fitted indices i; Y is the model value at
// X as the last objective evaluation stored it.
using TDERIVPROC = void (*)(double X, double Y, const TVECTOR& B, TVECTOR& D);
// The model at Count points at once: Y[k] = RegFunc(X[k], B) for k = 0..Count-1, to rounding. One
// call per objective evaluation lets the loop over the points use the processor's vector units.
using TREGFUNCBATCH = void (*)(const double *X, double *Y, int Count, const TVECTOR &B);
// Objective of the minimiser.
using TFUNCNVAR = double (*)(const TVECTOR& X);
// Gradient and Hessian approximation of the objective at X.
using THESSGRAD = void (*)(const TVECTOR& X, TVECTOR& G, TMATRIX& H);

// Largest parameter index the engine accepts.
inline constexpr int MAXPARAM = 10;

// Bounds of parameter I, kept for the rest of the run. An index above MAXPARAM or
// ParamMin >= ParamMax changes nothing; a parameter without bounds is held within -1e6..1e6.
void SETPARAMBOUNDS(int I, double ParamMin, double ParamMax);

// Fits B[FirstPar..LastPar] of RegFunc to the points (X[k], Y[k]), k = Lb..Ub, by unweighted
// least squares within the parameter bounds. B holds the start values on entry and the
// parameters reached on exit; V (indices up to LastPar) the inverse of the last system solved.
// Refusals (NLMAXPAR, MATERRDIM, NLNULLPAR) leave B untouched.
void NLFIT(TREGFUNC RegFunc, TDERIVPROC DerivProc, const TVECTOR& X, const TVECTOR& Y, int Lb, int Ub,
           int MaxIter, double Tol, TVECTOR& B, int FirstPar, int LastPar, TMATRIX& V);

// NLFIT with the model also given for all points at once (RegFuncBatch may be null). Each objective
// evaluation then calls RegFuncBatch once and sums the squared residuals in vectorisable lanes;
// the steps, the counts of evaluations and iterations and the error codes are those of NLFIT.
void NLFIT(TREGFUNC RegFunc, TREGFUNCBATCH RegFuncBatch, TDERIVPROC DerivProc, const TVECTOR& X, const TVECTOR& Y,
           int Lb, int Ub, int MaxIter, double Tol, TVECTOR& B, int FirstPar, int LastPar, TMATRIX& V);

// Minimises Func over X[Lb..Ub] from the start point in X, which receives the point reached.
// H_inv receives the inverse of the last system solved, F_min the final objective value.
void MARQUARDT(TFUNCNVAR Func, THESSGRAD HessGrad, TVECTOR& X, int Lb, int Ub, int MaxIter, double Tol,
               double& F_min, TVECTOR& G, TMATRIX& H_inv, double& Det);

// Minimises t -> Func(X + t * DeltaX) by bracketing from t = R * |DeltaX| and golden-section
// search; X moves to the best point, R receives its t and F_min its value. More than MaxIter
// golden-section steps: OPTNONCONV.
void LINMIN(TFUNCNVAR Func, TVECTOR& X, const TVECTOR& DeltaX, int Lb, int Ub, double& R, int MaxIter,
            double Tol, double& F_min);

// True when every X[I], I = Lb..Ub, differs from XRef[I] by less than |XRef[I]| * Tol, or by less
// than MACHEP where that is larger. X[Lb] is always examined.
bool COMPVEC(const TVECTOR& X, const TVECTOR& XRef, int Lb, int Ub, double Tol);

}  // namespace thermex::fit::numeric
