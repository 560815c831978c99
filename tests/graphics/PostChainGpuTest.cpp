// The GPU passes against their CPU references, on small images, headless.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "EdgeWeightCases.h"
#include "graphics/Bloom.h"
#include "graphics/BloomReference.h"
#include "graphics/EdgeAntialiasing.h"
#include "graphics/EdgeAntialiasingReference.h"
#include "graphics/HalfFloat.h"
#include "graphics/SmaaTables.h"
#include "platform/gl/Objects.h"
#include "support/AllocationCounter.h"
#include "support/GlTest.h"

namespace skerryvale::graphics {
namespace {

using PostChainGpu = testing::GlTest;

struct Target {
    gl::Texture texture;
    gl::Framebuffer framebuffer;
};

Target upload(const FloatImage& image, GLenum format) {
    Target t;
    t.texture = gl::createTexture2D(format, image.width, image.height);
    glTextureSubImage2D(t.texture.get(), 0, 0, 0, image.width, image.height, GL_RGBA, GL_FLOAT,
                        image.texels.data());
    t.framebuffer = gl::createFramebuffer(t.texture);
    return t;
}

FloatImage download(const gl::Texture& texture, int width, int height) {
    FloatImage image(width, height);
    image.texels = gl::readTextureFloats(texture, width, height, 4);
    return image;
}

FloatImage halfExact(FloatImage image) {
    for (float& v : image.texels) v = HalfFloat::quantise(v);
    return image;
}

struct Scene {
    const char* name;
    int width;
    int height;
    std::function<Rgba(int, int)> pixel;
};

// Flat, a single bright pixel, a hard diagonal edge, an HDR gradient, and a bright block in the
// top-left corner only (any flip or mirror of the passes moves its result).
const Scene kScenes[] = {
    {"flat", 23, 17,
     [](int, int) {
         return Rgba{0.3f, 0.6f, 0.9f, 1.0f};
     }},
    {"bright pixel", 37, 23,
     [](int x, int y) {
         return x == 11 && y == 7 ? Rgba{60.0f, 40.0f, 20.0f, 1.0f} : Rgba{0.05f, 0.05f, 0.1f, 1};
     }},
    {"diagonal edge", 40, 24,
     [](int x, int y) {
         return 2 * x > 3 * y + 5 ? Rgba{5.0f, 4.0f, 3.0f, 1.0f} : Rgba{0.1f, 0.2f, 0.3f, 1.0f};
     }},
    {"HDR gradient", 33, 19,
     [](int x, int y) {
         return Rgba{x * 0.25f, y * 0.2f, 8.0f - x * 0.2f, 1.0f};
     }},
    // Long, shallow steps in both directions and a box with crossings: where the searches and
    // the area table matter most.
    {"shallow steps", 48, 30,
     [](int x, int y) {
         const bool below = 6 * y > x + 18;
         const bool right = 5 * x > y + 150;
         const float v = (below ? 3.0f : 0.2f) + (right ? 1.5f : 0.0f);
         return Rgba{v, v * 0.8f, v * 0.5f, 1.0f};
     }},
    {"top-left block", 20, 14,
     [](int x, int y) {
         return x < 3 && y < 2 ? Rgba{4, 4, 4, 1} : Rgba{0.2f, 0.2f, 0.2f, 1};
     }},
};

FloatImage render(const Scene& s) {
    FloatImage image(s.width, s.height);
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) image.set(x, y, s.pixel(x, y));
    }
    return halfExact(image);
}

// Largest difference, relative to max(1, |expected|); NaN where either is NaN unless both are.
float largestError(const FloatImage& got, const FloatImage& expected) {
    float worst = 0.0f;
    for (std::size_t i = 0; i < got.texels.size(); ++i) {
        const float g = got.texels[i];
        const float e = expected.texels[i];
        if (std::isnan(g) && std::isnan(e)) continue;
        const float error = std::fabs(g - e) / std::max(1.0f, std::fabs(e));
        if (!(error <= worst)) worst = error;  // NaN sticks
    }
    return worst;
}

