/*
 * Holds the GLSL of the effect stages as one text and cuts a compilable stage out of it with
 * preprocessor definitions. stage() writes the version line, one selecting define, the compute
 * group size and the program numbers, then appends source(). The selecting define opens one of
 * four #ifdef blocks, while the records and helpers above the blocks go into every stage.
 * fragmentFor() starts from stage() and adds a define that fixes the program at compile time. A
 * name table, checked during the C++ build, supplies the numbers behind the shader's case labels.
 * No GL call is made here; callers receive strings.
 */
#include "graphics/EffectShader.h"

#include <array>
#include <cstddef>

#include "graphics/EffectRecords.h"

namespace skerryvale::graphics::EffectShader {

namespace {

// The raw literal ends at the first closing parenthesis followed by a double quote, so the GLSL
// must not contain that pair, even in a comment. It has no version line and uses the GROUP_ and
// PROGRAM_ names undefined, so it compiles only behind stage()'s preamble. Quad and FrameBlock
// hold only vec4s, so their layouts have no padding and uploaded bytes must follow the member
// order exactly. In spriteVertex, with zoom 1 and zero camera offsets, the playfield point (800,
// 450) lands at clip (0, 0), and an untilted quad with layer.x 0 gets depth 1200 / 2399, about
// 0.5002.
const char* const kText = R"(
// ---- Records -------------------------------------------------------------------------------
struct Quad {
    vec4 frame;       // centre x, centre y, width, height (playfield units, y down)
    vec4 tint;        // linear rgb (may exceed 1), opacity factor
    vec4 parameters;  // rotation, program, A, B
    vec4 layer;       // world z, tilt, sort key, depth mode
};
layout(std140, binding = 1) uniform FrameBlock {
    vec4 clock;   // scene seconds, sector, colour grade, beat
    vec4 travel;  // warp, arrival, flash, hull power
    vec4 sky;     // nebula time, cyclone/quasar mix, camera x offset, camera y offset
    vec4 camera;  // zoom, game time, full elapsed time, 0
};

const float PI = 3.14159265358979;

// ---- Shared helpers ------------------------------------------------------------------------
// `precise` keeps the hash's argument from being fused into multiply-adds, so it rounds as
// written on every driver.
float hash(vec2 p) {
    precise float x = p.x * 127.1 + p.y * 311.7;
    return fract(sin(x) * 43758.5453);
}
float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x),
               mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x), f.y);
}
vec3 svGrade(float g) {
    vec3 c = mix(vec3(0.3, 0.78, 1.25), vec3(0.8, 0.42, 1.3), smoothstep(0.0, 0.5, g));
    c = mix(c, vec3(1.35, 0.55, 0.25), smoothstep(0.5, 1.0, g));
    return mix(c, vec3(1.45, 0.36, 0.16), smoothstep(1.0, 1.2, g));
}

#ifdef SPRITE_VERTEX
// ---- spriteVertex --------------------------------------------------------------------------
layout(std430, binding = 0) readonly buffer Quads { Quad quads[]; };
// gl_InstanceID counts from 0 in every draw, whatever its base instance: the run's first quad
// comes here.
layout(location = 0) uniform int quadBase;
layout(location = 0) out vec2 texcoord;
layout(location = 1) out vec4 colour;
layout(location = 2) flat out vec4 parameters;
void main() {
    Quad q = quads[quadBase + gl_InstanceID];
    vec2 c = vec2(float(gl_VertexID & 1) - 0.5, float(gl_VertexID >> 1) - 0.5);
    vec2 local = c * q.frame.zw;
    float s = sin(q.parameters.x);
    float k = cos(q.parameters.x);
    vec2 p = q.frame.xy + vec2(k * local.x - s * local.y, s * local.x + k * local.y);
    p.x -= sky.z;
    p.y += sky.w;
    vec2 clip = (p / vec2(800.0, 450.0) - 1.0) * camera.x;
    float depth = (1200.0 + q.layer.x + c.x * q.layer.y) / 2399.0;
    gl_Position = vec4(clip, depth, 1.0);
    texcoord = vec2(c.x + 0.5, 0.5 - c.y);
    colour = q.tint;
    parameters = q.parameters;
}
#endif

