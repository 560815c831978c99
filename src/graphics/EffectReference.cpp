/*
 * Computes in double precision what the effect layer draws: where a quad's corners land, the
 * colour of one fragment, and one texel of the nebula behind it. fxFragment picks a shading
 * function by the quad's program and then applies the quad's opacity; an empty result means that
 * nothing is drawn there. opaqueShot is the separate path for solid shots, which also yields a
 * depth offset. nebulaTexel marches a ray through cyclone, quasar or both and grades the result.
 * No function keeps state between calls, so quads, fragments and texels can be worked in any
 * order.
 */
#include "graphics/EffectReference.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphics/EffectRuns.h"

namespace skerryvale::graphics::EffectReference {

namespace {

constexpr double kPi = std::numbers::pi;

struct V2 {
    double x = 0, y = 0;
};
struct V3 {
    double x = 0, y = 0, z = 0;
};

V2 operator+(V2 a, V2 b) {
    return {a.x + b.x, a.y + b.y};
}
V2 operator-(V2 a, V2 b) {
    return {a.x - b.x, a.y - b.y};
}
V2 operator*(V2 a, double s) {
    return {a.x * s, a.y * s};
}
V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(V3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
V3 operator*(V3 a, V3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
double dot(V2 a, V2 b) {
    return a.x * b.x + a.y * b.y;
}
double dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double length(V2 a) {
    return std::sqrt(dot(a, a));
}
double length(V3 a) {
    return std::sqrt(dot(a, a));
}
V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
V3 sin(V3 a) {
    return {std::sin(a.x), std::sin(a.y), std::sin(a.z)};
}

// Subtracting the floor keeps the result from 0 up to 1 for negative input too: fract(-0.25) is
// 0.75.
double fract(double x) {
    return x - std::floor(x);
}
double mix(double a, double b, double t) {
    return a + (b - a) * t;
}
V3 mix(V3 a, V3 b, double t) {
    return a + (b - a) * t;
}
double clamp(double x, double lo, double hi) {
    return std::min(std::max(x, lo), hi);
}
// The two edges must differ, or the division fails. Halfway between them the result is 0.5, and
// the slope is zero at both ends.
double smoothstep(double e0, double e1, double x) {
    const double t = clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}
double step(double edge, double x) {
    return x >= edge ? 1.0 : 0.0;
}
// GLSL's mod: x − y · floor(x / y).
double mod(double x, double y) {
    return x - y * std::floor(x / y);
}
// GLSL's max(x, y): y when x < y, else x (so max(0, NaN) is 0).
double gmax(double x, double y) {
    return x < y ? y : x;
}

V3 grade3(double g) {
    const auto c = svGrade(g);
    return {c[0], c[1], c[2]};
}

Rgba rgba(V3 c, double a) {
    return {c.x, c.y, c.z, a};
}

// Glowing hull whose strength sets both brightness and colour, with a shock ring driven by impact.
// Angles enter the sines with whole-number factors such as 7 and 11, so the pattern joins where
// atan2 jumps from pi to -pi.
std::optional<Rgba> shield(V2 p, double time, V3 tint, double strength, double impact) {
    const double a = std::atan2(p.y, p.x);
    const double flow = 0.6 * noise(5 * p.x + 0.6 * time, 5 * p.y - time) +
                        0.25 * noise(12 * p.x - 0.7 * time, 12 * p.y - 0.7 * time);
    // The cubed terms give a rounded box rather than an ellipse; radius is 1 where the outline
    // crosses x = 0.66 or y = 0.82.
    const double hull = std::pow(std::abs(p.x / 0.66), 3) + std::pow(std::abs(p.y / 0.82), 3);
    const double radius = std::pow(hull, 1.0 / 3);
    const double edge = 0.80 + 0.14 * flow + 0.025 * std::sin(7 * a + 3 * time);
    const double plasma = std::exp(-17 * std::abs(radius - edge)) * (0.25 + flow);
    const double corona = 0.13 * std::exp(-6 * std::abs(radius - 0.80));
    const double filament = std::pow(gmax(0, std::sin(11 * a + 14 * flow - 5 * time)), 8) *
                            std::exp(-24 * std::abs(radius - edge));
    const double charge = clamp(strength, 0, 1);
    // As impact falls from 1 to 0 the ring moves out from 0.78 to 0.96 while it fades, so it reads
    // as a wave leaving the hull.
    const double shock = std::exp(-55 * std::abs(radius - (0.78 + 0.18 * (1 - impact)))) * impact;
    const double intensity = 0.16 + 0.72 * charge + 0.75 * impact;
    const double alpha = (plasma + corona + filament * (0.25 + 0.65 * charge) + shock) * intensity;
    if (alpha < 0.008) return std::nullopt;
    // A weak shield turns red: below a charge of 0.05 the tint is not used at all, and from 0.68
    // on it is used fully.
    const V3 chargeColour = mix(V3{1, 0.18, 0.07}, tint, smoothstep(0.05, 0.68, charge));
    const V3 c = mix(chargeColour, V3{0.72, 0.95, 1}, clamp(filament + shock, 0, 1)) *
                 (0.75 + 0.8 * charge + impact);
    return rgba(c, 0.66 * alpha);
}

Rgba engine(V2 uv, double time, double power, V3 tint) {
    const double u = uv.x, v = uv.y;
    const double tail = 1 - u;
    const double radius = 2 * std::abs(v - 0.5);
    const double width = 0.11 + 0.23 * tail;
    const double body = std::exp(-std::pow(radius / width, 2)) * std::pow(u, 1.25);
    const double flow = 0.8 + 0.2 * std::sin(35 * tail - 20 * time);
    const double core = std::exp(-std::pow(radius / (0.26 * width), 2)) * u * u;
    // The two smoothsteps bring the flame to zero at both ends, so the quad's short sides do not
    // show as cut lines.
    const double flame =
        (0.32 * body * flow + 0.65 * core) * (1 - smoothstep(0.94, 1, u)) * smoothstep(0, 0.16, u);
    return rgba(tint * (0.65 + 0.4 * power) + V3{0.6, 0.9, 1.2} * core, flame);
}

// The age is expected to run from 0 to 1. The parts end at different times: rays at 0.4, the core
// at about 0.56, the shell and fire at 1, where alpha is 0 and the fragment is dropped.
std::optional<Rgba> explosion(V2 p, double age, V3 tint) {
    const double r = length(p);
    const double a = std::atan2(p.y, p.x);
    const double turbulence = 0.5 * noise(7 * p.x - 3 * age, 7 * p.y - 3 * age) +
                              0.25 * noise(17 * p.x + 7 * age, 17 * p.y + 7 * age);
    const double shell = std::exp(-34 * std::abs(r - (0.12 + 0.8 * age) - 0.17 * turbulence));
    const double core = std::exp(-r * r / (0.012 + 0.07 * age)) * gmax(0, 1 - 1.8 * age);
    const double fire = std::pow(gmax(0, 1 - r / (0.13 + 0.65 * age)), 1.6) * (0.35 + turbulence) *
                        gmax(0, 1 - age);
    const double rays = std::pow(gmax(0, std::sin(13 * a + 3 * turbulence)), 12) *
                        std::exp(-3 * r) * gmax(0, 0.4 - age);
    const double alpha = 0.65 * shell * (1 - age) + core + fire + rays;
    if (alpha < 0.004) return std::nullopt;
    return rgba(mix(tint, V3{1, 0.95, 0.8}, core) * V3{4, 3.3, 2.4}, alpha);
}

// The main ring grows from radius 0.18 to 0.84 and the echo from 0.08 to 0.50. Every part carries
// fade, so nothing is left at age 1.
std::optional<Rgba> nova(V2 p, double age, V3 tint) {
    const double r = length(p);
    if (r > 1) return std::nullopt;
    const double fade = 1 - age;
    const double shell = std::exp(-34 * std::abs(r - (0.18 + 0.66 * age))) * fade;
    const double echo = 0.28 * std::exp(-24 * std::abs(r - (0.08 + 0.42 * age))) * fade;
    const double core = std::exp(-r * r / (0.025 + 0.12 * age)) * fade * fade;
    const double alpha = 0.72 * shell + echo + 0.64 * core;
    if (alpha < 0.008) return std::nullopt;
    return rgba(mix(tint * 0.58, V3{0.88, 1, 1}, core) * (1.15 + 1.5 * core), alpha);
}

// The quad's tint plays no part in this colour; only its opacity applies later. Power brightens
// the round up to 20 and no further, and armed switches on the pulse, since fuse is 0 when armed
// is 0.
std::optional<Rgba> plasmaRound(V2 p, double armed, double time, double power) {
    const double r = length(p);
    if (r > 1) return std::nullopt;
    const double a = std::atan2(p.y, p.x);
    const double bands = 0.5 + 0.5 * std::sin(5 * a - 9 * time + 18 * r);
    const double core = std::exp(-32 * r * r);
    const double halo = std::pow(gmax(0, 1 - r), 3);
    const double shell = std::exp(-38 * std::abs(r - 0.58 - 0.04 * std::sin(7 * a + 6 * time)));
    const V3 c = mix(V3{0.1, 0.95, 0.66}, V3{0.22, 0.48, 1}, bands);
    const double fuse = armed * (0.5 + 0.5 * std::sin(13 * time));
    const double energy = 1 + 0.015 * std::min(power, 20.0) + 0.35 * fuse;
    return rgba(c * energy + V3{1.1, 1.1, 1.1} * core,
                0.12 * halo + shell * (0.16 + 0.11 * fuse) + 0.52 * core);
}

std::optional<Rgba> aura(V2 p, double time, V3 tint, double charge) {
    const double r = length(p);
    const double a = std::atan2(p.y, p.x);
    const double orbit = std::exp(-55 * std::abs(r - (0.69 + 0.035 * std::sin(6 * a + 2 * time))));
    const double circuit = std::pow(gmax(0, std::sin(3 * a - 2 * time)), 8) * orbit;
    const double halo = 0.25 * std::exp(-5 * r * r);
    // The step turns the sine into twelve separate dashes around the circle at radius 0.87,
    // instead of a smooth wave.
    const double rune = std::exp(-90 * std::abs(r - 0.87)) * step(0.65, std::sin(12 * a + time));
    const double rays =
        std::pow(gmax(0, std::sin(7 * a - time)), 24) * std::exp(-12 * std::abs(r - 0.75));
    const double alpha = (circuit + 0.3 * orbit + 0.3 * rune + 0.3 * rays + halo) * charge;
    if (alpha < 0.005) return std::nullopt;
    return rgba(tint * 3, alpha);
}

// Computes a warning look and a firing look for the same strip and mixes them by active, so 0
// shows only the warning. y is 0 on the centre line and 1 at the long sides.
Rgba beam(V2 uv, double time, double active, double charge) {
    const double u = uv.x, v = uv.y;
    const double y = 2 * std::abs(v - 0.5);
    const double core = std::exp(-24 * y);
    const double glow = std::exp(-5 * y);
    const double q = smoothstep(0, 1, charge);
    const double border = std::exp(-95 * std::abs(y - 0.417));
    const double line = std::exp(-85 * y);
    const double fill = (1 - smoothstep(0.36, 0.46, y)) * (0.015 + 0.035 * q);
    const double warning = fill + border * (0.24 + 0.4 * q) + line * (0.065 + 0.12 * q);
    const double filament =
        std::exp(-65 * std::abs(2 * (v - 0.5) - 0.1 * std::sin(30 * u + 14 * time)));
    const double firing = core + 0.42 * glow + 0.23 * filament + 0.18 * border;
    const double alpha = mix(warning, firing, active) * smoothstep(0, 0.015, u);
    const V3 c = mix(V3{1.4, 0.68, 0.16}, V3{1.8, 1.1, 0.42}, q);
    return rgba(mix(c, V3{2, 3.5, 5}, core * active), alpha);
}

Rgba charging(V2 p, double time, double charge, double active) {
    const double r = length(p);
    const double a = std::atan2(p.y, p.x);
    const double q = smoothstep(0, 1, charge);
    // The ring closes in from 0.78 to 0.42 as the charge builds, and the coil and spiral both
    // follow it.
    const double radius = 0.78 - 0.36 * q;
    const double coil = std::exp(-58 * std::abs(r - radius - 0.035 * std::sin(5 * a - 5 * time)));
    const double spiral = std::pow(0.5 + 0.5 * std::sin(3 * a + 19 * r - 7 * time), 12) *
                          std::exp(-9 * std::abs(r - radius));
    const double core = std::exp(-r * r / (0.008 + 0.055 * q + 0.035 * active));
    const double halo = std::exp(-5 * r * r) * (0.13 + 0.2 * q);
    // The last factor reaches zero at r = 1, so the square quad's corners stay empty.
    const double alpha =
        (coil * (0.3 + 0.5 * q) + 0.35 * spiral + core + halo) * (1 - smoothstep(0.85, 1, r));
    return rgba(mix(V3{0.12, 0.6, 1.5}, V3{0.5, 1.1, 1.8}, q) + V3{1.4, 2, 2.5} * core, alpha);
}

// Adds five layers over the whole quad: haze, dust, streaks, warp lines and a flash. Each one
// other than the flash has its own mask, and alpha is their weighted sum, so colour and alpha must
// be changed together when a layer changes.
Rgba atmosphere(V2 uv, double time, double stage, double power, double arrival, double grade,
                double beat, double flash, double warp) {
    const double u = uv.x, v = uv.y;
    const double edge = std::pow(2 * std::abs(v - 0.52), 3);
    const double band = std::sin(4 * u + std::sin(7 * v + 0.04 * time) + 0.06 * time);
    const double haze = std::exp(-26 * std::abs(v - (0.88 + 0.09 * band))) +
                        std::exp(-36 * std::abs(v - (0.06 + 0.045 * band)));
    const V3 tint = grade3(grade) * 0.34 *
                    V3{0.85 + 0.15 * std::sin(1.7 * stage), 0.85 + 0.15 * std::sin(1.7 * stage + 1),
                       0.85 + 0.15 * std::sin(1.7 * stage + 2)};
    const V2 cells{30 * u + time * (0.22 + 0.3 * power), 70 * v};
    const V2 f{fract(cells.x) - 0.5, fract(cells.y) - 0.5};
    // Each grid cell gets one hash value, and only those from 0.97 up hold a speck, roughly three
    // cells in a hundred. The factor edge thins the dust towards v = 0.52, where it is zero.
    const double dust = step(0.97, hash(std::floor(cells.x), std::floor(cells.y))) *
                        std::exp(-10 * f.x * f.x - 350 * f.y * f.y) * edge;
    const double streak =
        std::exp(-160 * std::abs(fract(31 * v) - 0.5)) * std::pow(u, 5) * arrival * edge;
    const double row = std::floor(57 * v);
    // The seed is fixed per row, so each of the 57 rows keeps its own dash length and speed; rows
    // with a seed below 0.45 stay dark.
    const double seed = hash(row, 3.1);
    const double lane = smoothstep(0.06, 0.4, std::abs(v - 0.5));
    const double dash =
        smoothstep(0.6, 1, fract(u * (0.7 + 1.3 * seed) + 7 * seed + time * (1.6 + 2.4 * seed)));
    const double warpLine = std::exp(-110 * std::abs(fract(57 * v) - 0.5)) * dash *
                            step(0.45, seed) * warp * (0.2 + 0.8 * lane);
    const double alpha = haze * (0.09 + 0.09 * power) * (1 + 0.4 * beat) + 0.13 * dust +
                         0.34 * streak + 0.42 * warpLine + 0.3 * flash;
    return rgba(tint + V3{0.2, 0.5, 0.8} * streak + V3{0.55, 0.78, 1} * warpLine +
                    V3{1, 0.93, 0.82} * flash,
                alpha);
}

}  // namespace

double hash(double x, double y) {
    // The argument in float, as the shader forms it (see the header); the rest in double.
    const float argument = static_cast<float>(x) * 127.1f + static_cast<float>(y) * 311.7f;
    // The large factor makes the result very sensitive: a change of 0.00001 in the argument can
    // shift the product by about 0.44, so the rounding of the argument decides the value.
    return fract(std::sin(static_cast<double>(argument)) * 43758.5453);
}

// Blends the hashes of the four surrounding lattice points, so the result stays between 0 and 1
// and equals the hash itself at whole coordinates.
double noise(double x, double y) {
    const double ix = std::floor(x), iy = std::floor(y);
    double fx = x - ix, fy = y - iy;
    // Easing the fractions gives them zero slope at the cell borders, so neighbouring cells meet
    // without a visible crease.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    return mix(mix(hash(ix, iy), hash(ix + 1, iy), fx),
               mix(hash(ix, iy + 1), hash(ix + 1, iy + 1), fx), fy);
}

// Three blends in a row, each taking over where the one before has finished: at 0.5, 1 and 1.2.
// For g = 0.25 the first is half done and gives {0.55, 0.6, 1.275}; above 1.2 the colour no longer
// changes.
std::array<double, 3> svGrade(double g) {
    V3 c = mix(V3{0.3, 0.78, 1.25}, V3{0.8, 0.42, 1.3}, smoothstep(0, 0.5, g));
    c = mix(c, V3{1.35, 0.55, 0.25}, smoothstep(0.5, 1, g));
    c = mix(c, V3{1.45, 0.36, 0.16}, smoothstep(1, 1.2, g));
    return {c.x, c.y, c.z};
}

Corner spriteCorner(const FXQuad& q, const FXFrame& f, int vertex) {
    // Bit 0 of vertex picks the x side and bit 1 the y side, so vertex must be 0 to 3: 0 is (-0.5,
    // -0.5) and 3 is (0.5, 0.5).
    const V2 c{(vertex & 1) - 0.5, (vertex >> 1) - 0.5};
    const V2 local{c.x * q.frame.z, c.y * q.frame.w};
    const double s = std::sin(q.parameters.x);
    const double k = std::cos(q.parameters.x);
    V2 p{q.frame.x + k * local.x - s * local.y, q.frame.y + s * local.x + k * local.y};
    p.x -= f.sky.z;
    // The camera's y offset points up while playfield y points down, so it is added where the x
    // offset is subtracted.
    p.y += f.sky.w;
    Corner out;
    // The point (800, 450) maps to 0 and stays put under zoom; at zoom 1, x = 1200 gives 0.5 and x
    // = 1600 gives 1.
    out.clipX = (p.x / 800 - 1) * f.camera.x;
    out.clipY = (p.y / 450 - 1) * f.camera.x;
    // World z from -1200 to 1199 maps to depth 0 to 1. Half the tilt goes to each side, so the two
    // edges differ by exactly the tilt.
    out.depth = (1200 + q.layer.x + c.x * q.layer.y) / 2399;
    out.u = c.x + 0.5;
    // v runs against y, so the edge with the smaller y has v = 1.
    out.v = 0.5 - c.y;
    return out;
}

std::optional<Rgba> fxFragment(const FXQuad& q, const FXFrame& f, double u, double v,
                               const PickupSampler& pickup) {
    // The programs count on this range; engine, for one, raises u to the power 1.25, which is NaN
    // for a negative u.
    const V2 uv{clamp(u, 0, 1), clamp(v, 0, 1)};
    const V2 p = uv * 2 - V2{1, 1};
    const double t = f.clock.x;
    const double A = q.parameters.z;
    const double B = q.parameters.w;
    const V3 tint{q.tint.x, q.tint.y, q.tint.z};
    const std::optional<Program> program = selectedProgram(q.parameters.y);
    if (!program) return std::nullopt;
    std::optional<Rgba> c;
    switch (*program) {
        case Program::ember: {
            const double r = length(p);
            c = rgba(tint + V3{1, 1, 1} * (0.8 * std::pow(gmax(0, 1 - r), 5)),
                     std::pow(gmax(0, 1 - r), 1.3));
            break;
        }
        case Program::engine:
            c = engine(uv, t, A, tint);
            break;
        case Program::shield:
            // Shield and plasma run on camera.z, whereas ward, which uses the same function as
            // shield, runs on clock.x.
            c = shield(p, f.camera.z, tint, A, B);
            break;
        case Program::explosion:
            c = explosion(p, A, tint);
            break;
        case Program::nova:
            c = nova(p, A, tint);
            break;
        case Program::plasma:
            c = plasmaRound(p, B, f.camera.z, A);
            break;
        case Program::beam:
            c = beam(uv, t, B, A);
            break;
        case Program::charge:
            c = charging(p, t, A, B);
            break;
        case Program::aura:
            c = aura(p, t, tint, A);
            break;
        case Program::ring: {
            // B is the number of sides and must be above 2. Folding the angle into one segment and
            // scaling by the cosines makes radius 1 along a regular polygon with corners at
            // distance 1: with B = 4, the middle of a side lies at 0.707. A is the inner radius of
            // the band.
            const double segment = 2 * kPi / B;
            const double sector =
                std::abs(mod(std::atan2(p.y, p.x) + 2 * kPi, segment) - segment / 2);
            const double radius = length(p) * std::cos(sector) / std::cos(segment / 2);
            c = rgba(tint, A <= radius && radius <= 1 ? 1 : 0);
            break;
        }
        case Program::diamond: {
            const double radius = std::abs(p.x) + std::abs(p.y);
            // Outside the band the fragment is returned with alpha 0 rather than left out.
            c = rgba(tint, A <= radius && radius <= 1 ? 1 : 0);
            break;
        }
        case Program::round:
            return std::nullopt;
        case Program::solid:
        case Program::normalSolid:
            c = rgba(tint, 1);
            break;
        case Program::pickup:
            // v is turned back here, so the sampler receives a coordinate that grows in the same
            // direction as y. An empty sampler is allowed and gives a default colour.
            c = pickup ? pickup(uv.x, 1 - uv.y) : Rgba{};
            break;
        case Program::atmosphere:
            c = atmosphere(uv, t, f.clock.y, f.travel.w, f.travel.y, f.clock.z, f.clock.w,
                           f.travel.z, f.travel.x);
            break;
        case Program::ward:
            c = shield(p, t, tint, A, B);
            break;
    }
    if (!c) return std::nullopt;
    // Opacity comes after the programs' own cut-offs, so it never changes which fragments are
    // dropped; an opacity of 0 still returns a colour.
    c->a *= q.tint.w;
    return c;
}

// Treats the quad as a solid seen from the front: it returns nothing outside the outline,
// otherwise the plain tint and the surface height in the depth units of spriteCorner. Anything
// that is not a diamond becomes a round-ended bar.
std::optional<OpaqueShot> opaqueShot(const FXQuad& q, double u, double v) {
    const V2 p{std::abs(2 * u - 1), std::abs(2 * v - 1)};
    double z = 0;
    if (selectedProgram(q.parameters.y) == Program::diamond) {
        const double r = 8.2 * (p.x + p.y);
        if (r < 5.1246711 || r > 8.2) return std::nullopt;
        const double crest = 1.6167961, lip = 0.9992349;
        // The frame's height climbs from lip at the inner rim to crest, then falls to 0 at the
        // outer rim, where r is 8.2.
        z = r < 7.0253289 ? mix(lip, crest, (r - 5.1246711) / (7.0253289 - 5.1246711))
                          : crest * (8.2 - r) / (8.2 - 7.0253289);
    } else {
        const double A = q.parameters.z;
        // cap is 0 along the straight part and grows to 1 across the rounded end, which takes the
        // share A of the half length; A must be above 0. For A = 0.4 and p.x = 0.9 it is 0.75.
        const double cap = gmax(0, (p.x - (1 - A)) / A);
        const double knot[5] = {0, 0.382683432, 0.707106781, 0.923879533, 1};
        const double rim[5] = {1, 0.923879533, 0.707106781, 0.382683432, 0};
        int i = 0;
        // Finds the last knot below cap, so the end is a chain of four straight pieces, not a true
        // arc: cap = 0.75 gives i = 2 and a radius of about 0.643, where a circle would give
        // 0.661.
        for (int k = 1; k <= 3; ++k) {
            if (cap > knot[k]) i = k;
        }
        const double radius = mix(rim[i], rim[i + 1], (cap - knot[i]) / (knot[i + 1] - knot[i]));
        if (p.y > radius) return std::nullopt;
        // The cross-section is half a hexagon: flat on top while p.y is below half the radius,
        // then sloping down to 0 at the rim. B scales its height.
        z = q.parameters.w * std::min(0.866025404 * radius, 1.73205081 * (radius - p.y));
    }
    return OpaqueShot{{q.tint.x, q.tint.y, q.tint.z, q.tint.w}, z / 2399};
}

// Marches 44 steps along the pixel's ray and adds up light at each one. The ray's z component is
// the height, so a wider image shows more at the sides without changing the vertical view.
std::array<double, 3> cyclone(double qx, double qy, double width, double height, double t) {
    V3 ray{2 * qx - width, 2 * qy - height, -height};
    ray = ray * (1 / length(ray));
    V3 colour;
    double z = 0;
    for (int i = 0; i < 44; ++i) {
        V3 p = ray * z;
        p.z += 9;
        const V3 t0 = p;
        // The turn depends on height and on distance from the y axis, which twists the space into
        // a spiral; t0 keeps the unturned point for the glow below.
        const double a = (p.y - length(V2{p.x, p.z})) / 2;
        const double rot[4] = {std::cos(a), std::cos(a + 5), std::cos(a + 8), std::cos(a)};
        const V2 xz{p.x, p.z};
        p.x = dot(xz, V2{rot[0], rot[1]});
        p.z = dot(xz, V2{rot[2], rot[3]});
        double d = 2;
        for (int o = 0; o < 4; ++o) {
            // d serves as the frequency here, growing from 2.22 to about 3.05 over the four rounds
            // while the displacement shrinks as 1 / d; after the loop it is reused as the step
            // length.
            d = d / 0.9;
            const V3 shifted = V3{p.y * d - 6 * t, p.z * d, p.x * d};
            p = p + sin(shifted) * (1 / d);
        }
        d = std::min(length(V2{p.x, p.z}), 8 - std::abs(p.y)) / 15 / (2 + std::cos(a - t));
        z += d;
        const double glow =
            length(V2{t0.x, t0.z} + (V2{p.x, p.z} * 0.5 + V2{3, 3}) * std::sin(t - a));
        colour = colour + V3{7, 5, z} * (d / gmax(glow, 0.0001));
    }
    auto squash = [](double c) {
        // This equals tanh(c squared / 1000), which brings any sum into 0 to 1.
        const double e = std::exp(-2 * c * c / 1000);
        return (1 - e) / (1 + e);
    };
    return {squash(colour.x), squash(colour.y), squash(colour.z)};
}

std::array<double, 3> quasar(double qx, double qy, double width, double height, double t) {
    V3 ray{2 * qx - width, 2 * qy - height, -height};
    ray = ray * (1 / gmax(length(ray), 0.000001));
    double colour[4] = {0, 0, 0, 0};
    double z = 0, s = 0;
    for (int i = 0; i < 40; ++i) {
        V3 p = ray * z;
        p.z += 9;
        V3 a{-0.57, -0.57, -0.57};
        // s carries over from the previous step, so the steps depend on one another and must run
        // in order.
        s -= t;
        // Turns p by the angle s about the diagonal axis a, whose length is close to 1; from here
        // on a holds the turned point.
        a = mix(a * dot(a, p), p, std::cos(s)) - cross(a, p) * std::sin(s);
        s = std::sqrt(length(V2{a.x - a.y, a.z - a.y}));
        for (int k = 2; k <= 6; ++k) {
            const V3 w = sin(a * static_cast<double>(k) - V3{t, t, t});
            a = a + V3{w.y, w.z, w.x} * (1.0 / k);
        }
        const double d = length(sin(a) + V3{1, 1, 1} * (dot(a, V3{1, 1, 1}) * 0.2)) * s / 20;
        z += d;
        // Short steps weigh more, and the floor keeps the weight at 10000 or less when s or d
        // reaches 0.
        const double weight = 1 / gmax(s * d, 0.0001);
        colour[0] += z * weight;
        colour[1] += 2 * weight;
        colour[2] += s * weight;
        colour[3] += weight;
    }
    auto squash = [](double c) {
        // Without the limit a huge sum would make exp infinite and the quotient NaN; at 10 the
        // result is already 1 to eight digits.
        const double x = clamp(c / 2000, -10, 10);
        const double e = std::exp(2 * x);
        return (e - 1) / (e + 1);
    };
    return {squash(colour[0]), squash(colour[1]), squash(colour[2])};
}

Rgba nebulaTexel(int x, int y, int width, int height, const FXFrame& f) {
    // Rows count from the top but the fields expect y upwards, so row 0 of a 900-row image gives
    // qy = 899.5.
    const double qx = x + 0.5, qy = height - y - 0.5;
    const V2 uv{qx / width, qy / height};
    const double mixing = f.sky.y;
    const double time = f.sky.x;
    std::array<double, 3> c;
    // Near either end only one field is marched, which saves the other's loop; only a true blend
    // pays for both.
    if (mixing < 0.001) {
        c = cyclone(qx, qy, width, height, time);
    } else if (mixing > 0.999) {
        c = quasar(qx, qy, width, height, time);
    } else {
        const auto a = cyclone(qx, qy, width, height, time);
        const auto b = quasar(qx, qy, width, height, time);
        for (int i = 0; i < 3; ++i) c[static_cast<std::size_t>(i)] = mix(a[i], b[i], mixing);
    }
    V3 colour{c[0], c[1], c[2]};
    const double edge = smoothstep(0.08, 0.67, length(uv - V2{0.5, 0.48}));
    // Mixes in a version with red and blue exchanged. The share of the original colour swings
    // between 0.17 and 0.53 with clock.y.
    colour = mix(V3{colour.z * 0.35, colour.y * 0.65, colour.x * 1.4}, colour,
                 0.35 + 0.18 * std::sin(0.7 * f.clock.y));
    const double luma = dot(colour, V3{0.299, 0.587, 0.114});
    // Between 42 and 60 per cent of the colour is replaced by the grade's hue at the same luma,
    // which ties the nebula to the palette that atmosphere also uses.
    colour =
        mix(colour, grade3(f.clock.z) * (luma * 1.25), 0.42 + 0.18 * smoothstep(0.4, 1, f.clock.z));
    // The middle is kept darkest, at 0.14 against 0.49 outside, and high grades darken it by up to
    // a further fifth.
    colour =
        colour * ((0.14 + 0.35 * edge) * (1 - 0.2 * smoothstep(0.6, 1.2, f.clock.z) * (1 - edge)) *
                  (1 + 0.14 * f.clock.w));
    // Opacity holds at 0.58 up to 70 per cent of the width and reaches 0 at 84, so the nebula
    // leaves the right-hand side empty.
    const double alpha = 0.58 * (1 - smoothstep(0.70, 0.84, uv.x));
    return {1.7 * colour.x, 1.7 * colour.y, 1.7 * colour.z, alpha};
}

}  // namespace skerryvale::graphics::EffectReference
