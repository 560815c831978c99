/*
 * Pins how doubles become integers and how values wrap into a range, including input that a plain
 * cast or remainder leaves undefined. Results outside the target type saturate at its limits, NaN
 * converts to 0, and the wrap helpers return 0 when the input or modulus allows no answer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/Numerics.h"

namespace skerryvale {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct ConversionCase {
    double x;
    int truncated;
    int floored;
    int rounded;
};

TEST(Numerics, ConversionsToIntAreDefinedForEveryInput) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. The value 0.49999999999999994
    // must round to 0, yet adding 0.5 to it in double arithmetic yields 1, which rules out
    // flooring x + 0.5.
    const ConversionCase cases[] = {
        {0.0, 0, 0, 0},
        {2.5, 2, 2, 3},
        {-2.5, -2, -3, -3},
        {-0.4, 0, -1, 0},
        {0.49999999999999994, 0, 0, 0},
        {1e300, kMax, kMax, kMax},
        {-1e300, kMin, kMin, kMin},
        {kInf, kMax, kMax, kMax},
        {-kInf, kMin, kMin, kMin},
        {kNaN, 0, 0, 0},
        {2147483647.9, kMax, kMax, kMax},
        {-2147483648.5, kMin, kMin, kMin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(truncateTo<int>(c.x), c.truncated);
        EXPECT_EQ(floorTo<int>(c.x), c.floored);
        EXPECT_EQ(roundTo<int>(c.x), c.rounded);
    }
}

TEST(Numerics, SixtyFourBitLimitsSaturate) {
    EXPECT_EQ(truncateTo<std::int64_t>(9.3e18), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(truncateTo<std::int64_t>(-9.3e18), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(truncateTo<std::uint32_t>(-1.0), 0u);
    EXPECT_EQ(truncateTo<std::uint32_t>(4294967296.0), 4294967295u);
    EXPECT_EQ(truncateTo<std::uint32_t>(4294967295.0), 4294967295u);
    EXPECT_EQ(roundTo<std::int64_t>(1e12 + 0.5), 1000000000001LL);
}

TEST(Numerics, WrapIndexIsTheMathematicalModulo) {
    // A negative remainder is shifted up by n: -4 leaves -1, and -1 + 3 = 2. An n of 0 or less has
    // no range and gives 0.
    const struct {
        long i, n, expected;
    } cases[] = {
        {7, 3, 1}, {-1, 3, 2}, {-3, 3, 0}, {-4, 3, 2}, {0, 1, 0}, {5, 0, 0}, {5, -2, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wrapIndex(c.i, c.n), c.expected) << c.i << " mod " << c.n;
    }
    EXPECT_EQ(wrapIndex(std::numeric_limits<int>::min(), 7), 5);  // -2^31 = -306783379*7 + 5
}

TEST(Numerics, WrapModuloStaysInTheHalfOpenRange) {
    EXPECT_DOUBLE_EQ(wrapModulo(7.5, 2.0), 1.5);
    EXPECT_DOUBLE_EQ(wrapModulo(-0.5, 2.0), 1.5);
    EXPECT_DOUBLE_EQ(wrapModulo(-4.0, 2.0), 0.0);
    EXPECT_EQ(wrapModulo(-1e-18, 1.0), 0.0);  // -tiny + 1 rounds to 1: wraps to 0
    // A floating-point remainder is NaN for a NaN or infinite argument and for a zero modulus;
    // these cases must return 0 instead.
    EXPECT_EQ(wrapModulo(kNaN, 1.0), 0.0);
    EXPECT_EQ(wrapModulo(kInf, 1.0), 0.0);
    EXPECT_EQ(wrapModulo(3.0, 0.0), 0.0);
}

}  // namespace
}  // namespace skerryvale
