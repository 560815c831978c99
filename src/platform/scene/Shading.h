#pragma once
// How the scene's surfaces are lit, in double precision: the same rules the renderer's shaders
// run, so tests can hold a rendered pixel against them.
//
// Physically based surfaces: Lambert diffuse and GGX specular (Smith–Schlick visibility,
// Schlick Fresnel, F0 = mix(0.04, base, metalness), diffuse colour = base × (1 − metalness))
// under every light, with the light's colour × intensity / 1000 as its strength, so a white
// light of 1000 on a white surface facing it gives the surface's own colour. Ambient lights
// light the diffuse colour only. The environment adds its irradiance (nine spherical-harmonic
// coefficients) to the diffuse colour and its prefiltered radiance in the mirror direction,
// weighted by an analytic fit of the split-sum term, to the specular; both scaled by its
// intensity. Emission is added last, and the multiply slot scales the result.
// Constant surfaces: diffuse + emission, scaled by multiply; no light reaches them.
//
// The environment is an equirectangular picture: direction d is at
//   u = 0.5 + atan2(d.x, −d.z) / 2π,  v = acos(d.y) / π
// so the top row looks up (+y) and the middle column looks down −z, into the scene.

#include <array>
#include <functional>

#include "platform/scene/DrawList.h"
#include "platform/scene/Image.h"

namespace skerryvale::scene {

struct Vec3d {
    double x = 0, y = 0, z = 0;
    friend Vec3d operator+(Vec3d a, Vec3d b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3d operator-(Vec3d a, Vec3d b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3d operator*(Vec3d a, double s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3d operator*(Vec3d a, Vec3d b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

double dot(Vec3d a, Vec3d b);
Vec3d normalize(Vec3d v);
inline Vec3d widen(Vec3f v) {
    return {v.x, v.y, v.z};
}

// Equirectangular coordinates (u, v in 0…1) of a unit direction, and back.
std::array<double, 2> equirectCoordinates(Vec3d direction);
Vec3d equirectDirection(double u, double v);

// The environment's irradiance as nine spherical-harmonic coefficients, each already scaled so
// that diffuse(n) is the light a white Lambert surface of normal n reflects (irradiance / π).
struct SphericalHarmonics {
    std::array<Vec3d, 9> coefficients{};

    // Projects a linear float picture (rgba32f) over the sphere; any other picture gives zero.
    static SphericalHarmonics project(const Image& equirect);
    // Never negative (the band limit can ring below zero opposite a bright spot).
    Vec3d diffuse(Vec3d normal) const;
    // The basis functions at a unit direction, in coefficient order.
    static std::array<double, 9> basis(Vec3d n);
};

// The split-sum term of the environment's specular (scale, bias of F0), an analytic fit.
std::array<double, 2> environmentBrdf(double roughness, double nDotV);

// One surface point for the reference.
struct SurfacePoint {
    Vec3d position;
    Vec3d normal;         // unit, facing the viewer side
    Vec3d towardViewer;   // unit
    Vec3d base{1, 1, 1};  // diffuse colour (texture × colour), linear
    Vec3d emission;       // emission colour × intensity, linear
    Vec3d multiply{1, 1, 1};
    double metalness = 0;
    double roughness = 0.5;
    LightingModel lightingModel = LightingModel::physicallyBased;
};

struct EnvironmentLight {
    SphericalHarmonics harmonics;
    // Prefiltered radiance for a direction and roughness; empty: no specular environment.
    std::function<Vec3d(Vec3d direction, double roughness)> prefiltered;
    double intensity = 0;
};

Vec3d shade(const SurfacePoint& point, const LightSet& lights, const EnvironmentLight& environment);

}  // namespace skerryvale::scene
