#pragma once

// The measured statistics of a build, for the workshop's telemetry drawer: sustained damage per
// second of every mount and of the fleet, launch shields, and the engine, amplifier and fire-rate
// percentages. A pure function of the build: no enemies, no combo, no run bonus, and a pilot who
// presses fire at most once every 0.55 s unless fleet full auto is owned.

#include <cstdint>
#include <vector>

#include "engine/Loadout.h"
#include "engine/Weapon.h"

namespace skerryvale {

struct MountTelemetry {
    Weapon weapon = Weapon::cannon;
    double dps = 0;
    std::int64_t volley = 0;  // rounds (lightning: jumps) in one volley
    double cycleSeconds = 0;

    friend bool operator==(const MountTelemetry&, const MountTelemetry&) = default;
};

struct BuildTelemetry {
    double totalDPS = 0;
    std::int64_t armor = 0;
    std::int64_t speedPercent = 0;
    std::int64_t amplifierPercent = 0;
    std::int64_t fireRatePercent = 0;
    std::int64_t drones = 0;
    std::vector<MountTelemetry> mounts;

    static BuildTelemetry measure(const Loadout& loadout);

    friend bool operator==(const BuildTelemetry&, const BuildTelemetry&) = default;
};

}  // namespace skerryvale
