/*
 * Checks the iterative fit NLFIT together with the line search LINMIN and the convergence test
 * COMPVEC that stand beside it. Most fits start from the fixture's exponential; recording versions
 * of the model and its derivatives pass each call on and note the parameters, which makes the path
 * of the iteration visible. Those records, the call counters and the engine's parameter bounds are
 * global and outlive a test, so each test resets or sets what it depends on before fitting. The
 * outcome is read from MATHERR, the parameters in B and the matrix V.
 */
#include "fit/numeric/nonlinear_least_squares.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "exponential_fixture.h"
#include "fit/numeric/matrix.h"

namespace thermex::fit::numeric {
namespace {

using fixture::ExponentialFit;
using fixture::exponentialCalls;
using fixture::exponentialDerivatives;
using fixture::exponentialModel;
using Parameters = std::array<double, 3>;

// Moves the engine's indices 1..3 to 0..2, so [1] is the rate. The result is a true copy, which
// the records need because a TVECTOR copy shares its elements and would follow B as the fit goes
// on.
Parameters parametersOf(const TVECTOR& B) { return {B[1], B[2], B[3]}; }

// Each distinct parameter vector at which the exponential's derivatives were taken, in order:
// the start of every outer iteration, then the point of the final step.
std::vector<Parameters> linearisationPoints;

// The engine asks for derivatives once per data point, so a run of calls with equal parameters is
// stored as one entry. Clear linearisationPoints before a fit, or the entries of an earlier one
// stay in front.
void recordingDerivatives(double t, double y, const TVECTOR& B, TVECTOR& D) {
    if (linearisationPoints.empty() || linearisationPoints.back() != parametersOf(B))
        linearisationPoints.push_back(parametersOf(B));
    exponentialDerivatives(t, y, B, D);
}

// Each parameter vector at which the model was evaluated.
std::vector<Parameters> evaluatedPoints;

// Only neighbouring repeats are merged: a point the search returns to later is stored again.
double recordingModel(double t, const TVECTOR& B) {
    if (evaluatedPoints.empty() || evaluatedPoints.back() != parametersOf(B))
        evaluatedPoints.push_back(parametersOf(B));
    return exponentialModel(t, B);
}

// J^T J of the exponential at B over the fit's points, with its diagonal multiplied by 1 + damping.
std::array<std::array<double, 4>, 4> dampedNormalMatrix(const ExponentialFit& fit, const TVECTOR& B,
                                                        double damping) {
    // Row and column 0 stay unused, so the indices match those of B and V.
    std::array<std::array<double, 4>, 4> H{};
    TVECTOR D;
    DIMVECTOR(D, 3);
    for (int k = 1; k <= fit.n; ++k) {
        // The y of 0 keeps exponentialDerivatives from returning early, which it does for values
        // below -1e-10, leaving D as it was. These calls also raise the shared call counter.
        exponentialDerivatives(fit.times[k], 0.0, B, D);
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) H[i][j] += D[i] * D[j] * (i == j ? 1.0 + damping : 1.0);
    }
    return H;
}

// V must be the inverse of H, so their product is compared with the identity. This avoids
// inverting H here with a second solver.
void expectInverse(const TMATRIX& V, const std::array<std::array<double, 4>, 4>& H) {
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) {
            double product = 0.0;
            for (int k = 1; k <= 3; ++k) product += V[i][k] * H[k][j];
            EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1e-8) << i << ", " << j;
        }
    }
}

double parabola(const TVECTOR& X) { return (X[0] - 3.0) * (X[0] - 3.0); }

TEST(NumericLinmin, FindsTheMinimumOfAParabolaAndReportsTheStepLimit) {
    struct Case {
        int maxIter;
        int expectedCode;
    };
    for (const Case c : {Case{100, OPTOK}, Case{3, OPTNONCONV}}) {
        SCOPED_TRACE(c.maxIter);
        TVECTOR X;
        TVECTOR direction;
        DIMVECTOR(X, 0);
        DIMVECTOR(direction, 0);
        direction[0] = 1.0;
        // The search starts at 0 with a first step of 0.1. R comes back as the step taken, and
        // with a start of 0 and a direction of 1 it equals X[0].
        double R = 0.1;
        double fMin = 0.0;

        LINMIN(parabola, X, direction, 0, 0, R, c.maxIter, 0.01, fMin);

        EXPECT_EQ(MATHERR(), c.expectedCode);
        // Both limits end at the same point: three steps already reach it, but only the longer run
        // may report convergence. The result is off the true minimum, 3, by about 0.00345, within
        // the tolerance of 0.01, and the square of that is the 1.19e-5 expected for fMin.
        EXPECT_NEAR(X[0], 3.0034, 1e-4);
        EXPECT_EQ(R, X[0]);
        EXPECT_NEAR(fMin, 1.19e-5, 0.01e-5);
    }
}

