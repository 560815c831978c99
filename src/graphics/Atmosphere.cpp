/*
 * Builds a one-node unlit plane; the two overloads differ only in whether the material's contents
 * come from an image or a texture key, and both hand them to one shared builder.
 */
#include "graphics/Atmosphere.h"

#include "platform/scene/Shapes.h"

namespace skerryvale::graphics::Atmosphere {

using scene::Node;

namespace {

std::shared_ptr<Node> backdrop(float width, float height, scene::MaterialProperty contents) {
    std::shared_ptr<scene::Geometry> geometry = scene::makePlane(width, height);
    auto material = std::make_shared<scene::Material>();
    material->lightingModel = scene::LightingModel::constant;
    material->diffuse = std::move(contents);
    // The plane leaves no depth behind, so it cannot hide what is drawn after it.
    material->writesToDepthBuffer = false;
    geometry->materials = {std::move(material)};
    std::shared_ptr<Node> node = Node::make();
    node->geometry = std::move(geometry);
    return node;
}

}  // namespace

std::shared_ptr<Node> plane(std::shared_ptr<const scene::Image> image, float width, float height) {
    scene::MaterialProperty contents;
    contents.setImage(std::move(image));
    return backdrop(width, height, std::move(contents));
}

std::shared_ptr<Node> plane(std::uint32_t key, float width, float height) {
    scene::MaterialProperty contents;
    // Only the key goes into the material; the renderer gets the texture separately, through
    // setExternalTexture().
    contents.setExternalTexture(key);
    return backdrop(width, height, std::move(contents));
}

}  // namespace skerryvale::graphics::Atmosphere
