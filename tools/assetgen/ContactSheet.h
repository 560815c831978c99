// The contact sheet: every hull from the game's camera angle and from the side, then the player's
// fighter with an empty, a middling and the practice build, and two of its drones. Everything is
// read back from the generated files with the game's own loaders and laid out as the game does.
#pragma once

#include <cstdint>
#include <vector>

#include "assetgen/Generator.h"

namespace skerryvale::assetgen {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// Throws what the loaders throw when a file is missing or broken.
Picture contactSheet(const std::vector<GeneratedFile>& files);

}  // namespace skerryvale::assetgen
