#pragma once
// Independent copies of model node trees, for wreck pieces that burn away. Each copy owns its
// geometries (over the shared vertex data) and its materials, so burn values set on one piece
// never show on another.

#include <functional>
#include <memory>

#include "platform/scene/Material.h"
#include "platform/scene/Node.h"

namespace skerryvale::graphics::Fracture {

// A clone of the tree in which every geometry is a copy with copies of its materials; each
// copied material is passed to `configure` right after copying, in material order.
std::shared_ptr<scene::Node> copy(const scene::Node& node,
                                  const std::function<void(scene::Material&)>& configure = {});

// A copy whose materials (roughness 0.7) burn away from scene time `start` over `duration`
// seconds.
std::shared_ptr<scene::Node> section(const scene::Node& node, double start, double duration);

// The burn program, as the renderer runs it per fragment: a fragment at model-space point p is
// discarded while burnNoise(p × 14) < burnLevel(t), and glows orange (burnRim) just before.
// burnLevel runs from −0.05 at `start` to 1.07 at start + duration; a duration that is not
// positive burns the piece away at once when `start` is reached.
float burnLevel(double time, const scene::Burn& burn);
float burnNoise(scene::Vec3f p);                 // value noise in [0, 1)
scene::Vec3f burnRim(float noise, float level);  // emission added along the edge
bool burnDiscards(scene::Vec3f modelPoint, double time, const scene::Burn& burn);

}  // namespace skerryvale::graphics::Fracture
