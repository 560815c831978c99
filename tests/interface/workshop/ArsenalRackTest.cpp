/*
 * Checks what the arsenal rack shows for a build, without laying out a view. The tile tests fill a
 * Readout with upgrade levels and a shield count, ask ArsenalRack::tile() for the finished tile,
 * and compare its strings and flags. One runs chosen builds through the full and compact forms,
 * the other sweeps each weapon over levels 0 to 20. The last test covers the header and shields
 * texts, which need no Readout.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "WorkshopRig.h"
#include "interface/workshop/ArsenalRack.h"
#include "interface/workshop/ArsenalStyle.h"

namespace skerryvale::testing {
namespace {

struct TileRow {
    const char* name;
    Loadout build;
    std::int64_t shields;
    const char* key;
    const char* full;
    const char* compact;
    const char* mode;
    bool active, glow;
};

TEST(ArsenalRack, TilesByLevelMountAndMode) {
    // Being mounted, not having a level, makes a weapon active: the cannon at level 0 on drone 3
    // is active, while plasma at level 2 on no mount is not. Weapon and drone rows carry 5
    // shields, which must not show in their tiles.
    const TileRow rows[] = {
        {"a weapon never bought",
         {},
         5,
         "laser",
         "L0 \u00B7 MK1 \u00B7 LOCKED",
         "L0 \u00B7 LOCKED",
         "",
         false,
         false},
        {"owned but on no mount", buildOf({{"plasma", 2}}), 5, "plasma",
         "L2 \u00B7 MK1 \u00B7 STORED", "L2 \u00B7 STORED", "", false, false},
        {"on the fighter alone", buildOf({{"cannon", 1}}), 5, "cannon", "L1 \u00B7 MK1 \u00B7 SHIP",
         "L1 \u00B7 SHIP", "SINGLE", true, false},
        // Lightning flies on the ship; missiles, plasma and the cannon fill the drones in turn.
        {"on drone 3 alone",
         buildOf({{"lightning", 1}, {"missiles", 1}, {"plasma", 1}, {"drones", 3}}), 5, "cannon",
         "L0 \u00B7 MK1 \u00B7 D3", "L0 \u00B7 D3", "SINGLE", true, false},
        {"on the fighter and two drones", buildOf({{"cannon", 1}, {"drones", 2}}), 5, "cannon",
         "L1 \u00B7 MK1 \u00B7 3 CRAFT", "L1 \u00B7 3 CRAFT", "SINGLE", true, false},
        {"level 7: mark 2, no glow", buildOf({{"cannon", 7}}), 5, "cannon",
         "L7 \u00B7 MK2 \u00B7 SHIP", "L7 \u00B7 SHIP", "SINGLE", true, false},
        {"level 8: mark 3 and a glow", buildOf({{"cannon", 8}}), 5, "cannon",
         "L8 \u00B7 MK3 \u00B7 SHIP", "L8 \u00B7 SHIP", "SINGLE", true, true},
        {"level 20", buildOf({{"cannon", 20}}), 5, "cannon", "L20 \u00B7 MK6 \u00B7 SHIP",
         "L20 \u00B7 SHIP", "SINGLE", true, true},
        {"two extra volleys", buildOf({{"cannon", 1}, {"cannonTrigger", 2}}), 5, "cannon",
         "L1 \u00B7 MK1 \u00B7 SHIP", "L1 \u00B7 SHIP", "TRIPLE", true, false},
        {"a stored extra-volley level past quad", buildOf({{"cannon", 1}, {"cannonTrigger", 5}}), 5,
         "cannon", "L1 \u00B7 MK1 \u00B7 SHIP", "L1 \u00B7 SHIP", "QUAD", true, false},
        {"full auto on a mounted weapon", buildOf({{"cannon", 1}, {"auto", 1}}), 5, "cannon",
         "L1 \u00B7 MK1 \u00B7 SHIP", "L1 \u00B7 SHIP", "AUTO", true, false},
        {"full auto leaves an unmounted weapon blank",
         buildOf({{"cannon", 1}, {"plasma", 3}, {"auto", 1}}), 5, "plasma",
         "L3 \u00B7 MK1 \u00B7 STORED", "L3 \u00B7 STORED", "", false, false},
        {"no shields", {}, 0, "shield", "0 / 100", "0", "CHARGES", false, false},
        {"shields", {}, 37, "shield", "37 / 100", "37", "CHARGES", true, false},
        {"no drones", {}, 5, "drones", "0/4 \u00B7 0 ACTIVE", "0/4", "ESCORTS", false, false},
        {"one drone", buildOf({{"drones", 1}}), 5, "drones", "1/4 \u00B7 1 ACTIVE", "1/4",
         "ESCORTS", true, false},
        {"two drones glow", buildOf({{"drones", 2}}), 5, "drones", "2/4 \u00B7 2 ACTIVE", "2/4",
         "ESCORTS", true, true},
    };
    for (const TileRow& r : rows) {
        SCOPED_TRACE(r.name);
        Readout h;
        h.build = r.build;
        h.shields = r.shields;
        const ArsenalRack::Tile full = ArsenalRack::tile(h, r.key, false);
        const ArsenalRack::Tile compact = ArsenalRack::tile(h, r.key, true);
        EXPECT_EQ(full.level, r.full);
        EXPECT_EQ(compact.level, r.compact);
        // The same expected mode serves both forms, so a compact tile shortens only its level line
        // and keeps words such as TRIPLE or ESCORTS.
        EXPECT_EQ(full.mode, r.mode);
        EXPECT_EQ(compact.mode, r.mode);
        EXPECT_EQ(full.active, r.active);
        EXPECT_EQ(full.glow, r.glow);
        // Label and colour are looked up in the style tables instead of being repeated in the
        // rows, so a change there needs no edit here.
        EXPECT_EQ(full.label, ArsenalStyle::labelOf(r.key));
        EXPECT_EQ(full.color, ArsenalStyle::colorOf(r.key));
    }
}

TEST(ArsenalRack, EveryWeaponAtEveryLevelUpToItsCap) {
    // A weapon carried by the fighter from level 0 to its cap: the mark rises every fourth level
    // and the glow starts above 7.
    for (Weapon w : kAllWeapons) {
        const std::string key(rawValue(w));
        for (std::int64_t level = 0; level <= 20; ++level) {
            SCOPED_TRACE(key + " " + std::to_string(level));
            Readout h;
            h.build.levels[key] = level;
            const ArsenalRack::Tile t = ArsenalRack::tile(h, key, false);
            char start[32];
            // Integer division gives the mark: level 3 gives 3 / 4 + 1 = 1, level 4 gives 2 and
            // level 20 gives 6. The casts match %d, which takes an int and not an int64_t.
            std::snprintf(start, sizeof start, "L%d \u00B7 MK%d \u00B7 ", static_cast<int>(level),
                          static_cast<int>(level / 4 + 1));
            // Only the start is compared, since what follows the mark depends on the mounts, such
            // as SHIP or LOCKED.
            EXPECT_TRUE(t.level.view().starts_with(start)) << t.level;
            EXPECT_EQ(t.glow, level > 7);
        }
    }
}

TEST(ArsenalRack, HeaderFactorsAndShieldsLine) {
    EXPECT_EQ(ArsenalRack::factors({}),
              "SPEED 1.00\u00D7 \u00B7 FIRE 1.0\u00D7 \u00B7 BASE SHIELD 3");
    // Speed is printed with two decimals and fire with one. Two shield levels take the base shield
    // from 3 to 23; it follows from the build, unlike the count passed to shieldsLine().
    EXPECT_EQ(ArsenalRack::factors(buildOf({{"speed", 4}, {"rapid", 5}, {"shield", 2}})),
              "SPEED 1.34\u00D7 \u00B7 FIRE 1.9\u00D7 \u00B7 BASE SHIELD 23");
    EXPECT_EQ(ArsenalRack::shieldsLine(0), "SHIELDS 0 / 100");
    EXPECT_EQ(ArsenalRack::shieldsLine(64), "SHIELDS 64 / 100");
}

}  // namespace
}  // namespace skerryvale::testing
