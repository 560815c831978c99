#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/Clock.h"
#include "engine/Loadout.h"

namespace skerryvale {

// The difficulty basis of a sector, kept so that a retry meets the same threat.
struct ThreatBasis {
    std::int64_t wave = 0;           // the sector the basis was taken for
    double levels = 0;               // the build's threat level sum
    double damageRate = 0;           // the build's expected damage per second
    std::optional<double> bossWear;  // the campaign's boss wear when the basis was taken

    friend bool operator==(const ThreatBasis&, const ThreatBasis&) = default;
};

// The player's persistent progress. The simulation works on its copy in Combat::campaign.
struct Campaign {
    using Stamps = std::map<std::string, std::int64_t, std::less<>>;

    static constexpr std::int64_t kMaxScore = 1'000'000'000'000;
    static constexpr std::int64_t kMaxCredits = 4096;
    static constexpr std::int64_t kMaxRank = 999;
    // The highest sector (`wave`) a run reaches and the stored forms hold.
    static constexpr std::int64_t kMaxSector = 9999;

    std::uint32_t seed = 0;
    std::int64_t wave = 1;
    std::int64_t rank = 0;
    std::int64_t research = 0;
    std::int64_t credits = 0;
    std::int64_t score = 0;
    std::int64_t lifetime = 0;
    Loadout build;
    Loadout entryBuild;
    double bossWear = 0;
    // Per upgrade key, the offer stamp of the last time the workshop offered it.
    Stamps seen;
    // True once the fighter was destroyed: the run waits at its checkpoint.
    std::optional<bool> workshop;
    std::optional<ThreatBasis> threat;

    // A fresh campaign: seeded from the low 32 bits of the time in milliseconds since 1970, at
    // sector 1, with an empty build. (A default-constructed Campaign is the same with seed 0.)
    static Campaign fresh(Date now);

    friend bool operator==(const Campaign&, const Campaign&) = default;
};

}  // namespace skerryvale
