/*
 * Draws small scenes offscreen through a SceneRenderer and checks the pixels, depths and counts
 * that come back. A test builds a tree of nodes, renders it into a Target at a given time, then
 * reads the textures to the CPU and compares chosen pixels with hand-worked values, with the CPU
 * shading reference or with the burn rule. The helpers share one scale: the default camera shows
 * 900 units of height, so a 16:9 target shows 1600 x 900 units and the positions in the tests can
 * be turned into pixel indices. Lights and harmonics used by the reference are taken from the
 * renderer, so they can be read only after it has been given them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "graphics/Fracture.h"
#include "platform/gl/Objects.h"
#include "platform/scene/Shading.h"
#include "platform/scene/Shapes.h"
#include "platform/scene/gl/SceneRenderer.h"
#include "support/AllocationCounter.h"
#include "support/GlTest.h"

namespace skerryvale::scene {
namespace {

// A small half-float colour target with the 32-bit float depth and stencil the scene uses.
struct Target {
    int width, height;
    gl::Texture colour;
    gl::Texture depth;
    gl::Framebuffer framebuffer;

    // One local carries both GL names in turn: depth takes the texture's name before the variable
    // is overwritten with the framebuffer's. The textures are attached last, when both have
    // storage.
    Target(int w, int h) : width(w), height(h), colour(gl::createTexture2D(GL_RGBA16F, w, h)) {
        GLuint name = 0;
        glCreateTextures(GL_TEXTURE_2D, 1, &name);
        depth = gl::Texture(name);
        glTextureStorage2D(name, 1, GL_DEPTH32F_STENCIL8, w, h);
        glCreateFramebuffers(1, &name);
        framebuffer = gl::Framebuffer(name);
        glNamedFramebufferTexture(name, GL_COLOR_ATTACHMENT0, colour.get(), 0);
        glNamedFramebufferTexture(name, GL_DEPTH_STENCIL_ATTACHMENT, depth.get(), 0);
    }
    SceneRenderer::Target target() const { return {framebuffer.get(), width, height}; }
    std::vector<float> pixels() const { return gl::readTextureFloats(colour, width, height, 4); }
    std::vector<float> depths() const {
        std::vector<float> values(static_cast<std::size_t>(width) * height);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // The size argument is in bytes, four to a float, and GL reports an error instead of
        // writing past it. Asking for GL_DEPTH_COMPONENT leaves the stencil half of the texture
        // out of the result.
        glGetTextureImage(depth.get(), 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                          static_cast<GLsizei>(values.size() * 4), values.data());
        return values;
    }
    // Rows follow each other without gaps and a pixel has four floats: in a 32-wide target, pixel
    // (4, 9) starts at (9 * 32 + 4) * 4 = 1168. The pointer leads into the caller's vector, so
    // that vector must be kept in a variable for as long as the pointer is used.
    const float* at(const std::vector<float>& p, int x, int y) const {
        return &p[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

// The scene's camera, scaled to a small target: orthographic, `half` units above the centre.
std::shared_ptr<Node> camera(float half = 450) {
    auto node = Node::make("camera");
    // With the node at z = 1200, near 1 and far 2400 put the visible range between z = 1199 and z
    // = -1200. The depth checks depend on these three numbers: 2400 - 1 is their divisor 2399.
    node->camera = std::make_shared<Camera>(Camera{half, 1, 2400});
    node->setPosition({0, 0, 1200});
    return node;
}

// The plane is centred on its position and faces +z, toward the camera. The material is held by
// pointer, so a test can keep its own handle to it, and planes given the same one share it.
std::shared_ptr<Node> plane(float w, float h, std::shared_ptr<Material> m, Vec3f at = {}) {
    auto node = Node::make();
    node->geometry = makePlane(w, h);
    node->geometry->materials = {std::move(m)};
    node->setPosition(at);
    return node;
}

// Ignores lights, so a test can expect the given colour itself in the target without putting a
// light in the scene.
std::shared_ptr<Material> constant(Color c) {
    auto m = std::make_shared<Material>();
    m->lightingModel = LightingModel::constant;
    m->diffuse.setColor(c);
    return m;
}

class SceneRendererTest : public testing::GlTest {};

TEST_F(SceneRendererTest, DrawsWithReverseDepthThatMatchesTheEffectQuadsRule) {
    SceneRenderer renderer;
    Target t(32, 18);
    // On 32 pixels across 1600 units a pixel is 50 units wide. Column 4 has its centre at x =
    // -575, where both planes lie, and column 27 at x = 575, where only the far one does.
    auto root = Node::make();
    // A near plane on the left half over a far plane across the whole view.
    root->addChild(plane(1600, 900, constant({0, 0, 1, 1}), {0, 0, -60}));
    root->addChild(plane(800, 900, constant({1, 0, 0, 1}), {-400, 0, 24}));
    ASSERT_TRUE(renderer.render(*root, *camera(), 0, t.target()));
    const auto colour = t.pixels();
    const auto depth = t.depths();
    EXPECT_EQ(t.at(colour, 4, 9)[0], 1.0f);   // the near plane wins on the left
    EXPECT_EQ(t.at(colour, 27, 9)[2], 1.0f);  // the far one shows on the right
    // Depth (1200 + z) / 2399: the rule the effect quads' vertex program uses.
    EXPECT_NEAR(depth[9 * 32 + 4], 1224.0f / 2399.0f, 1e-6f);
    // Larger means nearer here: z = 24 gives about 0.5102 and z = -60 about 0.4752, while the far
    // end of the range, z = -1200, gives 0. A change to the camera's range must be carried into
    // both fractions.
    EXPECT_NEAR(depth[9 * 32 + 27], 1140.0f / 2399.0f, 1e-6f);
}

TEST_F(SceneRendererTest, TheTopOfTheViewIsTheFirstStoredRow) {
    SceneRenderer renderer;
    // A square target shows 900 x 900 units, 56.25 to a row. Row 2 has its centre at y = 309 and
    // row 13 at y = -309, so one lies well inside the upper half and the other well outside. GL
    // itself counts rows from the bottom, which is why the stored order needs a test.
    Target t(16, 16);
    auto root = Node::make();
    root->addChild(plane(900, 450, constant({0, 1, 0, 1}), {0, 225, 0}));  // upper half
    ASSERT_TRUE(renderer.render(*root, *camera(), 0, t.target()));
    const auto colour = t.pixels();
    EXPECT_EQ(t.at(colour, 8, 2)[1], 1.0f);
    EXPECT_EQ(t.at(colour, 8, 13)[1], 0.0f);
    EXPECT_EQ(t.at(colour, 8, 13)[3], 1.0f);  // cleared to opaque black
}

// A surface facing the camera and a white light: the pixel is what the shading reference says.
TEST_F(SceneRendererTest, LitSurfacesMatchTheShadingReference) {
    SceneRenderer renderer;
    Target t(8, 8);
    struct Row {
        const char* name;
        Color base;
        float metalness, roughness;
        Color emission;
    };
    const Row rows[] = {
        {"rough white", {1, 1, 1, 1}, 0, 1, {0, 0, 0, 1}},
        {"glossy red", {0.8f, 0.1f, 0.05f, 1}, 0, 0.3f, {0, 0, 0, 1}},
        {"metal with glow", {0.9f, 0.6f, 0.2f, 1}, 1, 0.5f, {0.2f, 0.4f, 0.1f, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto m = std::make_shared<Material>();
        m->diffuse.setColor(r.base);
        m->metalness = r.metalness;
        m->roughness = r.roughness;
        m->emission.setColor(r.emission);
        // The reference has no intensity of its own, so the same factor of 2 is multiplied into
        // p.emission below. The two must be changed together.
        m->emission.intensity = 2;
        auto root = Node::make();
        root->addChild(plane(2000, 1000, m));
        auto key = Node::make();
        key->light =
            std::make_shared<Light>(Light{Light::Kind::directional, {1, 0.9f, 0.8f, 1}, 660});
        // Turned 30° about x: its −z points down and back into the scene.
        key->setEulerAngles({std::numbers::pi_v<float> / 6, 0, 0});
        auto ambient = Node::make();
        ambient->light =
            std::make_shared<Light>(Light{Light::Kind::ambient, {0.6f, 0.7f, 1, 1}, 410});
        root->addChild(key);
        root->addChild(ambient);
        ASSERT_TRUE(renderer.render(*root, *camera(), 0, t.target()));

        SurfacePoint p;
        p.normal = {0, 0, 1};
        // An orthographic view looks along the same direction at every pixel, so this holds for
        // pixel (4, 4) although its centre is not the centre of the view. A perspective camera
        // would need a direction worked out per pixel.
        p.towardViewer = {0, 0, 1};
        p.base = widen(Vec3f{r.base.r, r.base.g, r.base.b});
        p.emission = widen(Vec3f{r.emission.r, r.emission.g, r.emission.b}) * 2;
        p.metalness = r.metalness;
        p.roughness = r.roughness;
        // The light list is filled by render, so this call has to come after it. Using the
        // renderer's own list gives both sides the same light directions and strengths, and the
        // comparison is then about the shading alone. The empty last argument stands for no
        // environment.
        const Vec3d expected = shade(p, renderer.drawList().lights(), {});
        const auto colour = t.pixels();
        const float* got = t.at(colour, 4, 4);
        // Half floats keep 11 significant bits.
        EXPECT_NEAR(got[0], expected.x, 2e-3 * std::max(1.0, expected.x));
        // The allowance is relative above 1 and absolute below: an expected 3 may be off by 0.006,
        // an expected 0.2 by 0.002. Rounding to a half float accounts for about a quarter of that.
        EXPECT_NEAR(got[1], expected.y, 2e-3 * std::max(1.0, expected.y));
        EXPECT_NEAR(got[2], expected.z, 2e-3 * std::max(1.0, expected.z));
    }
}

// Every texel has the same value, so blurring the image for a rough surface or looking it up in
// another direction changes nothing. That lets a test replace the filtered image with a constant.
Image uniformEnvironment(float r, float g, float b) {
    Image image;
    image.width = 64;
    image.height = 32;
    image.format = Image::Format::rgba32f;
    // The pixel store is counted in bytes: four floats of four bytes make 16 per texel, 32768 in
    // all.
    image.pixels.resize(64 * 32 * 16);
    for (std::size_t i = 0; i < 64 * 32; ++i) {
        const float texel[4] = {r, g, b, 1};
        std::memcpy(image.pixels.data() + i * 16, texel, 16);
    }
    return image;
}

TEST_F(SceneRendererTest, AUniformEnvironmentLightsLikeTheReference) {
    SceneRenderer renderer;
    // The environment is set before the draw, and the harmonics read further down are derived from
    // it. The scene has no lights, so all the light in the picture comes from here.
    renderer.setEnvironment(uniformEnvironment(0.5f, 1, 2), 0.4f);
    EXPECT_GT(renderer.environmentLevels(), 1);
    Target t(8, 8);
    auto m = std::make_shared<Material>();
    m->diffuse.setColor({0.7f, 0.7f, 0.7f, 1});
    m->roughness = 0.6f;
    m->metalness = 0.3f;
    auto root = Node::make();
    root->addChild(plane(2000, 1000, m));
    ASSERT_TRUE(renderer.render(*root, *camera(), 0, t.target()));

    SurfacePoint p;
    p.normal = {0, 0, 1};
    p.towardViewer = {0, 0, 1};
    p.base = {0.7, 0.7, 0.7};
    p.metalness = 0.3;
    p.roughness = 0.6;
    EnvironmentLight e;
    e.harmonics = renderer.harmonics();
    // Direction and roughness are ignored because the image is uniform. The colour must repeat the
    // one passed to setEnvironment, and the 0.4 on the next line its intensity.
    e.prefiltered = [](Vec3d, double) { return Vec3d{0.5, 1, 2}; };
    e.intensity = 0.4;
    const Vec3d expected = shade(p, {}, e);
    const auto colour = t.pixels();
    EXPECT_NEAR(t.at(colour, 4, 4)[0], expected.x, 3e-3);
    EXPECT_NEAR(t.at(colour, 4, 4)[1], expected.y, 3e-3);
    // Blue is the brightest channel of the environment, twice the green, and gets twice the
    // allowance.
    EXPECT_NEAR(t.at(colour, 4, 4)[2], expected.z, 6e-3);
}

TEST_F(SceneRendererTest, ColourImagesAreSrgbAndMultiplyScalesThem) {
    SceneRenderer renderer;
    Target t(4, 4);
    auto image = std::make_shared<Image>();
    image->width = 2;
    image->height = 2;
    // 0x80 in sRGB is 0.21586 in linear light.
    image->pixels.assign(16, 0x80);
    // Bytes 3, 7, 11 and 15 are the alphas, put back to opaque after the fill. All four texels
    // stay equal, so it does not matter how the image is filtered when stretched over the plane.
    for (std::size_t i = 3; i < 16; i += 4) image->pixels[i] = 255;
    auto sky = std::make_shared<Material>();
    sky->lightingModel = LightingModel::constant;
    sky->diffuse.setImage(image);
    // The factors apply to the decoded linear value: red becomes 0.21586 * 0.5 = 0.10793. Blue
    // shows that a factor above 1 is not clamped, giving 0.43172.
    sky->multiply.setColor({0.5f, 1, 2, 1});
    auto root = Node::make();
    root->addChild(plane(2000, 1000, sky));
    ASSERT_TRUE(renderer.render(*root, *camera(), 0, t.target()));
    const auto colour = t.pixels();
    EXPECT_NEAR(t.at(colour, 2, 2)[0], 0.21586f * 0.5f, 1e-3f);
    EXPECT_NEAR(t.at(colour, 2, 2)[1], 0.21586f, 1e-3f);
    EXPECT_NEAR(t.at(colour, 2, 2)[2], 0.21586f * 2, 2e-3f);
}

TEST_F(SceneRendererTest, BlendedPlanesMixByAlphaAndWriteNoDepthWhenAsked) {
    SceneRenderer renderer;
    Target t(8, 8);
    auto root = Node::make();
    auto sky = constant({0, 0, 1, 1});
    sky->writesToDepthBuffer = false;
    auto skyNode = plane(2000, 1000, sky, {0, 0, -130});
    // Lower orders are drawn first: the sky at -3, the clouds at -2, then the green plane, which
    // keeps the default. The sky has to be in the target before the clouds are blended over it.
    skyNode->renderingOrder = -3;
    auto clouds = constant({1, 0, 0, 0.25f});
    clouds->blendMode = BlendMode::alpha;
    clouds->writesToDepthBuffer = false;
    auto cloudNode = plane(2000, 1000, clouds, {0, 0, -120});
    cloudNode->renderingOrder = -2;
    // Drawn after the backdrops even though it comes first in the tree.
    root->addChild(plane(200, 1000, constant({0, 1, 0, 1}), {-400, 0, 5}));
    root->addChild(cloudNode);
    root->addChild(skyNode);
    ASSERT_TRUE(renderer.render(*root, *camera(), 0, t.target()));
    const auto colour = t.pixels();
    const auto depth = t.depths();
    // At 112.5 units to a pixel, column 6 has its centre at x = 281, clear of the green plane,
    // which spans -500 to -300. Clouds with alpha 0.25 over the sky leave 0.25 red and 0.75 blue.
    // Column 0, centred at x = -394, falls on the green plane.
    const float* mixed = t.at(colour, 6, 4);
    EXPECT_NEAR(mixed[0], 0.25f, 1e-3f);
    EXPECT_NEAR(mixed[2], 0.75f, 1e-3f);
    EXPECT_EQ(depth[4 * 8 + 6], 0.0f);  // the backdrops left the far plane
    EXPECT_EQ(t.at(colour, 0, 4)[1], 1.0f);
}

// Every copy reads its own record: a draw's instances start at its batch's first record, not
// at record 0 (gl_InstanceID alone would give every batch after the first the wrong ones).
TEST_F(SceneRendererTest, EveryCopyOfEveryBatchGetsItsOwnValues) {
    SceneRenderer renderer;
    Target t(40, 5);
    auto root = Node::make();
    auto square = plane(40, 40, constant({}));
    auto other = square->clone();
    // The geometry is copied before its materials are replaced, so that the replacement cannot
    // reach square's geometry and turn both models double-sided, which would leave one batch.
    other->geometry = other->geometry->copy();
    auto otherMaterial = constant({});
    otherMaterial->doubleSided = true;
    other->geometry->materials = {otherMaterial};
    // Two models (the second double-sided, so a second batch), each copied 100 times into one
    // pixel each of a 40 x 5 target that shows 1600 x 200 units: the first model fills the
    // left half, the second the right half, every copy with a colour of its own.
    auto cell = [](int model, int i) { return std::array<int, 2>{i % 20 + 20 * model, i / 20}; };
    for (int model = 0; model < 2; ++model) {
        for (int i = 0; i < 100; ++i) {
            // The colour is set on the copy after it is made, so this relies on Fracture::copy
            // giving every copy materials of its own. With shared ones all 100 copies of a model
            // would end up in the last colour.
            auto copy = graphics::Fracture::copy(model == 0 ? *square : *other);
            copy->visit([&](Node& n) {
                if (!n.geometry) return;
                n.geometry->materials[0]->diffuse.setColor(
                    {static_cast<float>(i) / 100, static_cast<float>(model), 0.5f, 1});
            });
            // The camera shows 200 units of height, so a pixel is 40 units. Copy 45 of model 1
            // goes to column 45 % 20 + 20 = 25 and row 2, at x = 25 * 40 - 780 = 220 and y = 80 -
            // 80 = 0, the exact centre of that pixel.
            const auto [column, row] = cell(model, i);
            copy->setPosition({column * 40.0f - 780, 80 - row * 40.0f, 0});
            root->addChild(copy);
        }
    }
    ASSERT_TRUE(renderer.render(*root, *camera(100), 0, t.target()));
    // 200 copies in 200 colours still make two batches, so colour does not split a batch and must
    // travel in each copy's record.
    EXPECT_EQ(renderer.statistics().batches, 2u);
    const auto colour = t.pixels();
    int wrong = 0;
    for (int model = 0; model < 2; ++model) {
        for (int i = 0; i < 100; ++i) {
            const auto [column, row] = cell(model, i);
            const float* p = t.at(colour, column, row);
            // Neighbouring copies differ by 0.01 in red, five times the tolerance, so a record
            // read one place off is counted. Green tells the models apart and is exactly 0 or 1 in
            // a half float.
            if (std::fabs(p[0] - i / 100.0f) > 2e-3f || p[1] != static_cast<float>(model)) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The burn: fully there at its start, gone once the level passes every noise value, and in
// between dropped exactly where the wreck pieces' burn rule says.
TEST_F(SceneRendererTest, BurningCopiesFollowTheBurnRule) {
    SceneRenderer renderer;
    Target t(48, 27);
    auto piece = plane(1600, 900, constant({0.1f, 0.1f, 0.1f, 1}));
    auto root = Node::make();
    root->addChild(graphics::Fracture::section(*piece, 10, 2));
    // The same tree and target are used for all three times, with nothing changed but the time
    // given to render. These are the start, 60 percent and the end of a burn that starts at 10 and
    // lasts 2.
    for (double time : {10.0, 11.2, 12.0}) {
        SCOPED_TRACE(time);
        ASSERT_TRUE(renderer.render(*root, *camera(), time, t.target()));
        const auto colour = t.pixels();
        // Must repeat the start and duration given to Fracture::section above, or the reference
        // level would belong to another burn.
        const Burn burn{10, 2};
        const float level = graphics::Fracture::burnLevel(time, burn);
        int dropped = 0, disagreements = 0;
        for (int y = 0; y < t.height; ++y) {
            for (int x = 0; x < t.width; ++x) {
                // The model-space point of this pixel's centre.
                const Vec3f p{(x + 0.5f) / t.width * 1600 - 800, 450 - (y + 0.5f) / t.height * 900,
                              0};
                // The piece sits unturned at the origin, so the point seen through a pixel is also
                // its model-space point: pixel (0, 0) is about (-783.3, 433.3). The factor of 14
                // belongs to the rule being compared; another scale would give another pattern of
                // holes.
                const float noise = graphics::Fracture::burnNoise(p * 14.0f);
                // A dropped pixel keeps the clear colour, opaque with a red of exactly 0. The
                // surface has a red of 0.1, so it cannot be mistaken for a hole.
                const bool gone = t.at(colour, x, y)[3] == 1.0f && t.at(colour, x, y)[0] == 0.0f;
                dropped += gone ? 1 : 0;
                // Near the threshold the GPU's sine may round the other way.
                if (std::fabs(noise - level) > 0.01f && gone != (noise < level)) ++disagreements;
                // Pixels that survive just above the level may carry the glowing rim, so the plain
                // colour is demanded only where the noise is more than 0.16 above it.
                if (!gone && noise - level > 0.16f) {
                    EXPECT_NEAR(t.at(colour, x, y)[0], 0.1f, 1e-3f);  // no rim far from the edge
                }
            }
        }
        EXPECT_EQ(disagreements, 0);
        // Comparing doubles with == is exact here, since time takes its values from the same
        // literals.
        if (time == 10.0) {
            EXPECT_EQ(dropped, 0);
        }
        if (time == 12.0) {
            EXPECT_EQ(dropped, t.width * t.height);
        }
        if (time == 11.2) {
            EXPECT_GT(dropped, 0);
            EXPECT_LT(dropped, t.width * t.height);
        }
    }
}

TEST_F(SceneRendererTest, IndicesPastTheVerticesAreSkippedNotDrawn) {
    SceneRenderer renderer;
    Target t(4, 4);
    auto node = plane(2000, 1000, constant({1, 1, 1, 1}));
    auto bad = std::make_shared<ByteBuffer>(ByteBuffer{0, 0, 1, 0, 9, 0});  // 0, 1, 9 of 4
    // The bytes are read in pairs, low byte first, as one triangle. A plane has four vertices, so
    // 3 is the highest index it can use.
    node->geometry->elements[0] = {bad, 0, 1, 2};
    auto root = Node::make();
    root->addChild(node);
    ASSERT_TRUE(renderer.render(*root, *camera(), 0, t.target()));
    // The faulty element is counted and left out while render still returns true: one bad element
    // does not fail the frame. The first pixel then shows the clear colour.
    EXPECT_EQ(renderer.statistics().skipped, 1u);
    EXPECT_EQ(t.pixels()[0], 0.0f);
}

TEST_F(SceneRendererTest, ASteadySceneFrameAllocatesNothing) {
    SceneRenderer renderer;
    Target t(16, 9);
    auto root = Node::make();
    auto model = plane(20, 20, std::make_shared<Material>());
    for (int i = 0; i < 200; ++i) {
        auto copy = graphics::Fracture::section(*model, 0, 1);
        copy->setPosition({static_cast<float>(i * 4 - 400), 0, 0});
        root->addChild(copy);
    }
    auto lamp = Node::make();
    lamp->light =
        std::make_shared<Light>(Light{Light::Kind::omni, {1, 0.5f, 0.2f, 1}, 650, 0, 210, 1.5f});
    lamp->setPosition({0, 0, 65});
    root->addChild(lamp);
    // Made once and kept, because camera() allocates a node itself and would be counted if it were
    // called inside the measured loop.
    auto cam = camera();
    ASSERT_TRUE(renderer.render(*root, *cam, 0.1, t.target()));
    // Counting starts after one full frame, in which buffers may grow to the size of this scene.
    // The four counted frames run at 0.2 to 0.5, inside the burn from 0 to 1, so changing burn
    // levels are covered as well.
    testing::AllocationScope scope;
    for (int frame = 0; frame < 4; ++frame) {
        ASSERT_TRUE(renderer.render(*root, *cam, 0.2 + frame * 0.1, t.target()));
    }
    EXPECT_EQ(scope.count(), 0u);
}

// The bare form the benchmark measures against draws the same picture, element by element.
TEST_F(SceneRendererTest, ThePlainFormDrawsTheSamePicture) {
    SceneRenderer renderer;
    renderer.setEnvironment(uniformEnvironment(0.3f, 0.5f, 0.9f), 0.4f);
    Target t(48, 27);
    auto root = Node::make();
    auto sky = constant({0.1f, 0.2f, 0.4f, 1});
    sky->writesToDepthBuffer = false;
    auto skyNode = plane(2000, 1000, sky, {0, 0, -130});
    skyNode->renderingOrder = -3;
    root->addChild(skyNode);
    auto lit = std::make_shared<Material>();
    lit->diffuse.setColor({0.8f, 0.5f, 0.3f, 1});
    lit->metalness = 0.4f;
    auto model = plane(300, 300, lit);
    for (int i = 0; i < 6; ++i) {
        // Even copies burn from 0 to 4 and are partly gone at 1.5, odd ones do not burn. Both
        // kinds share one model, and each has its own turn, so the lighting differs between them.
        auto copy = i % 2 == 0 ? graphics::Fracture::section(*model, 0, 4) : model->clone();
        copy->setPosition({-600.0f + 240 * i, 0, 5});
        copy->setEulerAngles({0.3f * i, 0.2f, 0});
        root->addChild(copy);
    }
    auto lamp = Node::make();
    lamp->light =
        std::make_shared<Light>(Light{Light::Kind::omni, {1, 0.6f, 0.3f, 1}, 900, 0, 400, 1.5f});
    lamp->setPosition({0, 0, 65});
    root->addChild(lamp);
    auto key = Node::make();
    key->light = std::make_shared<Light>(Light{Light::Kind::directional, {1, 1, 1, 1}, 660});
    root->addChild(key);
    ASSERT_TRUE(renderer.render(*root, *camera(), 1.5, t.target()));
    // Read back before renderPlain draws into the same target and replaces the picture. Both calls
    // get the same time, without which the burn would differ.
    const auto batched = t.pixels();
    ASSERT_TRUE(renderer.renderPlain(*root, *camera(), 1.5, t.target()));
    const auto plain = t.pixels();
    ASSERT_EQ(batched.size(), plain.size());
    // One figure covers all 48 * 27 * 4 = 5184 channel values, so a mismatch gives a single
    // message that says how large it is.
    float worst = 0;
    for (std::size_t i = 0; i < plain.size(); ++i)
        worst = std::max(worst, std::fabs(batched[i] - plain[i]));
    EXPECT_LE(worst, 2e-3f);
}

TEST_F(SceneRendererTest, ATargetOfNoSizeDrawsNothing) {
    SceneRenderer renderer;
    auto root = Node::make();
    // A width and height of zero leave no aspect ratio to build a projection from. The return
    // value tells the caller that nothing was drawn.
    EXPECT_FALSE(renderer.render(*root, *camera(), 0, {0, 0, 0}));
}

}  // namespace
}  // namespace skerryvale::scene