// Tolerance: the GPU resolves linear fetches to 1/256 of a texel (llvmpipe's 8-bit sub-texel
// weights), which moves each paired tap's blend by up to 1/256 of the local difference; on top
// of that half-float intermediates round to 2^-11 at each write. 1.5 times the first bound.
constexpr float kBloomTolerance = 6e-3f;

// Every form of the blur passes: all fragment, all compute, and the default mix (which at these
// sizes is all compute; the 1280 x 720 split is checked below).
TEST_F(PostChainGpu, BloomMatchesTheReference) {
    const BloomReference reference;
    const std::pair<Bloom::BlurPasses, const char*> forms[] = {
        {Bloom::BlurPasses::fragment, "fragment"},
        {Bloom::BlurPasses::compute, "compute"},
        {Bloom::BlurPasses::computeForSmallLevels, "compute for small levels"},
    };
    for (const auto& [form, formName] : forms) {
        Bloom bloom(form);
        for (const Scene& s : kScenes) {
            SCOPED_TRACE(::testing::Message() << s.name << ", " << formName);
            const FloatImage frame = render(s);
            const auto expected = reference.run(frame, 0.7f);
            Target hdr = upload(frame, GL_RGBA16F);
            bloom.resize(s.width, s.height);
            bloom.encode(hdr.texture.get(), hdr.framebuffer.get(), 0.7f);
            for (int k = 0; k < 5; ++k) {
                const auto [w, h] = bloom.levelSize(k);
                EXPECT_LE(largestError(download(bloom.vertical(k), w, h), expected.vertical[k]),
                          kBloomTolerance)
                    << "level " << k;
            }
            EXPECT_LE(largestError(download(hdr.texture, s.width, s.height), expected.hdr),
                      kBloomTolerance);
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PostChainGpu, BloomFiltersNonFiniteValuesAndZeroStrengthAddsNothing) {
    Bloom bloom;
    FloatImage frame(16, 12, {1.0f, 1.0f, 1.0f, 0.5f});
    frame.set(5, 5, {std::numeric_limits<float>::quiet_NaN(), 50.0f, 50.0f, 1.0f});
    frame.set(9, 3, {std::numeric_limits<float>::infinity(), 1.0f, 1.0f, 1.0f});
    frame.set(12, 8, {50.0f, 50.0f, 50.0f, 1.0f});
    Target hdr = upload(frame, GL_RGBA16F);
    bloom.resize(16, 12);
    bloom.encode(hdr.texture.get(), hdr.framebuffer.get(), 0.0f);
    const FloatImage unchanged = download(hdr.texture, 16, 12);
    for (std::size_t i = 0; i < frame.texels.size(); ++i) {
        if (std::isnan(frame.texels[i])) {
            EXPECT_TRUE(std::isnan(unchanged.texels[i]));
        } else {
            EXPECT_EQ(unchanged.texels[i], frame.texels[i]) << i;
        }
    }
    bloom.encode(hdr.texture.get(), hdr.framebuffer.get(), 1.0f);
    for (int k = 0; k < 5; ++k) {
        const auto [w, h] = bloom.levelSize(k);
        for (float v : download(bloom.vertical(k), w, h).texels) {
            ASSERT_TRUE(std::isfinite(v)) << "level " << k;
        }
    }
    const FloatImage glowing = download(hdr.texture, 16, 12);
    EXPECT_GT(glowing.at(12, 6)[0], 1.0f);  // glow around the bright pixel
    EXPECT_TRUE(std::isfinite(glowing.at(6, 5)[1]));
    EXPECT_TRUE(std::isfinite(glowing.at(9, 4)[0]));
}

// A level runs in compute passes when it covers fewer than eight 64 x 64 tiles.
TEST_F(PostChainGpu, BloomBlursSmallLevelsInCompute) {
    const struct {
        int width;
        int height;
        bool small;
    } cases[] = {
        {64, 64, true},    // one tile
        {448, 64, true},   // 7 x 1
        {512, 64, false},  // 8 x 1
        {65, 256, false},  // 2 x 4
        {1, 1, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Bloom::isSmallLevel(c.width, c.height), c.small) << c.width << " x " << c.height;
    }
    // 1280 x 720: levels of 640 x 360 (60 tiles) and 320 x 180 (15) as fragment passes,
    // 160 x 90 (6), 80 x 45 (2) and 40 x 23 (1) in compute.
    Bloom mixed;
    mixed.resize(1280, 720);
    const bool expected[] = {false, false, true, true, true};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(mixed.blursInCompute(k), expected[k]) << "level " << k;
    Bloom fragment(Bloom::BlurPasses::fragment);
    fragment.resize(40, 20);
    Bloom compute(Bloom::BlurPasses::compute);
    compute.resize(1280, 720);
    for (int k = 0; k < 5; ++k) {
        EXPECT_FALSE(fragment.blursInCompute(k));
        EXPECT_TRUE(compute.blursInCompute(k));
    }
}

TEST_F(PostChainGpu, BloomResizeReplacesAllLevels) {
    Bloom bloom;
    bloom.resize(1281, 3);
    bloom.resize(9, 1);
    ASSERT_EQ(bloom.levelCount(), 5);
    const int widths[] = {5, 3, 2, 1, 1};
    for (int k = 0; k < 5; ++k) {
        for (const gl::Texture* t : {&bloom.horizontal(k), &bloom.vertical(k)}) {
            GLint w = 0;
            GLint h = 0;
            glGetTextureLevelParameteriv(t->get(), 0, GL_TEXTURE_WIDTH, &w);
            glGetTextureLevelParameteriv(t->get(), 0, GL_TEXTURE_HEIGHT, &h);
            EXPECT_EQ(w, widths[k]);
            EXPECT_EQ(h, 1);
        }
    }
}

// The lookup tables take seconds to compute in a Debug build: every case shares one copy.
const std::vector<std::uint8_t>& areaRgba() {
    static const std::vector<std::uint8_t> table = SmaaTables::toRgba(SmaaTables::areaTable(), 2);
    return table;
}

const std::vector<std::uint8_t>& searchRgba() {
    static const std::vector<std::uint8_t> table = SmaaTables::toRgba(SmaaTables::searchTable(), 1);
    return table;
}

const EdgeAntialiasingReference& sharedReference() {
    static const EdgeAntialiasingReference reference;
    return reference;
}

struct Smaa {
    explicit Smaa(bool stencilExport = true) : gpu(areaRgba(), searchRgba(), stencilExport) {}
    const EdgeAntialiasingReference& reference = sharedReference();
    EdgeAntialiasing gpu;
};

Target srgbTarget(int width, int height) {
    Target t;
    t.texture = gl::createTexture2D(GL_SRGB8_ALPHA8, width, height);
    t.framebuffer = gl::createFramebuffer(t.texture);
    return t;
}

// Both forms of the last passes: with the blend marked through stencil export where the
// driver has it, and the one-pass form.
TEST_F(PostChainGpu, EdgeAntialiasingMatchesTheReference) {
    Smaa exporting(true);
    Smaa onePass(false);
    EXPECT_FALSE(onePass.gpu.usesStencilExport());
    bool sawWeights = false;
    for (Smaa* form : {&exporting, &onePass})
        for (const Scene& s : kScenes) {
            Smaa& smaa = *form;
            SCOPED_TRACE(::testing::Message()
                         << s.name
                         << (smaa.gpu.usesStencilExport() ? ", stencil export" : ", one pass"));
            const FloatImage frame = render(s);
            const FloatImage edges = EdgeAntialiasingReference::colorEdges(frame);
            const FloatImage weights = smaa.reference.blendingWeights(edges);
            const std::vector<std::uint8_t> expected = EdgeAntialiasingReference::present(
                EdgeAntialiasingReference::neighborhood(frame, weights));

            Target input = upload(frame, GL_RGBA16F);
            Target output = srgbTarget(s.width, s.height);
            smaa.gpu.encode(input.texture.get(), s.width, s.height, output.texture.get());

            const std::vector<std::uint8_t> gotEdges =
                gl::readTextureBytes(smaa.gpu.edges(), s.width, s.height, 2);
            for (int y = 0; y < s.height; ++y) {
                for (int x = 0; x < s.width; ++x) {
                    const std::size_t i = (static_cast<std::size_t>(y) * s.width + x) * 2;
                    ASSERT_EQ(gotEdges[i], edges.at(x, y)[0] * 255) << x << "," << y;
                    ASSERT_EQ(gotEdges[i + 1], edges.at(x, y)[1] * 255) << x << "," << y;
                }
            }
            const FloatImage gotWeights = download(smaa.gpu.weights(), s.width, s.height);
            float worstWeight = 0.0f;
            for (std::size_t i = 0; i < weights.texels.size(); ++i) {
                worstWeight =
                    std::max(worstWeight, std::fabs(gotWeights.texels[i] - weights.texels[i]));
                if (weights.texels[i] > 0.0f) sawWeights = true;
            }
            // The GPU filters the 8-bit area table with its own weight precision.
            EXPECT_LE(worstWeight, 0.01f);

            const std::vector<std::uint8_t> got =
                gl::readTextureBytes(output.texture, s.width, s.height, 4);
            int worst = 0;
            for (std::size_t i = 0; i < got.size(); ++i) {
                worst = std::max(worst, std::abs(int(got[i]) - int(expected[i])));
            }
            EXPECT_LE(worst, 1) << "8-bit output differs";
        }
    EXPECT_TRUE(sawWeights) << "no scene blended anything";
}

// The GPU's weights of a straight edge, L shapes and Z shapes, against values worked by hand.
TEST_F(PostChainGpu, EdgeWeightsOfShapesWorkedByHand) {
    Smaa smaa;
    for (const EdgeWeightCase& c : edgeWeightCases()) {
        SCOPED_TRACE(c.name);
        FloatImage frame(c.width, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const float v = y >= c.boundary(x) ? 1.0f : 0.0f;
                frame.set(x, y, {v, v, v, 1});
            }
        Target input = upload(frame, GL_RGBA16F);
        Target output = srgbTarget(c.width, c.height);
        smaa.gpu.encode(input.texture.get(), c.width, c.height, output.texture.get());
        const FloatImage weights = download(smaa.gpu.weights(), c.width, c.height);
        for (const HandWeight& w : c.weights) {
            SCOPED_TRACE(::testing::Message() << "pixel " << w.x << "," << w.y);
            // The GPU filters the table with its own weight precision (1/256 of a texel).
            EXPECT_NEAR(weights.at(w.x, w.y)[0], w.red, kHandWeightTolerance + 1e-3f);
            EXPECT_NEAR(weights.at(w.x, w.y)[1], w.green, kHandWeightTolerance + 1e-3f);
        }
        if (c.nothingElseBlends) {
            for (float v : weights.texels) EXPECT_EQ(v, 0.0f);
        }
    }
}

TEST_F(PostChainGpu, EdgesSitWhereTheImageChangesInStoredOrientation) {
    Smaa smaa;
    const FloatImage frame = render(kScenes[5]);  // bright 3 x 2 block at the top left
    Target input = upload(frame, GL_RGBA16F);
    Target output = srgbTarget(frame.width, frame.height);
    smaa.gpu.encode(input.texture.get(), frame.width, frame.height, output.texture.get());
    const std::vector<std::uint8_t> e = gl::readTextureBytes(smaa.gpu.edges(), 20, 14, 2);
    auto left = [&](int x, int y) { return e[(y * 20 + x) * 2]; };
    auto top = [&](int x, int y) { return e[(y * 20 + x) * 2 + 1]; };
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 20; ++x) {
            SCOPED_TRACE(::testing::Message() << x << "," << y);
            EXPECT_EQ(left(x, y), x == 3 && y < 2 ? 255 : 0);
            EXPECT_EQ(top(x, y), y == 2 && x < 3 ? 255 : 0);
        }
    }
}

