/*
 * Checks the filter design maths against independent values: cosine and sine first at known
 * angles, then against the standard library up to 0.99 pi, and last the finished coefficients. The
 * design functions take either one double or a vector of four, so the last test compares each
 * vector lane with a plain call and then compares a plain call with the filter class.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "audio/Biquad.h"
#include "audio/SectionDesign.h"

namespace skerryvale::audio {
namespace {

constexpr double pi = std::numbers::pi;

TEST(SectionDesign, CosineAndSineAtKnownAngles) {
    struct Case {
        double w, cos, sin;
    };
    const double half = std::sqrt(0.5), root3 = std::sqrt(3.0) / 2;
    const Case cases[] = {
        {1e-4, 1 - 5e-9, 1e-4 - 1e-12 / 6},
        {pi / 6, root3, 0.5},
        {pi / 4, half, half},
        {pi / 3, 0.5, root3},
        {pi / 2, 0.0, 1.0},
        {2 * pi / 3, -0.5, root3},
        {3 * pi / 4, -half, half},
        {5 * pi / 6, -root3, 0.5},
        {0.99 * pi, -0.99950656036573160, 0.031410759078128292},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        const CosineSine<double> cs = cosineSine(c.w);
        // The allowance is just over 2^-52, about 2.22e-16, the spacing of doubles at 1.0.
        EXPECT_NEAR(cs.cos, c.cos, 2.3e-16);
        EXPECT_NEAR(cs.sin, c.sin, 2.3e-16);
    }
}

TEST(SectionDesign, CosineAndSineStayWithinAnUlpOfOneOverTheWholeRange) {
    // A sweep, and each side of the reductions at pi/4 and 3 pi/4.
    std::vector<double> angles;
    for (int i = 1; i <= 20000; ++i) angles.push_back(0.99 * pi * i / 20000);
    for (double seam : {pi / 4, 3 * pi / 4}) {
        // Each seam is tried together with its two neighbouring doubles, so both sides of the
        // reduction are met as close to the boundary as a double can get.
        angles.insert(angles.end(), {std::nextafter(seam, 0.0), seam, std::nextafter(seam, 4.0)});
    }
    for (double w : angles) {
        const CosineSine<double> cs = cosineSine(w);
        ASSERT_NEAR(cs.cos, std::cos(w), 1.2e-16) << w;
        ASSERT_NEAR(cs.sin, std::sin(w), 1.2e-16) << w;
    }
}

TEST(SectionDesign, FourLanesGetTheCoefficientsOfEachAlone) {
    // One lane per shape (the band-pass twice), each lane to the bit what the plain design gives.
    using Four = double __attribute__((vector_size(32)));
    using Flags = std::int64_t __attribute__((vector_size(32)));
    const Four w = {0.01, 0.9, 2.5, 3.1};
    const Four q = {0.7, 2.0, 0.5, 9.0};
    // A set flag is -1, all bits on, as vector comparisons give it. Lanes 2 and 3 set neither
    // flag, which selects the band-pass.
    const Flags low = {-1, 0, 0, 0}, high = {0, -1, 0, 0};
    const SectionCoefficients<Four> lanes = designSection(w, q, low, high);
    for (int l = 0; l < 4; ++l) {
        SCOPED_TRACE(l);
        const SectionCoefficients<double> one = designSection(w[l], q[l], l == 0, l == 1);
        EXPECT_EQ(lanes.b0[l], one.b0);
        EXPECT_EQ(lanes.b1[l], one.b1);
        EXPECT_EQ(lanes.b2[l], one.b2);
        EXPECT_EQ(lanes.a1[l], one.a1);
        EXPECT_EQ(lanes.a2[l], one.a2);
    }
    // And the plain design is the filter's: w = 2 pi 4000 / 48000 with Q 0.7.
    const Biquad f = Biquad::highpass(4000, 0.7, 48000);
    const SectionCoefficients<double> one = designSection(pi / 6, 0.7, false, true);
    EXPECT_NEAR(f.b0, one.b0, 1e-15);
    // Worked by hand for cos = 0.8660 and sin = 0.5: 0.9330 / 1.3571, about 0.6875.
    EXPECT_NEAR(f.b0, (1 + std::sqrt(3.0) / 2) / 2 / (1 + 0.5 / 1.4), 1e-15);
}

}  // namespace
}  // namespace skerryvale::audio
