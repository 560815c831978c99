/*
 * Draws effect quads and the nebula on the GPU, reads the textures back, and compares them with
 * CPU reference values or fixed expectations. One RenderPasses serves the whole suite, so its
 * size, its textures and the sky inputs it remembers carry over from test to test; tests therefore
 * prepare their own size and clear or invalidate what they depend on. drawEffects blends quads
 * into the scene framebuffer, finish goes on to the output texture, and sky refreshes the nebula.
 * Rows are read back bottom first, so the field's y grows with the row index, while the references
 * count v from the top.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "graphics/EffectReference.h"
#include "graphics/RenderPasses.h"
#include "graphics/SmaaTables.h"
#include "platform/scene/Shapes.h"
#include "platform/scene/gl/SceneRenderer.h"
#include "support/AllocationCounter.h"
#include "support/GlTest.h"

namespace skerryvale::graphics {
namespace {

namespace ref = EffectReference;

// The pickup sprite of these tests: one colour, sRGB 0x80 (0.21586 linear) at alpha 200.
constexpr double kSpriteLinear = 0.21586050011389926;
// Alpha is not sRGB-encoded, so the byte 200 is simply 200 / 255 = 0.784314, without the curve
// that the colour bytes go through.
constexpr double kSpriteAlpha = 200.0 / 255.0;

class EffectPassesGpuTest : public testing::GlTest {
public:
    // The passes own GL objects, so they are released before the base class runs its own teardown.
    static void TearDownTestSuite() {
        shared().reset();
        GlTest::TearDownTestSuite();
    }

protected:
    // Returns a reference to the owning pointer, not to the object, so that passes() can fill it
    // on first use and TearDownTestSuite can empty it.
    static std::unique_ptr<RenderPasses>& shared() {
        static std::unique_ptr<RenderPasses> passes;
        return passes;
    }
    // Builds the shared passes on the first call, which has to come from inside a running test,
    // when GL is available. Later calls return the same object with whatever state the previous
    // test left in it.
    static RenderPasses& passes() {
        auto& p = shared();
        if (!p) {
            scene::Image sprite;
            sprite.width = 4;
            sprite.height = 4;
            // 4 × 4 pixels of 4 bytes each. With every pixel alike, filtering cannot change a
            // sample, so the reference can use a constant sampler.
            sprite.pixels.resize(64);
            for (std::size_t i = 0; i < 64; i += 4) {
                sprite.pixels[i] = sprite.pixels[i + 1] = sprite.pixels[i + 2] = 0x80;
                sprite.pixels[i + 3] = 200;
            }
            p = std::make_unique<RenderPasses>(sprite,
                                               SmaaTables::toRgba(SmaaTables::areaTable(), 2),
                                               SmaaTables::toRgba(SmaaTables::searchTable(), 1));
        }
        return *p;
    }

    // Resets the scene colour to transparent black, and the depth to the given value. Depth grows
    // toward the viewer, (1200 + z) / 2399, so the default 0 is the far end and hides no quad
    // drawn afterwards.
    static void clear(float depth = 0) {
        const float zero[4] = {0, 0, 0, 0};
        glClearNamedFramebufferfv(passes().sceneFramebuffer(), GL_COLOR, 0, zero);
        glClearNamedFramebufferfi(passes().sceneFramebuffer(), GL_DEPTH_STENCIL, 0, depth, 0);
    }
    // Reads the whole HDR target as four floats per pixel; channel c of pixel (x, y) is at (y *
    // width + x) * 4 + c. The size passed to GL is in bytes, hence the factor 4 for the size of a
    // float.
    static std::vector<float> colour() {
        RenderPasses& p = passes();
        std::vector<float> v(static_cast<std::size_t>(p.width()) * p.height() * 4);
        glGetTextureImage(p.hdr(), 0, GL_RGBA, GL_FLOAT, static_cast<GLsizei>(v.size() * 4),
                          v.data());
        return v;
    }
    // Same layout as colour(), but with one float per pixel, so the index is y * width + x with no
    // factor 4.
    static std::vector<float> depth() {
        RenderPasses& p = passes();
        std::vector<float> v(static_cast<std::size_t>(p.width()) * p.height());
        glGetTextureImage(p.depth(), 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                          static_cast<GLsizei>(v.size() * 4), v.data());
        return v;
    }
};

// A quad centred at (800, 450) and 1600 × 900 in size, which is the whole field. The lanes set
// here are the turn (0), the program and its two arguments, then z and tilt (both 0) and, last,
// the mode: 1 draws opaque, 0 and 2 blend.
FXQuad fullField(Program program, float a, float b, Float4 tint, float mode = 2) {
    FXQuad q;
    q.frame = {800, 450, 1600, 900};
    q.tint = tint;
    q.parameters = {0, programLane(program), a, b};
    q.layer = {0, 0, 0, mode};
    return q;
}

// The frame constants as the scene starts them: every lane 0 but the zoom, 1.
FXFrame still() {
    FXFrame f;
    f.camera.x = 1;
    return f;
}

// Gives the clock, travel and sky lanes distinct non-zero values, so that a program reading the
// wrong lane is likely to differ from its reference. The zoom stays 1 and the camera offset
// (sky.z, sky.w) stays 0; otherwise a full-field quad would no longer line up with the target's
// pixel grid.
FXFrame busyFrame() {
    FXFrame f;
    f.clock = {3.7f, 4, 0.6f, 0.5f};
    f.travel = {0.6f, 0.7f, 0.2f, 0.66f};
    f.sky = {0.4f, 0, 0, 0};
    f.camera = {1, 20, 12.3f, 0};
    return f;
}

// One program over the whole target, against the reference at every pixel centre: the
// target starts transparent black, so both blendings leave (rgb × alpha, alpha).
TEST_F(EffectPassesGpuTest, EveryProgramMatchesItsReference) {
    struct Row {
        const char* name;
        Program program;
        float a, b;
        Float4 tint;
        double allowedOutliers;  // the share of pixels that may stray (noise near its cells)
    };
    const Float4 warm{1.6f, 0.7f, 0.2f, 0.9f};
    const Row rows[] = {
        {"ember", Program::ember, 0, 0, warm, 0},
        {"engine", Program::engine, 0.66f, 0, warm, 0},
        {"shield", Program::shield, 0.7f, 0.4f, {0.3f, 0.6f, 1.2f, 1}, 0.02},
        {"explosion", Program::explosion, 0.35f, 0, warm, 0.02},
        {"nova", Program::nova, 0.3f, 0, {0.2f, 1.8f, 1.1f, 1}, 0},
        {"plasma armed", Program::plasma, 12, 1, {1, 1, 1, 1}, 0},
        {"beam firing", Program::beam, 0.8f, 1, {1, 1, 1, 1}, 0},
        {"beam warning", Program::beam, 0.4f, 0, {1, 1, 1, 1}, 0},
        {"charge", Program::charge, 0.6f, 1, {1, 1, 1, 1}, 0},
        {"aura", Program::aura, 0.9f, 0, {0.4f, 1.3f, 0.6f, 1}, 0},
        {"ring of 40 sides", Program::ring, 0.8f, 40, warm, 0},
        {"diamond", Program::diamond, 0.62496f, 0, warm, 0},
        {"solid", Program::solid, 0, 0, warm, 0},
        {"normal solid", Program::normalSolid, 0, 0, {0.1f, 0.2f, 0.3f, 0.9f}, 0},
        {"pickup", Program::pickup, 0, 0, {1, 1, 1, 0.5f}, 0},
        {"atmosphere", Program::atmosphere, 0, 0, {1, 1, 1, 1}, 0.02},
        {"ward", Program::ward, 0.5f, 0.2f, {0.4f, 0.7f, 1.0f, 1}, 0.02},
        {"round (opaque only)", Program::round, 0.2f, 1.5f, warm, 0},
    };
    RenderPasses& p = passes();
    // 64 × 36 has the field's 16:9 shape, so each pixel covers 25 × 25 field units.
    ASSERT_TRUE(p.prepare(64, 36));
    const FXFrame frame = busyFrame();
    const ref::PickupSampler sprite = [](double, double) {
        return ref::Rgba{kSpriteLinear, kSpriteLinear, kSpriteLinear, kSpriteAlpha};
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both blendings build on what is already in the target, so each row needs a fresh one.
        clear();
        const FXQuad q = fullField(row.program, row.a, row.b, row.tint);
        ASSERT_TRUE(p.drawEffects(frame, std::span(&q, 1)));
        const std::vector<float> got = colour();
        int outliers = 0;
        double worst = 0;
        for (int y = 0; y < 36; ++y) {
            for (int x = 0; x < 64; ++x) {
                // Samples the reference at the pixel centre. Rows come back bottom first and v
                // runs from the top, hence the flip: row 0 has v = 1 - 0.5 / 36 = 0.98611.
                const auto r =
                    ref::fxFragment(q, frame, (x + 0.5) / 64, 1 - (y + 0.5) / 36, sprite);
                double want[4] = {0, 0, 0, 0};
                if (r) {
                    // Bounding alpha keeps an infinite value from turning a zero colour channel
                    // into NaN in the products below.
                    const double a = std::clamp(r->a, -1e9, 1e9);
                    want[0] = r->r * a;
                    want[1] = r->g * a;
                    want[2] = r->b * a;
                    want[3] = a;
                }
                const float* g = &got[(static_cast<std::size_t>(y) * 64 + x) * 4];
                bool bad = false;
                for (int c = 0; c < 4; ++c) {
                    const double error = std::abs(g[c] - want[c]);
                    worst = std::max(worst, error / (0.01 + std::abs(want[c])));
                    // An absolute floor plus one percent: a wanted 0.5 may be off by 0.009, a
                    // wanted 0 by 0.004. A pixel counts as one outlier however many of its
                    // channels stray.
                    if (error > 0.004 + 0.01 * std::abs(want[c])) bad = true;
                }
                outliers += bad ? 1 : 0;
            }
        }
        // The cast rounds down: a share of 0.02 of the 2304 pixels is 46.08, so 46 may stray. A
        // share of 0 allows none.
        EXPECT_LE(outliers, static_cast<int>(row.allowedOutliers * 64 * 36))
            << "worst relative error " << worst;
    }
}

// The vertex program: size, turn, camera offset and zoom place the quad; its depth follows
// (1200 + z + tilt · local x) / 2399 across it (read back through the opaque program, which
// adds nothing to a flat capsule of depth scale 0).
TEST_F(EffectPassesGpuTest, SpriteVertexPlacesTurnsAndTiltsTheQuad) {
    RenderPasses& p = passes();
    ASSERT_TRUE(p.prepare(160, 90));
    clear();
    FXFrame frame;
    frame.sky = {0, 0, 30, -20};
    frame.camera = {1.1f, 0, 0, 0};
    FXQuad q;
    q.frame = {700, 400, 600, 300};
    q.tint = {1, 1, 1, 1};
    // The lanes are a turn of 0.3 radians, the program, and two arguments. The last one, the depth
    // scale, is 0, so the depth read back comes from the quad's plane alone.
    q.parameters = {0.3f, programLane(Program::solid), 0.001f, 0};
    q.layer = {20, 40, 0, 1};
    ASSERT_TRUE(p.drawEffects(frame, std::span(&q, 1)));
    const std::vector<float> got = colour();
    const std::vector<float> depths = depth();

    ref::Corner corners[4];
    for (int v = 0; v < 4; ++v) corners[v] = ref::spriteCorner(q, frame, v);
    // The strip's outline in pixels: corners 0, 1, 3, 2.
    const int outline[4] = {0, 1, 3, 2};
    // Maps clip coordinates from -1...1 to pixels: clip x 0 lands on 80, the middle of 160.
    auto pixel = [](const ref::Corner& c) {
        return std::array<double, 2>{(c.clipX + 1) / 2 * 160, (c.clipY + 1) / 2 * 90};
    };
    int checked = 0, wrong = 0;
    for (int y = 0; y < 90; ++y) {
        for (int x = 0; x < 160; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // Signed distances to the four edges; skip pixels within half a pixel of one.
            double nearest = 1e9;
            int sign = 0;
            // The cross product of the edge and the vector to the pixel, divided by the edge's
            // length, is the signed distance to that edge's line. A pixel inside lies on the same
            // side of all four, so the signs add up to 4 or -4 depending on the winding; one edge
            // on the wrong side gives only 2 or -2.
            for (int e = 0; e < 4; ++e) {
                const auto a = pixel(corners[outline[e]]);
                const auto b = pixel(corners[outline[(e + 1) % 4]]);
                const double ex = b[0] - a[0], ey = b[1] - a[1];
                const double d = (ex * (py - a[1]) - ey * (px - a[0])) / std::hypot(ex, ey);
                nearest = std::min(nearest, std::abs(d));
                sign += d > 0 ? 1 : -1;
            }
            // Corner positions are rounded differently on the GPU and in the reference, so
            // coverage this close to an edge is not compared. The distance is to the endless line,
            // so some pixels well outside the quad are skipped too.
            if (nearest < 0.5) continue;
            const bool inside = sign == 4 || sign == -4;
            ++checked;
            const bool drawn = got[(static_cast<std::size_t>(y) * 160 + x) * 4] > 0.5f;
            if (drawn != inside) ++wrong;
            if (inside && drawn) {
                // Back from the pixel to the quad's local x.
                const double fx = ((2 * px / 160 - 1) / 1.1 + 1) * 800 + 30;
                // Undoes the vertex program in reverse order: pixel to clip, divide by the zoom
                // 1.1, scale to the half field of 800 × 450, then add the camera offset. The
                // offset's y lane is -20 yet 20 is added, because that lane has the opposite sign
                // to the field's y.
                const double fy = ((2 * py / 90 - 1) / 1.1 + 1) * 450 + 20;
                const double dx = fx - 700, dy = fy - 400;
                // Turns the offset back by 0.3 and divides by the width 600, so localX runs from
                // -0.5 to 0.5 across the quad.
                const double localX = (std::cos(0.3) * dx + std::sin(0.3) * dy) / 600;
                // With z 20 and tilt 40, the depth goes from 1200 / 2399 at the left end through
                // 1220 / 2399 in the middle to 1240 / 2399 at the right. The tolerance of 2e-6 is
                // about 0.005 units of z.
                const double want = (1200 + 20 + localX * 40) / 2399;
                EXPECT_NEAR(depths[static_cast<std::size_t>(y) * 160 + x], want, 2e-6);
            }
        }
    }
    // Keeps the test from passing emptily if the corners were degenerate and nearly every pixel
    // were skipped.
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(wrong, 0);
}

// The scene and the quads share one depth: a quad at z 3 hides behind a hull at z 5 and shows
// beside it; at z 24 it shows in front of it.
TEST_F(EffectPassesGpuTest, AQuadHidesBehindAHullAndShowsInFrontOfIt) {
    RenderPasses& p = passes();
    ASSERT_TRUE(p.prepare(64, 36));
    scene::SceneRenderer renderer;
    auto root = scene::Node::make();
    auto hull = scene::Node::make("hull");
    // The scene has its origin in the middle of the field and the quads have theirs at a corner,
    // so a plane 800 wide centred at x -400 covers field x 0 to 800, pixel columns 0 to 31.
    hull->geometry = scene::makePlane(800, 900);
    auto material = std::make_shared<scene::Material>();
    material->lightingModel = scene::LightingModel::constant;
    material->diffuse.setColor({0, 0, 1, 1});
    hull->geometry->materials = {material};
    hull->setPosition({-400, 0, 5});  // the left half of the field
    root->addChild(hull);
    auto camera = scene::Node::make("camera");
    // The range 1 to 2400 seen from z 1200 gives the 2399 in the quads' depth formula. On that
    // scale the hull at z 5 is at 1205 / 2399, between the quads at 1203 / 2399 and 1224 / 2399.
    // Changing the range or the camera's z here would break the shared scale.
    camera->camera = std::make_shared<scene::Camera>(scene::Camera{450, 1, 2400});
    camera->setPosition({0, 0, 1200});

    for (float z : {3.0f, 24.0f}) {
        SCOPED_TRACE(z);
        ASSERT_TRUE(renderer.render(*root, *camera, 0, {p.sceneFramebuffer(), 64, 36}));
        FXQuad q = fullField(Program::solid, 0, 0, {1, 0, 0, 1}, 0);
        q.layer.x = z;
        ASSERT_TRUE(p.drawEffects(still(), std::span(&q, 1)));
        const std::vector<float> got = colour();
        const float* left = &got[(18 * 64 + 10) * 4];
        const float* right = &got[(18 * 64 + 54) * 4];
        // Blue stays 1 even with the red quad in front, because mode 0 adds to the colour behind
        // it: at z 24 this pixel has both red and blue at 1.
        EXPECT_EQ(left[2], 1.0f);                 // the hull
        EXPECT_EQ(left[0], z > 5 ? 1.0f : 0.0f);  // the quad over it, or hidden
        EXPECT_EQ(right[0], 1.0f);                // the quad beside it
    }
}

// Opaque rounds and diamonds write the reconstructed surface's depth; the diamond's hole keeps
// whatever lies behind it, depth included.
TEST_F(EffectPassesGpuTest, OpaqueShotsWriteTheirSurfaceAndKeepTheHoleOpen) {
    RenderPasses& p = passes();
    ASSERT_TRUE(p.prepare(64, 36));
    struct Row {
        const char* name;
        Program program;
        float a, b;
    };
    const Row rows[] = {
        {"diamond torus", Program::diamond, 0.62496f, 0},
        {"cannon capsule", Program::round, 3.0f / 17, 1.5f},
        {"laser capsule", Program::round, 1.0f / 13, 2.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // 0.25 lies behind the shots, which are near 1225 / 2399 = 0.5106, so they pass the depth
        // test. It also differs from the usual 0, so a pixel left alone can be told from one
        // written with 0.
        clear(0.25f);
        FXQuad q = fullField(row.program, row.a, row.b, {0.3f, 0.6f, 0.9f, 1}, 1);
        q.layer.x = 25;
        ASSERT_TRUE(p.drawEffects(still(), std::span(&q, 1)));
        const std::vector<float> got = colour();
        const std::vector<float> depths = depth();
        int wrong = 0;
        for (int y = 0; y < 36; ++y) {
            for (int x = 0; x < 64; ++x) {
                // An empty result means the program discards the pixel, so both the cleared depth
                // and the black colour must survive there.
                const auto r = ref::opaqueShot(q, (x + 0.5) / 64, 1 - (y + 0.5) / 36);
                const std::size_t i = static_cast<std::size_t>(y) * 64 + x;
                // z 25 gives the flat quad's depth, 1225 / 2399, and depthOffset adds the relief
                // of the rounded surface at this pixel.
                const double wantDepth = r ? 1225.0 / 2399 + r->depthOffset : 0.25;
                const double wantRed = r ? 0.3 : 0;
                if (std::abs(depths[i] - wantDepth) > 2e-6 ||
                    std::abs(got[i * 4] - wantRed) > 1e-3) {
                    ++wrong;
                }
            }
        }
        // A pixel whose centre lies on the silhouette may go either way.
        EXPECT_LE(wrong, 8);
    }
    // The torus' centre is its hole.
    clear(0.25f);
    FXQuad ring = fullField(Program::diamond, 0.62496f, 0, {1, 1, 1, 1}, 1);
    ASSERT_TRUE(p.drawEffects(still(), std::span(&ring, 1)));
    // Pixel (32, 18) is half a pixel from the exact centre, well inside the hole. This quad is at
    // z 0, so a written depth would be near 0.5, not 0.25.
    EXPECT_EQ(depth()[18 * 64 + 32], 0.25f);
    EXPECT_EQ(colour()[(18 * 64 + 32) * 4], 0.0f);
}

// A lane that selects no program shades transparent black, in either blending; −0.5 still
// rounds to ember.
TEST_F(EffectPassesGpuTest, AnOutOfRangeProgramDrawsNothing) {
    RenderPasses& p = passes();
    ASSERT_TRUE(p.prepare(32, 18));
    // The program is the lane rounded to the nearest integer, with 0 to 16 valid: -0.6 goes to -1
    // and 16.6 to 17, each just past an end. NaN makes every ordered comparison false, so a range
    // check has to accept valid lanes rather than reject invalid ones.
    for (float lane : {-1.0f, -0.6f, 16.6f, 17.0f, 100.0f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(lane);
        clear();
        FXQuad q = fullField(Program::ember, 0, 0, {1, 1, 1, 1});
        q.parameters.y = lane;
        ASSERT_TRUE(p.drawEffects(still(), std::span(&q, 1)));
        const std::vector<float> got = colour();
        EXPECT_EQ(*std::max_element(got.begin(), got.end()), 0.0f);
    }
    clear();
    FXQuad ember = fullField(Program::ember, 0, 0, {1, 1, 1, 1});
    ember.parameters.y = -0.5f;
    ASSERT_TRUE(p.drawEffects(still(), std::span(&ember, 1)));
    EXPECT_GT(colour()[(9 * 32 + 16) * 4], 0.5f);
}

// At most 6,500 quads a frame: the 6,501st is not drawn.
TEST_F(EffectPassesGpuTest, TheQuadPastTheCapacityIsDropped) {
    RenderPasses& p = passes();
    ASSERT_TRUE(p.prepare(32, 18));
    clear();
    // Alpha 0 makes the filler quads add nothing, so only the two changed below can show. Index
    // 6499 is the last quad that fits and 6500 the first that does not.
    std::vector<FXQuad> quads(6501, fullField(Program::solid, 0, 0, {1, 1, 1, 0}));
    quads[6499].frame = {400, 450, 800, 900};  // the left half
    quads[6499].tint = {1, 0, 0, 1};
    quads[6500].frame = {1200, 450, 800, 900};  // the right half
    quads[6500].tint = {0, 1, 0, 1};
    ASSERT_TRUE(p.drawEffects(still(), quads));
    // The quads share one mode and form a single run, whose count shows the cut at 6,500.
    EXPECT_EQ(p.runs().size(), 1u);
    EXPECT_EQ(p.runs()[0].count, 6500u);
    const std::vector<float> got = colour();
    EXPECT_EQ(got[(9 * 32 + 4) * 4], 1.0f);
    EXPECT_EQ(got[(9 * 32 + 28) * 4 + 1], 0.0f);
}

// An empty list still opens the pass, takes the next slot and runs bloom and anti-aliasing.
TEST_F(EffectPassesGpuTest, AnEmptyListStillRunsTheFrame) {
    RenderPasses& p = passes();
    ASSERT_TRUE(p.prepare(32, 18));
    clear();
    gl::Texture out = gl::createTexture2D(GL_SRGB8_ALPHA8, 32, 18);
    // Filled with grey first, so that the black, opaque result at the end can only come from the
    // frame having written it.
    const std::uint8_t grey[4] = {90, 90, 90, 90};
    glClearTexImage(out.get(), 0, GL_RGBA, GL_UNSIGNED_BYTE, grey);
    std::vector<std::size_t> slots;
    // Four frames, because the quad slots repeat after three: the fourth must land on the first
    // one's offset. A draw count of 0 shows that draws() leaves out the bloom and anti-aliasing
    // passes.
    for (int frame = 0; frame < 4; ++frame) {
        ASSERT_TRUE(p.finish(out.get(), still(), {}));
        EXPECT_TRUE(p.runs().empty());
        EXPECT_EQ(p.draws(), 0u);
        slots.push_back(p.quadSlotOffset());
    }
    EXPECT_NE(slots[0], slots[1]);
    EXPECT_NE(slots[1], slots[2]);
    EXPECT_EQ(slots[3], slots[0]);
    const std::vector<std::uint8_t> pixels = gl::readTextureBytes(out, 32, 18, 4);
    EXPECT_EQ(pixels[0], 0);  // black, tone-mapped
    EXPECT_EQ(pixels[3], 255);
}

// A failed prepare also drops the size an earlier test may have left, which is why prepared() is
// false and finish declines. The last two calls show that a valid size is enough to recover.
TEST_F(EffectPassesGpuTest, AFrameWithoutATargetIsSkippedNotFatal) {
    RenderPasses& p = passes();
    EXPECT_FALSE(p.prepare(0, 0));
    EXPECT_FALSE(p.prepared());
    EXPECT_FALSE(p.prepare(1 << 20, 4));  // beyond any texture size
    gl::Texture out = gl::createTexture2D(GL_SRGB8_ALPHA8, 8, 8);
    EXPECT_FALSE(p.finish(out.get(), still(), {}));
    EXPECT_TRUE(p.prepare(8, 8));
    EXPECT_TRUE(p.finish(out.get(), still(), {}));
}

TEST_F(EffectPassesGpuTest, ASteadyFrameAllocatesNothing) {
    RenderPasses& p = passes();
    ASSERT_TRUE(p.prepare(64, 36));
    gl::Texture out = gl::createTexture2D(GL_SRGB8_ALPHA8, 64, 36);
    std::vector<FXQuad> quads;
    // Cycling through 17 programs and 3 modes pairs each program with each mode within 51 quads,
    // and neighbouring quads always differ in mode.
    for (int i = 0; i < 300; ++i) {
        FXQuad q = fullField(static_cast<Program>(i % kProgramCount), 0.5f, 0.5f, {1, 1, 1, 1},
                             static_cast<float>(i % 3));
        q.frame = {static_cast<float>(i * 5), 450, 40, 40};
        quads.push_back(q);
    }
    FXFrame frame = busyFrame();
    // The first finish and sky may allocate, so they run before counting starts. The quads and the
    // output texture are also made outside the scope.
    ASSERT_TRUE(p.finish(out.get(), frame, quads));
    p.sky(frame);
    testing::AllocationScope scope;
    for (int i = 0; i < 3; ++i) {
        // Moves the nebula's time so that sky recomputes in each counted frame; with unchanged
        // inputs it would return early and the count would say nothing about the kernel.
        frame.sky.x += 0.01f;
        p.sky(frame);
        ASSERT_TRUE(p.finish(out.get(), frame, quads));
    }
    EXPECT_EQ(scope.count(), 0u);
}

// ---- The nebula ----------------------------------------------------------------------------

std::vector<float> nebulaTexels(const RenderPasses& p) {
    std::vector<float> v(RenderPasses::kNebulaWidth * RenderPasses::kNebulaHeight * 4);
    glGetTextureImage(p.nebula(), 0, GL_RGBA, GL_FLOAT, static_cast<GLsizei>(v.size() * 4),
                      v.data());
    return v;
}

TEST_F(EffectPassesGpuTest, TheNebulaIsComputedOnlyWhenItsInputsChange) {
    RenderPasses& p = passes();
    // An earlier test may have left the nebula computed for these same inputs, in which case the
    // first call would return false.
    p.invalidateSky();
    FXFrame f = busyFrame();
    EXPECT_TRUE(p.sky(f));
    EXPECT_FALSE(p.sky(f));  // a paused frame
    f.travel = {0.9f, 0.1f, 0.5f, 1};
    f.camera.z += 1;
    f.sky.z = 4;
    EXPECT_FALSE(p.sky(f));  // lanes the kernel does not read
    // From here on one lane changes at a time, and each change alone must trigger a computation:
    // time, beat, grade, sector and mix, in the order of the calls.
    f.sky.x += 0.0025f;
    EXPECT_TRUE(p.sky(f));
    f.clock.w = 0.8f;
    EXPECT_TRUE(p.sky(f));
    f.clock.z = 0.7f;
    EXPECT_TRUE(p.sky(f));
    f.clock.y = 5;
    EXPECT_TRUE(p.sky(f));
    f.sky.y = 0.25f;
    EXPECT_TRUE(p.sky(f));
    EXPECT_FALSE(p.sky(f));
}

// GPU texels against the double-precision kernel, over a grid of texels: each field alone,
// both mixed, and the strict threshold of 0.001 that already mixes both.
TEST_F(EffectPassesGpuTest, TheNebulaMatchesItsReference) {
    RenderPasses& p = passes();
    struct Row {
        const char* name;
        float time, mix, sector, grade, beat;
    };
    const Row rows[] = {
        {"cyclone", 2.1f, 0, 1, 0, 0},
        {"quasar", 0.6f, 1, 4, 0.3f, 0.5f},
        {"both mid-blend", 5.4f, 0.5f, 7, 0.9f, 0.2f},
        {"mix 0.001 blends both", 1.3f, 0.001f, 2, 1.1f, 1},
    };
    const int w = RenderPasses::kNebulaWidth, h = RenderPasses::kNebulaHeight;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FXFrame f;
        f.sky = {row.time, row.mix, 0, 0};
        f.clock = {0, row.sector, row.grade, row.beat};
        p.invalidateSky();
        ASSERT_TRUE(p.sky(f));
        const std::vector<float> got = nebulaTexels(p);
        int checked = 0, wrong = 0;
        double worst = 0;
        // The odd strides 7 and 9 keep the samples from falling on the same spot of each
        // power-of-two block, while the slow double-precision reference runs on only one texel in
        // 63.
        for (int y = 3; y < h; y += 7) {
            for (int x = 4; x < w; x += 9) {
                const ref::Rgba want = ref::nebulaTexel(x, y, w, h, f);
                const float* g = &got[(static_cast<std::size_t>(y) * w + x) * 4];
                // What the cloud plane shows: colour weighted by alpha, and alpha.
                const double shown[4] = {want.r * want.a, want.g * want.a, want.b * want.a, want.a};
                const double seen[4] = {g[0] * g[3], g[1] * g[3], g[2] * g[3], g[3]};
                for (int c = 0; c < 4; ++c) {
                    const double error = std::abs(seen[c] - shown[c]);
                    worst = std::max(worst, error);
                    // Counts channels, not texels, and none may stray. The margin is 0.002 plus
                    // half a percent, so a shown value of 1 may be off by 0.007.
                    if (error > 2e-3 + 5e-3 * std::abs(shown[c])) ++wrong;
                }
                ++checked;
            }
        }
        EXPECT_GT(checked, 2000);
        EXPECT_EQ(wrong, 0) << "worst " << worst;
    }
}

// The kernel's shortcuts (fewer turns per step, nothing computed where the plane is clear)
// keep the plain kernel's picture.
TEST_F(EffectPassesGpuTest, TheCheapNebulaKeepsThePlainPicture) {
    RenderPasses& p = passes();
    // The mixes 0 and 1 show one field alone and 0.4 blends both, so the shortcuts are tested with
    // each field and with the two together.
    for (float mixing : {0.0f, 0.4f, 1.0f}) {
        SCOPED_TRACE(mixing);
        FXFrame f;
        f.sky = {3.3f, mixing, 0, 0};
        f.clock = {0, 5, 0.5f, 0.3f};
        // Both kernels write the same texture, so the plain picture must be read back before sky
        // replaces it. The sky call has the same inputs and must still compute, so skyPlain must
        // not mark them as up to date.
        p.skyPlain(f);
        const std::vector<float> plain = nebulaTexels(p);
        ASSERT_TRUE(p.sky(f));
        const std::vector<float> cheap = nebulaTexels(p);
        double worst = 0;
        for (std::size_t i = 0; i < plain.size(); i += 4) {
            for (int c = 0; c < 3; ++c) {
                // Colour is compared after weighting by alpha, because the shortcut kernel may
                // leave any colour where alpha is 0. Alpha is compared on its own below, since a
                // difference there would show even over black.
                worst = std::max(worst, static_cast<double>(std::abs(plain[i + c] * plain[i + 3] -
                                                                     cheap[i + c] * cheap[i + 3])));
            }
            worst = std::max(worst, static_cast<double>(std::abs(plain[i + 3] - cheap[i + 3])));
        }
        EXPECT_LE(worst, 2e-3);
    }
}

}  // namespace
}  // namespace skerryvale::graphics
