#include "graphics/Atmosphere.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/scene/Shapes.h"

namespace skerryvale::graphics::Atmosphere {

using scene::Node;

std::shared_ptr<Node> plane(std::shared_ptr<const scene::Image> image, float width, float height) {
    const float x = width / 2, y = height / 2;
    std::shared_ptr<scene::Geometry> geometry = scene::makeGeometry(
        {-x, y, 0, -x, -y, 0, x, -y, 0, x, y, 0}, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1},
        {0, 0, 0, 1, 1, 1, 1, 0}, {0, 1, 2, 0, 2, 3});
    auto material = std::make_shared<scene::Material>();
    material->lightingModel = scene::LightingModel::constant;
    if (image) {
        material->diffuse.setImage(std::move(image));
    } else {
        material->diffuse.color.reset();
    }
    geometry->materials = {std::move(material)};
    std::shared_ptr<Node> node = Node::make();
    node->geometry = std::move(geometry);
    return node;
}

std::shared_ptr<scene::Geometry> sphere(float radius, int segments) {
    const int around = std::max(segments, 3);
    const int rings = std::max(segments / 2, 2);
    std::vector<float> positions, normals, texcoords;
    for (int r = 0; r <= rings; ++r) {
        const double polar = std::numbers::pi * r / rings;
        for (int a = 0; a <= around; ++a) {
            const double azimuth = 2 * std::numbers::pi * a / around;
            const float nx = static_cast<float>(std::sin(polar) * std::cos(azimuth));
            const float ny = static_cast<float>(std::cos(polar));
            const float nz = static_cast<float>(-std::sin(polar) * std::sin(azimuth));
            normals.insert(normals.end(), {nx, ny, nz});
            positions.insert(positions.end(), {nx * radius, ny * radius, nz * radius});
            texcoords.insert(texcoords.end(), {static_cast<float>(a) / static_cast<float>(around),
                                               static_cast<float>(r) / static_cast<float>(rings)});
        }
    }
    std::vector<std::uint16_t> indices;
    const int stride = around + 1;
    for (int r = 0; r < rings; ++r) {
        for (int a = 0; a < around; ++a) {
            const auto i = static_cast<std::uint16_t>(r * stride + a);
            const auto below = static_cast<std::uint16_t>(i + stride);
            indices.insert(indices.end(), {i, below, static_cast<std::uint16_t>(i + 1),
                                           static_cast<std::uint16_t>(i + 1), below,
                                           static_cast<std::uint16_t>(below + 1)});
        }
    }
    return scene::makeGeometry(positions, normals, texcoords, indices);
}

}  // namespace skerryvale::graphics::Atmosphere
