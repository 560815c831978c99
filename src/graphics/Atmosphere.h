#pragma once
// The scene's backdrop planes and the small shapes the arena makes itself.

#include <memory>

#include "platform/scene/Image.h"
#include "platform/scene/Node.h"

namespace skerryvale::graphics::Atmosphere {

// An unlit plane of the given size centred on the origin, facing +z, its one constant material
// showing `image` (the top row at the top; none: the renderer binds the picture, as for the
// nebula). The renderer draws such planes first, in rendering order, without writing depth.
std::shared_ptr<scene::Node> plane(std::shared_ptr<const scene::Image> image, float width,
                                   float height);

// A sphere of the given radius centred on the origin, `segments` around and segments / 2 from
// pole to pole, with outward normals.
std::shared_ptr<scene::Geometry> sphere(float radius, int segments);

}  // namespace skerryvale::graphics::Atmosphere
