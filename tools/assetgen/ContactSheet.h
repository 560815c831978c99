// The contact sheet: every hull from the game's camera angle and from the side, in one picture.
#pragma once

#include <cstdint>
#include <vector>

#include "assetgen/Hulls.h"

namespace skerryvale::assetgen {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

Picture contactSheet(const std::vector<HullDesign>& hulls);

}  // namespace skerryvale::assetgen
