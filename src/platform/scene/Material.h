#pragma once
// Surface description of the scene: physically based or constant lighting, colours or images
// for the diffuse, emission and multiply slots, how the surface blends and meets the depth
// buffer, and the burn-away values of wreck pieces.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/scene/Color.h"
#include "platform/scene/Image.h"

namespace skerryvale::scene {

enum class LightingModel { physicallyBased, constant };

enum class Filter { nearest, linear };

// One slot of a material: its contents (a colour, a decoded image, or a texture that the
// renderer is handed under a key, such as the nebula the passes compute), an intensity and how
// an image is sampled.
struct MaterialProperty {
    std::optional<Color> color;
    std::shared_ptr<const Image> image;
    std::uint32_t externalTexture = 0;  // 0: none
    float intensity = 1;
    Filter filter = Filter::linear;
    Filter mipFilter = Filter::nearest;
    float maxAnisotropy = 1;

    bool hasContents() const {
        return color.has_value() || image != nullptr || externalTexture != 0;
    }
    void setColor(Color c) {
        color = c;
        image.reset();
        externalTexture = 0;
    }
    void setImage(std::shared_ptr<const Image> i) {
        image = std::move(i);
        color.reset();
        externalTexture = 0;
    }
    void setExternalTexture(std::uint32_t key) {
        externalTexture = key;
        color.reset();
        image.reset();
    }
};

// How a surface meets what is already drawn. Opaque surfaces replace it; blended ones are drawn
// after every opaque surface of their rendering order, farthest first: `alpha` mixes by the
// surface's alpha, `additive` adds the colour weighted by it.
enum class BlendMode { opaque, alpha, additive };

// Burn-away of a wreck piece: a fragment at model-space point p is discarded at scene time t
// once noise(p × 14) < level(t), with a glowing rim just before it.
struct Burn {
    float start = 0;     // scene time at which burning begins, seconds
    float duration = 1;  // seconds until the piece has burned away
};

class Material {
public:
    std::string name;
    LightingModel lightingModel = LightingModel::physicallyBased;
    MaterialProperty diffuse{Color{1, 1, 1, 1}};
    MaterialProperty emission;  // no contents: no emission
    MaterialProperty multiply;  // no contents: white; scales the finished colour
    float metalness = 0;
    float roughness = 0.5f;
    float transparency = 1;  // 1 opaque … 0 invisible; below 1 the surface blends by alpha
    BlendMode blendMode = BlendMode::opaque;
    bool writesToDepthBuffer = true;
    bool readsFromDepthBuffer = true;
    bool doubleSided = false;
    std::optional<Burn> burn;  // set only on burnable copies

    std::shared_ptr<Material> copy() const { return std::make_shared<Material>(*this); }
};

}  // namespace skerryvale::scene
