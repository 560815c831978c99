// The ten ship models, one per hull kind, in model units: the nose points along -z, the top along
// +y, the wings span x; one unit is the ship's radius in the game.
#pragma once

#include <string>
#include <vector>

#include "assetgen/Model.h"

namespace skerryvale::assetgen {

struct HullDesign {
    std::string name;  // the hull kind, also the file name without ".glb"
    bool boss = false;
    Model model;
};

// All ten in the game's order: fighter, manta, beetle, carrier, reaper, wraith, bulwark, crown,
// reaver, seraph.
std::vector<HullDesign> buildHulls();

}  // namespace skerryvale::assetgen
