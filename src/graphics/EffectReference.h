#pragma once
// The effects shader worked on the CPU in double precision, program by program, from the same
// rules: for tests that hold the GPU's pixels against it and for the benchmark's check.
//
// One place keeps single precision on purpose: the argument of the value noise's hash,
// sin(x · 127.1 + y · 311.7) · 43758.5453, is formed in float as the GPU forms it. The hash
// magnifies the last bits of that argument some 40,000-fold, so a double argument would give
// different (equally random) noise, not a more exact one.

#include <array>
#include <functional>
#include <optional>

#include "graphics/EffectRecords.h"

namespace skerryvale::graphics::EffectReference {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

double hash(double x, double y);
double noise(double x, double y);
std::array<double, 3> svGrade(double grade);

// spriteVertex at one corner (vertex 0 … 3 of the strip): clip position in our stored-image
// convention (clip y −1 is the top row), depth, and texture coordinate.
struct Corner {
    double clipX = 0, clipY = 0, depth = 0;
    double u = 0, v = 0;
};
Corner spriteCorner(const FXQuad& quad, const FXFrame& frame, int vertex);

// What a sampler of the pickup sprite returns at a texture coordinate (linear colour, alpha).
using PickupSampler = std::function<Rgba(double u, double v)>;

// fxFragment at the interpolated texture coordinate (u, v) of `quad`: the colour and alpha it
// writes (alpha already times the tint's), or none when it drops the fragment or shades
// transparent black.
std::optional<Rgba> fxFragment(const FXQuad& quad, const FXFrame& frame, double u, double v,
                               const PickupSampler& pickup = {});

// opaqueShotFragment: the colour and what it adds to the rasterized depth, or none when it
// drops the fragment.
struct OpaqueShot {
    Rgba colour;
    double depthOffset = 0;
};
std::optional<OpaqueShot> opaqueShot(const FXQuad& quad, double u, double v);

// nebulaKernel: texel (x, y) (row 0 at the top) of a width × height nebula texture.
Rgba nebulaTexel(int x, int y, int width, int height, const FXFrame& frame);

// The two fields on their own, for a point q (y up) of a target of the given size.
std::array<double, 3> cyclone(double qx, double qy, double width, double height, double t);
std::array<double, 3> quasar(double qx, double qy, double width, double height, double t);

}  // namespace skerryvale::graphics::EffectReference
