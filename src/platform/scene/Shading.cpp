/*
 * Computes the colour of one surface point on the CPU. shade returns early for constant surfaces;
 * for the others it sums ambient light, the directional and omni lights through one shared lambda,
 * and then the environment, before emission and the multiply factor. The environment's diffuse
 * part comes from coefficients that project integrates once from a picture and diffuse evaluates
 * per normal; its specular part comes from a caller-supplied function weighted by environmentBrdf.
 */
#include "platform/scene/Shading.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace skerryvale::scene {

namespace {

constexpr double kPi = std::numbers::pi;

double clamp01(double x) {
    return std::clamp(x, 0.0, 1.0);
}

Vec3d mix(Vec3d a, Vec3d b, double t) {
    return a + (b - a) * t;
}

}  // namespace

double dot(Vec3d a, Vec3d b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3d normalize(Vec3d v) {
    const double length = std::sqrt(dot(v, v));
    return length > 0 ? v * (1 / length) : Vec3d{};
}

std::array<double, 2> equirectCoordinates(Vec3d d) {
    // Looking down −z, d = (0, 0, −1), gives atan2(0, 1) = 0 and acos(0) = π/2, so (0.5, 0.5), the
    // centre. The clamp keeps rounding in d.y just past 1 from making acos return NaN.
    return {0.5 + std::atan2(d.x, -d.z) / (2 * kPi), std::acos(std::clamp(d.y, -1.0, 1.0)) / kPi};
}

Vec3d equirectDirection(double u, double v) {
    const double phi = (u - 0.5) * 2 * kPi;
    const double theta = v * kPi;
    return {std::sin(theta) * std::sin(phi), std::cos(theta), -std::sin(theta) * std::cos(phi)};
}

std::array<double, 9> SphericalHarmonics::basis(Vec3d n) {
    return {0.282095,
            0.488603 * n.y,
            0.488603 * n.z,
            0.488603 * n.x,
            1.092548 * n.x * n.y,
            1.092548 * n.y * n.z,
            0.315392 * (3 * n.z * n.z - 1),
            1.092548 * n.x * n.z,
            0.546274 * (n.x * n.x - n.y * n.y)};
}

SphericalHarmonics SphericalHarmonics::project(const Image& equirect) {
    SphericalHarmonics sh;
    // The size test keeps the memcpy below within the pixels: 16 bytes a texel, four floats.
    if (equirect.format != Image::Format::rgba32f || equirect.width <= 0 || equirect.height <= 0 ||
        equirect.pixels.size() < static_cast<std::size_t>(equirect.width) * equirect.height * 16) {
        return sh;
    }
    const int w = equirect.width;
    const int h = equirect.height;
    std::array<Vec3d, 9> radiance{};
    for (int y = 0; y < h; ++y) {
        const double v = (y + 0.5) / h;
        // The area a texel covers on the unit sphere: rows near the poles shrink with sin θ, so
        // the weights add up to about 4π and the poles are not counted too heavily.
        const double solidAngle = (2 * kPi / w) * (kPi / h) * std::sin(v * kPi);
        for (int x = 0; x < w; ++x) {
            float texel[4];
            std::memcpy(texel, equirect.pixels.data() + (static_cast<std::size_t>(y) * w + x) * 16,
                        sizeof texel);
            Vec3d c{texel[0], texel[1], texel[2]};
            // One infinite or NaN texel would spoil all nine sums, so it is left out.
            if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) continue;
            const auto y9 = basis(equirectDirection((x + 0.5) / w, v));
            for (std::size_t k = 0; k < 9; ++k)
                radiance[k] = radiance[k] + c * (y9[k] * solidAngle);
        }
    }
    // The cosine lobe's band factors (π, 2π/3, π/4), divided by π for a Lambert surface.
    const double band[9] = {1, 2.0 / 3, 2.0 / 3, 2.0 / 3, 0.25, 0.25, 0.25, 0.25, 0.25};
    // For a uniform white picture only the first sum remains, 0.282095 · 4π ≈ 3.545, and diffuse
    // gives back 3.545 · 0.282095 ≈ 1.
    for (std::size_t k = 0; k < 9; ++k) sh.coefficients[k] = radiance[k] * band[k];
    return sh;
}

