#include "fit/numeric/nonlinear_least_squares.h"

#include <cmath>
#include <utility>

#include "fit/numeric/linear_least_squares.h"

namespace thermex::fit::numeric {

namespace {

// Objective outside the bounds, and cap of the sum of squares.
constexpr double MAX_FUNC = 1e30;
// Half-width of the box given to a parameter without usable bounds.
constexpr double MAX_BOUND = 1e6;
constexpr double LAMBDA0 = 0.01;
constexpr double LAMBDAMAX = 1000.0;
// Relative decrease of the objective that a line search must achieve.
constexpr double FTOL = 1e-10;
constexpr double LAMBDA_RAISE = 10.0;
constexpr double LAMBDA_LOWER = 0.1;

constexpr double LINE_SEARCH_START = 0.1;
constexpr int LINE_SEARCH_MAX_ITER = 100;
constexpr double LINE_SEARCH_TOL = 0.01;
// 2^-26, the square root of the machine precision: near a minimum the objective is flat to
// rounding within a relative distance of about that, so a finer search finds nothing.
constexpr double LINE_SEARCH_MIN_TOL = 1.4901161193847656e-8;
constexpr double GOLDEN_RATIO = 1.618033988749895;
constexpr double GOLDEN_SECTION = 0.38196601125010515;

TVECTOR GBMIN;
TVECTOR GBMAX;
TVECTOR GX;
TVECTOR GY;
TVECTOR GYCALC;
TVECTOR GR;
// Where a batch evaluation writes, swapped with GYCALC and GR once the evaluation is complete.
TVECTOR GYCALCNEXT;
TVECTOR GRNEXT;
TVECTOR GD;
std::int32_t GLB = 0;
std::int32_t GUB = 0;
std::int32_t GFIRSTPAR = 0;
std::int32_t GLASTPAR = 0;
TREGFUNC GREGFUNC = nullptr;
TREGFUNCBATCH GREGFUNCBATCH = nullptr;
TDERIVPROC GDERIVPROC = nullptr;

void createBoundsIfMissing() {
    if (GBMIN.empty()) DIMVECTOR(GBMIN, MAXPARAM);
    if (GBMAX.empty()) DIMVECTOR(GBMAX, MAXPARAM);
}

void SETGLOBALVAR(TREGFUNC RegFunc, TREGFUNCBATCH RegFuncBatch, TDERIVPROC DerivProc, const TVECTOR& X,
                  const TVECTOR& Y, int Lb, int Ub, int FirstPar, int LastPar) {
    if (LastPar > MAXPARAM) {
        SETERRCODE(NLMAXPAR);
        return;
    }
    if (Ub - Lb + 1 <= LastPar - FirstPar + 1) {
        SETERRCODE(MATERRDIM);
        return;
    }
    GX = X;
    GY = Y;
    DIMVECTOR(GYCALC, Ub);
    DIMVECTOR(GR, Ub);
    if (RegFuncBatch) {
        DIMVECTOR(GYCALCNEXT, Ub);
        DIMVECTOR(GRNEXT, Ub);
    }

    createBoundsIfMissing();
    for (int I = FirstPar; I <= LastPar; ++I) {
        if (GBMIN[I] >= GBMAX[I]) {
            GBMIN[I] = -MAX_BOUND;
            GBMAX[I] = MAX_BOUND;
        }
    }

    DIMVECTOR(GD, LastPar);
    GLB = Lb;
    GUB = Ub;
    GFIRSTPAR = FirstPar;
    GLASTPAR = LastPar;
    GREGFUNC = RegFunc;
    GREGFUNCBATCH = RegFuncBatch;
    GDERIVPROC = DerivProc;
    SETERRCODE(MATOK);
}

bool NULLPARAM(const TVECTOR& B) {
    for (int I = GFIRSTPAR; I <= GLASTPAR; ++I)
        if (B[I] == 0.0) return true;
    return false;
}

// A value on a bound is inside, and so is one that is not a number.
bool OUTOFBOUNDS(const TVECTOR& B) {
    for (int I = GFIRSTPAR; I <= GLASTPAR; ++I)
        if (B[I] < GBMIN[I] || B[I] > GBMAX[I]) return true;
    return false;
}

// Residuals y - model into residuals, and the sum of their squares. Eight interleaved partial
// sums, added in a fixed order, let the loop run in vector registers with the same result on
// every processor; the build picks the widest instruction set at run time where the executable
// format can (ELF's ifunc; Windows has none).
#ifndef _WIN32
__attribute__((target_clones("avx512f", "avx2", "default")))
#endif
double SQUAREDRESIDUALS(const double* y, const double* model, double* residuals, int count) {
    constexpr int LANES = 8;
    double partial[LANES] = {};
    int k = 0;
    for (; k + LANES <= count; k += LANES) {
        for (int lane = 0; lane < LANES; ++lane) {
            const double residual = y[k + lane] - model[k + lane];
            residuals[k + lane] = residual;
            partial[lane] += residual * residual;
        }
    }
    for (int lane = 0; k < count; ++k, ++lane) {
        const double residual = y[k] - model[k];
        residuals[k] = residual;
        partial[lane] += residual * residual;
    }
    return ((partial[0] + partial[1]) + (partial[2] + partial[3])) +
           ((partial[4] + partial[5]) + (partial[6] + partial[7]));
}

// OLS_OBJFUNC with the batch model: one model call for all points, then the residuals.
double BATCH_OBJFUNC(const TVECTOR& B) {
    const int count = GUB - GLB + 1;
    GREGFUNCBATCH(GX.data() + GLB, GYCALCNEXT.data() + GLB, count, B);
    double S = SQUAREDRESIDUALS(GY.data() + GLB, GYCALCNEXT.data() + GLB, GRNEXT.data() + GLB, count);
    if (!(S > MAX_FUNC)) {
        std::swap(GYCALC, GYCALCNEXT);
        std::swap(GR, GRNEXT);
        return S;
    }
    // Past the cap the points after the crossing keep their old values, as in the point-wise loop.
    S = 0.0;
    for (int k = GLB; k <= GUB; ++k) {
        GYCALC[k] = GYCALCNEXT[k];
        GR[k] = GRNEXT[k];
        S += GR[k] * GR[k];
        if (S > MAX_FUNC) break;
    }
    return S > MAX_FUNC ? MAX_FUNC : S;
}

// Sum of squared residuals; stores the model values and residuals for OLS_HESSGRAD.
double OLS_OBJFUNC(const TVECTOR& B) {
    if (OUTOFBOUNDS(B)) return MAX_FUNC;
    if (GREGFUNCBATCH) return BATCH_OBJFUNC(B);
    const double* x = GX.data();
    const double* y = GY.data();
    double* yCalc = GYCALC.data();
    double* residuals = GR.data();
    double S = 0.0;
    for (int k = GLB; k <= GUB; ++k) {
        const double model = GREGFUNC(x[k], B);
        const double residual = y[k] - model;
        yCalc[k] = model;
        residuals[k] = residual;
        S += residual * residual;
        if (S > MAX_FUNC) break;
    }
    return S > MAX_FUNC ? MAX_FUNC : S;
}

// G = -J^T r and H = J^T J (half the gradient and the Gauss-Newton Hessian of the sum of squares),
// from the residuals of the most recent objective evaluation, which need not be at B.
void OLS_HESSGRAD(const TVECTOR& B, TVECTOR& G, TMATRIX& H) {
    for (int I = GFIRSTPAR; I <= GLASTPAR; ++I) {
        G[I] = 0.0;
        for (int J = I; J <= GLASTPAR; ++J) H[I][J] = 0.0;
    }
    for (int k = GLB; k <= GUB; ++k) {
        GDERIVPROC(GX[k], GYCALC[k], B, GD);
        for (int I = GFIRSTPAR; I <= GLASTPAR; ++I) {
            G[I] -= GD[I] * GR[k];
            TVECTOR& row = H[I];
            for (int J = I; J <= GLASTPAR; ++J) row[J] += GD[I] * GD[J];
        }
    }
    for (int I = GFIRSTPAR + 1; I <= GLASTPAR; ++I)
        for (int J = GFIRSTPAR; J < I; ++J) H[I][J] = H[J][I];
}

void GENNLFIT(TFUNCNVAR Func, THESSGRAD HessGrad, TREGFUNC RegFunc, TREGFUNCBATCH RegFuncBatch, TDERIVPROC DerivProc,
              const TVECTOR& X, const TVECTOR& Y, int Lb, int Ub, int MaxIter, double Tol, TVECTOR& B, int FirstPar,
              int LastPar, TMATRIX& V) {
    SETGLOBALVAR(RegFunc, RegFuncBatch, DerivProc, X, Y, Lb, Ub, FirstPar, LastPar);
    if (MATHERR() != MATOK) return;
    if (NULLPARAM(B)) {
        SETERRCODE(NLNULLPAR);
        return;
    }
    TVECTOR G;
    DIMVECTOR(G, LastPar);
    double F_min;
    double Det;
    MARQUARDT(Func, HessGrad, B, FirstPar, LastPar, MaxIter, Tol, F_min, G, V, Det);
}

}  // namespace

void SETPARAMBOUNDS(int I, double ParamMin, double ParamMax) {
    createBoundsIfMissing();
    if (I < 0 || I > MAXPARAM || ParamMin >= ParamMax) return;
    GBMIN[I] = ParamMin;
    GBMAX[I] = ParamMax;
}

void NLFIT(TREGFUNC RegFunc, TDERIVPROC DerivProc, const TVECTOR& X, const TVECTOR& Y, int Lb, int Ub,
           int MaxIter, double Tol, TVECTOR& B, int FirstPar, int LastPar, TMATRIX& V) {
    GENNLFIT(OLS_OBJFUNC, OLS_HESSGRAD, RegFunc, nullptr, DerivProc, X, Y, Lb, Ub, MaxIter, Tol, B, FirstPar, LastPar,
             V);
}

void NLFIT(TREGFUNC RegFunc, TREGFUNCBATCH RegFuncBatch, TDERIVPROC DerivProc, const TVECTOR& X, const TVECTOR& Y,
           int Lb, int Ub, int MaxIter, double Tol, TVECTOR& B, int FirstPar, int LastPar, TMATRIX& V) {
    GENNLFIT(OLS_OBJFUNC, OLS_HESSGRAD, RegFunc, RegFuncBatch, DerivProc, X, Y, Lb, Ub, MaxIter, Tol, B, FirstPar,
             LastPar, V);
}

void MARQUARDT(TFUNCNVAR Func, THESSGRAD HessGrad, TVECTOR& X, int Lb, int Ub, int MaxIter, double Tol,
               double& F_min, TVECTOR& G, TMATRIX& H_inv, double& Det) {
    const int Ub1 = Ub + 1;
    TVECTOR OldX;
    TVECTOR DeltaX;
    TMATRIX A;  // augmented system: the damped H and, in column Ub1, -G
    TMATRIX H;
    DIMVECTOR(OldX, Ub);
    DIMVECTOR(DeltaX, Ub);
    DIMMATRIX(A, Ub, Ub1);
    DIMMATRIX(H, Ub, Ub);

    const auto SETSYSTEM = [&] { HessGrad(X, G, H); };
    // The elimination overwrites A, so every solve builds it again from H and -G: a retry with a
    // larger damping then solves the damped system of the same point, not a mix of old results.
    const auto SOLVESYSTEM = [&](double damping) {
        for (int I = Lb; I <= Ub; ++I) {
            for (int J = Lb; J <= Ub; ++J) A[I][J] = H[I][J];
            A[I][I] = (1.0 + damping) * H[I][I];
            A[I][Ub1] = -G[I];
        }
        GAUSSJORDAN(A, Lb, Ub, Ub1, Det);
        if (MATHERR() != MATOK) return false;
        for (int I = Lb; I <= Ub; ++I)
            for (int J = Lb; J <= Ub; ++J) H_inv[I][J] = A[I][J];
        return true;
    };
    const auto TERMINATE = [](std::int32_t Code) { SETERRCODE(Code); };

    int Iter = 0;
    double Lambda = LAMBDA0;
    F_min = Func(X);

    for (;;) {
        for (int I = Lb; I <= Ub; ++I) OldX[I] = X[I];
        SETSYSTEM();
        if (MaxIter < 1) {
            TERMINATE(SOLVESYSTEM(0.0) ? OPTOK : OPTSING);
            return;
        }
        if (++Iter > MaxIter) {
            TERMINATE(OPTNONCONV);
            return;
        }

        double F1;
        for (;;) {
            if (!SOLVESYSTEM(Lambda)) {
                TERMINATE(OPTSING);
                return;
            }
            for (int I = Lb; I <= Ub; ++I) {
                X[I] = OldX[I];
                DeltaX[I] = A[I][Ub1];
            }
            double R = LINE_SEARCH_START;
            LINMIN(Func, X, DeltaX, Lb, Ub, R, LINE_SEARCH_MAX_ITER, LINE_SEARCH_TOL, F1);
            // Written so that a value that is not a number rejects the step.
            if (F1 - F_min < F_min * FTOL) break;
            Lambda *= LAMBDA_RAISE;
            if (Lambda > LAMBDAMAX) {
                TERMINATE(OPTBIGLAMBDA);
                return;
            }
        }
        Lambda *= LAMBDA_LOWER;
        F_min = F1;
        if (COMPVEC(X, OldX, Lb, Ub, Tol)) break;
    }

    // One full undamped Gauss-Newton step from the converged point; a singular system leaves X there.
    SETSYSTEM();
    const bool solved = SOLVESYSTEM(0.0);
    if (solved)
        for (int I = Lb; I <= Ub; ++I) X[I] += A[I][Ub1];
    F_min = Func(X);
    TERMINATE(solved ? OPTOK : OPTSING);
}

void LINMIN(TFUNCNVAR Func, TVECTOR& X, const TVECTOR& DeltaX, int Lb, int Ub, double& R, int MaxIter,
            double Tol, double& F_min) {
    if (Tol < LINE_SEARCH_MIN_TOL) Tol = LINE_SEARCH_MIN_TOL;
    if (R < 0.0) R = 1.0;

    TVECTOR P;
    DIMVECTOR(P, Ub);
    const auto valueAt = [&](double t) {
        for (int I = Lb; I <= Ub; ++I) P[I] = X[I] + t * DeltaX[I];
        return Func(P);
    };

    double Norm = 0.0;
    for (int I = Lb; I <= Ub; ++I) Norm += DeltaX[I] * DeltaX[I];
    Norm = std::sqrt(Norm);

    // Bracket the minimum: B below A, then expand past B until the value rises again.
    double A = 0.0;
    double B = R * Norm;
    double FA = Func(X);
    double FB = valueAt(B);
    if (FB > FA) {
        FSWAP(A, B);
        FB = FA;
    }
    double C = B + GOLDEN_RATIO * (B - A);
    double FC = valueAt(C);
    while (FC < FB) {
        A = B;
        B = C;
        FB = FC;
        C = B + GOLDEN_RATIO * (B - A);
        FC = valueAt(C);
    }
    if (A > C) FSWAP(A, C);

    double R0 = A;
    double R3 = C;
    double R1;
    double R2;
    double F1;
    double F2;
    if (B - A < C - B) {
        R1 = B;
        F1 = FB;
        R2 = B + GOLDEN_SECTION * (C - B);
        F2 = valueAt(R2);
    } else {
        R2 = B;
        F2 = FB;
        R1 = B - GOLDEN_SECTION * (B - A);
        F1 = valueAt(R1);
    }

    int Iter = 0;
    while (Iter <= MaxIter && std::fabs(R3 - R0) > Tol * (std::fabs(R1) + std::fabs(R2))) {
        if (F2 < F1) {
            R0 = R1;
            R1 = R2;
            F1 = F2;
            R2 = R1 + GOLDEN_SECTION * (R3 - R1);
            F2 = valueAt(R2);
        } else {
            R3 = R2;
            R2 = R1;
            F2 = F1;
            R1 = R2 - GOLDEN_SECTION * (R2 - R0);
            F1 = valueAt(R1);
        }
        ++Iter;
    }

    if (F1 < F2) {
        R = R1;
        F_min = F1;
    } else {
        R = R2;
        F_min = F2;
    }
    for (int I = Lb; I <= Ub; ++I) X[I] += R * DeltaX[I];
    SETERRCODE(Iter > MaxIter ? OPTNONCONV : OPTOK);
}

bool COMPVEC(const TVECTOR& X, const TVECTOR& XRef, int Lb, int Ub, double Tol) {
    int I = Lb;
    do {
        double ITol = std::fabs(XRef[I]) * Tol;
        if (ITol < MACHEP) ITol = MACHEP;
        if (!(std::fabs(X[I] - XRef[I]) < ITol)) return false;
        ++I;
    } while (I <= Ub);
    return true;
}

}  // namespace thermex::fit::numeric
