// The fighter's equipment data: "fittings.json" (the parts of the gear, drone and chassis models)
// and "fittings.bin" (their meshes).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assetgen/Model.h"

namespace skerryvale::assetgen {

struct FittingPart {
    std::string name;
    std::optional<std::string> weapon;  // "cannon" … "plasma", "multishot", or none
    int level = 0;
    Vec3 position, rotation, growth;
    std::array<double, 3> diffuse{}, emission{};
    bool glow = false;
    double intensity = 0;
    double metal = 0, rough = 0;
    std::vector<Vec3> positions, normals;  // relative to position
    std::vector<std::uint32_t> indices;
};

struct FittingModel {
    std::string name;  // "gear", "drone" or "chassis"
    std::vector<FittingPart> parts;
};

std::vector<FittingModel> buildFittings();

struct FittingFiles {
    std::vector<std::uint8_t> json, bin;
};
FittingFiles writeFittings(const std::vector<FittingModel>& models);

}  // namespace skerryvale::assetgen