Vec3d SphericalHarmonics::diffuse(Vec3d normal) const {
    const auto y9 = basis(normal);
    Vec3d sum;
    for (std::size_t k = 0; k < 9; ++k) sum = sum + coefficients[k] * y9[k];
    return {std::max(sum.x, 0.0), std::max(sum.y, 0.0), std::max(sum.z, 0.0)};
}

std::array<double, 2> environmentBrdf(double roughness, double nDotV) {
    // Karis' fit of the split-sum integral for mobile: cheap and within a few per cent.
    const double r[4] = {roughness * -1 + 1, roughness * -0.0275 + 0.0425,
                         roughness * -0.572 + 1.04, roughness * 0.022 - 0.04};
    const double a004 = std::min(r[0] * r[0], std::exp2(-9.28 * nDotV)) * r[0] + r[1];
    return {-1.04 * a004 + r[2], 1.04 * a004 + r[3]};
}

Vec3d shade(const SurfacePoint& p, const LightSet& lights, const EnvironmentLight& environment) {
    if (p.lightingModel == LightingModel::constant) return (p.base + p.emission) * p.multiply;

    const Vec3d n = p.normal;
    const Vec3d v = p.towardViewer;
    const double metal = clamp01(p.metalness);
    // At roughness 0 and h = n the distribution below would be 0 / 0; the floor keeps a2 at least
    // 0.04⁴ = 0.00000256.
    const double rough = std::clamp(p.roughness, 0.04, 1.0);
    const double nDotV = std::max(dot(n, v), 1e-4);
    const Vec3d diffuse = p.base * (1 - metal);
    const Vec3d f0 = mix(Vec3d{0.04, 0.04, 0.04}, p.base, metal);
    const double a = rough * rough;
    const double a2 = a * a;
    const double k = (rough + 1) * (rough + 1) / 8;

    auto direct = [&](Vec3d l, Vec3d radiance) {
        const double nDotL = dot(n, l);
        // Also keeps nDotL, a divisor in the specular term, above zero.
        if (nDotL <= 0) return Vec3d{};
        const Vec3d h = normalize(l + v);
        const double nDotH = std::max(dot(n, h), 0.0);
        const double vDotH = std::max(dot(v, h), 0.0);
        const double q = nDotH * nDotH * (a2 - 1) + 1;
        const double d = a2 / (kPi * q * q);
        const double g = nDotL / (nDotL * (1 - k) + k) * nDotV / (nDotV * (1 - k) + k);
        const double fresnel = std::pow(1 - vDotH, 5);
        const Vec3d f = f0 + (Vec3d{1, 1, 1} - f0) * fresnel;
        const Vec3d specular = f * (d * g / (4 * nDotL * nDotV));
        // Light strengths here leave out Lambert's 1/π, so the specular term is multiplied by π to
        // stay in proportion with the diffuse one.
        return (diffuse + specular * kPi) * radiance * nDotL;
    };

    Vec3d colour = diffuse * widen(lights.ambient);
    for (std::size_t i = 0; i < lights.directionalCount; ++i) {
        colour = colour + direct(widen(lights.directional[i].towardLight),
                                 widen(lights.directional[i].color));
    }
    for (std::size_t i = 0; i < lights.omniCount; ++i) {
        const LightSet::Omni& o = lights.omni[i];
        const Vec3d toLight = widen(o.position) - p.position;
        const double distance = std::sqrt(dot(toLight, toLight));
        // A light exactly at the point has no direction; the negated test also turns away a NaN
        // distance.
        if (!(distance > 0)) continue;
        const double fade = omniAttenuation(o, static_cast<float>(distance));
        colour = colour + direct(toLight * (1 / distance), widen(o.color) * fade);
    }
    if (environment.intensity > 0) {
        colour = colour + diffuse * environment.harmonics.diffuse(n) * environment.intensity;
        if (environment.prefiltered) {
            // The view direction mirrored about n: v = n gives n back.
            const Vec3d mirror = n * (2 * dot(n, v)) - v;
            const auto ab = environmentBrdf(rough, nDotV);
            const Vec3d weight = f0 * ab[0] + Vec3d{ab[1], ab[1], ab[1]};
            colour = colour + environment.prefiltered(normalize(mirror), rough) * weight *
                                  environment.intensity;
        }
    }
    return (colour + p.emission) * p.multiply;
}

}  // namespace skerryvale::scene