#ifdef NEBULA_KERNEL
// ---- nebulaKernel --------------------------------------------------------------------------
layout(local_size_x = GROUP_WIDTH, local_size_y = GROUP_HEIGHT) in;
layout(binding = 0, rgba16f) uniform writeonly restrict image2D nebula;

#ifdef PLAIN
#define SINE(x) sin(x)
#else
// The sine the ray marches call some 1,500 times a texel, in fewer steps than the driver's:
// x brought into [−π, π], folded into [−π/2, π/2] (sin(π − x) = sin x), then the odd series to
// x¹¹, which stays within 6e-8 there, below the float's own rounding.
float sine(float x) {
    x -= 6.28318531 * floor(x * 0.159154943 + 0.5);
    float h = sign(x) * 3.14159265;
    x = abs(x) > 1.57079633 ? h - x : x;
    float x2 = x * x;
    return x * (1.0 + x2 * (-0.166666667 + x2 * (0.00833333333 + x2 * (-0.000198412698 +
                x2 * (2.75573192e-6 - x2 * 2.50521084e-8)))));
}
vec3 sine(vec3 x) { return vec3(sine(x.x), sine(x.y), sine(x.z)); }
#define SINE(x) sine(x)
#endif

vec3 cyclone(vec2 q, vec2 size, float t) {
    vec3 ray = normalize(vec3(2.0 * q.x - size.x, 2.0 * q.y - size.y, -size.y));
    vec3 colour = vec3(0.0);
    float z = 0.0;
#ifndef PLAIN
    // cos(a + 5) and cos(a + 8) from cos a and sin a, and the two turns by t once per texel.
    const float c5 = cos(5.0), s5 = sin(5.0), c8 = cos(8.0), s8 = sin(8.0);
    float ct = cos(t), st = sin(t);
#endif
    for (int i = 0; i < 44; ++i) {
        vec3 p = z * ray;
        p.z += 9.0;
        vec3 t0 = p;
        float a = (p.y - length(p.xz)) / 2.0;
#ifdef PLAIN
        vec4 rot = cos(a + vec4(0.0, 5.0, 8.0, 0.0));
        float turn = cos(a - t);
        float swing = sin(t - a);
#else
        float ca = SINE(a + 1.57079633), sa = SINE(a);
        vec4 rot = vec4(ca, ca * c5 - sa * s5, ca * c8 - sa * s8, ca);
        float turn = ca * ct + sa * st;
        float swing = st * ca - ct * sa;
#endif
        p.xz = vec2(dot(p.xz, rot.xy), dot(p.xz, rot.zw));
        float d = 2.0;
        for (int o = 0; o < 4; ++o) {
            d = d / 0.9;
            p += SINE(p.yzx * d - vec3(6.0 * t, 0.0, 0.0)) / d;
        }
        d = min(length(p.xz), 8.0 - abs(p.y)) / 15.0 / (2.0 + turn);
        z += d;
        float glow = length(t0.xz + (p.xz / 2.0 + 3.0) * swing);
        colour += vec3(7.0, 5.0, z) * d / max(glow, 0.0001);
    }
    vec3 e = exp(-2.0 * colour * colour / 1000.0);
    return (1.0 - e) / (1.0 + e);
}

vec3 quasar(vec2 q, vec2 size, float t) {
    vec3 ray = vec3(2.0 * q - size, -size.y);
    ray /= max(length(ray), 0.000001);
    vec4 colour = vec4(0.0);
    float z = 0.0;
    float s = 0.0;
    for (int i = 0; i < 40; ++i) {
        vec3 p = z * ray;
        p.z += 9.0;
        vec3 a = vec3(-0.57);
        s -= t;
        a = mix(dot(a, p) * a, p, SINE(s + 1.57079633)) - SINE(s) * cross(a, p);
        s = sqrt(length(vec2(a.x - a.y, a.z - a.y)));
        for (int k = 2; k <= 6; ++k) a += SINE(a * float(k) - t).yzx / float(k);
        float d = length(SINE(a) + dot(a, vec3(1.0)) * 0.2) * s / 20.0;
        z += d;
        colour += vec4(z, 2.0, s, 1.0) / max(s * d, 0.0001);
    }
    vec3 x = clamp(colour.rgb / 2000.0, -10.0, 10.0);
    vec3 e = exp(2.0 * x);
    return (e - 1.0) / (e + 1.0);
}

