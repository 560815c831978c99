#pragma once

// The game's rounding and wrapping helpers, written once and used everywhere.
//
// C++ leaves a float-to-integer conversion undefined when the value does not fit (NaN included),
// and its % and fmod keep the sign of the dividend. The rules of the game mean the mathematical
// operations, defined for every input, so every conversion of a double and every "mod" goes
// through these helpers:
//
//   truncateTo<int>(x)   toward zero          NaN -> 0, beyond the range -> the nearest limit
//   floorTo<int>(x)      toward -infinity     same saturation
//   roundTo<int>(x)      half away from zero  same saturation
//   wrapIndex(i, n)      i mod n in 0 ... n-1 for any sign of i (n > 0; n <= 0 gives 0)
//   wrapModulo(x, m)     x mod m in [0, m)    for doubles (m > 0; otherwise, or non-finite, 0)

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace skerryvale {

namespace detail {
// Converts an already integral-valued double to Int, saturating; NaN gives 0.
template <std::integral Int>
constexpr Int saturate(double integral) {
    if (integral != integral) return 0;
    // The limits of 64-bit types are not exactly representable as doubles: compare against the
    // power of two just past the maximum, which is.
    constexpr double maxExclusive =
        static_cast<double>(std::numeric_limits<Int>::max() / 2 + 1) * 2.0;
    constexpr double minInclusive = static_cast<double>(std::numeric_limits<Int>::min());
    if (integral >= maxExclusive) return std::numeric_limits<Int>::max();
    if (integral < minInclusive) return std::numeric_limits<Int>::min();
    return static_cast<Int>(integral);
}
}  // namespace detail

template <std::integral Int>
Int truncateTo(double x) {
    return detail::saturate<Int>(std::trunc(x));
}

template <std::integral Int>
Int floorTo(double x) {
    return detail::saturate<Int>(std::floor(x));
}

// std::round rounds half away from zero, which is what the game's rules mean by "round".
template <std::integral Int>
Int roundTo(double x) {
    return detail::saturate<Int>(std::round(x));
}

// i mod n with the result in 0 ... n-1, whatever the sign of i.
template <std::integral Int>
constexpr Int wrapIndex(Int i, Int n) {
    if (n <= 0) return 0;
    Int r = i % n;
    return r < 0 ? static_cast<Int>(r + n) : r;
}

// x mod m with the result in [0, m): the floored modulo.
inline double wrapModulo(double x, double m) {
    if (!(m > 0) || !std::isfinite(x) || !std::isfinite(m)) return 0.0;
    double r = std::fmod(x, m);
    if (r < 0) r += m;
    // -tiny + m can round to m itself; keep the half-open range.
    return r >= m ? 0.0 : r;
}

}  // namespace skerryvale
