#include "engine/Combat.h"

namespace skerryvale {

Combat::Combat(Campaign initial, const Clock& clock) : campaign(std::move(initial)), clock_(&clock) {
    phase = campaign.workshop.value_or(false) ? Phase::lost : Phase::hangar;
    // Every list the step appends to keeps its storage for the whole life of the object.
    enemies.reserve(kMaxEnemies);
    shots.reserve(kMaxShots);
    pickups.reserve(kMaxPickups);
    events.reserve(1024);
    soundCues.reserve(512);
    choices.reserve(3);
    mounts.reserve(8);
    clocks.reserve(8);
    drones.reserve(8);
    contacts.reserve(kMaxEnemies + 8);
    stepContacts.reserve(kMaxEnemies + 8);
    banner.reserve(160);
}

const Enemy* Combat::boss() const {
    for (const Enemy& e : enemies) {
        if (isBoss(e.hull) && e.hp > 0) return &e;
    }
    return nullptr;
}

}  // namespace skerryvale