void main() {
    ivec2 size = imageSize(nebula);
    ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
    if (texel.x >= size.x || texel.y >= size.y) return;
    vec2 q = vec2(float(texel.x) + 0.5, float(size.y - texel.y) - 0.5);
    vec2 fsize = vec2(size);
    vec2 uv = q / fsize;
    float alpha = 0.58 * (1.0 - smoothstep(0.70, 0.84, uv.x));
#ifndef PLAIN
    // Past 0.84 of the width the cloud plane is fully transparent: its colour never shows.
    if (alpha == 0.0) {
        imageStore(nebula, texel, vec4(0.0));
        return;
    }
#endif
    float mixing = sky.y;
    float time = sky.x;
    vec3 colour;
    if (mixing < 0.001) {
        colour = cyclone(q, fsize, time);
    } else if (mixing > 0.999) {
        colour = quasar(q, fsize, time);
    } else {
        colour = mix(cyclone(q, fsize, time), quasar(q, fsize, time), mixing);
    }
    float edge = smoothstep(0.08, 0.67, length(uv - vec2(0.5, 0.48)));
    colour = mix(colour.bgr * vec3(0.35, 0.65, 1.4), colour, 0.35 + 0.18 * sin(0.7 * clock.y));
    float luma = dot(colour, vec3(0.299, 0.587, 0.114));
    colour = mix(colour, luma * svGrade(clock.z) * 1.25, 0.42 + 0.18 * smoothstep(0.4, 1.0, clock.z));
    colour *= (0.14 + 0.35 * edge) * (1.0 - 0.2 * smoothstep(0.6, 1.2, clock.z) * (1.0 - edge)) *
              (1.0 + 0.14 * clock.w);
    imageStore(nebula, texel, vec4(1.7 * colour, alpha));
}
#endif

#ifdef FX_FRAGMENT
// ---- fxFragment ----------------------------------------------------------------------------
layout(location = 0) in vec2 texcoord;
layout(location = 1) in vec4 colour;
layout(location = 2) flat in vec4 parameters;
layout(binding = 0) uniform sampler2D pickup;
layout(location = 0) out vec4 result;

vec4 shield(vec2 p, float time, vec3 tint, float strength, float impact) {
    float a = atan(p.y, p.x);
    float flow = 0.6 * noise(5.0 * p + vec2(0.6 * time, -time)) + 0.25 * noise(12.0 * p - 0.7 * time);
    float hull = pow(abs(p.x / 0.66), 3.0) + pow(abs(p.y / 0.82), 3.0);
    float radius = pow(hull, 1.0 / 3.0);
    float edge = 0.80 + 0.14 * flow + 0.025 * sin(7.0 * a + 3.0 * time);
    float plasma = exp(-17.0 * abs(radius - edge)) * (0.25 + flow);
    float corona = 0.13 * exp(-6.0 * abs(radius - 0.80));
    float filament = pow(max(0.0, sin(11.0 * a + 14.0 * flow - 5.0 * time)), 8.0) *
                     exp(-24.0 * abs(radius - edge));
    float charge = clamp(strength, 0.0, 1.0);
    float shock = exp(-55.0 * abs(radius - (0.78 + 0.18 * (1.0 - impact)))) * impact;
    float intensity = 0.16 + 0.72 * charge + 0.75 * impact;
    float alpha = (plasma + corona + filament * (0.25 + 0.65 * charge) + shock) * intensity;
    if (alpha < 0.008) discard;
    vec3 chargeColour = mix(vec3(1.0, 0.18, 0.07), tint, smoothstep(0.05, 0.68, charge));
    vec3 c = mix(chargeColour, vec3(0.72, 0.95, 1.0), clamp(filament + shock, 0.0, 1.0)) *
             (0.75 + 0.8 * charge + impact);
    return vec4(c, 0.66 * alpha);
}

