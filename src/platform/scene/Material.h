#pragma once
// Surface description of the scene: physically based or constant lighting, colours or images
// for the diffuse and emission slots, and the burn-away values of wreck pieces.

#include <memory>
#include <optional>
#include <string>

#include "platform/scene/Color.h"
#include "platform/scene/Image.h"

namespace skerryvale::scene {

enum class LightingModel { physicallyBased, constant };

enum class Filter { nearest, linear };

// One slot of a material: its contents (a colour or a decoded image), an intensity and how an
// image is sampled.
struct MaterialProperty {
    std::optional<Color> color;
    std::shared_ptr<const Image> image;
    float intensity = 1;
    Filter filter = Filter::linear;
    Filter mipFilter = Filter::nearest;
    float maxAnisotropy = 1;

    bool hasContents() const { return color.has_value() || image != nullptr; }
    void setColor(Color c) {
        color = c;
        image.reset();
    }
    void setImage(std::shared_ptr<const Image> i) {
        image = std::move(i);
        color.reset();
    }
};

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
    float metalness = 0;
    float roughness = 0.5f;
    float transparency = 1;  // 1 opaque … 0 invisible
    bool doubleSided = false;
    std::optional<Burn> burn;  // set only on burnable copies

    std::shared_ptr<Material> copy() const { return std::make_shared<Material>(*this); }
};

}  // namespace skerryvale::scene
