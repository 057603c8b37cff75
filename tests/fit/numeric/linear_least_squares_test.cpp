/*
 * Checks the dimensioning of the engine's vectors and matrices and the linear solvers built on
 * them: the regression MULFIT, the solver LINEQ and the elimination GAUSSJORDAN. Small helpers
 * carry plain nested vectors into the engine's types and back, so that inputs and expected results
 * can be written as literals. The solvers overwrite their arguments with the results and report
 * through MATHERR, which is read after the call it belongs to. Several cases solve only a block
 * starting at index 1 and check that row and column 0 stay as they were.
 */
#include "fit/numeric/linear_least_squares.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fit/numeric/matrix.h"

namespace thermex::fit::numeric {
namespace {

using Rows = std::vector<std::vector<double>>;

// Rows and columns 0..rows-1 hold the given values.
TMATRIX matrixOf(const Rows& rows) {
    // Dimensions are given as the highest index, not as a count, hence the - 1: three rows are
    // asked for with 2. The column count is taken from the first row, so rows must not be empty
    // and no row may be longer than the first.
    TMATRIX A;
    DIMMATRIX(A, static_cast<int>(rows.size()) - 1, static_cast<int>(rows[0].size()) - 1);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows[i].size(); ++j) A[static_cast<int>(i)][static_cast<int>(j)] = rows[i][j];
    return A;
}

// Element 0 is filled too. Where a solver works from index 1, the caller puts a filler value in
// front, as in {0, 3, 5, 7}.
TVECTOR vectorOf(const std::vector<double>& values) {
    TVECTOR v;
    DIMVECTOR(v, static_cast<int>(values.size()) - 1);
    for (std::size_t i = 0; i < values.size(); ++i) v[static_cast<int>(i)] = values[i];
    return v;
}

// Copying out element by element lets EXPECT_EQ compare shape and contents in one go; an emptied
// matrix gives no rows.
Rows rowsOf(const TMATRIX& A) {
    Rows rows;
    for (int i = 0; i < A.size(); ++i) {
        rows.emplace_back();
        for (int j = 0; j < A[i].size(); ++j) rows.back().push_back(A[i][j]);
    }
    return rows;
}

std::vector<double> valuesOf(const TVECTOR& v) {
    std::vector<double> values;
    for (int i = 0; i < v.size(); ++i) values.push_back(v[i]);
    return values;
}

// The sizes are asserted first because the loops index both sides by the expected shape. A failed
// ASSERT leaves only this helper, so the calling test goes on, and the helper has to return void
// for ASSERT to compile.
void expectNear(const Rows& actual, const Rows& expected, double tolerance) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(actual[i].size(), expected[i].size());
        for (std::size_t j = 0; j < expected[i].size(); ++j)
            EXPECT_NEAR(actual[i][j], expected[i][j], tolerance) << "element " << i << ", " << j;
    }
}

TEST(NumericDimensioning, UpperIndexOutsideZeroToMaxsizeEmptiesTheVector) {
    struct Case {
        int upperIndex;
        int expectedSize;
    };
    for (const Case c : {Case{0, 1}, Case{MAXSIZE, MAXSIZE + 1}, Case{MAXSIZE + 1, 0}, Case{-1, 0}}) {
        TVECTOR v;
        // The vector starts with three elements, so a size of 0 afterwards shows that a refused
        // index clears it and does not merely leave it alone. MAXSIZE itself is still accepted and
        // gives MAXSIZE + 1 elements.
        DIMVECTOR(v, 2);
        DIMVECTOR(v, c.upperIndex);
        EXPECT_EQ(v.size(), c.expectedSize) << "upper index " << c.upperIndex;

        TINTVECTOR pivots;
        DIMINTVECTOR(pivots, c.upperIndex);
        EXPECT_EQ(pivots.size(), c.expectedSize) << "upper index " << c.upperIndex;
    }
}