vec4 engine(vec2 uv, float time, float power, vec3 tint) {
    float u = uv.x;
    float v = uv.y;
    float tail = 1.0 - u;
    float radius = 2.0 * abs(v - 0.5);
    float width = 0.11 + 0.23 * tail;
    float body = exp(-pow(radius / width, 2.0)) * pow(u, 1.25);
    float flow = 0.8 + 0.2 * sin(35.0 * tail - 20.0 * time);
    float core = exp(-pow(radius / (0.26 * width), 2.0)) * u * u;
    float flame = (0.32 * body * flow + 0.65 * core) * (1.0 - smoothstep(0.94, 1.0, u)) *
                  smoothstep(0.0, 0.16, u);
    return vec4(tint * (0.65 + 0.4 * power) + core * vec3(0.6, 0.9, 1.2), flame);
}

vec4 explosion(vec2 p, float age, vec3 tint) {
    float r = length(p);
    float a = atan(p.y, p.x);
    float turbulence = 0.5 * noise(7.0 * p - 3.0 * age) + 0.25 * noise(17.0 * p + 7.0 * age);
    float shell = exp(-34.0 * abs(r - (0.12 + 0.8 * age) - 0.17 * turbulence));
    float core = exp(-r * r / (0.012 + 0.07 * age)) * max(0.0, 1.0 - 1.8 * age);
    float fire = pow(max(0.0, 1.0 - r / (0.13 + 0.65 * age)), 1.6) * (0.35 + turbulence) *
                 max(0.0, 1.0 - age);
    float rays = pow(max(0.0, sin(13.0 * a + 3.0 * turbulence)), 12.0) * exp(-3.0 * r) *
                 max(0.0, 0.4 - age);
    float alpha = 0.65 * shell * (1.0 - age) + core + fire + rays;
    if (alpha < 0.004) discard;
    return vec4(mix(tint, vec3(1.0, 0.95, 0.8), core) * vec3(4.0, 3.3, 2.4), alpha);
}

vec4 nova(vec2 p, float age, vec3 tint) {
    float r = length(p);
    if (r > 1.0) discard;
    float fade = 1.0 - age;
    float shell = exp(-34.0 * abs(r - (0.18 + 0.66 * age))) * fade;
    float echo = 0.28 * exp(-24.0 * abs(r - (0.08 + 0.42 * age))) * fade;
    float core = exp(-r * r / (0.025 + 0.12 * age)) * fade * fade;
    float alpha = 0.72 * shell + echo + 0.64 * core;
    if (alpha < 0.008) discard;
    return vec4(mix(0.58 * tint, vec3(0.88, 1.0, 1.0), core) * (1.15 + 1.5 * core), alpha);
}

vec4 plasmaRound(vec2 p, float armed, float time, float power) {
    float r = length(p);
    if (r > 1.0) discard;
    float a = atan(p.y, p.x);
    float bands = 0.5 + 0.5 * sin(5.0 * a - 9.0 * time + 18.0 * r);
    float core = exp(-32.0 * r * r);
    float halo = pow(max(0.0, 1.0 - r), 3.0);
    float shell = exp(-38.0 * abs(r - 0.58 - 0.04 * sin(7.0 * a + 6.0 * time)));
    vec3 c = mix(vec3(0.1, 0.95, 0.66), vec3(0.22, 0.48, 1.0), bands);
    float fuse = armed * (0.5 + 0.5 * sin(13.0 * time));
    float energy = 1.0 + 0.015 * min(power, 20.0) + 0.35 * fuse;
    return vec4(c * energy + 1.1 * core, 0.12 * halo + shell * (0.16 + 0.11 * fuse) + 0.52 * core);
}

vec4 aura(vec2 p, float time, vec3 tint, float charge) {
    float r = length(p);
    float a = atan(p.y, p.x);
    float orbit = exp(-55.0 * abs(r - (0.69 + 0.035 * sin(6.0 * a + 2.0 * time))));
    float circuit = pow(max(0.0, sin(3.0 * a - 2.0 * time)), 8.0) * orbit;
    float halo = 0.25 * exp(-5.0 * r * r);
    float rune = exp(-90.0 * abs(r - 0.87)) * step(0.65, sin(12.0 * a + time));
    float rays = pow(max(0.0, sin(7.0 * a - time)), 24.0) * exp(-12.0 * abs(r - 0.75));
    float alpha = (circuit + 0.3 * orbit + 0.3 * rune + 0.3 * rays + halo) * charge;
    if (alpha < 0.005) discard;
    return vec4(3.0 * tint, alpha);
}

