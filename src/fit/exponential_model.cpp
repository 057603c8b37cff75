// The exponential model over all fit points at once. Compiled so that the loop calls the C
// library's vector exp (libmvec) in the widest instruction set the processor has, picked at run time.
#include "fit/curve_fits.h"

#include <cmath>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__GLIBC__)
// glibc declares its vector variants only under -ffast-math, which would also change how every
// other expression here rounds; this declaration asks for them alone.
extern "C" double exp(double) noexcept __attribute__((simd("notinbranch")));
#define THERMEX_WIDEST_VECTORS __attribute__((target_clones("avx512f", "arch=haswell", "default")))
#else
#define THERMEX_WIDEST_VECTORS
#endif

namespace thermex::fit {

THERMEX_WIDEST_VECTORS
void REGFUNCBATCH(const double *X, double *Y, int Count, const numeric::TVECTOR &B)
{
    const double amplitude = B[1], rate = B[2], asymptote = B[3];
    for (int k = 0; k < Count; ++k)
        Y[k] = amplitude * std::exp(-rate * X[k]) + asymptote;
}

} // namespace thermex::fit