TEST(NumericCompvec, ComparesEachElementWithItsRelativeToleranceOrMachep) {
    struct Case {
        const char* name;
        std::array<double, 3> x;
        std::array<double, 3> reference;
        bool expected;
    };
    // With a tolerance of 1e-4 a reference of 100 allows a change of 0.01, so 100.0099 passes and
    // 100.0101 does not; a reference of 5 allows 0.0005. A zero reference would allow nothing, so
    // 2^-52 takes over there, and a change of exactly that much already counts as different.
    const double epsilon = std::ldexp(1.0, -52);
    const Case cases[] = {
        {"within the relative tolerance", {100.0099, -1.00009, 5.0}, {100.0, -1.0, 5.0}, true},
        {"first element off", {100.0101, -1.0, 5.0}, {100.0, -1.0, 5.0}, false},
        {"last element off", {100.0, -1.0, 5.0006}, {100.0, -1.0, 5.0}, false},
        {"zero reference, change below 2^-52", {1.0, epsilon / 2.0, 1.0}, {1.0, 0.0, 1.0}, true},
        {"zero reference, change of 2^-52", {1.0, epsilon, 1.0}, {1.0, 0.0, 1.0}, false},
        {"not a number", {1.0, std::numeric_limits<double>::quiet_NaN(), 1.0}, {1.0, 1.0, 1.0}, false},
    };
    for (const Case& c : cases) {
        TVECTOR X;
        TVECTOR reference;
        DIMVECTOR(X, 3);
        DIMVECTOR(reference, 3);
        for (int i = 1; i <= 3; ++i) {
            X[i] = c.x[static_cast<std::size_t>(i - 1)];
            reference[i] = c.reference[static_cast<std::size_t>(i - 1)];
        }
        EXPECT_EQ(COMPVEC(X, reference, 1, 3, 1e-4), c.expected) << c.name;
    }
}

TEST(NumericNlfit, WorkedExampleConvergesInFourOuterIterations) {
    ExponentialFit fit = fixture::workedExample();
    // The start values come from the samples. The asymptote is the one at 99 s, 45 + 10 exp(-4.95)
    // = 45.07. Above it the curve falls from 8.978 at 2 s to 0.0403 at 90 s, so the rate is
    // ln(8.978 / 0.0403) / 88 = 0.0614, and carrying 8.978 back to t = 0 gives 10.15.
    EXPECT_NEAR(fit.B[1], 10.15, 0.01);
    EXPECT_NEAR(fit.B[2], 0.0614, 0.0001);
    EXPECT_NEAR(fit.B[3], 45.07, 0.01);
    exponentialCalls = {};

    fit.run();

    EXPECT_EQ(MATHERR(), OPTOK);
    // The derivatives run once per point in each outer iteration and once more for the final step,
    // which the - 1 removes: 445 calls for 89 points are 5 passes and so 4 iterations.
    const double outerIterations = static_cast<double>(exponentialCalls.derivatives) / fit.n - 1.0;
    EXPECT_EQ(outerIterations, 4.0);
    EXPECT_NEAR(fit.B[1], 10.0, 1e-5 * 10.0);
    EXPECT_NEAR(fit.B[2], 0.05, 1e-5 * 0.05);
    // The fit works on shifted values, so SHIFT is taken off before comparing with the curve's own
    // level.
    EXPECT_NEAR(fit.B[3] - fixture::SHIFT, -5.0, 1e-5 * 5.0);
}

TEST(NumericNlfit, IterationLimitStopsAtTheLastAcceptedStep) {
    ExponentialFit full = fixture::workedExample();
    linearisationPoints.clear();
    full.run(fixture::MAX_ITER, recordingDerivatives);
    ASSERT_EQ(MATHERR(), OPTOK);
    // Entry 0 is the start, entry 1 the point after one accepted step and entry 2 the point after
    // two, so three entries are needed for the comparison below.
    ASSERT_GE(linearisationPoints.size(), 3u);

    ExponentialFit limited = fixture::workedExample();
    limited.run(2);

    EXPECT_EQ(MATHERR(), OPTNONCONV);
    // Exact equality is intended: up to the limit both runs do the same arithmetic on the same
    // data. The limited run must keep its second step and add nothing from the final solve.
    EXPECT_EQ(parametersOf(limited.B), linearisationPoints[2]);
}