vec4 beam(vec2 uv, float time, float firing, float charge) {
    float u = uv.x;
    float v = uv.y;
    float y = 2.0 * abs(v - 0.5);
    float core = exp(-24.0 * y);
    float glow = exp(-5.0 * y);
    float q = smoothstep(0.0, 1.0, charge);
    float border = exp(-95.0 * abs(y - 0.417));
    float line = exp(-85.0 * y);
    float fill = (1.0 - smoothstep(0.36, 0.46, y)) * (0.015 + 0.035 * q);
    float warning = fill + border * (0.24 + 0.4 * q) + line * (0.065 + 0.12 * q);
    float filament = exp(-65.0 * abs(2.0 * (v - 0.5) - 0.1 * sin(30.0 * u + 14.0 * time)));
    float lit = core + 0.42 * glow + 0.23 * filament + 0.18 * border;
    float alpha = mix(warning, lit, firing) * smoothstep(0.0, 0.015, u);
    vec3 c = mix(vec3(1.4, 0.68, 0.16), vec3(1.8, 1.1, 0.42), q);
    return vec4(mix(c, vec3(2.0, 3.5, 5.0), core * firing), alpha);
}

vec4 charging(vec2 p, float time, float charge, float firing) {
    float r = length(p);
    float a = atan(p.y, p.x);
    float q = smoothstep(0.0, 1.0, charge);
    float radius = 0.78 - 0.36 * q;
    float coil = exp(-58.0 * abs(r - radius - 0.035 * sin(5.0 * a - 5.0 * time)));
    float spiral = pow(0.5 + 0.5 * sin(3.0 * a + 19.0 * r - 7.0 * time), 12.0) *
                   exp(-9.0 * abs(r - radius));
    float core = exp(-r * r / (0.008 + 0.055 * q + 0.035 * firing));
    float halo = exp(-5.0 * r * r) * (0.13 + 0.2 * q);
    float alpha = (coil * (0.3 + 0.5 * q) + 0.35 * spiral + core + halo) *
                  (1.0 - smoothstep(0.85, 1.0, r));
    return vec4(mix(vec3(0.12, 0.6, 1.5), vec3(0.5, 1.1, 1.8), q) + core * vec3(1.4, 2.0, 2.5), alpha);
}

vec4 atmosphere(vec2 uv, float time, float stage, float power, float arrival, float grade,
                float beat, float flash, float warp) {
    float u = uv.x;
    float v = uv.y;
    float edge = pow(2.0 * abs(v - 0.52), 3.0);
    float band = sin(4.0 * u + sin(7.0 * v + 0.04 * time) + 0.06 * time);
    float haze = exp(-26.0 * abs(v - (0.88 + 0.09 * band))) + exp(-36.0 * abs(v - (0.06 + 0.045 * band)));
    vec3 tint = svGrade(grade) * 0.34 * (0.85 + 0.15 * sin(1.7 * stage + vec3(0.0, 1.0, 2.0)));
    vec2 cells = vec2(30.0 * u + time * (0.22 + 0.3 * power), 70.0 * v);
    vec2 f = fract(cells) - 0.5;
    float dust = step(0.97, hash(floor(cells))) * exp(-10.0 * f.x * f.x - 350.0 * f.y * f.y) * edge;
    float streak = exp(-160.0 * abs(fract(31.0 * v) - 0.5)) * pow(u, 5.0) * arrival * edge;
    float row = floor(57.0 * v);
    float seed = hash(vec2(row, 3.1));
    float lane = smoothstep(0.06, 0.4, abs(v - 0.5));
    float dash = smoothstep(0.6, 1.0, fract(u * (0.7 + 1.3 * seed) + 7.0 * seed + time * (1.6 + 2.4 * seed)));
    float warpLine = exp(-110.0 * abs(fract(57.0 * v) - 0.5)) * dash * step(0.45, seed) * warp *
                     (0.2 + 0.8 * lane);
    float alpha = haze * (0.09 + 0.09 * power) * (1.0 + 0.4 * beat) + 0.13 * dust + 0.34 * streak +
                  0.42 * warpLine + 0.3 * flash;
    return vec4(tint + streak * vec3(0.2, 0.5, 0.8) + warpLine * vec3(0.55, 0.78, 1.0) +
                flash * vec3(1.0, 0.93, 0.82), alpha);
}

