#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/scene/Shading.h"

using namespace skerryvale::scene;

namespace {

// An equirectangular float picture whose texel at direction d has the colour f(d).
template <class F>
Image environment(int width, int height, F f) {
    Image image;
    image.width = width;
    image.height = height;
    image.format = Image::Format::rgba32f;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 16);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Vec3d c = f(equirectDirection((x + 0.5) / width, (y + 0.5) / height));
            const float texel[4] = {static_cast<float>(c.x), static_cast<float>(c.y),
                                    static_cast<float>(c.z), 1};
            std::memcpy(image.pixels.data() + (static_cast<std::size_t>(y) * width + x) * 16, texel,
                        sizeof texel);
        }
    }
    return image;
}

TEST(Equirect, TheTopRowLooksUpAndTheMiddleLooksIntoTheScene) {
    const Vec3d up = equirectDirection(0.3, 0);
    EXPECT_NEAR(up.y, 1, 1e-12);
    const Vec3d ahead = equirectDirection(0.5, 0.5);
    EXPECT_NEAR(ahead.z, -1, 1e-12);
    const Vec3d right = equirectDirection(0.75, 0.5);
    EXPECT_NEAR(right.x, 1, 1e-12);
    for (double u : {0.1, 0.4, 0.6, 0.9}) {
        for (double v : {0.2, 0.5, 0.8}) {
            const auto c = equirectCoordinates(equirectDirection(u, v));
            EXPECT_NEAR(c[0], u, 1e-12);
            EXPECT_NEAR(c[1], v, 1e-12);
        }
    }
}

// A uniform sky of radiance c lights a white Lambert surface with c whatever its normal.
TEST(SphericalHarmonics, AUniformEnvironmentLightsEveryNormalAlike) {
    const auto sh = SphericalHarmonics::project(environment(64, 32, [](Vec3d) {
        return Vec3d{0.5, 1.0, 2.0};
    }));
    for (Vec3d n : {Vec3d{0, 1, 0}, Vec3d{0, 0, 1}, normalize(Vec3d{1, -1, 0.5})}) {
        const Vec3d d = sh.diffuse(n);
        EXPECT_NEAR(d.x, 0.5, 2e-3);
        EXPECT_NEAR(d.y, 1.0, 2e-3);
        EXPECT_NEAR(d.z, 2.0, 4e-3);
    }
}

// Radiance 1 from the upper half only. By hand: irradiance π facing up, π/2 facing sideways, 0
// facing down; the nine coefficients give exactly 1, 0.5 and 0 (0.282095² · 2π = 0.5 and
// (2/3) · π · 0.488603² = 0.5; the second-order terms integrate to 0 over a half sphere).
TEST(SphericalHarmonics, AnUpperHalfSkyLightsUpSidewaysAndDown) {
    const auto sh = SphericalHarmonics::project(environment(128, 64, [](Vec3d d) {
        return d.y > 0 ? Vec3d{1, 1, 1} : Vec3d{};
    }));
    EXPECT_NEAR(sh.diffuse({0, 1, 0}).x, 1.0, 5e-3);
    EXPECT_NEAR(sh.diffuse({1, 0, 0}).x, 0.5, 5e-3);
    EXPECT_NEAR(sh.diffuse({0, 0, -1}).x, 0.5, 5e-3);
    EXPECT_NEAR(sh.diffuse({0, -1, 0}).x, 0.0, 5e-3);
}

TEST(SphericalHarmonics, APictureThatIsNotFloatGivesNoLight) {
    Image bytes;
    bytes.width = 2;
    bytes.height = 1;
    bytes.pixels.assign(8, 255);
    const auto sh = SphericalHarmonics::project(bytes);
    EXPECT_EQ(sh.diffuse({0, 1, 0}).x, 0.0);
}

LightSet oneLightFacing(Vec3f color) {
    LightSet l;
    l.directional[0] = {{0, 0, 1}, color};
    l.directionalCount = 1;
    return l;
}

