#include <gtest/gtest.h>

#include <cmath>

#include "EdgeWeightCases.h"
#include "graphics/EdgeAntialiasingReference.h"
#include "graphics/FilmicToneMap.h"
#include "graphics/HalfFloat.h"

namespace skerryvale::graphics {
namespace {

using R = EdgeAntialiasingReference;

FloatImage grey(int w, int h, float v) {
    return FloatImage(w, h, {v, v, v, 1.0f});
}

TEST(EdgeAntialiasingReference, FlatImageHasNoEdgesNoWeightsAndIsJustToneMapped) {
    const R smaa;
    FloatImage flat(8, 6, {0.3f, 0.6f, 0.9f, 1.0f});
    // Differences below the threshold everywhere.
    flat.set(2, 2, {0.35f, 0.65f, 0.95f, 1.0f});
    const FloatImage edges = R::colorEdges(flat);
    for (float v : edges.texels) EXPECT_EQ(v, 0.0f);
    const FloatImage weights = smaa.blendingWeights(edges);
    for (float v : weights.texels) EXPECT_EQ(v, 0.0f);
    const FloatImage film = R::neighborhood(flat, weights);
    EXPECT_EQ(film.texels, flat.texels);  // alpha is 1 in both
    EXPECT_EQ(smaa.run(flat), R::present(flat));
}

TEST(EdgeAntialiasingReference, EdgeRules) {
    struct Case {
        const char* what;
        std::vector<float> row;  // one row of grey pixels
        int x;
        float left;
    };
    const Case cases[] = {
        {"difference of exactly 0.1 counts", {0.0f, 0.1f, 0.1f, 0.1f}, 1, 1.0f},
        {"just below 0.1 does not", {0.0f, 0.0999f, 0.0999f, 0.0999f}, 1, 0.0f},
        {"first column has no left edge", {1.0f, 0.0f, 0.0f, 0.0f}, 0, 0.0f},
        // Left delta 0.2 against a delta of 0.5 to the right: below half, dropped.
        {"weak edge beside a strong one is dropped", {0.0f, 0.2f, 0.7f, 0.7f}, 1, 0.0f},
        {"edge at half the strongest survives", {0.0f, 0.25f, 0.75f, 0.75f}, 1, 1.0f},
        // The second neighbour to the left counts too: delta 1.0 to x - 2.
        {"second-left neighbour counts", {1.0f, 0.2f, 0.0f, 0.0f}, 2, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FloatImage image(static_cast<int>(c.row.size()), 1);
        for (int x = 0; x < image.width; ++x) image.set(x, 0, {c.row[x], c.row[x], c.row[x], 1});
        const FloatImage edges = R::colorEdges(image);
        EXPECT_EQ(edges.at(c.x, 0)[0], c.left);
        EXPECT_EQ(edges.at(c.x, 0)[1], 0.0f) << "a single row has no top edges";
    }
    // First row: no top edges; the edge below a bright row is a top edge of the row under it.
    FloatImage stripes = grey(3, 3, 0.0f);
    for (int x = 0; x < 3; ++x) stripes.set(x, 0, {1, 1, 1, 1});
    const FloatImage edges = R::colorEdges(stripes);
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(edges.at(x, 0)[1], 0.0f);
        EXPECT_EQ(edges.at(x, 1)[1], 1.0f);
        EXPECT_EQ(edges.at(x, 2)[1], 0.0f);
    }
}

// The weights of a straight edge, L shapes and Z shapes, against values worked by hand.
TEST(EdgeAntialiasingReference, WeightsOfEdgeShapesWorkedByHand) {
    const R smaa;
    for (const EdgeWeightCase& c : edgeWeightCases()) {
        SCOPED_TRACE(c.name);
        FloatImage image(c.width, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const float v = y >= c.boundary(x) ? 1.0f : 0.0f;
                image.set(x, y, {v, v, v, 1});
            }
        const FloatImage weights = smaa.blendingWeights(R::colorEdges(image));
        for (const HandWeight& w : c.weights) {
            SCOPED_TRACE(::testing::Message() << "pixel " << w.x << "," << w.y);
            EXPECT_NEAR(weights.at(w.x, w.y)[0], w.red, kHandWeightTolerance);
            EXPECT_NEAR(weights.at(w.x, w.y)[1], w.green, kHandWeightTolerance);
        }
        if (c.nothingElseBlends) {
            for (float v : weights.texels) EXPECT_EQ(v, 0.0f);
        }
    }
}

TEST(EdgeAntialiasingReference, NeighborhoodBlendRules) {
    // Pixel (1, 1) is black, the one above it white, the one to its right grey 0.5.
    FloatImage hdr = grey(3, 3, 0.0f);
    hdr.set(1, 0, {1, 1, 1, 1});
    hdr.set(2, 1, {0.5f, 0.5f, 0.5f, 1});
    struct Case {
        const char* what;
        Rgba own;        // weights of pixel (1, 1)
        float below_g;   // green of the pixel below
        float right_a;   // alpha of the pixel to the right
        float expected;  // red of the result at (1, 1)
    };
    // Blending half with white on the 2.2 power: 0.5^(1 / 2.2) = 0.729740, toward zero in half
    // precision: floor(0.729740 * 2048) / 2048 = 1494 / 2048 (to nearest would be 1495 / 2048).
    const Case cases[] = {
        {"equal offsets blend vertically", {0.5f, 0, 0.5f, 0}, 0, 0, 1494.0f / 2048.0f},
        {"upward blend", {0.5f, 0, 0, 0}, 0, 0, 1494.0f / 2048.0f},
        // Right neighbour 0.5 at weight 0.5: (0.5 * 0.5^2.2)^(1/2.2) = 0.5 * 0.5^(1/2.2) =
        // 0.364870 -> floor(0.364870 * 4096) / 4096 = 1494 / 4096.
        {"rightward blend from the neighbour's alpha", {0, 0, 0, 0}, 0, 0.5f, 1494.0f / 4096.0f},
        {"weights below the floor leave the pixel", {0.000002f, 0, 0, 0.000002f}, 0, 0, 0.0f},
        // Downward: the pixel below is black too, so the blend gives black.
        {"downward blend", {0, 0, 0, 0}, 0.5f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FloatImage weights = grey(3, 3, 0.0f);
        for (float& v : weights.texels) v = 0.0f;
        weights.set(1, 1, c.own);
        weights.set(1, 2, {0, c.below_g, 0, 0});
        weights.set(2, 1, {0, 0, 0, c.right_a});
        const FloatImage film = R::neighborhood(hdr, weights);
        EXPECT_FLOAT_EQ(film.at(1, 1)[0], c.expected);
    }
    // An unblended pixel goes into the tone map unquantised.
    FloatImage odd = grey(2, 2, 0.3f);
    const FloatImage none(2, 2, {0, 0, 0, 0});
    EXPECT_EQ(R::neighborhood(odd, none).at(1, 1)[0], 0.3f);
    EXPECT_NE(HalfFloat::quantiseTowardZero(0.3f), 0.3f);
}

TEST(FilmicToneMap, BlackStaysBlackAndBrightSaturates) {
    EXPECT_EQ(FilmicToneMap::apply({0, 0, 0}), (Rgb{0, 0, 0}));  // the curve is < 0 there
    EXPECT_EQ(FilmicToneMap::apply({1000, 1000, 1000}), (Rgb{1, 1, 1}));
    // Mid grey 0.18: exposure 0.345; through the curve (both matrices keep grey nearly grey):
    // 0.345 (0.345 + 0.0246) - 0.0000905 = 0.12742; / (0.345 (0.3394 + 0.4330) + 0.2381) =
    // 0.50456 -> 0.2525 (row sums of the output matrix are 1.0).
    const Rgb mid = FilmicToneMap::apply({0.18f, 0.18f, 0.18f});
    for (float c : mid) EXPECT_NEAR(c, 0.2525f, 0.002f);
    struct Case {
        float linear;
        int code;
    };
    const Case codes[] = {{0.0f, 0},
                          {1.0f, 255},
                          {0.0031308f, 10},
                          {0.5f, 188},
                          {0.2140f, 127}};  // 0.214 -> 0.49992 -> 127.48
    for (const Case& c : codes) EXPECT_EQ(FilmicToneMap::toSrgbByte(c.linear), c.code) << c.linear;
}

TEST(HalfFloat, RoundingModes) {
    struct Case {
        float value;
        std::uint16_t nearest;
        std::uint16_t towardZero;
    };
    const Case cases[] = {
        {1.0f, 0x3C00, 0x3C00},
        {-2.0f, 0xC000, 0xC000},
        {1.0f + 1.5f / 1024, 0x3C02, 0x3C01},  // nearer the upper half
        {1.0f + 0.5f / 1024, 0x3C00, 0x3C00},  // tie to even
        {1.0f + 2.5f / 1024, 0x3C02, 0x3C02},  // tie to even (down)
        {-(1.0f + 1.75f / 1024), 0xBC02, 0xBC01},
        {65504.0f, 0x7BFF, 0x7BFF},
        {65519.0f, 0x7BFF, 0x7BFF},
        {65520.0f, 0x7C00, 0x7BFF},  // overflows to infinity only when rounding up
        {1e9f, 0x7C00, 0x7BFF},
        {5.9604645e-8f, 0x0001, 0x0001},  // smallest subnormal
        {1.5f * 5.9604645e-8f, 0x0002, 0x0001},
        {2.9e-8f, 0x0000, 0x0000},
        {6.097555e-5f, 0x03FF, 0x03FF},  // largest subnormal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(HalfFloat::fromFloat(c.value), c.nearest);
        EXPECT_EQ(HalfFloat::fromFloatTowardZero(c.value), c.towardZero);
    }
    EXPECT_TRUE(std::isnan(HalfFloat::quantise(std::nanf(""))));
    EXPECT_TRUE(std::isinf(HalfFloat::quantiseTowardZero(INFINITY)));
    EXPECT_EQ(HalfFloat::toFloat(0x3555), 0.33325195f);
    EXPECT_EQ(HalfFloat::toFloat(0x8001), -5.9604645e-8f);
}

}  // namespace
}  // namespace skerryvale::graphics