void main() {
    vec2 uv = clamp(texcoord, 0.0, 1.0);
    vec2 p = 2.0 * uv - 1.0;
    float t = clock.x;
    float A = parameters.z;
    float B = parameters.w;
    vec3 tint = colour.rgb;
    // The program: the nearest whole number; anything that rounds outside 0 … 16, or is not a
    // number, shades transparent black (dropping the fragment leaves the same picture).
    // The exponent test is done on the bits, so no compiler may assume the lane finite.
    float lane = parameters.y;
    if ((floatBitsToUint(lane) & 0x7F800000u) == 0x7F800000u ||
        !(lane >= -0.5 && lane < float(PROGRAM_COUNT) - 0.5)) {
        discard;
    }
#ifdef ONLY_PROGRAM
    // A variant for a run of one program: the switch folds to its one case.
    const int program = ONLY_PROGRAM;
#else
    int program = int(floor(lane + 0.5));
#endif
    vec4 c;
    switch (program) {
        case PROGRAM_EMBER: {
            float r = length(p);
            c = vec4(tint + 0.8 * pow(max(0.0, 1.0 - r), 5.0), pow(max(0.0, 1.0 - r), 1.3));
            break;
        }
        case PROGRAM_ENGINE: c = engine(uv, t, A, tint); break;
        case PROGRAM_SHIELD: c = shield(p, camera.z, tint, A, B); break;
        case PROGRAM_EXPLOSION: c = explosion(p, A, tint); break;
        case PROGRAM_NOVA: c = nova(p, A, tint); break;
        case PROGRAM_PLASMA: c = plasmaRound(p, B, camera.z, A); break;
        case PROGRAM_BEAM: c = beam(uv, t, B, A); break;
        case PROGRAM_CHARGE: c = charging(p, t, A, B); break;
        case PROGRAM_AURA: c = aura(p, t, tint, A); break;
        case PROGRAM_RING: {
            float segment = 2.0 * PI / B;
            float sector = abs(mod(atan(p.y, p.x) + 2.0 * PI, segment) - segment / 2.0);
            float radius = length(p) * cos(sector) / cos(segment / 2.0);
            c = vec4(tint, (A <= radius && radius <= 1.0) ? 1.0 : 0.0);
            break;
        }
        case PROGRAM_DIAMOND: {
            float radius = abs(p.x) + abs(p.y);
            c = vec4(tint, (A <= radius && radius <= 1.0) ? 1.0 : 0.0);
            break;
        }
        case PROGRAM_SOLID:
        case PROGRAM_NORMAL_SOLID: c = vec4(tint, 1.0); break;
        case PROGRAM_PICKUP: c = texture(pickup, vec2(uv.x, 1.0 - uv.y)); break;
        case PROGRAM_ATMOSPHERE:
            c = atmosphere(uv, t, clock.y, travel.w, travel.y, clock.z, clock.w, travel.z, travel.x);
            break;
        case PROGRAM_WARD: c = shield(p, t, tint, A, B); break;
        default: discard;  // PROGRAM_ROUND: drawn only opaque
    }
    result = vec4(c.rgb, c.a * colour.a);
}
#endif

#ifdef OPAQUE_SHOT_FRAGMENT
// ---- opaqueShotFragment --------------------------------------------------------------------
layout(location = 0) in vec2 texcoord;
layout(location = 1) in vec4 colour;
layout(location = 2) flat in vec4 parameters;
layout(location = 0) out vec4 result;
// The reconstructed surface lies in front of the quad's own plane, never behind it.
layout(depth_greater) out float gl_FragDepth;
void main() {
    vec2 p = abs(2.0 * texcoord - 1.0);
    float lane = parameters.y;
    bool diamond = lane >= float(PROGRAM_DIAMOND) - 0.5 && lane < float(PROGRAM_DIAMOND) + 0.5;
    float z;
    if (diamond) {
        // A four-sided torus (ring radius 6.5, tube radius 1.7, five-sided tube) whose outer
        // edge lies on |x| + |y| = 1.
        float r = 8.2 * (p.x + p.y);
        if (r < 5.1246711 || r > 8.2) discard;
        const float crest = 1.6167961;
        const float lip = 0.9992349;
        if (r < 7.0253289) {
            z = mix(lip, crest, (r - 5.1246711) / (7.0253289 - 5.1246711));
        } else {
            z = crest * (8.2 - r) / (8.2 - 7.0253289);
        }
    } else {
        // A capsule with four cap facets and a six-sided section.
        float A = parameters.z;
        float cap = max(0.0, (p.x - (1.0 - A)) / A);
        const float knot[5] = float[5](0.0, 0.382683432, 0.707106781, 0.923879533, 1.0);
        const float rim[5] = float[5](1.0, 0.923879533, 0.707106781, 0.382683432, 0.0);
        int i = 0;
        for (int k = 1; k <= 3; ++k) {
            if (cap > knot[k]) i = k;
        }
        float radius = mix(rim[i], rim[i + 1], (cap - knot[i]) / (knot[i + 1] - knot[i]));
        if (p.y > radius) discard;
        z = parameters.w * min(0.866025404 * radius, 1.73205081 * (radius - p.y));
    }
    result = colour;
    gl_FragDepth = gl_FragCoord.z + z / 2399.0;
}
#endif
)";

