#pragma once

namespace skerryvale::audio {

// The cookbook design of one filter section, written once for plain doubles and for GCC vectors
// of doubles, so a voice rendered alone and the same voice in a vector lane get the same
// coefficients to the bit: every lane performs the same IEEE operations in the same order, and
// a choice between shapes or quadrants only selects among results.
//
// `Flag` is bool for doubles and the comparison mask type for vectors; `low` and `high` pick
// the low- or high-pass shape, neither the band-pass (constant skirt, peak gain Q).

template <typename T>
struct SectionCoefficients {
    T b0, b1, b2, a1, a2;
};

// cos w and sin w for 0 <= w <= pi (a corner between 0 Hz and half the rate), within about an
// ulp: w is brought into [-pi/4, pi/4] around 0, pi/2 or pi (pi/2 and pi in two parts, so the
// reduction is exact), where the Taylor series to the 17th power is exact to far below an ulp.
template <typename T>
struct CosineSine {
    T cos, sin;
};

// Both are always inlined: a vector caller built for another instruction set (VectorClones.h)
// must not call one shared out-of-line copy, whose vector arguments would be passed another way.
template <typename T>
[[gnu::always_inline]] inline CosineSine<T> cosineSine(const T& w) {
    constexpr double halfPi = 1.5707963267948966;
    constexpr double halfPiRest = 6.123233995736766e-17;
    constexpr double pi = 3.141592653589793;
    constexpr double piRest = 1.2246467991473532e-16;
    const auto middle = w > 0.7853981633974483;  // past pi/4: around pi/2
    const auto top = w > 2.356194490192345;      // past 3 pi/4: around pi
    const T r = top ? (w - pi) - piRest : middle ? (w - halfPi) - halfPiRest : w;
    const T z = r * r;
    const T s =
        r + r * z *
                (-1.0 / 6 +
                 z * (1.0 / 120 +
                      z * (-1.0 / 5040 +
                           z * (1.0 / 362880 +
                                z * (-1.0 / 39916800 + z * (1.0 / 6227020800 +
                                                            z * (-1.0 / 1307674368000 +
                                                                 z * (1.0 / 355687428096000))))))));
    const T c =
        1.0 + z * (-1.0 / 2 +
                   z * (1.0 / 24 +
                        z * (-1.0 / 720 +
                             z * (1.0 / 40320 +
                                  z * (-1.0 / 3628800 + z * (1.0 / 479001600 +
                                                             z * (-1.0 / 87178291200 +
                                                                  z * (1.0 / 20922789888000))))))));
    // w = pi + r: cos w = -cos r, sin w = -sin r; w = pi/2 + r: cos w = -sin r, sin w = cos r.
    return {top ? -c : middle ? -s : c, top ? -s : middle ? c : s};
}

// The section for the normalised corner w = 2 pi f / rate (0 < w < pi) and quality q.
template <typename T, typename Flag>
[[gnu::always_inline]] inline SectionCoefficients<T> designSection(const T& w, const T& q,
                                                                   const Flag& low,
                                                                   const Flag& high) {
    const CosineSine<T> cs = cosineSine(w);
    const T alpha = cs.sin / (2.0 * q);
    const T a0 = 1.0 + alpha;
    const T zero = T{} + 0.0;
    // Low-pass: (1 - cos) / 2, 1 - cos, (1 - cos) / 2; high-pass: (1 + cos) / 2, -(1 + cos),
    // (1 + cos) / 2; band-pass: alpha, 0, -alpha; all over a0.
    const T x = low ? 1.0 - cs.cos : high ? 1.0 + cs.cos : alpha;
    const auto shelf = low | high;
    const T b0 = (shelf ? x / 2.0 : x) / a0;
    const T b1 = x / a0;
    return {b0,
            low    ? b1
            : high ? -b1
                   : zero,
            shelf ? b0 : -b0, -2.0 * cs.cos / a0, (1.0 - alpha) / a0};
}

}  // namespace skerryvale::audio
