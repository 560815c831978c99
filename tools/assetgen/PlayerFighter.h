// The player's fighter put together as the scene builds it, for pictures made outside the game.
#pragma once

#include <memory>

#include "engine/Loadout.h"
#include "graphics/Fittings.h"
#include "platform/scene/Node.h"

namespace skerryvale::assetgen {

// The hull clone at scale 22 with the gear and the chassis for the build's first mount, turned
// nose-right and scaled by the build, the chassis plates fully out. `hull` is the loaded intact
// fighter hull; `fittings` animates the parts it last built, so build one fighter at a time.
std::shared_ptr<scene::Node> playerFighter(const scene::Node& hull, graphics::Fittings& fittings,
                                           const Loadout& build);

}  // namespace skerryvale::assetgen
