#include "audio/Saturation.h"

#include <cstdint>
#include <cstring>

#include "audio/VectorClones.h"

// The vector helpers below are inlined into the one function built per instruction set; the
// note about vector arguments changing the calling convention does not apply to them.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace skerryvale::audio {

namespace {

using Four = double __attribute__((vector_size(32)));
using Bits = std::int64_t __attribute__((vector_size(32)));
using Whole = std::int32_t __attribute__((vector_size(16)));

// tanh a = sign(a) t / (t + 2) with t = e^(2|a|) - 1. The exponent: 2|a| = k ln 2 + r with
// |r| <= ln 2 / 2 (ln 2 in two parts, the first with trailing zeros so k ln 2 is exact), e^r - 1
// by its Taylor series to the 14th power (the rest is below 1e-19), then
// e^(2|a|) - 1 = (2^k - 1) + 2^k (e^r - 1), exact but for the last addition.
[[gnu::always_inline]] inline Four tanhOf(const Four& a) {
    constexpr double ln2High = 6.93147180369123816490e-01;
    constexpr double ln2Low = 1.90821492927058770002e-10;
    constexpr double inverseLn2 = 1.44269504088896338700e+00;
    const Bits sign = reinterpret_cast<Bits>(a) & (Bits{} + INT64_MIN);
    Four m = reinterpret_cast<Four>(reinterpret_cast<Bits>(a) & (Bits{} + INT64_MAX));
    m = m > 20.0 ? Four{} + 20.0 : m;  // tanh 20 is 1 in doubles; NaN passes through
    const Four y = 2.0 * m;
    // A NaN lane takes k = 0: converting NaN to an integer is undefined. Its r below is still
    // NaN, and so is its result.
    const Four finite = y == y ? y : Four{};
    const Whole k = __builtin_convertvector(finite * inverseLn2 + 0.5, Whole);
    const Four kd = __builtin_convertvector(k, Four);
    const Four r = (y - kd * ln2High) - kd * ln2Low;
    const Four p =
        r +
        r * r *
            (1.0 / 2 +
             r * (1.0 / 6 +
                  r * (1.0 / 24 +
                       r * (1.0 / 120 +
                            r * (1.0 / 720 +
                                 r * (1.0 / 5040 +
                                      r * (1.0 / 40320 +
                                           r * (1.0 / 362880 +
                                                r * (1.0 / 3628800 +
                                                     r * (1.0 / 39916800 +
                                                          r * (1.0 / 479001600 +
                                                               r * (1.0 / 6227020800 +
                                                                    r * (1.0 /
                                                                         87178291200)))))))))))));
    const Bits exponent = (__builtin_convertvector(k, Bits) + 1023) << 52;
    const Four scale = reinterpret_cast<Four>(exponent);  // 2^k
    const Four t = (scale - 1.0) + scale * p;
    const Four magnitude = t / (t + 2.0);
    return reinterpret_cast<Four>(reinterpret_cast<Bits>(magnitude) | sign);
}

}  // namespace

SKERRYVALE_VECTOR_CLONES
void hyperbolicTangents(const double* in, double* out, int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        Four a;
        std::memcpy(&a, in + i, sizeof a);
        const Four t = tanhOf(a);
        std::memcpy(out + i, &t, sizeof t);
    }
    if (i < count) {
        Four a{};
        std::memcpy(&a, in + i, sizeof(double) * static_cast<unsigned>(count - i));
        const Four t = tanhOf(a);
        std::memcpy(out + i, &t, sizeof(double) * static_cast<unsigned>(count - i));
    }
}

}  // namespace skerryvale::audio
