/*
 * Checks the figures that BuildTelemetry::measure derives from a Loadout against values worked out
 * by hand. A row goes in as a set of upgrade levels and comes back as a list of mounts plus totals
 * for the whole ship. Damage figures are compared within 1e-6 and cycles within 1e-12; counts and
 * percentages must match exactly.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "engine/BuildTelemetry.h"

namespace skerryvale {
namespace {

// Levels that are not listed stay absent from the map, and a key given twice keeps its last level.
Loadout build(std::initializer_list<std::pair<const char*, std::int64_t>> levels) {
    Loadout loadout;
    for (const auto& [key, level] : levels) loadout.levels[key] = level;
    return loadout;
}

// The cycle is the weapon's own and is not the interval behind dps: fresh and full auto both show
// 0.21 s, though one fires every 0.55 s and the other every 0.065 s.
struct MountRow {
    Weapon weapon;
    double dps;
    std::int64_t volley;
    double cycle;
};

// The total is the sum over the mounts, for example 29.9077 + 111.2240 = 141.1316 in the last row.
struct Row {
    const char* name;
    Loadout loadout;
    std::vector<MountRow> mounts;
    double total;
    std::int64_t armor;
    std::int64_t speed;
    std::int64_t amplifier;
    std::int64_t fireRate;
    std::int64_t drones;
};

TEST(BuildTelemetry, MeasuresEveryMountByHand) {
    // With full auto a mount fires after a quarter of its cycle but not faster than 0.065 s: 0.21
    // / 4 = 0.0525 is held at 0.065, while lightning's 0.963 / 4 stays above it. The prism row
    // also includes its amplifier: 64.525 x 1.12 = 72.268. An empty build still carries the cannon
    // and missiles join it, whereas the laser row and the lightning and plasma row have none.
    const Row rows[] = {
        // One press per 0.55 s: 1 / 0.55 volleys x 1 hit x 1.0.
        {"fresh",
         build({}),
         {{Weapon::cannon, 1.8181818181818181, 1, 0.21}},
         1.8181818181818181,
         3,
         100,
         100,
         100,
         0},
        // 1 / max(0.0525, 0.065) volleys.
        {"full auto cannon",
         build({{"auto", 1}}),
         {{Weapon::cannon, 15.384615384615385, 1, 0.21}},
         15.384615384615385,
         3,
         100,
         100,
         100,
         0},
        // The missile escort is held back by its 1.232 s cycle, not the press cadence:
        // 1.055 / 1.3 volleys x 0.85 hits x 0.4.
        {"missile escort",
         build({{"missiles", 1}, {"drones", 1}}),
         {{Weapon::cannon, 1.8181818181818181, 1, 0.21},
          {Weapon::missiles, 0.27592307692307694, 1, 1.2322274881516588}},
         2.0941049,
         3,
         100,
         100,
         100,
         1},
        // Three volleys per press: 3 / 0.55 x (1 + 0.45 x 4) hits x 1.64 x 1.2.
        {"triggered cannon",
         build({{"cannon", 4}, {"cannonTrigger", 2}, {"rapid", 3}}),
         {{Weapon::cannon, 30.056727272727272, 5, 0.13636363636363635}},
         30.056727272727272,
         3,
         100,
         100,
         154,
         0},
        // 3 beams of 7.95 x 1.24 x 1.2 per 0.55 s.
        {"prism laser",
         build({{"laser", 7}, {"prism", 3}, {"speed", 1}, {"reactor", 1}}),
         {{Weapon::laser, 72.26810181818182, 3, 0.21}},
         72.26810181818182,
         3,
         109,
         112,
         100,
         0},
        // Lightning: 1.35 / 0.325 volleys x 1 x 7.2; plasma: 1024 / 210 x 1.2 x 19.008.
        {"auto lightning and plasma",
         build({{"lightning", 5}, {"plasma", 8}, {"drones", 1}, {"auto", 1}}),
         {{Weapon::lightning, 29.907692307692308, 4, 0.9629629629629629},
          {Weapon::plasma, 111.22395428571429, 2, 0.8203125}},
         141.1316465934066,
         10,
         100,
         100,
         100,
         1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const BuildTelemetry t = BuildTelemetry::measure(r.loadout);
        // Stops before the loop can index past the end of a shorter list.
        ASSERT_EQ(t.mounts.size(), r.mounts.size());
        for (std::size_t i = 0; i < r.mounts.size(); ++i) {
            EXPECT_EQ(t.mounts[i].weapon, r.mounts[i].weapon);
            EXPECT_NEAR(t.mounts[i].dps, r.mounts[i].dps, 1e-6);
            EXPECT_EQ(t.mounts[i].volley, r.mounts[i].volley);
            EXPECT_NEAR(t.mounts[i].cycleSeconds, r.mounts[i].cycle, 1e-12);
        }
        EXPECT_NEAR(t.totalDPS, r.total, 1e-6);
        EXPECT_EQ(t.armor, r.armor);
        EXPECT_EQ(t.speedPercent, r.speed);
        EXPECT_EQ(t.amplifierPercent, r.amplifier);
        EXPECT_EQ(t.fireRatePercent, r.fireRate);
        EXPECT_EQ(t.drones, r.drones);
    }
}

TEST(BuildTelemetry, ComparesFieldByField) {
    const Loadout a = build({{"laser", 2}});
    EXPECT_EQ(BuildTelemetry::measure(a), BuildTelemetry::measure(a));
    // The build a is const, so upgraded has to hand back a separate one, and a single upgrade must
    // show in at least one field.
    EXPECT_NE(BuildTelemetry::measure(a), BuildTelemetry::measure(a.upgraded("laser")));
}

}  // namespace
}  // namespace skerryvale