TEST(NumericNlfit, NoIterationsSolvesOnceAtTheStartValues) {
    ExponentialFit fit = fixture::workedExample();
    const Parameters start = parametersOf(fit.B);

    // With a limit of 0 only the final, undamped solve takes place. It fills V but must not move
    // B, and it does not count as a failure to converge.
    fit.run(0);

    EXPECT_EQ(MATHERR(), OPTOK);
    EXPECT_EQ(parametersOf(fit.B), start);
    expectInverse(fit.V, dampedNormalMatrix(fit, fit.B, 0.0));
}

// The direction is zero and no step decreases the objective, so the damping runs up to its
// limit. Every retry must solve the damped system of the start point: V ends as the inverse of
// the last one tried, with its diagonal multiplied by 1 + 1000.
TEST(NumericNlfit, DataExactlyOnTheModelEndsWithBigLambdaAndUnchangedParameters) {
    ExponentialFit fit = fixture::workedExample();
    fit.B[1] = 10.0;
    fit.B[2] = 0.05;
    fit.B[3] = 45.0;
    // The data are made by the model itself from the start values, so the residuals are exactly
    // zero. The fixture's own samples add the level and the shift in separate steps, and their
    // rounding could leave a tiny residual that a step might still reduce.
    for (int k = 1; k <= fit.n; ++k) fit.values[k] = exponentialModel(fit.times[k], fit.B);
    const Parameters start = parametersOf(fit.B);

    fit.run();

    EXPECT_EQ(MATHERR(), OPTBIGLAMBDA);
    EXPECT_EQ(parametersOf(fit.B), start);
    expectInverse(fit.V, dampedNormalMatrix(fit, fit.B, 1000.0));
}

TEST(NumericNlfit, NotANumberStartValueEndsWithBigLambdaAndNoNumbers) {
    for (int nanIndex = 1; nanIndex <= 3; ++nanIndex) {
        SCOPED_TRACE(nanIndex);
        ExponentialFit fit = fixture::workedExample();
        // A comparison with NaN is false, so no trial step can count as an improvement and the
        // damping grows to its limit. The check for a start value of zero does not catch NaN
        // either. One such value spoils all three parameters, whichever index it has.
        fit.B[nanIndex] = std::numeric_limits<double>::quiet_NaN();

        fit.run();

        EXPECT_EQ(MATHERR(), OPTBIGLAMBDA);
        for (int i = 1; i <= 3; ++i) EXPECT_TRUE(std::isnan(fit.B[i])) << i;
    }
}

