/*
 * Checks the bloom maths one stage at a time, then end to end: the blur kernel, level weights and
 * level sizes first, then the bright pass and the combine step, and last whole runs on small
 * frames. The single-stage image tests use uniform images, so resampling cannot change a texel and
 * the expected numbers follow from threshold, weights and strength alone. The glow run is judged
 * by reach, symmetry and falloff instead of precomputed texels. The tests share no state, so their
 * order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graphics/BloomReference.h"

namespace skerryvale::graphics {
namespace {

TEST(BloomKernel, PairsMatchTheGaussianTable) {
    struct Expected {
        int level;
        float centre;
        std::vector<std::array<float, 2>> pairs;
    };
    // A pair merges two neighbouring taps: its weight is their sum and its offset their weighted
    // mean. At level 0, taps 1 and 2 weigh about 0.17603 and 0.12098, giving 0.29701 at (0.17603 +
    // 2 * 0.12098) / 0.29701 = 1.4073. Counting both sides, the weights total 0.199470 + 2 *
    // 0.397534 = 0.994538, so the kernel is not rescaled to sum to 1.
    const Expected table[] = {
        {0, 0.199470f, {{1.4073f, 0.297016f}, {3.2942f, 0.091754f}, {5.0f, 0.008764f}}},
        {2,
         0.085487f,
         {{1.4828f, 0.161533f},
          {3.4599f, 0.128734f},
          {5.4372f, 0.085559f},
          {7.4147f, 0.047421f},
          {9.3926f, 0.021918f},
          {11.3710f, 0.008448f},
          {13.0f, 0.001765f}}},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.level);
        const BloomKernel k = BloomKernel::make(BloomConstants::kTapCounts[e.level]);
        EXPECT_NEAR(k.centerWeight, e.centre, 1e-6f);
        // Must be fatal: the loop below indexes k.pairs up to the expected size, so a shorter
        // kernel would be read out of bounds.
        ASSERT_EQ(k.pairs.size(), e.pairs.size());
        for (std::size_t i = 0; i < e.pairs.size(); ++i) {
            EXPECT_NEAR(k.pairs[i].offset, e.pairs[i][0], 1e-4f) << i;
            EXPECT_NEAR(k.pairs[i].weight, e.pairs[i][1], 1e-6f) << i;
        }
    }
    // Pair counts 3, 5, 7, 9, 11 and the last pair of the widest level: tap 21 alone.
    for (int level = 0; level < BloomConstants::kLevels; ++level) {
        EXPECT_EQ(BloomKernel::make(BloomConstants::kTapCounts[level]).pairs.size(),
                  static_cast<std::size_t>(3 + 2 * level));
    }
    const BloomKernel widest = BloomKernel::make(22);
    EXPECT_FLOAT_EQ(widest.pairs.back().offset, 21.0f);
    EXPECT_NEAR(widest.pairs.back().weight, 0.000901f, 1e-6f);
    // A tap count of 7 has to throw, not be rounded to a neighbouring count.
    EXPECT_THROW(BloomKernel::make(7), std::invalid_argument);
}

TEST(BloomKernel, LevelWeightsAndSizes) {
    const auto w = BloomConstants::levelWeights();
    const float expected[] = {0.808f, 0.704f, 0.6f, 0.496f, 0.392f};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(w[i], expected[i], 1e-6f);

    struct Case {
        int width, height;
        std::array<std::array<int, 2>, 5> sizes;
    };
    // Each level halves the one before and rounds up: 1281 gives 641, then 321, 161, 81 and 41,
    // where truncation would start at 640. Rounding up also keeps a side of 1 at 1, so no level
    // becomes empty.
    const Case cases[] = {
        {2560, 1440, {{{1280, 720}, {640, 360}, {320, 180}, {160, 90}, {80, 45}}}},
        {1281, 1, {{{641, 1}, {321, 1}, {161, 1}, {81, 1}, {41, 1}}}},
        {1, 1, {{{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BloomConstants::levelSizes(c.width, c.height), c.sizes) << c.width;
    }
    EXPECT_THROW(BloomConstants::levelSizes(0, 5), std::invalid_argument);
}

TEST(BloomReference, BrightPassThresholdAndNonFiniteChannels) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        Rgba pixel;
        Rgba expected;
    };
    // Grey g has luminance g (the weights sum to 1).
    const Case cases[] = {
        {"below", {2.79f, 2.79f, 2.79f, 1.0f}, {0, 0, 0, 0}},
        {"midpoint passes half", {2.805f, 2.805f, 2.805f, 1.0f}, {1.4025f, 1.4025f, 1.4025f, 0.5f}},
        {"at the top passes whole", {2.81f, 2.81f, 2.81f, 1.0f}, {2.81f, 2.81f, 2.81f, 1.0f}},
        // Luminance of (0, 4, 4) = 4 * (0.7152 + 0.0722) = 3.15: passes whole.
        {"NaN red", {nan, 4.0f, 4.0f, 1.0f}, {0.0f, 4.0f, 4.0f, 1.0f}},
        {"infinite red", {inf, 4.0f, 4.0f, 2.0f}, {0.0f, 4.0f, 4.0f, 2.0f}},
        {"infinite alpha", {5.0f, 5.0f, 5.0f, -inf}, {5.0f, 5.0f, 5.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FloatImage out = BloomReference::brightPass(FloatImage(4, 4, c.pixel), 2, 2);
        const Rgba got = out.at(1, 0);
        // A NaN that leaks through fails here too, because no comparison with NaN holds.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.expected[i], 0.01f) << i;
    }
}

TEST(BloomReference, CombineScalesByStrengthAndCarriesTheLargestChannelAsAlpha) {
    std::array<FloatImage, 5> levels;
    // Widths are 4, 4, 2, 2 and 1, so the levels have to be combined by relative position, not by
    // texel index.
    for (int k = 0; k < 5; ++k) levels[k] = FloatImage(4 >> (k / 2), 2, {1.0f, 2.0f, 0.5f, 1.0f});
    // The level weights sum to 3.0; times 3 * 0.5: (4.5, 9, 2.25), alpha 9.
    const Rgba got = BloomReference::combine(levels, 0.5f).at(1, 1);
    EXPECT_NEAR(got[0], 4.5f, 0.01f);
    EXPECT_NEAR(got[1], 9.0f, 0.01f);
    EXPECT_NEAR(got[2], 2.25f, 0.01f);
    EXPECT_NEAR(got[3], 9.0f, 0.01f);
    // Zero strength must give exact zeros, alpha included, since the result is compared without
    // tolerance.
    const Rgba none = BloomReference::combine(levels, 0.0f).at(0, 0);
    for (float c : none) EXPECT_EQ(c, 0.0f);
}

TEST(BloomReference, DimFrameAndZeroStrengthLeaveTheFrameUnchanged) {
    const BloomReference bloom;
    FloatImage frame(9, 5, {0.5f, 1.0f, 2.0f, 0.25f});
    // This pixel's luminance is about 31.4, far above the threshold, so only the zero strength can
    // keep the frame unchanged.
    frame.set(3, 2, {40.0f, 30.0f, 20.0f, 1.0f});
    EXPECT_EQ(bloom.run(frame, 0.0f).hdr.texels, frame.texels);
    // Here strength is full, but luminance 2.0 lies below the ramp, so nothing passes to the blur
    // and the texels must match exactly.
    const FloatImage dim(9, 5, {2.0f, 2.0f, 2.0f, 1.0f});
    EXPECT_EQ(bloom.run(dim, 1.0f).hdr.texels, dim.texels);
}

TEST(BloomReference, GlowSpreadsEvenlyAroundABrightPixel) {
    const BloomReference bloom;
    // A black, zero-alpha background means that whatever appears outside the block is glow alone.
    FloatImage frame(32, 32, {0, 0, 0, 0});
    // A bright 2 x 2 block exactly on one texel of the half-size levels.
    for (int y = 16; y < 18; ++y) {
        for (int x = 16; x < 18; ++x) frame.set(x, y, {100.0f, 100.0f, 100.0f, 1.0f});
    }
    const FloatImage out = bloom.run(frame, 1.0f).hdr;
    // The glow reaches well beyond the block, is symmetric left/right and up/down about the
    // block's centre, and fades with distance.
    EXPECT_GT(out.at(10, 16)[0], 0.0f);
    // The block covers columns 16 and 17, so column x mirrors to 33 - x: 12 pairs with 21. The
    // same holds for rows. The tolerance is 1% of the glow itself.
    EXPECT_NEAR(out.at(12, 16)[0], out.at(21, 16)[0], 1e-2f * out.at(12, 16)[0]);
    EXPECT_NEAR(out.at(16, 12)[0], out.at(16, 21)[0], 1e-2f * out.at(16, 12)[0]);
    EXPECT_GT(out.at(14, 16)[0], out.at(12, 16)[0]);
    // Alpha gets the glow's largest channel.
    EXPECT_GT(out.at(12, 16)[3], 0.0f);
    EXPECT_NEAR(out.at(12, 16)[3], out.at(12, 16)[0], 1e-2f * out.at(12, 16)[0]);
}

}  // namespace
}  // namespace skerryvale::graphics
