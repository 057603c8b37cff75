#include "fit/curve_fits.h"

#include "fit/numeric/linear_least_squares.h"
#include "fit/numeric/nonlinear_least_squares.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace thermex::fit {

using namespace numeric;

namespace {

constexpr int kExpMaxIter = 10000;
constexpr double kExpTolerance = 1e-4;
// The amplitude and the asymptote are held within this many times the spread of the fit points'
// values: reaching that far, the curve is a line the interval cannot tell from an exponential.
constexpr double kLevelSpreads = 1e4;
// A fit whose 1 - r² lies below this meets the points to their last digits: its residuals are
// rounding, whose signs tell nothing.
constexpr double kExact = 1e-10;
// Gauss-Newton steps that polish the engine's point; each costs one pass over the points. Where
// they do not settle, the optimum is found along the rate alone, to this relative width.
constexpr int kPolishSteps = 10;
constexpr double kRateWidth = 1e-11;
// The scan for start values: rates a factor 10^(1/8) apart, on at most this many of the points.
constexpr double kScanRatesPerDecade = 8;
constexpr int kScanPoints = 512;

bool allFinite(const TVECTOR &values, int first, int last)
{
    for (int i = first; i <= last; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

// The verdict on a fit made from its residuals: CurrentChange already found stands; else the runs
// of the residuals' signs, ties within the data's resolution.
void judge(FitResult &result, const std::vector<double> &observed, const std::vector<double> &residuals)
{
    result.runsZ = RUNSZ(residuals, RESOLUTION(observed));
    if (result.verdict.trust == Trust::Trusted && result.runsZ < TRUSTMINRUNSZ && 1 - result.r2 >= kExact)
        result.verdict.trust = Trust::ResidualRuns;
}

// The exponential excess A exp(-rate t) + C over the fit points in the interval's own time, with
// the sums of a Gauss-Newton step at one point: the sum of squares, J^T J and J^T r.
struct Relaxation3 {
    double excess = 0, rate = 0, level = 0; // A (at t = 0), beta, shifted T_inf
};
struct Pass {
    double sse = 0;
    double jtj[3][3]{};
    double jtr[3]{};
};

class ExponentialProblem {
public:
    ExponentialProblem(const TVECTOR &t, const TVECTOR &y, int n) : mT(t.data() + 1), mY(y.data() + 1), mN(n), mDecay(n) {}

    // exp(-rate t) at every point, by the vectorised model.
    void decays(double rate)
    {
        TVECTOR unit;
        unit.resize(4);
        unit[1] = 1, unit[2] = rate, unit[3] = 0;
        REGFUNCBATCH(mT, mDecay.data(), mN, unit);
    }

    Pass pass(const Relaxation3 &p)
    {
        decays(p.rate);
        Pass s;
        double j00 = 0, j01 = 0, j02 = 0, j11 = 0, j12 = 0, r0 = 0, r1 = 0, r2 = 0, sse = 0;
        for (int i = 0; i < mN; ++i) {
            const double e = mDecay[i], r = mY[i] - (p.excess * e + p.level), d = -mT[i] * p.excess * e;
            sse += r * r;
            j00 += e * e, j01 += e * d, j02 += e, j11 += d * d, j12 += d;
            r0 += e * r, r1 += d * r, r2 += r;
        }
        s.sse = sse;
        s.jtj[0][0] = j00, s.jtj[0][1] = s.jtj[1][0] = j01, s.jtj[0][2] = s.jtj[2][0] = j02;
        s.jtj[1][1] = j11, s.jtj[1][2] = s.jtj[2][1] = j12, s.jtj[2][2] = mN;
        s.jtr[0] = r0, s.jtr[1] = r1, s.jtr[2] = r2;
        return s;
    }

    int size() const { return mN; }
    const double *decay() const { return mDecay.data(); }
    const double *times() const { return mT; }
    const double *values() const { return mY; }

private:
    const double *mT, *mY;
    int mN;
    std::vector<double> mDecay;
};

// The inverse of a symmetric positive definite 3x3 matrix, scaled to a unit diagonal first so that
// columns of very different size (the rate's derivative grows with time) keep their digits. None
// where it is singular to rounding.
std::optional<std::array<std::array<double, 3>, 3>> inverse3(const double (&m)[3][3])
{
    double d[3];
    for (int i = 0; i < 3; ++i) {
        if (!(m[i][i] > 0) || !std::isfinite(m[i][i]))
            return std::nullopt;
        d[i] = 1 / std::sqrt(m[i][i]);
    }
    double a[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            a[i][j] = m[i][j] * d[i] * d[j];
    const double c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1], c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2],
                 c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    if (!(det > 64 * MACHEP))
        return std::nullopt;
    const double adj[3][3] = {{c00, a[0][2] * a[2][1] - a[0][1] * a[2][2], a[0][1] * a[1][2] - a[0][2] * a[1][1]},
                              {c01, a[0][0] * a[2][2] - a[0][2] * a[2][0], a[0][2] * a[1][0] - a[0][0] * a[1][2]},
                              {c02, a[0][1] * a[2][0] - a[0][0] * a[2][1], a[0][0] * a[1][1] - a[0][1] * a[1][0]}};
    std::array<std::array<double, 3>, 3> inv{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            inv[i][j] = adj[i][j] / det * d[i] * d[j];
    return inv;
}

struct Bounds {
    double excess, rateMin, rateMax, levelMin, levelMax;
    bool inside(const Relaxation3 &p) const
    {
        return std::abs(p.excess) <= excess && p.rate >= rateMin && p.rate <= rateMax && p.level >= levelMin &&
               p.level <= levelMax;
    }
};

struct Polished {
    FitStatus status = FitStatus::NoConvergence;
    Relaxation3 at;
    double sse = 0;
    std::array<std::array<double, 3>, 3> inverse{}; // (J^T J)^-1 at the point
};

// The excess and level that fit best at one rate: a straight line against exp(-rate t), in sums
// about the means so that nothing cancels; with the sum of squares there.
struct AtRate {
    Relaxation3 p;
    double sse = 0;
};
AtRate bestAtRate(ExponentialProblem &problem, double rate)
{
    const int n = problem.size();
    const double *y = problem.values();
    problem.decays(rate);
    const double *e = problem.decay();
    double meanE = 0, meanY = 0;
    for (int i = 0; i < n; ++i)
        meanE += e[i], meanY += y[i];
    meanE /= n, meanY /= n;
    double see = 0, sey = 0;
    for (int i = 0; i < n; ++i)
        see += (e[i] - meanE) * (e[i] - meanE), sey += (e[i] - meanE) * (y[i] - meanY);
    AtRate at;
    at.p.rate = rate;
    at.p.excess = see > 0 ? sey / see : 0;
    at.p.level = meanY - at.p.excess * meanE;
    for (int i = 0; i < n; ++i) {
        const double r = y[i] - (at.p.excess * e[i] + at.p.level);
        at.sse += r * r;
    }
    return at;
}

// The optimum along the rate alone, from a rate near it: bracketed by steps of a factor of two,
// then narrowed by golden sections of the logarithm of the rate. A bracket that reaches a bound
// of the rate is the refusal it means.
Polished alongTheRate(ExponentialProblem &problem, const Bounds &bounds, double rate)
{
    Polished out;
    const double lowest = std::log(bounds.rateMin), highest = std::log(bounds.rateMax);
    auto sseAt = [&](double u) { return bestAtRate(problem, std::exp(u)).sse; };
    double mid = std::clamp(std::log(rate), lowest, highest), fMid = sseAt(mid);
    double lo = std::max(lowest, mid - std::log(2.0)), hi = std::min(highest, mid + std::log(2.0));
    double fLo = sseAt(lo), fHi = sseAt(hi);
    while (fLo < fMid || fHi < fMid) {
        if (fLo < fMid) {
            if (lo <= lowest) {
                out.status = FitStatus::TooSlow;
                return out;
            }
            hi = mid, fHi = fMid, mid = lo, fMid = fLo;
            lo = std::max(lowest, mid - std::log(2.0)), fLo = sseAt(lo);
        } else {
            if (hi >= highest) {
                out.status = FitStatus::TooFast;
                return out;
            }
            lo = mid, fLo = fMid, mid = hi, fMid = fHi;
            hi = std::min(highest, mid + std::log(2.0)), fHi = sseAt(hi);
        }
    }
    const double shrink = 0.6180339887498949; // the golden section
    double x1 = hi - shrink * (hi - lo), x2 = lo + shrink * (hi - lo);
    double f1 = sseAt(x1), f2 = sseAt(x2);
    while (hi - lo > kRateWidth) {
        if (f1 < f2) {
            hi = x2, x2 = x1, f2 = f1, x1 = hi - shrink * (hi - lo), f1 = sseAt(x1);
        } else {
            lo = x1, x1 = x2, f1 = f2, x2 = lo + shrink * (hi - lo), f2 = sseAt(x2);
        }
    }
    const AtRate best = bestAtRate(problem, std::exp(f1 < f2 ? x1 : x2));
    const Pass at = problem.pass(best.p);
    const auto inv = inverse3(at.jtj);
    if (!inv) {
        out.status = FitStatus::Singular;
        return out;
    }
    out = {FitStatus::Ok, best.p, at.sse, *inv};
    return out;
}

// Gauss-Newton from the engine's point until a step changes no parameter by more than a millionth
// of its standard error and a hundred-millionth of its value (or beyond its last digits), each
// step halved until it lowers the sum of squares; where that does not settle, the optimum along
// the rate alone. Summed over 10000 noisy points, the sums' rounding leaves steps of about 1e-7 of
// an error: a finer test would never settle there.
Polished polish(ExponentialProblem &problem, const Bounds &bounds, Relaxation3 p)
{
    Polished out;
    Pass at = problem.pass(p);
    const double dof = problem.size() - 3;
    for (int step = 0; step < kPolishSteps; ++step) {
        const auto inv = inverse3(at.jtj);
        if (!inv || !std::isfinite(at.sse))
            break;
        double delta[3];
        bool small = true;
        const double value[3] = {p.excess, p.rate, p.level};
        for (int i = 0; i < 3; ++i) {
            delta[i] = (*inv)[i][0] * at.jtr[0] + (*inv)[i][1] * at.jtr[1] + (*inv)[i][2] * at.jtr[2];
            const double error = std::sqrt((*inv)[i][i] * at.sse / dof);
            const double step = std::abs(delta[i]), size = std::abs(value[i]);
            small = small && (step <= 8 * MACHEP * size || (step <= 1e-6 * error && step <= 1e-8 * size));
        }
        if (small) {
            out = {FitStatus::Ok, p, at.sse, *inv};
            return out;
        }
        bool lowered = false;
        for (double share = 1; share > 1e-3 && !lowered; share /= 2) {
            const Relaxation3 q{p.excess + share * delta[0], p.rate + share * delta[1], p.level + share * delta[2]};
            const Pass there = problem.pass(q);
            if (there.sse <= at.sse) {
                p = q, at = there;
                lowered = true;
            }
        }
        if (!lowered)
            break;
    }
    if (!std::isfinite(p.rate) || !(p.rate > 0))
        return out; // NoConvergence
    return alongTheRate(problem, bounds, p.rate);
}

// What a point the fit reached is, against the bounds: Ok strictly inside, else the refusal.
FitStatus boundsStatus(const Bounds &b, const Relaxation3 &p)
{
    constexpr double kOn = 1e-9; // relative distance that counts as on a bound
    if (!(p.rate > b.rateMin * (1 + kOn)))
        return FitStatus::TooSlow;
    if (!(p.rate < b.rateMax * (1 - kOn)))
        return FitStatus::TooFast;
    if (!(std::abs(p.excess) < b.excess * (1 - kOn)) || !(p.level > b.levelMin) || !(p.level < b.levelMax))
        return FitStatus::TooSlow;
    return FitStatus::Ok;
}

// The scan for start values: at each rate the best excess and level are a straight-line fit of the
// values against exp(-rate t); the rate with the least sum of squares wins. On a subsample of
// the points; a minimum at either end of the rates is the refusal it means.
struct Scanned {
    FitStatus status = FitStatus::Ok;
    Relaxation3 start;
};
Scanned scanRates(const ExponentialProblem &problem, const Bounds &bounds)
{
    const int n = problem.size(), stride = std::max(1, n / kScanPoints);
    const double *t = problem.times(), *y = problem.values();
    const int steps = static_cast<int>(std::ceil(std::log10(bounds.rateMax / bounds.rateMin) * kScanRatesPerDecade));
    Scanned best;
    double bestSse = std::numeric_limits<double>::infinity();
    int bestStep = -1;
    for (int k = 0; k <= steps; ++k) {
        const double rate = std::min(bounds.rateMax, bounds.rateMin * std::pow(10.0, k / kScanRatesPerDecade));
        double m = 0, se = 0, see = 0, sy = 0, sey = 0;
        for (int i = 0; i < n; i += stride) {
            const double e = std::exp(-rate * t[i]);
            m += 1, se += e, see += e * e, sy += y[i], sey += e * y[i];
        }
        const double det = m * see - se * se;
        if (!(det > 0))
            continue;
        const double excess = (m * sey - se * sy) / det, level = (sy - excess * se) / m;
        double sse = 0;
        for (int i = 0; i < n; i += stride) {
            const double r = y[i] - (excess * std::exp(-rate * t[i]) + level);
            sse += r * r;
        }
        if (sse < bestSse) {
            bestSse = sse, bestStep = k;
            best.start = {excess, rate, level};
        }
    }
    if (bestStep < 0)
        best.status = FitStatus::Singular;
    else if (bestStep == 0)
        best.status = FitStatus::TooSlow;
    else if (bestStep == steps)
        best.status = FitStatus::TooFast;
    return best;
}

} // namespace

FitResult LINEARFIT(FitState &work, const data::DATA_T *log, int32_t n0, int32_t n1)
{
    TMATRIX &XX = work.XX, &V = work.V;
    TVECTOR &YY = work.YY, &B = work.B;
    FitResult result;
    const int n = n1 - n0;
    result.points = n;
    bool oneTemperature = true; // every point at the same dT: the normal matrix is singular
    for (int i = 1; i <= n; ++i) {
        const data::DATA_T &sample = log[n0 + i - 1];
        XX[i][1] = sample.DT;
        XX[i][2] = 1.0;
        YY[i] = sample.THERMOF;
        oneTemperature = oneTemperature && sample.DT == log[n0].DT;
    }
    MULFIT(XX, YY, 1, n, 2, false, B, V);
    const int32_t code = MATHERR();
    if (code == MATERRDIM) {
        result.status = FitStatus::TooFewPoints;
        return result;
    }
    if (code != MATOK || oneTemperature || !allFinite(B, 1, 2)) {
        result.status = FitStatus::Singular;
        return result;
    }
    result.status = FitStatus::Ok;
    const double a = B[1], b = B[2];
    result.parameters = {a, b, 0};
    std::vector<double> observed(static_cast<size_t>(n)), residuals(static_cast<size_t>(n));
    double mean = 0;
    for (int i = 1; i <= n; ++i)
        mean += YY[i];
    mean /= n;
    double sse = 0, sst = 0;
    for (int i = 1; i <= n; ++i) {
        observed[size_t(i - 1)] = YY[i];
        residuals[size_t(i - 1)] = YY[i] - (a * XX[i][1] + b);
        sse += residuals[size_t(i - 1)] * residuals[size_t(i - 1)];
        sst += (YY[i] - mean) * (YY[i] - mean);
    }
    result.r2 = 1 - sse / sst;
    const double variance = sse / (n - 2);
    for (int p = 1; p <= 2; ++p)
        result.errors[size_t(p - 1)] = std::sqrt(V[p][p] * variance);
    judge(result, observed, residuals);
    return result;
}

FitResult EXPONENTIALFIT(FitState &work, const data::DATA_T *log, int32_t count, int32_t n0, int32_t n1)
{
    TVECTOR &XXN = work.XXN, &YY = work.YY, &B = work.B;
    FitResult result;
    const int n = n1 - n0;
    result.points = n;
    if (n < 1)
        return result;
    const double origin = log[n0 + 1].TIME;
    for (int i = 1; i <= n; ++i) {
        XXN[i] = log[n0 + i].TIME - origin;
        YY[i] = log[n0 + i].DT + EXPSHIFT;
    }
    // The usual start values, the asymptote from the second-newest sample of the whole log,
    // referred to the first fit point.
    B[3] = log[count - 1].DT + EXPSHIFT;
    B[2] = -(std::log(YY[n] - B[3]) - std::log(YY[1] - B[3])) / XXN[n];
    B[1] = YY[1] - B[3];
    if (n <= 3)
        return result; // TooFewPoints
    if (!allFinite(XXN, 1, n) || !allFinite(YY, 1, n)) {
        result.status = FitStatus::NoConvergence;
        return result;
    }
    const auto [lowest, highest] = std::minmax_element(YY.data() + 1, YY.data() + 1 + n);
    const double spread = *highest - *lowest, span = XXN[n];
    double shortestStep = std::numeric_limits<double>::infinity();
    for (int i = 2; i <= n; ++i)
        if (XXN[i] > XXN[i - 1])
            shortestStep = std::min(shortestStep, XXN[i] - XXN[i - 1]);
    if (!(spread > 0) || !(span > 0)) {
        result.status = FitStatus::Singular;
        return result;
    }
    const Bounds bounds{kLevelSpreads * spread, SLOWESTRATEPERSPAN / span, FASTESTRATEPERSTEP / shortestStep,
                        *lowest - kLevelSpreads * spread, *highest + kLevelSpreads * spread};
    SETPARAMBOUNDS(1, -bounds.excess, bounds.excess);
    SETPARAMBOUNDS(2, bounds.rateMin, bounds.rateMax);
    SETPARAMBOUNDS(3, bounds.levelMin, bounds.levelMax);

    ExponentialProblem problem(XXN, YY, n);
    std::optional<Polished> found;
    FitStatus refusal = FitStatus::NoConvergence;
    auto attempt = [&](const Relaxation3 &start) {
        if (!(start.excess != 0) || !bounds.inside(start))
            return;
        B[1] = start.excess, B[2] = start.rate, B[3] = start.level;
        NLFIT(REGFUNC, REGFUNCBATCH, DERIVPROC, XXN, YY, 1, n, kExpMaxIter, kExpTolerance, B, 1, 3, work.V);
        if (!allFinite(B, 1, 3))
            return;
        Polished polished = polish(problem, bounds, {B[1], B[2], B[3]});
        if (polished.status == FitStatus::Ok)
            polished.status = boundsStatus(bounds, polished.at);
        if (polished.status == FitStatus::Ok)
            found = polished;
        else
            refusal = polished.status;
    };
    // The second estimate first: from the interval itself, it starts the engine nearer the optimum
    // than the usual start values, whose asymptote is the log's second-newest sample.
    const Relaxation3 usual{B[1], B[2], B[3]};
    std::array<double, 3> second{};
    if (RELAXATIONSTARTVALUES(XXN, YY, n, second))
        attempt({second[0], second[1], second[2]});
    if (!found)
        attempt(usual);
    if (!found) {
        const Scanned scanned = scanRates(problem, bounds);
        if (scanned.status == FitStatus::Ok)
            attempt(scanned.start);
        else
            refusal = scanned.status;
    }
    if (!found) {
        result.status = refusal;
        return result;
    }
    const Relaxation3 &p = found->at;
    double mean = 0;
    for (int i = 1; i <= n; ++i)
        mean += YY[i];
    mean /= n;
    double sst = 0;
    std::vector<double> observed(static_cast<size_t>(n)), residuals(static_cast<size_t>(n));
    problem.decays(p.rate);
    const double *decay = problem.decay();
    for (int i = 1; i <= n; ++i) {
        sst += (YY[i] - mean) * (YY[i] - mean);
        observed[size_t(i - 1)] = log[n0 + i].DT;
        residuals[size_t(i - 1)] = YY[i] - (p.excess * decay[i - 1] + p.level);
    }
    result.r2 = 1 - found->sse / sst;
    if (!(result.r2 > 0)) {
        result.status = FitStatus::NoRelaxation;
        return result;
    }
    result.status = FitStatus::Ok;
    const double variance = found->sse / (n - 3);
    const auto &c = found->inverse;
    // A at time 0 = excess exp(rate origin): first-order propagation of the excess's and the rate's errors.
    const double carried = std::exp(p.rate * origin), dRate = origin * p.excess * carried;
    result.parameters = {p.excess * carried, p.rate, p.level - EXPSHIFT};
    result.errors = {std::sqrt(variance * (carried * carried * c[0][0] + 2 * carried * dRate * c[0][1] + dRate * dRate * c[1][1])),
                     std::sqrt(variance * c[1][1]), std::sqrt(variance * c[2][2])};
    result.startTime = origin;
    result.startAmplitude = p.excess;
    result.startAmplitudeError = std::sqrt(variance * c[0][0]);
    result.verdict = CURRENTVERDICT(log, n0 + 1, n1);
    judge(result, observed, residuals);
    return result;
}

bool RELAXATIONSTARTVALUES(const TVECTOR &t, const TVECTOR &y, int n, std::array<double, 3> &start)
{
    if (n < 4)
        return false;
    const double span = t[n] - t[1];
    if (!(span > 0 && std::isfinite(span)))
        return false;
    // The thirds of the interval's duration: their points, the mean of their values and times.
    const double third = span / 3;
    auto thirdOf = [&](int i) {
        const double elapsed = t[i] - t[1];
        return elapsed >= 2 * third ? 2 : elapsed >= third ? 1 : 0;
    };
    std::array<double, 3> mean{}, meanTime{};
    std::array<int, 3> count{};
    for (int i = 1; i <= n; ++i) {
        if ((i > 1 && !(t[i] >= t[i - 1])) || !std::isfinite(y[i]))
            return false; // times out of order, or a value that is not a number
        const int k = thirdOf(i);
        mean[k] += y[i];
        meanTime[k] += t[i];
        ++count[k];
    }
    if (count[1] == 0)
        return false; // a gap in the log the length of a third
    for (int k = 0; k < 3; ++k) {
        mean[k] /= count[k];
        meanTime[k] /= count[k];
    }
    // The scatter of single samples, from their second differences (a smooth curve has almost none),
    // and that of a third's mean.
    double squares = 0;
    for (int i = 2; i < n; ++i) {
        const double curvature = y[i + 1] - 2 * y[i] + y[i - 1];
        squares += curvature * curvature;
    }
    const double scatter = std::sqrt(squares / (6.0 * (n - 2)));
    auto meansScatter = [&](int a, int b) { return scatter * std::sqrt(1.0 / count[a] + 1.0 / count[b]); };

    double rate = std::nan(""), finalValue = std::nan(""), excess = std::nan("");
    // Three-point estimate: the means of the thirds of a relaxation approach its final value
    // geometrically, m_k - T_inf = C q^k with q = exp(-rate * spacing of the thirds).
    const double drop1 = mean[0] - mean[1], drop2 = mean[1] - mean[2];
    const double q = drop2 / drop1;
    if (q > 0 && q < 1) {
        rate = -std::log(q) / ((meanTime[2] - meanTime[0]) / 2);
        finalValue = mean[2] - drop2 * q / (1 - q);
        double decay = 0; // the mean of exp(-rate t) over the first third
        for (int i = 1; i <= n && thirdOf(i) == 0; ++i)
            decay += std::exp(-rate * t[i]);
        excess = (mean[0] - finalValue) / (decay / count[0]);
    }
    const double sign = mean[0] > mean[2] ? 1 : -1; // the direction of the relaxation
    if (!(rate > 0 && std::isfinite(rate) && std::isfinite(finalValue) && std::isfinite(excess))) {
        // The last two thirds lie on the tail: T_inf from the last third, and the rate from a
        // log-linear fit of |y - T_inf| over the points from the start down to a tenth of it;
        // the thirds must not go back against the relaxation by more than their scatter.
        if (sign * drop1 < -3 * meansScatter(0, 1) || sign * drop2 < -3 * meansScatter(1, 2))
            return false;
        finalValue = mean[2];
        double top = 0;
        for (int i = 1; i <= n && thirdOf(i) == 0; ++i)
            top = std::max(top, sign * (y[i] - finalValue));
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        int used = 0;
        for (int i = 1; i <= n && sign * (y[i] - finalValue) > 0.1 * top; ++i, ++used) {
            const double lx = t[i], ly = std::log(sign * (y[i] - finalValue));
            sx += lx, sy += ly, sxx += lx * lx, sxy += lx * ly;
        }
        const double spread = used * sxx - sx * sx;
        if (used < 3 || !(spread > 0))
            return false;
        const double slope = (used * sxy - sx * sy) / spread;
        rate = -slope;
        excess = sign * std::exp((sy - slope * sx) / used);
    }
    // A relaxation: the curve moves from the first third towards the last by more than three times
    // the samples' scatter, at a positive rate.
    if (!(std::abs(mean[0] - mean[2]) > 3 * scatter) || !(rate > 0) || !(sign * excess > 0))
        return false;
    start = {excess, rate, finalValue};
    return true;
}

IntervalFit FITBETWEENMARKERS(FitState &work, FitKind kind, const data::DATA_T *log, int32_t count, double marker1,
                              double marker2)
{
    IntervalFit fit;
    const bool linear = kind == FitKind::Linear;
    fit.interval = linear ? GETINTERVAL_DT(log, count, marker1, marker2) : GETINTERVAL(log, count, marker1, marker2);
    if (const std::optional<int32_t> gap = data::GAPWITHIN(log, count, fit.interval.N0, fit.interval.N1)) {
        const Interval points = FITPOINTS(kind, fit.interval);
        fit.result.status = FitStatus::AcrossGap;
        fit.result.points = points.N1 - points.N0 + 1;
        fit.result.gapFrom = log[*gap - 1].TIME;
        fit.result.gapTo = log[*gap].TIME;
        return fit;
    }
    fit.result = linear ? LINEARFIT(work, log, fit.interval.N0, fit.interval.N1)
                        : EXPONENTIALFIT(work, log, count, fit.interval.N0, fit.interval.N1);
    return fit;
}

void SHOWFIT(FitState &state, FitKind kind, const IntervalFit &fit)
{
    state.N0 = fit.interval.N0;
    state.N1 = fit.interval.N1;
    if (!fit.result.ok())
        return;
    const std::array<double, 3> &p = fit.result.parameters;
    if (kind == FitKind::Linear) {
        state.A = p[0];
        state.ZERO = p[1];
        state.LINFITB = true;
    } else {
        state.T_0 = p[0];
        state.BETA = p[1];
        state.T_INF = p[2];
        state.EXPFITB = true;
    }
    state.SHOWNRESULT = fit.result;
}

Interval FITPOINTS(FitKind kind, const Interval &interval)
{
    const auto [n0, n1] = std::minmax(interval.N0, interval.N1);
    return kind == FitKind::Linear ? Interval{n0, n1 - 1} : Interval{n0 + 1, n1};
}

std::vector<Residual> RESIDUALS(const FitState &state, const data::DATA_T *log)
{
    std::vector<Residual> residuals;
    if (!state.LINFITB && !state.EXPFITB)
        return residuals;
    const bool linear = state.LINFITB;
    const Interval points = FITPOINTS(linear ? FitKind::Linear : FitKind::Exponential, {state.N0, state.N1});
    for (int32_t i = points.N0; i <= points.N1; ++i)
        residuals.push_back(linear ? Residual{log[i].DT, log[i].THERMOF - state.LINFUNC(log[i].DT)}
                                   : Residual{log[i].TIME, log[i].DT - state.EXPFUNC(log[i].TIME)});
    return residuals;
}

double REGFUNC(double X, const TVECTOR &B)
{
    return B[1] * std::exp(-B[2] * X) + B[3];
}

void DERIVPROC(double X, double Y, const TVECTOR &B, TVECTOR &D)
{
    if (Y < -1e-10)
        return;
    const double decay = std::exp(-B[2] * X);
    D[1] = decay;
    D[2] = -X * B[1] * decay;
    D[3] = 1;
}

} // namespace thermex::fit