TEST(NumericDimensioning, ResizingKeepsElementsZeroFillsNewOnesAndIsSeenThroughEveryHandle) {
    TVECTOR v;
    DIMVECTOR(v, 2);
    // Copying a TVECTOR copies a handle to the same elements. Code that needs the old values must
    // therefore copy them out one by one, as valuesOf does.
    const TVECTOR shared = v;
    v[0] = 1.0;
    v[2] = 3.0;
    DIMVECTOR(v, 4);
    EXPECT_EQ(valuesOf(shared), (std::vector<double>{1.0, 0.0, 3.0, 0.0, 0.0}));
    // Shrinking to highest index 1 cuts off the 3 at index 2, and the other handle loses it as
    // well.
    DIMVECTOR(v, 1);
    EXPECT_EQ(valuesOf(shared), (std::vector<double>{1.0, 0.0}));
}

TEST(NumericDimensioning, MatrixGetsEqualRowsOrBecomesEmpty) {
    TMATRIX A = matrixOf({{1, 2}, {3, 4}});
    DIMMATRIX(A, 2, 2);
    EXPECT_EQ(rowsOf(A), (Rows{{1, 2, 0}, {3, 4, 0}, {0, 0, 0}}));

    // Each pair has one valid and one refused bound, so a single bad dimension is enough to empty
    // the whole matrix, whether it is too low or too high.
    for (const auto& [rows, columns] : {std::pair{-1, 2}, std::pair{2, MAXSIZE + 1}}) {
        TMATRIX B = matrixOf({{1}});
        DIMMATRIX(B, rows, columns);
        EXPECT_TRUE(B.empty()) << rows << " x " << columns;
    }
}

