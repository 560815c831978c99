#pragma once

// The heads-up snapshot: a plain value copied out of the simulation, the controller and the
// audio, which every heads-up and menu view reads instead of the simulation itself. The derived
// texts of the status area, the launch panel and the progression panel are computed from it on
// demand. `ReadoutBuffer` builds snapshots in reused storage, so that the frame loop's regular
// refresh allocates nothing.

#include <cstdint>
#include <locale>
#include <optional>
#include <string>
#include <vector>

#include "engine/Hull.h"
#include "engine/Loadout.h"
#include "engine/Point.h"
#include "engine/RamWarning.h"
#include "engine/RunMode.h"
#include "interface/InlineText.h"

namespace skerryvale {

class Combat;

// The floating label over a ram that happened or one that threatens.
struct RamReadout {
    // The longest: "RAM −<19 digits> SHIELDS · HULL LOST", 47 bytes.
    static constexpr std::size_t kTextCapacity = 64;
    InlineText<kTextCapacity> text;
    Point point;            // playfield units, y down
    std::int32_t tint = 0;  // 0xRRGGBB
    double opacity = 0;
    bool impact = false;

    friend bool operator==(const RamReadout&, const RamReadout&) = default;
};

struct Readout {
    Phase phase = Phase::hangar;
    std::int64_t sector = 1;
    std::int64_t score = 0;
    std::int64_t shields = 0;
    std::int64_t credits = 0;
    std::int64_t rank = 0;
    std::int64_t combo = 0;
    std::int64_t research = 0;
    std::int64_t cost = 420;
    std::int64_t best = 0;
    std::int64_t lifetime = 0;
    std::string encounter = "Patrol";
    std::string banner;
    std::string boss;
    double bossHealth = 0;
    double bossWear = 0;
    Loadout build;
    bool practice = false;
    bool bossRush = false;
    RunMode runMode = RunMode::campaign;
    std::optional<std::string> challengeSeedCode;
    bool muted = false;
    bool canUpgrade = false;
    bool hasCheckpoint = false;
    std::vector<std::string> choices;
    std::int64_t draftVersion = 0;
    std::optional<RamReadout> ram;

    // What the controller adds to the simulation's state.
    struct Context {
        std::int64_t best = 0;            // the controller's high score
        std::int64_t storedLifetime = 0;  // lifetime of the saved campaign
        bool muted = false;
        bool hasCheckpoint = false;
    };
    // A snapshot of the game now, in fresh storage.
    static Readout of(const Combat& game, const Context& context);

    // Research needed for the next rank: 420, rising by 85 a rank to rank 20, then by 35 to 60.
    static std::int64_t rankCost(std::int64_t rank);

    // "REACTOR 3 · +9% NEXT FLIGHT · 35,000 TO NEXT": the points still missing grouped as in
    // English, or as `digits` groups them (the player's locale, on screen).
    std::string reactor() const;
    std::string reactor(const std::locale& digits) const;
    // The status line: the run's mode, or the sector's goals.
    std::string mode() const;
    std::string evolutionName() const;
    std::string evolutionCount() const;
    double evolutionProgress() const;
    // The launch panel's text and button.
    std::string menuDescription() const;
    std::string launchLabel() const;
    // Weapons whose trigger upgrade is at level 3 (quad shot): 0 ... 5.
    int quadCount() const;

    friend bool operator==(const Readout&, const Readout&) = default;
};

// A snapshot rebuilt in place, refresh after refresh. Every member is rewritten; the storage
// stays: the texts keep their capacity, the build is copied only when it changed, and the ram
// warnings are gathered into a kept list. Hand the result on by swapping it with the published
// snapshot, so that both keep their storage.
class ReadoutBuffer {
public:
    ReadoutBuffer();
    Readout& refill(const Combat& game, const Readout::Context& context);

private:
    Readout next_;
    std::vector<RamWarning> warnings_;
};

// The boss label's wear percentage: wear × 100, halves away from zero.
std::int64_t wearPercent(double bossWear);
// Decimal digits with a comma between thousands ("5,000").
std::string groupedDecimal(std::int64_t value);

}  // namespace skerryvale
