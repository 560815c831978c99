#include <gtest/gtest.h>

#include <cmath>

#include "graphics/EffectReference.h"

using namespace skerryvale::graphics;
namespace ref = EffectReference;

namespace {

TEST(EffectReference, TheGradeRampPassesItsFourColours) {
    struct Row {
        double grade;
        std::array<double, 3> colour;
    };
    const Row rows[] = {
        {0, {0.3, 0.78, 1.25}},    {0.5, {0.8, 0.42, 1.3}},   {1.0, {1.35, 0.55, 0.25}},
        {1.2, {1.45, 0.36, 0.16}}, {2.0, {1.45, 0.36, 0.16}},
    };
    for (const Row& r : rows) {
        const auto c = ref::svGrade(r.grade);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[i], r.colour[i], 1e-12) << r.grade;
    }
}

FXQuad quad(Program program, double a, double b) {
    FXQuad q;
    q.tint = {0.5f, 0.25f, 1, 0.5f};
    q.parameters = {0, programLane(program), static_cast<float>(a), static_cast<float>(b)};
    return q;
}

// Hand values at a few texture coordinates (p = 2 uv − 1).
TEST(EffectReference, FlatProgramsAtHandPickedPoints) {
    FXFrame f;
    // Ember at its centre: r = 0, so (tint + 0.8, 1), alpha times the tint's 0.5.
    auto e = ref::fxFragment(quad(Program::ember, 0, 0), f, 0.5, 0.5);
    ASSERT_TRUE(e);
    EXPECT_NEAR(e->r, 1.3, 1e-7);
    EXPECT_NEAR(e->a, 0.5, 1e-12);
    // Diamond of inner radius 0.6: |p.x| + |p.y| = 0.8 at uv (0.9, 0.5) is inside the band,
    // 0.4 at (0.7, 0.5) is in the hole.
    EXPECT_EQ(ref::fxFragment(quad(Program::diamond, 0.6, 0), f, 0.9, 0.5)->a, 0.5);
    EXPECT_EQ(ref::fxFragment(quad(Program::diamond, 0.6, 0), f, 0.7, 0.5)->a, 0.0);
    // A square ring (4 sides): at p = (0.9, 0) the polygon radius is 0.9 · cos(π/4) /
    // cos(π/4) = 0.9, inside [0.8, 1]; at the corner direction p = (0.6, 0.6) it is
    // 0.8485 · 1 / cos(π/4) = 1.2, outside.
    EXPECT_EQ(ref::fxFragment(quad(Program::ring, 0.8, 4), f, 0.95, 0.5)->a, 0.5);
    EXPECT_EQ(ref::fxFragment(quad(Program::ring, 0.8, 4), f, 0.8, 0.8)->a, 0.0);
    // The round program shades nothing outside the opaque pass; nor does a lane out of range.
    EXPECT_FALSE(ref::fxFragment(quad(Program::round, 0.2, 1), f, 0.5, 0.5));
    FXQuad outside = quad(Program::ember, 0, 0);
    outside.parameters.y = -1;
    EXPECT_FALSE(ref::fxFragment(outside, f, 0.5, 0.5));
}

TEST(EffectReference, TheOpaqueCapsuleAndTorusDepths) {
    // Capsule on its axis away from the cap: radius 1, p.y 0, so z = B · min(0.866, 1.732)
    // = 0.866 B.
    auto capsule = ref::opaqueShot(quad(Program::round, 0.2, 1.5), 0.5, 0.5);
    ASSERT_TRUE(capsule);
    EXPECT_NEAR(capsule->depthOffset, 1.5 * 0.866025404 / 2399, 1e-12);
    // At the very tip the radius is 0: p.y 0 is not above it, z = 0.
    auto tip = ref::opaqueShot(quad(Program::round, 0.2, 1.5), 1.0, 0.5);
    ASSERT_TRUE(tip);
    EXPECT_NEAR(tip->depthOffset, 0, 1e-12);
    EXPECT_FALSE(ref::opaqueShot(quad(Program::round, 0.2, 1.5), 0.99, 0.9));
    // Torus: the centre is the hole, the crest sits at r = 7.0253289.
    EXPECT_FALSE(ref::opaqueShot(quad(Program::diamond, 0, 0), 0.5, 0.5));
    const double u = 0.5 + 7.0253289 / 8.2 / 2;
    auto crest = ref::opaqueShot(quad(Program::diamond, 0, 0), u, 0.5);
    ASSERT_TRUE(crest);
    EXPECT_NEAR(crest->depthOffset, 1.6167961 / 2399, 1e-9);
}

TEST(EffectReference, SpriteCornersTurnAboutTheCentreAndTilt) {
    FXQuad q;
    q.frame = {800, 450, 100, 50};
    q.parameters.x = static_cast<float>(M_PI / 2);
    q.layer = {10, 20, 0, 0};
    FXFrame f;
    f.camera.x = 1;
    // Corner 1 is local (+0.5, −0.5) · (100, 50) = (50, −25); turned a quarter towards +y:
    // (25, 50); the field point (825, 500) is clip (825 / 800 − 1, 500 / 450 − 1).
    const ref::Corner c = ref::spriteCorner(q, f, 1);
    EXPECT_NEAR(c.clipX, 825.0 / 800 - 1, 1e-6);
    EXPECT_NEAR(c.clipY, 500.0 / 450 - 1, 1e-6);
    EXPECT_NEAR(c.depth, (1200 + 10 + 0.5 * 20) / 2399.0, 1e-12);
    EXPECT_EQ(c.u, 1.0);
    EXPECT_EQ(c.v, 1.0);  // the edge with the smaller playfield y before the turn
}

// Mixes strictly between 0.001 and 0.999 blend both fields; 0.001 itself already does.
TEST(EffectReference, TheNebulaThresholdsAreStrict) {
    FXFrame f;
    f.sky = {1.5f, 0, 0, 0};
    const ref::Rgba cyclone = ref::nebulaTexel(100, 120, 480, 270, f);
    f.sky.y = 0.001f;
    const ref::Rgba blended = ref::nebulaTexel(100, 120, 480, 270, f);
    EXPECT_NE(cyclone.r, blended.r);
    f.sky.y = 0.0009f;
    EXPECT_EQ(ref::nebulaTexel(100, 120, 480, 270, f).r, cyclone.r);
    // Past 0.84 of the width the plane is clear.
    EXPECT_EQ(ref::nebulaTexel(470, 120, 480, 270, f).a, 0.0);
    EXPECT_NEAR(ref::nebulaTexel(10, 120, 480, 270, f).a, 0.58, 1e-12);
}

}  // namespace
