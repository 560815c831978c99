#include <gtest/gtest.h>

#include <set>

#include "graphics/SmaaTables.h"

namespace skerryvale::graphics {
namespace {

using T = SmaaTables;

std::array<int, 2> areaTexel(int x, int y) {
    static const std::vector<std::uint8_t> table = T::areaTable();
    const std::size_t i = (static_cast<std::size_t>(y) * T::kAreaWidth + x) * 2;
    return {table[i], table[i + 1]};
}

// Values worked out by hand from the line construction (see each case).
TEST(SmaaTables, AreaTexelsMatchHandWorkedCoverage) {
    struct Case {
        const char* what;
        int x;
        int y;
        std::array<int, 2> expected;
    };
    const Case cases[] = {
        // Pattern 1 (block 3, 0), distances 0 and 0: line (0, -0.5) -> (0.5, 0) crosses the axis
        // at 0.5, triangle -0.5 * 0.5 / 2 below: 0.125 -> 31.
        {"L below, distance 0", 48, 0, {31, 0}},
        // Same pattern, texel (1, 1) = distances 1 and 1, d = 3: y from -1/6 to 1/6, crossing at
        // 1.5 = the pixel's far edge, so only the triangle below counts: 1/24 -> 10.
        {"L below, distances 1, 1", 49, 1, {10, 0}},
        // Texel (0, 3) = distances 0 and 9, d = 10: trapezoid from -0.5 to -0.4: 0.45 -> 114
        // (distances taken unsquared would give 95).
        {"L below, squared distance", 48, 3, {114, 0}},
        // Pattern 4 (block 1, 0): the mirror image above: 0.125 in green.
        {"L above, distance 0", 16, 0, {0, 31}},
        // Pattern 2 (block 0, 3), distances 1 and 0, d = 2: from (1, 0) to (2, -0.5), pixel 1
        // is a triangle counted as trapezoid (y1 = 0): 0.25 -> 63.
        {"L below at the end", 1, 48, {63, 0}},
        // Pattern 3 (block 3, 3), distance 0: two 0.125 triangles, each softened to
        // 0.25 - 0.125 / 32, summed: 0.4921875 -> 125.
        {"U shape, short", 48, 48, {125, 0}},
        // Pattern 6 (block 1, 3), distance 0: Z from (0, 0.5) to (1, -0.5): 0.125 each side.
        {"Z shape", 16, 48, {31, 31}},
        // Band 1 (offset -0.25), pattern 1: line from (0, -0.75): 0.1875 -> 47.
        {"offset band", 48, 80, {47, 0}},
        // Crossing on both sides of an end (pattern 5, block 4, 0) and no crossing at all do
        // not blend.
        {"pattern 5", 64, 0, {0, 0}},
        {"pattern 0", 5, 7, {0, 0}},
        // Diagonal band 3 (offset 0.125, -0.125), pattern 3 (block 1, 2 of the diagonal half),
        // distance 0: the line (1.125, -0.125) -> (2.125, 0.875) has the 30 x 30 samples of
        // pixel (1, 0) with x - y >= 8 (253 of 900) on its side: 1 - 253/900 -> 183; none of
        // pixel (1, 1).
        {"diagonal", 100, 280, {183, 0}},
        // Below the fifth diagonal band nothing is stored.
        {"unused corner", 150, 500, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(areaTexel(c.x, c.y), c.expected);
    }
    EXPECT_EQ(T::areaTable().size(), 160u * 560u * 2u);
}

TEST(SmaaTables, AreaIsSymmetricBetweenMirroredPatterns) {
    // Pattern 1 (crossing below the start) mirrors pattern 4 (above the start) with the two
    // channels swapped, for every distance of the zero-offset band.
    for (int left = 0; left < 16; ++left) {
        for (int right = 0; right < 16; ++right) {
            const auto below = areaTexel(48 + left, right);
            const auto above = areaTexel(16 + left, right);
            EXPECT_EQ(below[0], above[1]) << left << "," << right;
            EXPECT_EQ(below[1], above[0]) << left << "," << right;
        }
    }
}

TEST(SmaaTables, SearchLengthsFollowTheEdgeRules) {
    // Bits: 3 = nearer pixel, 2 = the next one outward (line's own row); 1, 0 the same pixels
    // across the line.
    struct Case {
        const char* what;
        unsigned crossing;
        unsigned line;
        int backward;
        int forward;
    };
    const Case cases[] = {
        {"no line", 0b0000, 0b0000, 0, 0},
        {"line on both, no crossing", 0b0000, 0b1100, 2, 2},
        {"line on the nearer only", 0b0000, 0b1000, 1, 1},
        {"line on the far one only", 0b0000, 0b0100, 0, 0},
        {"crossing at the nearer pixel", 0b1000, 0b1100, 1, 0},
        {"crossing across the line at the nearer pixel", 0b0010, 0b1100, 1, 0},
        {"crossing at the far pixel", 0b0100, 0b1100, 2, 1},
        {"crossing across at the far pixel", 0b0001, 0b1100, 2, 1},
        {"line across the line only", 0b0000, 0b0011, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(T::searchLength(-1, c.crossing, c.line), c.backward);
        EXPECT_EQ(T::searchLength(+1, c.crossing, c.line), c.forward);
    }
}

// Every pattern a fetch can decode to, in both directions, lands on a texel of its own that
// holds its length; and still does when filtering moves the fetched values by up to 1/80.
TEST(SmaaTables, EverySearchPatternHasItsOwnTexel) {
    const std::vector<std::uint8_t> table = T::searchTable();
    ASSERT_EQ(table.size(), static_cast<std::size_t>(T::kSearchWidth * T::kSearchHeight));
    std::set<std::array<int, 2>> used;
    for (int direction : {-1, +1}) {
        for (unsigned crossing = 0; crossing < 16; ++crossing) {
            for (unsigned line = 0; line < 16; ++line) {
                SCOPED_TRACE(::testing::Message() << "direction " << direction << " crossing "
                                                  << crossing << " line " << line);
                const float er = T::fetchValue(crossing);
                const float eg = T::fetchValue(line);
                const auto texel = T::searchTexel(direction, er, eg);
                EXPECT_TRUE(used.insert(texel).second) << "texel shared";
                const int expected = T::searchLength(direction, crossing, line);
                for (float dr : {-1.0f / 80, 0.0f, 1.0f / 80}) {
                    for (float dg : {-1.0f / 80, 0.0f, 1.0f / 80}) {
                        const auto t = T::searchTexel(direction, std::clamp(er + dr, 0.0f, 1.0f),
                                                      std::clamp(eg + dg, 0.0f, 1.0f));
                        EXPECT_EQ(table[static_cast<std::size_t>(t[1]) * T::kSearchWidth + t[0]],
                                  expected)
                            << "moved by " << dr << ", " << dg;
                    }
                }
            }
        }
    }
    EXPECT_EQ(used.size(), 512u);
}

TEST(SmaaTables, FetchValuesAreTheBilinearBlendOfFourTexels) {
    EXPECT_EQ(T::fetchValue(0b0000), 0.0f);
    EXPECT_EQ(T::fetchValue(0b1111), 1.0f);
    EXPECT_EQ(T::fetchValue(0b1000), 0.875f * 0.75f);
    EXPECT_EQ(T::fetchValue(0b1100), 0.875f);
    EXPECT_EQ(T::fetchValue(0b0011), 0.125f);
    // The edge search goes on past two pixels that carry the line (0.875) but not one (0.65625).
    EXPECT_GT(T::fetchValue(0b1100), 0.8281f);
    EXPECT_LT(T::fetchValue(0b1011), 0.8281f);
}

TEST(SmaaTables, ToRgbaFillsMissingChannels) {
    const std::vector<std::uint8_t> rg = {1, 2, 3, 4};
    const std::vector<std::uint8_t> expected = {1, 2, 0, 255, 3, 4, 0, 255};
    EXPECT_EQ(T::toRgba(rg, 2), expected);
    EXPECT_THROW(T::toRgba({1, 2, 3}, 2), std::invalid_argument);
    EXPECT_THROW(T::toRgba(rg, 0), std::invalid_argument);
}

}  // namespace
}  // namespace skerryvale::graphics