TEST(NumericNlfit, RefusesBadProblemsAndLeavesTheParametersUntouched) {
    struct Case {
        const char* name;
        int points;
        int lastPar;
        double firstStart;
        int expectedCode;
    };
    // The first case also has fewer points than parameters, 10 for 11, so it shows that the index
    // limit is reported ahead of the dimension error.
    const Case cases[] = {
        {"parameter index above 10", 10, 11, 1.0, NLMAXPAR},
        {"as many points as parameters", 3, 3, 1.0, MATERRDIM},
        {"a start value exactly zero", 10, 3, 0.0, NLNULLPAR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVECTOR X;
        TVECTOR Y;
        TVECTOR B;
        TMATRIX V;
        DIMVECTOR(X, c.points);
        DIMVECTOR(Y, c.points);
        for (int k = 1; k <= c.points; ++k) {
            X[k] = k;
            Y[k] = 50.0 + 1.0 / k;
        }
        DIMVECTOR(B, c.lastPar);
        DIMMATRIX(V, c.lastPar, c.lastPar);
        // The other start values are not zero, so only B[1] can cause the zero refusal.
        for (int i = 0; i <= c.lastPar; ++i) B[i] = 7.0 + i;
        B[1] = c.firstStart;
        V[1][1] = 99.0;
        // Copied element by element, as a second TVECTOR would share its elements with B and
        // always agree with it.
        std::vector<double> before;
        for (int i = 0; i <= c.lastPar; ++i) before.push_back(B[i]);

        NLFIT(exponentialModel, exponentialDerivatives, X, Y, 1, c.points, 100, 1e-4, B, 1, c.lastPar, V);

        EXPECT_EQ(MATHERR(), c.expectedCode);
        for (int i = 0; i <= c.lastPar; ++i) EXPECT_EQ(B[i], before[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(V[1][1], 99.0);
    }
}

TEST(NumericNlfit, FourPointsForThreeParametersAreEnough) {
    const std::vector<double> times = {2.0, 30.0, 60.0, 90.0, 99.0, 100.0};
    // The fit takes the samples at 2, 30, 60 and 90 s. The last two times are there for the start
    // asymptote, which is read from the second-newest sample of the record, at 99 s. One point
    // more than parameters is the smallest count accepted.
    ExponentialFit fit(times, fixture::relaxationSamples(fixture::WORKED_CURVE, times), 0, 3);
    ASSERT_EQ(fit.n, 4);

    fit.run();

    EXPECT_EQ(MATHERR(), OPTOK);
    EXPECT_NEAR(fit.B[2], 0.05, 1e-6);
}

// The model is never evaluated outside the box, even when the best fit lies beyond it.
TEST(NumericNlfit, ModelIsOnlyEvaluatedWithinTheBounds) {
    const std::vector<double> times = fixture::evenTimes(100, 1.0);
    ExponentialFit fit(times, fixture::relaxationSamples({10.0, 0.05, -5.0}, times), 1, 89);
    evaluatedPoints.clear();

    ExponentialFit::setBounds();
    // The true rate, 0.05, is shut out, while the start rate of about 0.0614 lies inside. This has
    // to follow setBounds, which would widen the range again, and for the same reason NLFIT is
    // called directly and not through run.
    SETPARAMBOUNDS(2, 0.06, 1.0);
    NLFIT(recordingModel, exponentialDerivatives, fit.times, fit.values, 1, fit.n, fixture::MAX_ITER, fixture::TOL,
          fit.B, 1, 3, fit.V);

    ASSERT_FALSE(evaluatedPoints.empty());
    for (const Parameters& p : evaluatedPoints) {
        EXPECT_TRUE(p[0] >= -200.0 && p[0] <= 200.0) << p[0];
        EXPECT_TRUE(p[1] >= 0.06 && p[1] <= 1.0) << p[1];
        EXPECT_TRUE(p[2] >= -1000.0 && p[2] <= 1000.0) << p[2];
    }
    // Shows that the search did press against the bound: the start rate is about 0.0014 away from
    // 0.06, so it cannot satisfy this by itself.
    EXPECT_TRUE(std::any_of(evaluatedPoints.begin(), evaluatedPoints.end(),
                            [](const Parameters& p) { return std::fabs(p[1] - 0.06) < 1e-3; }));
}

// A one-parameter line y = B[Index] x; the parameter values it was evaluated with are recorded.
std::vector<double> lineSlopes;

// Bounds are kept per parameter index, so making the index a template argument gives each set of
// bounds its own plain function to pass to the engine.
template <int Index>
double line(double x, const TVECTOR& B) {
    lineSlopes.push_back(B[Index]);
    return B[Index] * x;
}

template <int Index>
void lineDerivative(double x, double, const TVECTOR&, TVECTOR& D) {
    D[Index] = x;
}

// Whether the objective at the start value came from the model or from the out-of-bounds cap.
template <int Index>
bool startEvaluatedInside(double start) {
    // Fits y = 2x at x = 1, 2, 3 with B[Index] as the only parameter, first and last index being
    // equal.
    TVECTOR X;
    TVECTOR Y;
    TVECTOR B;
    TMATRIX V;
    DIMVECTOR(X, 3);
    DIMVECTOR(Y, 3);
    DIMVECTOR(B, Index);
    DIMMATRIX(V, Index, Index);
    for (int k = 1; k <= 3; ++k) {
        X[k] = k;
        Y[k] = 2.0 * k;
    }
    B[Index] = start;
    lineSlopes.clear();
    NLFIT(line<Index>, lineDerivative<Index>, X, Y, 1, 3, 5, 1e-4, B, Index, Index, V);
    // Outside the bounds the model is not called for the start value, though a later trial inside
    // them may call it. The first recorded slope must therefore equal the start; a record that is
    // merely not empty proves nothing.
    return !lineSlopes.empty() && lineSlopes.front() == start;
}

// Parameter indices 4 to 7 belong to this test alone: bounds stay in the engine for the whole run.
TEST(NumericNlfit, BoundsIncludeTheirEndsAndIgnoreInvalidSettings) {
    SETPARAMBOUNDS(4, 1.0, 10.0);
    SETPARAMBOUNDS(5, 1.0, 10.0);
    // A range with equal or reversed ends is refused and the earlier one stays: parameter 5 keeps
    // 1..10, so 10.5 remains outside.
    SETPARAMBOUNDS(5, 20.0, 20.0);
    SETPARAMBOUNDS(5, 30.0, 25.0);
    // Parameter 6 gets nothing but this refused range, so it keeps the default of -1e6..1e6, as
    // does parameter 7, which is never set.
    SETPARAMBOUNDS(6, 3.0, 3.0);
    SETPARAMBOUNDS(MAXPARAM + 1, 0.0, 1.0);

    struct Case {
        const char* name;
        bool (*evaluateStart)(double);
        double start;
        bool inside;
    };
    const Case cases[] = {
        {"on the lower bound", startEvaluatedInside<4>, 1.0, true},
        {"on the upper bound", startEvaluatedInside<4>, 10.0, true},
        {"below the lower bound", startEvaluatedInside<4>, 0.999, false},
        {"above the upper bound", startEvaluatedInside<4>, 10.001, false},
        {"empty ranges set later are ignored", startEvaluatedInside<5>, 10.5, false},
        {"an ignored empty range leaves 1e6", startEvaluatedInside<6>, 1e6, true},
        {"never bounded, beyond 1e6", startEvaluatedInside<6>, 1.000001e6, false},
        {"never bounded, on -1e6", startEvaluatedInside<7>, -1e6, true},
        {"never bounded, beyond -1e6", startEvaluatedInside<7>, -1.000001e6, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.evaluateStart(c.start), c.inside) << c.name;
}

// y = (B[1] + B[2]) x: the damped systems are regular, the undamped one is singular.
double sumSlope(double x, const TVECTOR& B) { return (B[1] + B[2]) * x; }

std::vector<std::array<double, 2>> sumSlopeLinearisations;

// Both derivatives are x, so with x = 1..5 each element of J^T J is 55 and its determinant is 0.
// Damping by d turns that into 55^2 * ((1 + d)^2 - 1), which is positive, so the iterations can
// proceed and only the final solve fails.
void sumSlopeDerivatives(double x, double, const TVECTOR& B, TVECTOR& D) {
    const std::array<double, 2> point{B[1], B[2]};
    if (sumSlopeLinearisations.empty() || sumSlopeLinearisations.back() != point)
        sumSlopeLinearisations.push_back(point);
    D[1] = x;
    D[2] = x;
}

TEST(NumericNlfit, SingularUndampedSystemLeavesTheParametersWhereTheyWere) {
    TVECTOR X;
    TVECTOR Y;
    DIMVECTOR(X, 5);
    DIMVECTOR(Y, 5);
    // Element 0 is unused. The deviations keep the data off any exact line through the origin, so
    // the residuals cannot all vanish.
    const double noise[] = {0.0, 0.1, -0.05, 0.02, 0.08, -0.1};
    for (int k = 1; k <= 5; ++k) {
        X[k] = k;
        Y[k] = 3.0 * k + noise[k];
    }
    // Bounds persist between tests, and an earlier one narrows parameter 2 to 0.06..1, so both
    // ranges are set again here.
    SETPARAMBOUNDS(1, -200.0, 200.0);
    SETPARAMBOUNDS(2, -1.0, 1e12);

    // With 0 the singular solve comes straight at the start values; with 100 it comes after the
    // damped iterations have moved B.
    for (int maxIter : {0, 100}) {
        SCOPED_TRACE(maxIter);
        TVECTOR B;
        TMATRIX V;
        DIMVECTOR(B, 2);
        DIMMATRIX(V, 2, 2);
        B[1] = 1.0;
        B[2] = 0.5;
        sumSlopeLinearisations.clear();

        NLFIT(sumSlope, sumSlopeDerivatives, X, Y, 1, 5, maxIter, 1e-4, B, 1, 2, V);

        EXPECT_EQ(MATHERR(), OPTSING);
        ASSERT_FALSE(sumSlopeLinearisations.empty());
        // The last recorded point is where the final solve took its derivatives. B must still be
        // exactly there, so the failed solve has added no step.
        const std::array<double, 2> last = sumSlopeLinearisations.back();
        EXPECT_EQ(B[1], last[0]);
        EXPECT_EQ(B[2], last[1]);
    }
}

}  // namespace
}  // namespace thermex::fit::numeric
