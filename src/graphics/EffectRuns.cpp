/*
 * Turns a frame's quad list into draws: the program lane gives a quad's blend class, the layer
 * lane its depth mode, and neighbours that agree on both merge into one run. List order is kept,
 * so a quad never joins a run other than the last one.
 */
#include "graphics/EffectRuns.h"

#include <algorithm>
#include <cmath>

namespace skerryvale::graphics {

std::optional<Program> selectedProgram(float lane) {
    // Written as a negated range test so that NaN, which fails both comparisons, returns none
    // before the cast to int, which is undefined for it.
    if (!(lane >= -0.5f && lane < static_cast<float>(kProgramCount) - 0.5f)) return std::nullopt;
    return programFromRawValue(static_cast<int>(std::floor(lane + 0.5f)));
}

BlendClass blendClass(const FXQuad& quad) {
    const std::optional<Program> p = selectedProgram(quad.parameters.y);
    if (!p) return BlendClass::additive;
    switch (*p) {
        case Program::diamond:
        case Program::round:
        case Program::pickup:
        case Program::normalSolid:
            return BlendClass::normal;
        default:
            return BlendClass::additive;
    }
}

DepthMode depthMode(const FXQuad& quad) {
    if (quad.layer.w == 1.0f) return DepthMode::opaque;
    if (quad.layer.w == 2.0f) return DepthMode::overlay;
    return DepthMode::read;
}

void splitRuns(std::span<const FXQuad> quads, std::vector<EffectRun>& runs) {
    runs.clear();
    const std::size_t n = std::min(quads.size(), kQuadCapacity);
    for (std::size_t i = 0; i < n; ++i) {
        const BlendClass blend = blendClass(quads[i]);
        const DepthMode depth = depthMode(quads[i]);
        // The empty check must come first, since back() on an empty vector is undefined.
        if (!runs.empty() && runs.back().blend == blend && runs.back().depth == depth) {
            ++runs.back().count;
        } else {
            runs.push_back({i, 1, blend, depth});
        }
    }
}

float bloomStrength(const FXFrame& frame) {
    return 0.43f + 0.09f * frame.clock.w + 0.55f * frame.travel.z;
}

}  // namespace skerryvale::graphics
