/*
 * Derives a build's displayed figures from its loadout alone. Each mount's damage per second is
 * volleys per second times effective hits per volley times damage, and the total is the sum over
 * the mounts. The percentages come separately from upgrade levels and do not feed back into the
 * damage figures.
 */
#include "engine/BuildTelemetry.h"

#include <algorithm>

#include "engine/Numerics.h"

namespace skerryvale {

namespace {
// Weights a volley's rounds by weapon: three cannon rounds count as 1 + 0.45 * 2 = 1.9 hits, while
// lightning counts 1 whatever its jumps.
double hitsPerVolley(Weapon weapon, std::int64_t rounds) {
    const auto n = static_cast<double>(rounds);
    switch (weapon) {
        case Weapon::cannon:
            return 1 + 0.45 * (n - 1);
        case Weapon::laser:
            return n;
        case Weapon::missiles:
            return 0.85 * n;
        case Weapon::lightning:
            return 1;
        case Weapon::plasma:
            return 0.6 * n;
    }
    return 1;
}
}  // namespace

BuildTelemetry BuildTelemetry::measure(const Loadout& loadout) {
    BuildTelemetry result;
    const bool fullAuto = loadout.usableLevel("auto") >= 1;
    for (Weapon weapon : loadout.mounts()) {
        const double cycle = loadout.cycle(weapon);
        const auto extra = static_cast<double>(loadout.usableLevel(trigger(weapon)));
        double volleysPerSecond = 0;
        if (fullAuto) {
            // The 0.065 s floor caps full auto at about 15.4 volleys per second.
            volleysPerSecond = 1 / std::max(0.25 * cycle, 0.065);
        } else {
            const double spacing = std::clamp(0.25 * cycle, 0.06, 0.14);
            // The slowest limit wins: cycle 0.4 with two extra volleys gives 3 / max(0.4, 0.3,
            // 0.55), about 5.45 per second.
            volleysPerSecond = (extra + 1) / std::max({cycle, spacing * (extra + 1), 0.55});
        }
        const std::int64_t rounds = loadout.rounds(weapon);
        const double dps =
            volleysPerSecond * hitsPerVolley(weapon, rounds) * loadout.damage(weapon);
        result.mounts.push_back({weapon, dps, rounds, cycle});
        result.totalDPS += dps;
    }
    const auto level = [&](const char* key) {
        return static_cast<double>(loadout.usableLevel(key));
    };
    result.armor = loadout.armor();
    result.speedPercent = roundTo<std::int64_t>(100 + 8.5 * level("speed"));
    result.amplifierPercent = roundTo<std::int64_t>(100 * (1 + 0.12 * level("reactor")));
    result.fireRatePercent = roundTo<std::int64_t>(100 * (1 + 0.18 * level("rapid")));
    result.drones = loadout.drones();
    return result;
}

}  // namespace skerryvale