// The programs' names in the text, by raw value: each stage defines PROGRAM_<name> as the raw
// value and PROGRAM_COUNT, so the shader and the records cannot disagree on a number.
struct ProgramName {
    // Its raw value is both the number printed into the define and the index this entry must have
    // in the table.
    Program program;
    // The part after PROGRAM_, spelled as the shader's case labels spell it; a label with no
    // matching entry is an undeclared identifier and the stage fails to compile. The entries point
    // to string literals, so nothing owns or frees them.
    const char* name;
};
// to_array takes its length from the list, which is what lets the size check below notice a
// missing entry. A new program needs its entry here at its raw value's position and a case in
// fxFragment's switch, or it falls to the default and its fragments are dropped; blendClass also
// treats it as additive until it is listed there. SHIELD and WARD share one shading function and
// differ only in the clock they pass, camera.z against clock.x. ROUND has no case: its surface is
// built in opaqueShotFragment, which shades each lane outside DIAMOND's range as a capsule.
constexpr auto kProgramNames = std::to_array<ProgramName>({
    {Program::ember, "EMBER"},
    {Program::engine, "ENGINE"},
    {Program::shield, "SHIELD"},
    {Program::explosion, "EXPLOSION"},
    {Program::nova, "NOVA"},
    {Program::plasma, "PLASMA"},
    {Program::beam, "BEAM"},
    {Program::charge, "CHARGE"},
    {Program::aura, "AURA"},
    {Program::ring, "RING"},
    {Program::diamond, "DIAMOND"},
    {Program::round, "ROUND"},
    {Program::solid, "SOLID"},
    {Program::pickup, "PICKUP"},
    {Program::atmosphere, "ATMOSPHERE"},
    {Program::normalSolid, "NORMAL_SOLID"},
    {Program::ward, "WARD"},
});
// The order check alone would miss an entry absent from the end, because its loop runs only over
// the entries that exist. Leaving out WARD, for example, gives 16 entries that are still in order,
// and only this comparison with the count of 17 fails.
static_assert(kProgramNames.size() == kProgramCount);
// Compares each entry's raw value with its index and stops at the first difference. If ROUND and
// SOLID were swapped, index 11 would hold raw value 12 and the result would be false. Being
// constexpr, it can run inside the static_assert below, so a wrong table stops the build instead
// of producing a wrong shader at run time.
constexpr bool namesInRawOrder() {
    for (std::size_t i = 0; i < kProgramNames.size(); ++i) {
        if (rawValue(kProgramNames[i].program) != static_cast<int>(i)) return false;
    }
    return true;
}
// stage() prints each entry's own raw value, so a mere swap of two entries would still give
// correct defines. What the order check rules out, together with the size check, is one program
// listed twice in place of another: the other's PROGRAM_ name would then be missing from the
// preamble.
static_assert(namesInRawOrder());

}  // namespace

// Gives the shared text without any preamble, so it is not a stage that compiles by itself. The
// reference stays valid until static objects are destroyed at exit, and each call returns the same
// string.
const std::string& source() {
    // Built on the first call, once even if several threads arrive together, as the language
    // guarantees for local statics. Since kText is a constant pointer to a literal, this also
    // works when called from another file's static initializer, whatever the order.
    static const std::string text = kText;
    return text;
}

