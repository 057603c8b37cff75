#pragma once
// The least-squares exponential y = A exp(-beta (t - t0)) + C, computed in a way of its own to
// check the program's fit against: in long double, by the rate alone (for a fixed rate A and C are
// a straight-line fit against exp(-beta (t - t0))), scanned on a fine grid and narrowed by golden
// sections; the errors from J^T J at the optimum. No code of the program takes part.

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace thermex::reference {

struct Exponential {
    long double amplitude = 0, rate = 0, level = 0; // A at t0, beta, C
    std::array<long double, 3> errors{};             // of A, beta, C
    long double sse = 0, r2 = 0;
};

// Where the scan's best rate lies at an end of rates, the data hold no interior optimum: none.
inline std::optional<Exponential> leastSquaresExponential(const std::vector<double> &t, const std::vector<double> &y,
                                                          double slowest, double fastest)
{
    using L = long double;
    const size_t n = t.size();
    const L t0 = t[0];
    struct Profile {
        L a, c, sse;
    };
    auto profile = [&](L rate) {
        L m = 0, se = 0, see = 0, sy = 0, sey = 0;
        for (size_t i = 0; i < n; ++i) {
            const L e = std::exp(-rate * (t[i] - t0));
            m += 1, se += e, see += e * e, sy += y[i], sey += e * y[i];
        }
        const L a = (m * sey - se * sy) / (m * see - se * se), c = (sy - a * se) / m;
        L sse = 0;
        for (size_t i = 0; i < n; ++i) {
            const L r = y[i] - (a * std::exp(-rate * (t[i] - t0)) + c);
            sse += r * r;
        }
        return Profile{a, c, sse};
    };
    constexpr int kSteps = 400;
    const L ratio = std::log(L(fastest) / slowest);
    int best = 0;
    L bestSse = INFINITY;
    for (int k = 0; k <= kSteps; ++k) {
        const L sse = profile(slowest * std::exp(ratio * k / kSteps)).sse;
        if (sse < bestSse)
            bestSse = sse, best = k;
    }
    if (best == 0 || best == kSteps)
        return std::nullopt;
    // Golden sections in log rate between the neighbours of the best grid point.
    L lo = std::log(L(slowest)) + ratio * (best - 1) / kSteps, hi = std::log(L(slowest)) + ratio * (best + 1) / kSteps;
    const L g = (std::sqrt(5.0L) - 1) / 2;
    L x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    L f1 = profile(std::exp(x1)).sse, f2 = profile(std::exp(x2)).sse;
    for (int i = 0; i < 200 && hi - lo > 1e-16L; ++i) {
        if (f1 < f2) {
            hi = x2, x2 = x1, f2 = f1, x1 = hi - g * (hi - lo), f1 = profile(std::exp(x1)).sse;
        } else {
            lo = x1, x1 = x2, f1 = f2, x2 = lo + g * (hi - lo), f2 = profile(std::exp(x2)).sse;
        }
    }
    Exponential fit;
    fit.rate = std::exp((lo + hi) / 2);
    const Profile p = profile(fit.rate);
    fit.amplitude = p.a, fit.level = p.c, fit.sse = p.sse;
    L mean = 0, sst = 0;
    for (double v : y)
        mean += v;
    mean /= n;
    for (double v : y)
        sst += (v - mean) * (v - mean);
    fit.r2 = 1 - p.sse / sst;
    // J^T J at the optimum, inverted by elimination with partial pivoting.
    L m[3][6]{};
    for (size_t i = 0; i < n; ++i) {
        const L e = std::exp(-fit.rate * (t[i] - t0));
        const L j[3] = {e, -(t[i] - t0) * fit.amplitude * e, 1};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m[r][c] += j[r] * j[c];
    }
    for (int r = 0; r < 3; ++r)
        m[r][3 + r] = 1;
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 3; ++r)
            if (std::abs(m[r][col]) > std::abs(m[pivot][col]))
                pivot = r;
        for (int c = 0; c < 6; ++c)
            std::swap(m[col][c], m[pivot][c]);
        for (int r = 0; r < 3; ++r) {
            if (r == col)
                continue;
            const L f = m[r][col] / m[col][col];
            for (int c = 0; c < 6; ++c)
                m[r][c] -= f * m[col][c];
        }
    }
    const L variance = p.sse / (n - 3);
    for (int k = 0; k < 3; ++k)
        fit.errors[size_t(k)] = std::sqrt(m[k][3 + k] / m[k][k] * variance);
    return fit;
}

// Gaussian noise by Box-Muller on a generator of fixed output, so every run sees the same values.
class SeededNoise {
public:
    explicit SeededNoise(uint64_t seed) : mState(seed) {}
    double uniform() // in (0, 1]
    {
        mState = mState * 6364136223846793005u + 1442695040888963407u;
        return (double(mState >> 11) + 1) * 0x1p-53;
    }
    double gaussian(double sigma)
    {
        const double u1 = uniform(), u2 = uniform();
        return sigma * std::sqrt(-2 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    }

private:
    uint64_t mState;
};

} // namespace thermex::reference
