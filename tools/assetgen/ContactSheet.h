// The contact sheet: every hull from the game's camera angle and from the side, then the player's
// fighter with an empty, a middling and the practice build, and two of its drones.
#pragma once

#include <cstdint>
#include <vector>

#include "assetgen/FittingsData.h"
#include "assetgen/Hulls.h"

namespace skerryvale::assetgen {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

Picture contactSheet(const std::vector<HullDesign>& hulls, const std::vector<FittingModel>& fittings);

}  // namespace skerryvale::assetgen
