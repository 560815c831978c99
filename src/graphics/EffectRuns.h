#pragma once
// How the effect pass draws a frame's quad list, apart from GL: which program a quad selects,
// which blending it needs, which depth rule, and the runs of equal blending and depth rule that
// each become one instanced draw.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "graphics/EffectRecords.h"

namespace skerryvale::graphics {

// The program a quad's lane selects: the nearest whole number, and none for a lane that rounds
// outside 0 … 16 or is not a number (such a quad shades transparent black). Rounding down from
// y + 0.5 (not truncating it, which would send −1 to ember) keeps every value below −0.5 out.
std::optional<Program> selectedProgram(float lane);

enum class BlendClass { additive, normal };
// Normal blending for diamond, round, pickup and normalSolid; additive for every other
// program and for a lane that selects none.
BlendClass blendClass(const FXQuad& quad);

enum class DepthMode { read = 0, opaque = 1, overlay = 2 };
// The quad's depth mode; a lane other than exactly 1 or 2 reads depth like mode 0.
DepthMode depthMode(const FXQuad& quad);

struct EffectRun {
    std::size_t first = 0;
    std::size_t count = 0;
    BlendClass blend = BlendClass::additive;
    DepthMode depth = DepthMode::read;
    friend bool operator==(const EffectRun&, const EffectRun&) = default;
};

// The most quads one frame draws; a longer list draws its first kQuadCapacity.
inline constexpr std::size_t kQuadCapacity = 6500;

// Cuts the first min(count, kQuadCapacity) quads into runs: a run extends while the next quad
// has the same blend class and depth mode. `runs` keeps its storage.
void splitRuns(std::span<const FXQuad> quads, std::vector<EffectRun>& runs);

// The bloom's strength for a frame: 0.43 + 0.09 × beat + 0.55 × flash.
float bloomStrength(const FXFrame& frame);

// What the nebula kernel reads of the frame constants: when none of them changed since the
// texture was last computed, computing it again would give the same picture.
struct NebulaInputs {
    float time = 0;    // sky.x
    float mix = 0;     // sky.y
    float sector = 0;  // clock.y
    float grade = 0;   // clock.z
    float beat = 0;    // clock.w
    static NebulaInputs of(const FXFrame& frame) {
        return {frame.sky.x, frame.sky.y, frame.clock.y, frame.clock.z, frame.clock.w};
    }
    friend bool operator==(const NebulaInputs&, const NebulaInputs&) = default;
};

}  // namespace skerryvale::graphics
