#pragma once

// The simulation of one run. Plain state, read by the scene, the audio and the heads-up display;
// changed only by its own operations, which the controller calls on the main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Campaign.h"
#include "engine/Clock.h"
#include "engine/FlightRandom.h"
#include "engine/FlightRecords.h"
#include "engine/Hull.h"
#include "engine/IdSet.h"
#include "engine/Loadout.h"
#include "engine/Point.h"
#include "engine/RunMode.h"
#include "engine/Weapon.h"

namespace skerryvale {

class Combat {
public:
    // Silent caps: surplus objects are simply not created.
    static constexpr std::size_t kMaxShots = 260;
    static constexpr std::size_t kMaxPlayerShots = 196;
    static constexpr std::size_t kMaxHostileShots = 48;
    static constexpr std::size_t kMaxEnemies = 72;
    static constexpr std::size_t kMaxPickups = 10;
    static constexpr std::int64_t kMaxShields = 100;

    // Builds the simulation for a campaign; no flight starts until a start operation. The clock
    // gives today's date for the challenge seeds; it must outlive the Combat.
    Combat(Campaign campaign, const Clock& clock);

    // The first boss, in array order, that is still alive; none otherwise.
    const Enemy* boss() const;

    // ---- State, in the order the rules name it --------------------------------------------
    Campaign campaign;
    Phase phase = Phase::hangar;
    Phase returnPhase = Phase::hangar;
    bool practice = false;
    bool bossRush = false;
    RunMode runMode = RunMode::campaign;
    std::optional<std::string> challengeSeedCode;
    Point player{260, 450};
    std::vector<Point> drones;
    std::int64_t shields = 0;
    std::int64_t combo = 0;
    std::int64_t kills = 0;
    std::int64_t roster = 0;
    double elapsed = 0;
    double immunity = 0;
    double respawn = 0;
    double clearTime = 0;
    double comboTime = 0;
    std::string banner;
    double bannerTime = 0;
    double deathTime = 0;
    std::vector<Enemy> enemies;
    std::vector<Shot> shots;
    std::vector<Pickup> pickups;
    std::optional<Lance> lance;
    std::vector<Effect> events;       // visual outbox, emptied by the controller every frame
    std::vector<Upgrade> choices;     // the workshop's offer, at most three cards
    std::vector<Weapon> mounts{Weapon::cannon};
    std::vector<FireClock> clocks;
    FlightRandom rng;
    std::int64_t nextID = 0;
    std::int64_t saveRevision = 0;
    double power = 0;
    double entryDamageRate = 0;
    double flockTime = 8;
    std::int64_t bonusFlocks = 0;
    std::int64_t dryKills = 0;
    IdSet contacts;
    IdSet stepContacts;
    std::vector<SoundCue> soundCues;  // sound outbox, emptied by the controller every frame
    std::int64_t reactor = 0;
    std::int64_t escaped = 0;
    std::int64_t bestCombo = 0;
    std::int64_t choiceVersion = 0;
    std::int64_t rosterStart = 0;
    std::int64_t rosterEnd = 0;
    double playerVelocityY = 0;
    bool fireHeld = false;
    bool fireBlocked = false;
    std::optional<RamImpact> ramImpact;

private:
    const Clock* clock_;
};

}  // namespace skerryvale