// A surface facing both the light and the viewer (n = l = v, so n·h = 1 and v·h = 1): GGX
// D = 1 / (π α²), the visibility 1, Fresnel F0. With roughness 1 (α = 1): specular
// π · F0 · D / 4 = F0 / 4.
TEST(Shade, FacingTheLightAndTheViewer) {
    struct Row {
        const char* name;
        Vec3d base;
        double metalness;
        Vec3d expected;
    };
    const Row rows[] = {
        // diffuse 1 + 0.04 / 4
        {"white dielectric", {1, 1, 1}, 0, {1.01, 1.01, 1.01}},
        // no diffuse; F0 = base, specular base / 4
        {"metal", {1, 0.5, 0.25}, 1, {0.25, 0.125, 0.0625}},
        // half metal: diffuse 0.5 · base, F0 = (0.52, 0.27, 0.145), specular F0 / 4
        {"half metal", {1, 0.5, 0.25}, 0.5, {0.63, 0.3175, 0.16125}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SurfacePoint p;
        p.normal = {0, 0, 1};
        p.towardViewer = {0, 0, 1};
        p.base = r.base;
        p.metalness = r.metalness;
        p.roughness = 1;
        const Vec3d c = shade(p, oneLightFacing({1, 1, 1}), {});
        EXPECT_NEAR(c.x, r.expected.x, 1e-9);
        EXPECT_NEAR(c.y, r.expected.y, 1e-9);
        EXPECT_NEAR(c.z, r.expected.z, 1e-9);
    }
}

TEST(Shade, ConstantSurfacesIgnoreLightAndAreScaledByMultiply) {
    SurfacePoint p;
    p.lightingModel = LightingModel::constant;
    p.base = {0.2, 0.4, 0.6};
    p.emission = {1, 0, 0};
    p.multiply = {0.5, 0.5, 2};
    const Vec3d c = shade(p, oneLightFacing({5, 5, 5}), {});
    EXPECT_DOUBLE_EQ(c.x, 0.6);
    EXPECT_DOUBLE_EQ(c.y, 0.2);
    EXPECT_DOUBLE_EQ(c.z, 1.2);
}

TEST(Shade, AmbientLightsTheDiffuseColourAndEmissionAdds) {
    SurfacePoint p;
    p.normal = {0, 0, 1};
    p.towardViewer = {0, 0, 1};
    p.base = {0.5, 0.5, 0.5};
    p.emission = {0, 2, 0};
    LightSet l;
    l.ambient = {0.41f, 0.41f, 0.41f};
    const Vec3d c = shade(p, l, {});
    EXPECT_NEAR(c.x, 0.205, 1e-7);
    EXPECT_NEAR(c.y, 2.205, 1e-7);
}

TEST(Shade, AnOmniLightFadesWithDistance) {
    SurfacePoint p;
    p.normal = {0, 0, 1};
    p.towardViewer = {0, 0, 1};
    p.roughness = 1;
    LightSet l;
    l.omni[0] = {{0, 0, 105}, {1, 1, 1}, 0, 210, 1};
    l.omniCount = 1;
    // Straight above at half the end distance: linear falloff gives half of 1.01.
    EXPECT_NEAR(shade(p, l, {}).x, 0.505, 1e-7);
}

TEST(Shade, TheEnvironmentAddsItsIrradianceAndItsPrefilteredMirror) {
    SurfacePoint p;
    p.normal = {0, 0, 1};
    p.towardViewer = {0, 0, 1};
    p.roughness = 1;
    EnvironmentLight e;
    e.harmonics = SphericalHarmonics::project(environment(64, 32, [](Vec3d) {
        return Vec3d{1, 1, 1};
    }));
    e.prefiltered = [](Vec3d, double) { return Vec3d{1, 1, 1}; };
    e.intensity = 0.4;
    // Diffuse 1 · 1 · 0.4; specular 1 · (0.04 · A + B) · 0.4 with (A, B) from the fit at
    // roughness 1 and n·v 1: r = (0, 0.015, 0.468, −0.018), a004 = 0.015,
    // A = −1.04 · 0.015 + 0.468 = 0.4524, B = 1.04 · 0.015 − 0.018 = −0.0024.
    const auto ab = environmentBrdf(1, 1);
    EXPECT_NEAR(ab[0], 0.4524, 1e-12);
    EXPECT_NEAR(ab[1], -0.0024, 1e-12);
    const double expected = 0.4 + (0.04 * 0.4524 - 0.0024) * 0.4;
    EXPECT_NEAR(shade(p, {}, e).x, expected, 2e-3);
}

}  // namespace