// The points (1, 3), (2, 5), (3, 7) lie on y = 2x + 1.
TEST(NumericMulfit, FitsTheLineWithAndWithoutTheConstantTerm) {
    // Without a constant term the coefficients sit in B[1..nvar] and B[0] stays 0; with it the
    // constant takes B[0] and index 0 of the inverse. The inverse is that of X^T X: for x = 1, 2,
    // 3 the sums are 14, 6 and 3, the determinant is 14 * 3 - 6 * 6 = 6, and so the entries are
    // 3/6, -6/6 and 14/6. Both cases hold the same numbers in a different order.
    struct Case {
        const char* name;
        Rows points;  // rows 1..3 hold the regressors in columns 1..Nvar
        int nvar;
        bool consTerm;
        std::vector<double> coefficients;
        Rows inverse;
    };
    const Case cases[] = {
        {"constant as a regressor column", {{0, 0, 0}, {0, 1, 1}, {0, 2, 1}, {0, 3, 1}}, 2, false,
         {0.0, 2.0, 1.0}, {{0, 0, 0}, {0, 0.5, -1}, {0, -1, 7.0 / 3.0}}},
        {"constant term", {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, 1, true, {1.0, 2.0}, {{7.0 / 3.0, -1}, {-1, 0.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TMATRIX X = matrixOf(c.points);
        const TVECTOR Y = vectorOf({0, 3, 5, 7});
        TVECTOR B;
        TMATRIX V;
        DIMVECTOR(B, c.nvar);
        DIMMATRIX(V, c.nvar, c.nvar);

        // The error code is set to a failure beforehand, so reading MATOK afterwards proves that
        // MULFIT set it itself.
        SETERRCODE(MATSING);
        MULFIT(X, Y, 1, 3, c.nvar, c.consTerm, B, V);

        EXPECT_EQ(MATHERR(), MATOK);
        for (int i = 0; i <= c.nvar; ++i) EXPECT_NEAR(B[i], c.coefficients[static_cast<std::size_t>(i)], 1e-12);
        expectNear(rowsOf(V), c.inverse, 1e-12);
    }
}

TEST(NumericMulfit, TooFewPointsLeavesTheResultsUntouched) {
    const TMATRIX X = matrixOf({{0, 0, 0}, {0, 1, 1}, {0, 2, 1}});
    const TVECTOR Y = vectorOf({0, 3, 5});
    // Two points for two coefficients leave no degree of freedom, and the call is refused. The
    // distinct values in B and V would show any element written before the refusal.
    TVECTOR B = vectorOf({9, 8, 7});
    TMATRIX V = matrixOf({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});

    MULFIT(X, Y, 1, 2, 2, false, B, V);

    EXPECT_EQ(MATHERR(), MATERRDIM);
    EXPECT_EQ(valuesOf(B), (std::vector<double>{9, 8, 7}));
    EXPECT_EQ(rowsOf(V), (Rows{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
}

TEST(NumericLineq, SolvesInvertsAndGivesTheDeterminant) {
    // LINEQ leaves the inverse in the matrix and the solution in the right-hand side. In the first
    // case the diagonal is zero, so rows or columns must be exchanged, and one exchange makes the
    // determinant -1. In the second it is 2 * 3 - 1 * 1 = 5, which divides the inverse's entries:
    // 3/5, -1/5 and 2/5.
    struct Case {
        const char* name;
        Rows matrix;
        std::vector<double> rhs;
        std::vector<double> solution;
        Rows inverse;
        double determinant;
    };
    const Case cases[] = {
        {"off-diagonal pivot", {{0, 1}, {1, 0}}, {2, 3}, {3, 2}, {{0, 1}, {1, 0}}, -1.0},
        {"symmetric", {{2, 1}, {1, 3}}, {3, 5}, {0.8, 1.4}, {{0.6, -0.2}, {-0.2, 0.4}}, 5.0},
        {"one by one", {{2}}, {4}, {2}, {{0.5}}, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMATRIX A = matrixOf(c.matrix);
        TVECTOR B = vectorOf(c.rhs);
        double det = 0.0;
        const int ub = static_cast<int>(c.rhs.size()) - 1;

        LINEQ(A, B, 0, ub, det);

        EXPECT_EQ(MATHERR(), MATOK);
        expectNear(Rows{valuesOf(B)}, Rows{c.solution}, 1e-15);
        expectNear(rowsOf(A), c.inverse, 1e-15);
        EXPECT_NEAR(det, c.determinant, 1e-15);
    }
}

// The threshold is absolute and inclusive: a pivot of exactly 2^-52 is used.
TEST(NumericLineq, PivotBelowMachepIsSingular) {
    struct Case {
        double pivot;
        int expectedCode;
    };
    // This is the largest double below the threshold, so the cases lie on both sides of it with
    // nothing in between. The negative twins show that the magnitude counts.
    const double justBelow = std::nextafter(MACHEP, 0.0);
    for (const Case c : {Case{0.0, MATSING}, Case{justBelow, MATSING}, Case{-justBelow, MATSING},
                         Case{MACHEP, MATOK}, Case{-MACHEP, MATOK}}) {
        SCOPED_TRACE(c.pivot);
        TMATRIX A = matrixOf({{c.pivot}});
        TVECTOR B = vectorOf({MACHEP});
        double det = 1.0;

        LINEQ(A, B, 0, 0, det);

        EXPECT_EQ(MATHERR(), c.expectedCode);
        // The determinant is written even when the pivot is refused: it started at 1 and must now
        // equal the pivot exactly.
        EXPECT_EQ(det, c.pivot);
        if (c.expectedCode == MATOK) {
            EXPECT_EQ(B[0], MACHEP / c.pivot);
            EXPECT_EQ(A[0][0], 1.0 / c.pivot);
        }
    }
}

// Its largest elements force row and column exchanges at several steps; row and column 0 lie
// outside the solved block 1..4 and must not move.
const Rows scrambledSystem = {
    {-1, -2, -3, -4, -5},
    {-6, 1, 2, 0, 3},
    {-7, 4, 1, 9, 2},
    {-8, 0, 5, 1, 1},
    {-9, 2, 8, 3, 7},
};
// Index 0 is a filler in both solutions, as the block solved is 1..4.
const std::vector<double> scrambledSolution = {0, 1, -2, 0.5, 3};
const std::vector<double> secondSolution = {0, -4, 0.25, 2, -1};

// Builds the right-hand side from a known solution, so the solver has to return that solution. Row
// 1 with the first solution gives 1 * 1 + 2 * (-2) + 0 * 0.5 + 3 * 3 = 6. b[0] stays 0.
std::vector<double> scrambledProduct(const std::vector<double>& x) {
    std::vector<double> b(5, 0.0);
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) b[i] += scrambledSystem[i][j] * x[j];
    return b;
}

// Multiplies the original block by the computed inverse and expects the identity, which also fails
// if an exchange of rows or columns was not undone. Row and column 0 are compared exactly, since
// they must not take part in any arithmetic.
void expectInverseOfScrambledSystem(const TMATRIX& A) {
    for (int i = 1; i <= 4; ++i) {
        for (int j = 1; j <= 4; ++j) {
            double product = 0.0;
            for (int k = 1; k <= 4; ++k) product += scrambledSystem[i][k] * A[k][j];
            EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1e-13) << i << ", " << j;
        }
    }
    for (int k = 0; k <= 4; ++k) {
        EXPECT_EQ(A[0][k], scrambledSystem[0][k]);
        EXPECT_EQ(A[k][0], scrambledSystem[k][0]);
    }
}

TEST(NumericLineq, UndoesRowAndColumnExchanges) {
    TMATRIX A = matrixOf(scrambledSystem);
    std::vector<double> rhs = scrambledProduct(scrambledSolution);
    // A value outside the solved range, which must come back unchanged when elements of B are
    // exchanged.
    rhs[0] = 42.0;
    TVECTOR B = vectorOf(rhs);
    double det = 0.0;

    LINEQ(A, B, 1, 4, det);

    EXPECT_EQ(MATHERR(), MATOK);
    // The sign depends on whether the number of exchanges was odd or even, so a miscounted one
    // would show as +105.
    EXPECT_NEAR(det, -105.0, 1e-12);
    EXPECT_EQ(B[0], 42.0);
    for (int i = 1; i <= 4; ++i) EXPECT_NEAR(B[i], scrambledSolution[i], 1e-13) << i;
    expectInverseOfScrambledSystem(A);
}

TEST(NumericGaussJordan, SolvesEveryRightHandSideColumn) {
    Rows augmented = scrambledSystem;
    const std::vector<double> b1 = scrambledProduct(scrambledSolution);
    const std::vector<double> b2 = scrambledProduct(secondSolution);
    // Row 0 is extended as well, because matrixOf sizes the matrix by it. The two right-hand sides
    // become columns 5 and 6, and the solutions replace them there.
    for (int i = 0; i <= 4; ++i) {
        augmented[i].push_back(b1[i]);
        augmented[i].push_back(b2[i]);
    }
    TMATRIX A = matrixOf(augmented);
    double det = 0.0;

    GAUSSJORDAN(A, 1, 4, 6, det);

    EXPECT_EQ(MATHERR(), MATOK);
    EXPECT_NEAR(det, -105.0, 1e-12);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_NEAR(A[i][5], scrambledSolution[i], 1e-13) << i;
        EXPECT_NEAR(A[i][6], secondSolution[i], 1e-13) << i;
    }
    expectInverseOfScrambledSystem(A);
}

TEST(NumericGaussJordan, FewerColumnsThanTheSquarePartIsADimensionError) {
    const Rows original = {{2, 1}, {1, 3}};
    TMATRIX A = matrixOf(original);
    double det = 7.0;

    // The last column, 0, lies before the end of the square part 0..1. The refusal comes before
    // anything is written, so the 7 in det survives too.
    GAUSSJORDAN(A, 0, 1, 0, det);

    EXPECT_EQ(MATHERR(), MATERRDIM);
    EXPECT_EQ(rowsOf(A), original);
    EXPECT_EQ(det, 7.0);
}

TEST(NumericGaussJordan, SingularSystemStopsWithTheProductOfThePivots) {
    // The second row is twice the first in the square part, so one elimination step leaves exactly
    // 0 as the next pivot, for instance 1 - 2 * 2 / 4 with 4 as the first. That 0 enters the
    // product before the stop.
    TMATRIX A = matrixOf({{1, 2, 1}, {2, 4, 1}});
    double det = 0.0;

    GAUSSJORDAN(A, 0, 1, 2, det);

    EXPECT_EQ(MATHERR(), MATSING);
    EXPECT_EQ(det, 0.0);
}

}  // namespace
}  // namespace thermex::fit::numeric
