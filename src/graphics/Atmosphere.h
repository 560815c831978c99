#pragma once
// The scene's backdrop planes: the star-field picture and the nebula cloud layer.

#include <cstdint>
#include <memory>

#include "platform/scene/Image.h"
#include "platform/scene/Node.h"

namespace skerryvale::graphics::Atmosphere {

// An unlit plane of the given size centred on the origin, facing +z, that does not write depth;
// its one constant material shows `image` upright.
std::shared_ptr<scene::Node> plane(std::shared_ptr<const scene::Image> image, float width,
                                   float height);
// The same showing a texture the renderer is handed under `key` (the nebula).
std::shared_ptr<scene::Node> plane(std::uint32_t key, float width, float height);

}  // namespace skerryvale::graphics::Atmosphere