TEST_F(PostChainGpu, FlatImageIsJustToneMappedAndTargetsFollowTheSize) {
    for (bool stencilExport : {true, false}) {
        SCOPED_TRACE(stencilExport);
        Smaa smaa(stencilExport);
        const FloatImage frame = render(kScenes[0]);
        Target input = upload(frame, GL_RGBA16F);
        Target output = srgbTarget(frame.width, frame.height);
        smaa.gpu.encode(input.texture.get(), frame.width, frame.height, output.texture.get());
        for (float v : download(smaa.gpu.weights(), frame.width, frame.height).texels) {
            EXPECT_EQ(v, 0.0f);
        }
        const std::vector<std::uint8_t> expected = EdgeAntialiasingReference::present(frame);
        const std::vector<std::uint8_t> got =
            gl::readTextureBytes(output.texture, frame.width, frame.height, 4);
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1) << i;

        const GLuint before = smaa.gpu.edges().get();
        EXPECT_FALSE(smaa.gpu.ensureTargets(frame.width, frame.height));
        EXPECT_EQ(smaa.gpu.edges().get(), before);
        EXPECT_TRUE(smaa.gpu.ensureTargets(frame.width + 1, frame.height));
    }
}

// The blend on the GPU is quantised toward zero in half precision, exactly: pixel (1, 1) is
// black with white above it and blends half with it; 0.5^(1 / 2.2) = 0.729740 is stored as
// 1494 / 2048, where rounding to nearest would give 1495 / 2048.
TEST_F(PostChainGpu, BlendIsQuantisedTowardZero) {
    Smaa smaa;
    FloatImage frame(3, 3, {0, 0, 0, 1});
    frame.set(1, 0, {1, 1, 1, 1});
    Target input = upload(frame, GL_RGBA16F);
    Target output = srgbTarget(3, 3);
    smaa.gpu.encode(input.texture.get(), 3, 3, output.texture.get());
    FloatImage weights(3, 3, {0, 0, 0, 0});
    weights.set(1, 1, {0.5f, 0, 0.5f, 0});  // equal offsets: blends vertically
    glTextureSubImage2D(smaa.gpu.weights().get(), 0, 0, 0, 3, 3, GL_RGBA, GL_FLOAT,
                        weights.texels.data());
    smaa.gpu.presentPlain(input.texture.get(), output.texture.get());
    const FloatImage film = download(smaa.gpu.film(), 3, 3);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(film.at(1, 1)[c], 1494.0f / 2048.0f) << c;
    EXPECT_EQ(film.at(0, 0)[0], 0.0f);
    // The fused pass gives the same pixel, tone-mapped.
    smaa.gpu.present(input.texture.get(), output.texture.get());
    const std::vector<std::uint8_t> got = gl::readTextureBytes(output.texture, 3, 3, 4);
    const std::vector<std::uint8_t> expected = EdgeAntialiasingReference::present(film);
    EXPECT_NEAR(got[(1 * 3 + 1) * 4], expected[(1 * 3 + 1) * 4], 1);
}