// `define` must be a non-null string and one of SPRITE_VERTEX, NEBULA_KERNEL, FX_FRAGMENT or
// OPAQUE_SHOT_FRAGMENT. Any other name opens no block and leaves the helpers without a main. Only
// one is written per call, because each block declares its own main and two open blocks would
// clash. The vertex stage's outputs at locations 0 to 2 (texcoord, colour, flat parameters) are
// the inputs of both fragment stages, so a change to one of them must be made in all three blocks.
std::string stage(const char* define, bool plain) {
    // GLSL accepts only white space and comments before the version line, so it has to open the
    // string. Version 450 core covers what the blocks use without extensions, such as storage
    // buffers, image writes from compute and the depth_greater qualifier. The literal ends in an
    // unfinished #define, which the name appended next completes.
    std::string s = "#version 450 core\n#define ";
    s += define;
    // The leading newline closes the selecting define. A compute shader's local size must be a
    // compile-time constant, so it is written in as a number; a dispatch has to count its groups
    // from these same two constants to cover the texture. Groups may overhang an image whose size
    // is not a multiple of theirs: with groups 8 wide and an image 20 wide, three groups reach
    // column 23, and the kernel's main returns early for columns 20 to 23.
    s += "\n#define GROUP_WIDTH " + std::to_string(kGroupWidth);
    s += "\n#define GROUP_HEIGHT " + std::to_string(kGroupHeight) + "\n";
    // Written into every stage, including those that use few or none of the names, since an unused
    // macro has no effect. The lines run from PROGRAM_EMBER 0 to PROGRAM_WARD 16. They are bare
    // integers so that they can serve as case labels and also inside float(): opaqueShotFragment
    // recognises DIAMOND, raw value 10, by a lane from 9.5 up to but not including 10.5.
    for (const ProgramName& p : kProgramNames) {
        s += "#define PROGRAM_";
        s += p.name;
        s += " " + std::to_string(rawValue(p.program)) + "\n";
    }
    // Sets the upper bound of fxFragment's lane test, the same bound selectedProgram uses on the
    // CPU: with 17 programs a lane must be at least −0.5 and below 16.5. So 16.4 rounds to WARD
    // and −0.5 to EMBER, while 16.5 and −0.6 are dropped. If the two sides used different counts,
    // a quad could be given the blending of a program the shader refuses to draw.
    s += "#define PROGRAM_COUNT " + std::to_string(kProgramCount) + "\n";
    // Only the nebula kernel tests PLAIN. With it, the marches call the driver's sin and cos
    // directly and every texel is computed. Without it, they use the short series, build cos(a +
    // 5), cos(a + 8) and the turns by t from angle-sum identities, and write zeros where alpha is
    // 0, so colours under zero alpha differ between the two forms. The series takes x = 4 to
    // −2.2832 by removing one full turn, folds that to −0.8584 and yields about −0.7568, which is
    // sin 4.
    if (plain) s += "#define PLAIN\n";
    // The text goes last because the preprocessor reads in order: a define placed after an #ifdef
    // cannot open it. The preamble ends with a newline, so the text starts on a line of its own.
    return s + source();
}

// Builds the fragment stage with the switch's selector a constant, so the lane no longer chooses
// the program. The lane's range test remains and still drops invalid lanes, but a valid lane of
// another program would be shaded as this one. It therefore fits only draws whose quads all select
// `program`. splitRuns does not ensure that: it merges by blending and depth mode, so one run may
// mix EMBER and ENGINE. For ROUND the switch goes to its default and every fragment is dropped.
std::string fragmentFor(Program program) {
    std::string s = stage("FX_FRAGMENT");
    // The new define has to follow the version line yet precede the text that tests it, and the
    // start of the second line meets both conditions. The first line has 17 characters, so the
    // newline is at index 17 and the insertion point is 18. stage() always writes that newline, so
    // find() cannot fail here.
    const std::size_t afterVersion = s.find('\n') + 1;
    // The inserted line brings its own newline, which keeps the FX_FRAGMENT define behind it on a
    // separate line. For the beam program it reads #define ONLY_PROGRAM 6.
    return s.insert(afterVersion,
                    "#define ONLY_PROGRAM " + std::to_string(rawValue(program)) + "\n");
}

}  // namespace skerryvale::graphics::EffectShader
