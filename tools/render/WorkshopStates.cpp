/*
 * Builds the loadouts and saved campaigns behind the workshop and arsenal screens. savedCampaign
 * chooses by the state's kind and offers, and its values are constants, so a state gives the same
 * campaign each time.
 */
#include "WorkshopStates.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace skerryvale::tools {
namespace {

using Levels = std::initializer_list<std::pair<const char*, std::int64_t>>;

// Every upgrade at its cap but the given ones: a build with few upgrades left to offer.
Loadout maxedExcept(Levels levels) {
    // Caps come first and the given levels overwrite them, so only the listed keys can stay below
    // their cap.
    Loadout l;
    for (const Upgrade& u : Loadout::catalog()) l.levels[u.key] = u.cap;
    for (const auto& [key, level] : levels) l.levels[key] = level;
    return l;
}

}  // namespace

Loadout lateBuild() {
    Loadout l;
    for (const auto& [key, level] : Levels{{"cannon", 9},
                                           {"lightning", 6},
                                           {"missiles", 5},
                                           {"plasma", 2},
                                           {"drones", 3},
                                           {"rapid", 4},
                                           {"speed", 2},
                                           {"shield", 3},
                                           {"cannonTrigger", 3},
                                           {"lightningTrigger", 1},
                                           {"chain", 2}})
        l.levels[key] = level;
    return l;
}

Campaign arsenalCampaign() {
    Campaign c;
    c.seed = 4242;
    c.wave = 4;
    c.rank = 14;
    c.research = 1234;
    c.credits = 2;
    c.lifetime = 61000;
    c.build = lateBuild();
    // Both builds are set alike, so the campaign stands as it was on entering the sector.
    c.entryBuild = c.build;
    return c;
}

Campaign savedCampaign(const WorkshopState& state) {
    if (state.kind == WorkshopState::Kind::arsenal) return arsenalCampaign();
    Loadout build;
    // The number of lowered keys matches the offers: speed alone for one, speed and rapid for two.
    // Any other value, including 3, takes the late build. The arsenal has already returned and
    // ignores offers.
    switch (state.offers) {
        case 1:
            build = maxedExcept({{"speed", 9}});
            break;
        case 2:
            build = maxedExcept({{"speed", 9}, {"rapid", 19}});
            break;
        default:
            build = lateBuild();
            break;
    }
    Campaign c;
    c.seed = 4242;
    c.wave = 4;
    c.rank = 6;
    c.research = 700;
    c.credits = 2;
    c.lifetime = 61000;
    c.build = build;
    c.entryBuild = build;
    c.seen["cannon"] = 1;
    return c;
}

}  // namespace skerryvale::tools