TEST_F(PostChainGpu, SteadyFramesAllocateNothing) {
    Smaa smaa;
    Bloom bloom;
    const FloatImage frame = render(kScenes[2]);
    Target hdr = upload(frame, GL_RGBA16F);
    Target output = srgbTarget(frame.width, frame.height);
    bloom.resize(frame.width, frame.height);
    auto once = [&] {
        bloom.encode(hdr.texture.get(), hdr.framebuffer.get(), 0.43f);
        smaa.gpu.encode(hdr.texture.get(), frame.width, frame.height, output.texture.get());
    };
    once();  // the first frame makes the anti-aliasing targets
    glFinish();
    testing::AllocationScope scope;
    once();
    once();
    EXPECT_EQ(scope.count(), 0u);
}

TEST_F(PostChainGpu, TablesOfTheWrongSizeAreRejected) {
    const std::vector<std::uint8_t>& area = areaRgba();
    const std::vector<std::uint8_t>& search = searchRgba();
    const std::vector<std::uint8_t> shortArea(area.begin(), area.end() - 4);
    EXPECT_THROW(EdgeAntialiasing(shortArea, search), std::invalid_argument);
    EXPECT_THROW(EdgeAntialiasing(area, std::vector<std::uint8_t>(66 * 33 * 4)),
                 std::invalid_argument);
}

}  // namespace
}  // namespace skerryvale::graphics
