#pragma once
// The records shared by the effect layer and the effects shader: one effect quad (`FXQuad`), the
// frame constants (`FXFrame`) and the shading rule a quad selects (`Program`). The GPU reads both
// records as raw bytes, so their layouts are fixed below and checked at compile time; the GLSL
// declarations must match them lane for lane.

#include <cstddef>
#include <optional>
#include <type_traits>

namespace skerryvale::graphics {

// Four 32-bit floats, aligned as a GLSL vec4 in a std430 buffer.
struct alignas(16) Float4 {
    float x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(const Float4&, const Float4&) = default;
};

// One camera-facing effect quad.
//   frame       centre x, centre y, width, height (playfield units, y down)
//   tint        red, green, blue (linear, may exceed 1), opacity factor
//   parameters  rotation (radians, +x towards +y), program (exact whole number), A, B
//   layer       world z of the centre, tilt (z difference of the +x and -x edges), sort key,
//               depth mode (0 read, 1 opaque, 2 overlay)
struct FXQuad {
    Float4 frame;
    Float4 tint;
    Float4 parameters;
    Float4 layer;
    friend bool operator==(const FXQuad&, const FXQuad&) = default;
};

// The frame constants shared by the nebula, the effect programs and the effect layer.
//   clock   scene seconds, sector, colour grade, music beat pulse
//   travel  warp 0...1, arrival, flash, hull power (tier / 3)
//   sky     nebula time, cyclone/quasar mix, camera x offset, camera y offset (scene up)
//   camera  zoom factor, game time, full elapsed time, 0
struct FXFrame {
    Float4 clock;
    Float4 travel;
    Float4 sky;
    Float4 camera;
    friend bool operator==(const FXFrame&, const FXFrame&) = default;
};

static_assert(sizeof(Float4) == 16 && alignof(Float4) == 16);
static_assert(offsetof(Float4, x) == 0 && offsetof(Float4, y) == 4 && offsetof(Float4, z) == 8 &&
              offsetof(Float4, w) == 12);
static_assert(sizeof(FXQuad) == 64 && alignof(FXQuad) == 16);
static_assert(offsetof(FXQuad, frame) == 0 && offsetof(FXQuad, tint) == 16 &&
              offsetof(FXQuad, parameters) == 32 && offsetof(FXQuad, layer) == 48);
static_assert(sizeof(FXFrame) == 64 && alignof(FXFrame) == 16);
static_assert(offsetof(FXFrame, clock) == 0 && offsetof(FXFrame, travel) == 16 &&
              offsetof(FXFrame, sky) == 32 && offsetof(FXFrame, camera) == 48);
static_assert(std::is_standard_layout_v<FXQuad> && std::is_trivially_copyable_v<FXQuad>);
static_assert(std::is_standard_layout_v<FXFrame> && std::is_trivially_copyable_v<FXFrame>);
// Arrays of quads have no gaps: element i starts at byte 64 i.
static_assert(sizeof(FXQuad[2]) == 128);

// The shading rule of a quad; the raw value is what `parameters.y` stores.
enum class Program : int {
    ember = 0,
    engine = 1,
    shield = 2,
    explosion = 3,
    nova = 4,
    plasma = 5,
    beam = 6,
    charge = 7,
    aura = 8,
    ring = 9,
    diamond = 10,
    round = 11,
    solid = 12,
    pickup = 13,
    atmosphere = 14,
    normalSolid = 15,
    ward = 16,
};

inline constexpr int kProgramCount = 17;

// The program with this raw value; none outside 0 ... 16.
constexpr std::optional<Program> programFromRawValue(int raw) {
    if (raw < 0 || raw >= kProgramCount) return std::nullopt;
    return static_cast<Program>(raw);
}

constexpr int rawValue(Program program) {
    return static_cast<int>(program);
}

// The value a quad stores for its program: an exact whole number.
constexpr float programLane(Program program) {
    return static_cast<float>(rawValue(program));
}

static_assert(rawValue(Program::ward) == kProgramCount - 1);

}  // namespace skerryvale::graphics
