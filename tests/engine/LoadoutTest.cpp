/*
 * Pins what a loadout, a map from upgrade keys to levels, yields in flight and in storage. The
 * tests lean on tables: a row pairs a loadout from build() with literal results, so a change of
 * balance shows up as a failing row. Later tests pass loadouts through the JSON encoder and
 * decoder, which bounds catalog levels and turns bad text into one exception type.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/DecodingError.h"
#include "engine/Loadout.h"
#include "engine/LoadoutJSON.h"

namespace skerryvale {
namespace {

// Stores levels without checking cap or sign, so rows can hold 500 or -3 and see how the getters
// treat them. A key given twice keeps its last level, and a 0 becomes an entry of its own.
Loadout build(std::initializer_list<std::pair<const char*, std::int64_t>> levels) {
    Loadout loadout;
    for (const auto& [key, level] : levels) loadout.levels[key] = level;
    return loadout;
}

// A trigger key isn't always the raw name plus a suffix: missiles is plural but missileTrigger is
// not. Parsing is exact, so a capital or a trailing space gives no weapon.
TEST(Weapon, NamesTriggersAndTitles) {
    struct Row {
        Weapon weapon;
        const char* raw;
        const char* trigger;
        const char* title;
    };
    const Row rows[] = {
        {Weapon::cannon, "cannon", "cannonTrigger", "Starfall cannon"},
        {Weapon::laser, "laser", "laserTrigger", "Solar laser"},
        {Weapon::missiles, "missiles", "missileTrigger", "Seeker missiles"},
        {Weapon::lightning, "lightning", "lightningTrigger", "Chain lightning"},
        {Weapon::plasma, "plasma", "plasmaTrigger", "Plasma bomb"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.raw);
        EXPECT_EQ(rawValue(r.weapon), r.raw);
        EXPECT_EQ(trigger(r.weapon), r.trigger);
        EXPECT_EQ(title(r.weapon), r.title);
        EXPECT_EQ(weaponFromRawValue(r.raw), r.weapon);
    }
    for (const char* text : {"Laser", "missile", "", "cannon ", "plasmaTrigger"}) {
        EXPECT_EQ(weaponFromRawValue(text), std::nullopt) << text;
    }
}

// Entries are compared by index, so order is pinned too: weapons, their triggers in the same
// weapon order, then the rest. An upgrade added in the middle shifts every later row.
TEST(Loadout, CatalogOrderCapsAndRequirements) {
    struct Row {
        const char* key;
        const char* title;
        std::int64_t cap;
        std::optional<Weapon> required;
    };
    const Row rows[] = {
        {"cannon", "Starfall cannon", 20, {}},
        {"laser", "Solar laser", 20, {}},
        {"missiles", "Seeker missiles", 20, {}},
        {"lightning", "Chain lightning", 20, {}},
        {"plasma", "Plasma bomb", 20, {}},
        {"cannonTrigger", "Starfall firing", 3, Weapon::cannon},
        {"laserTrigger", "Laser firing", 3, Weapon::laser},
        {"missileTrigger", "Missile firing", 3, Weapon::missiles},
        {"lightningTrigger", "Lightning firing", 3, Weapon::lightning},
        {"plasmaTrigger", "Plasma firing", 3, Weapon::plasma},
        {"drones", "Drones", 4, {}},
        {"shield", "Base shielding", 10, {}},
        {"rapid", "Rapid cycling", 20, {}},
        {"speed", "Flight engines", 10, {}},
        {"reactor", "Weapon amplifier", 20, {}},
        {"auto", "Fleet full auto", 1, {}},
        {"chain", "Forked current", 10, Weapon::lightning},
        {"reach", "Longwave conductor", 10, Weapon::lightning},
        {"area", "Nova radius", 10, Weapon::plasma},
        {"velocity", "Bomb propulsion", 10, Weapon::plasma},
        {"alignment", "Rail alignment", 10, Weapon::cannon},
        {"guidance", "Interceptor guidance", 10, Weapon::missiles},
        {"blast", "Cluster warheads", 10, Weapon::missiles},
        {"prism", "Prism array", 10, Weapon::laser},
        {"lens", "Concentration lens", 10, Weapon::laser},
    };
    const auto& catalog = Loadout::catalog();
    // Has to be fatal: the loop indexes both tables together and would read past rows if the
    // catalog were longer.
    ASSERT_EQ(catalog.size(), std::size(rows));
    for (std::size_t i = 0; i < catalog.size(); ++i) {
        SCOPED_TRACE(rows[i].key);
        EXPECT_EQ(catalog[i].key, rows[i].key);
        EXPECT_EQ(catalog[i].title, rows[i].title);
        EXPECT_EQ(catalog[i].cap, rows[i].cap);
        EXPECT_EQ(catalog[i].required, rows[i].required);
        EXPECT_FALSE(catalog[i].detail.empty());
    }
    EXPECT_EQ(catalog[0].detail, "Add cannon rounds and increase their damage.");
    EXPECT_EQ(catalog[9].detail, "Fire an additional volley with each press.");
    EXPECT_EQ(catalog[13].detail, "Increase flight speed by 8.5 percent.");
    EXPECT_EQ(catalog[24].detail, "Focus laser energy into the first hull struck.");
}

// With nothing stored the ship still has a level-0 cannon with one round, and an absent key reads
// as 0. Other tables build on these values, such as the 0.21 cycle.
TEST(Loadout, EmptyBuildIsABareCannon) {
    const Loadout empty;
    EXPECT_EQ(empty.mounts(), std::vector<Weapon>{Weapon::cannon});
    EXPECT_EQ(empty.rounds(Weapon::cannon), 1);
    EXPECT_DOUBLE_EQ(empty.damage(Weapon::cannon), 1.0);
    EXPECT_DOUBLE_EQ(empty.cycle(Weapon::cannon), 0.21);
    EXPECT_EQ(empty.armor(), 3);
    EXPECT_DOUBLE_EQ(empty.amplifier(), 1.0);
    EXPECT_DOUBLE_EQ(empty.investment(), 0.0);
    EXPECT_DOUBLE_EQ(empty.scale(), 1.0);
    EXPECT_EQ(empty.hull(), "Interceptor");
    EXPECT_EQ(empty["anything"], 0);
}

// Investment is a weighted sum that picks a tier, which sets armor, scale and hull together.
// Weapon levels count 1, trigger levels 0.5 and drones 2, so cannon 20 with drones 3 gives 20 + 6
// = 26. Successive tiers have armor 3, 10, 20 and 30 and add 0.11 to the scale. A shield level
// adds 10 armor but no investment: 3 + 40 = 43, and 30 + 100 stops at 100.
TEST(Loadout, InvestmentTiersArmorScaleAndHullStage) {
    struct Row {
        Loadout loadout;
        double investment;
        std::int64_t armor;
        double scale;
        const char* hull;
    };
    const Row rows[] = {
        {build({{"cannon", 9}, {"cannonTrigger", 1}}), 9.5, 3, 1.0, "Interceptor"},
        {build({{"cannon", 10}}), 10, 10, 1.11, "Vanguard"},
        {build({{"cannon", 20}, {"drones", 3}}), 26, 20, 1.22, "Dreadfighter"},
        {build({{"cannon", 20}, {"laser", 20}, {"drones", 4}, {"missiles", 4}}), 52, 30, 1.33,
         "Supernova"},
        // The shield counts only towards armor, which stops at 100.
        {build({{"cannon", 20}, {"laser", 20}, {"drones", 4}, {"missiles", 4}, {"shield", 10}}), 52,
         100, 1.33, "Supernova"},
        {build({{"shield", 4}}), 0, 43, 1.0, "Interceptor"},
        // Levels past their caps count only up to the cap; negative levels count as 0.
        {build({{"cannon", 500}, {"drones", -3}, {"shield", -1}}), 20, 10, 1.11, "Vanguard"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.investment);
        EXPECT_DOUBLE_EQ(r.loadout.investment(), r.investment);
        EXPECT_EQ(r.loadout.armor(), r.armor);
        EXPECT_DOUBLE_EQ(r.loadout.scale(), r.scale);
        EXPECT_EQ(r.loadout.hull(), r.hull);
    }
}

// Rows sit on both sides of a step to fix where it falls. Cannon rounds grow by two for each
// started group of three levels: 3 gives 3, 4 gives 5, and 20 starts a seventh group, so 1 + 2 x 7
// = 15. Plasma gets its second round at level 8.
TEST(Loadout, RoundsPerVolley) {
    struct Row {
        Loadout loadout;
        Weapon weapon;
        std::int64_t rounds;
    };
    const Row rows[] = {
        {build({}), Weapon::cannon, 1},
        {build({{"cannon", 1}}), Weapon::cannon, 3},
        {build({{"cannon", 3}}), Weapon::cannon, 3},
        {build({{"cannon", 4}}), Weapon::cannon, 5},
        {build({{"cannon", 20}}), Weapon::cannon, 15},
        {build({{"laser", 6}, {"prism", 2}}), Weapon::laser, 1},
        {build({{"laser", 7}, {"prism", 3}}), Weapon::laser, 3},
        {build({}), Weapon::missiles, 1},
        {build({{"missiles", 1}}), Weapon::missiles, 1},
        {build({{"missiles", 4}}), Weapon::missiles, 2},
        {build({{"lightning", 3}, {"chain", 2}}), Weapon::lightning, 5},
        {build({{"lightning", 5}}), Weapon::lightning, 4},
        {build({{"lightning", 20}, {"chain", 10}}), Weapon::lightning, 20},
        {build({{"plasma", 7}}), Weapon::plasma, 1},
        {build({{"plasma", 8}}), Weapon::plasma, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(rawValue(r.weapon));
        SCOPED_TRACE(r.rounds);
        EXPECT_EQ(r.loadout.rounds(r.weapon), r.rounds);
    }
}

// Upgrades divide the base time, so it shrinks without reaching zero: rapid 5 gives 0.21 / 1.9 =
// 0.1105 for cannon and laser. Plasma starts at 1.05, and its upgraded row is 1.05 / 1.195 =
// 0.8787.
TEST(Loadout, FiringCycles) {
    struct Row {
        Loadout loadout;
        Weapon weapon;
        double seconds;
    };
    const Row rows[] = {
        // The cannon and the laser share a cycle that ignores their own level.
        {build({{"rapid", 5}, {"cannon", 9}}), Weapon::cannon, 0.11052631578947368},
        {build({{"rapid", 5}, {"laser", 1}}), Weapon::laser, 0.11052631578947368},
        {build({{"missiles", 1}}), Weapon::missiles, 1.2322274881516588},
        {build({{"lightning", 10}, {"rapid", 2}}), Weapon::lightning, 0.7344632768361582},
        {build({{"plasma", 2}, {"rapid", 1}, {"velocity", 2}}), Weapon::plasma, 0.8786610878661087},
        {build({}), Weapon::plasma, 1.05},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(rawValue(r.weapon));
        EXPECT_NEAR(r.loadout.cycle(r.weapon), r.seconds, 1e-12);
    }
}

TEST(Loadout, RoundDamage) {
    struct Row {
        Loadout loadout;
        Weapon weapon;
        double damage;
    };
    const Row rows[] = {
        // 1.36 x (2.28 x 1.16) x 1.2^2
        {build({{"cannon", 8}, {"alignment", 2}, {"reactor", 3}}), Weapon::cannon, 5.17957632},
        // (2 + 3.4) x 1.1 x 1.16 x 1.2
        {build({{"laser", 4}, {"lens", 1}, {"prism", 2}}), Weapon::laser, 8.26848},
        {build({}), Weapon::missiles, 0.25},
        {build({{"missiles", 3}}), Weapon::missiles, 0.7},
        // 8.4 x 1.2^2
        {build({{"lightning", 8}}), Weapon::lightning, 12.096},
        // 27 x 1.2^5
        {build({{"plasma", 20}}), Weapon::plasma, 67.18464},
        // An unowned weapon still hits.
        {build({{"reactor", 1}}), Weapon::plasma, 4.48},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(rawValue(r.weapon));
        EXPECT_NEAR(r.loadout.damage(r.weapon), r.damage, 1e-9);
    }
}

// The ship takes lightning if owned, else laser, else the cannon. Drones then take the other
// weapons in the order missiles, plasma, cannon, laser, where the cannon counts even at level 0.
// Drones left over repeat the escort weapon of lowest level, and a tie goes to the earlier one:
// missiles 2 with cannon 2 repeats missiles, while missiles 3 with cannon 2 repeats the cannon.
TEST(Loadout, MountsShipFirstThenOneWeaponPerDrone) {
    using W = Weapon;
    struct Row {
        const char* name;
        Loadout loadout;
        std::vector<Weapon> mounts;
    };
    const Row rows[] = {
        {"fresh", build({}), {W::cannon}},
        {"cannon with drones",
         build({{"cannon", 1}, {"drones", 2}}),
         {W::cannon, W::cannon, W::cannon}},
        {"missiles no higher than cannon",
         build({{"laser", 1}, {"missiles", 2}, {"cannon", 2}, {"drones", 3}}),
         {W::laser, W::missiles, W::cannon, W::missiles}},
        {"cannon lower",
         build({{"laser", 1}, {"missiles", 3}, {"cannon", 2}, {"drones", 3}}),
         {W::laser, W::missiles, W::cannon, W::cannon}},
        {"level-0 cannon is the lowest",
         build({{"laser", 1}, {"missiles", 1}, {"drones", 3}}),
         {W::laser, W::missiles, W::cannon, W::cannon}},
        {"lightning leads",
         build({{"lightning", 2}, {"drones", 3}}),
         {W::lightning, W::cannon, W::cannon, W::cannon}},
        {"every weapon",
         build({{"lightning", 1}, {"laser", 1}, {"plasma", 1}, {"missiles", 1}, {"drones", 4}}),
         {W::lightning, W::missiles, W::plasma, W::cannon, W::laser}},
        {"plasma escorts", build({{"plasma", 5}, {"drones", 1}}), {W::cannon, W::plasma}},
        {"no drones for a negative level", build({{"drones", -2}, {"laser", 3}}), {W::laser}},
        {"drones stop at the cap",
         build({{"drones", 9}}),
         {W::cannon, W::cannon, W::cannon, W::cannon, W::cannon}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.loadout.mounts(), r.mounts);
    }
}

// The whole loadout is compared, so a stray change to another key fails too. Taking laser or
// missiles to level 1 also writes its trigger, at half of a trigger level already held, rounded
// down: 3 and 2 give 1, and 1 gives an explicit 0. The cannon gets no such trigger. No cap
// applies: auto goes to 2 although its cap is 1.
TEST(Loadout, UpgradedRaisesOneKeyAndArmsNewWeaponsTriggers) {
    struct Row {
        const char* name;
        Loadout before;
        const char* key;
        Loadout after;
    };
    const Row rows[] = {
        {"new laser, a trigger at 3", build({{"cannon", 2}, {"cannonTrigger", 3}}), "laser",
         build({{"cannon", 2}, {"cannonTrigger", 3}, {"laser", 1}, {"laserTrigger", 1}})},
        {"new laser, triggers at 1", build({{"cannonTrigger", 1}}), "laser",
         build({{"cannonTrigger", 1}, {"laser", 1}, {"laserTrigger", 0}})},
        {"laser from 2", build({{"laser", 2}}), "laser", build({{"laser", 3}})},
        {"cannon from 0", build({{"laserTrigger", 3}}), "cannon",
         build({{"laserTrigger", 3}, {"cannon", 1}})},
        {"new missiles, trigger at 2", build({{"lightning", 1}, {"lightningTrigger", 2}}),
         "missiles",
         build(
             {{"lightning", 1}, {"lightningTrigger", 2}, {"missiles", 1}, {"missileTrigger", 1}})},
        {"absent key", build({}), "drones", build({{"drones", 1}})},
        {"unknown key", build({{"cannon", 1}}), "warp", build({{"cannon", 1}, {"warp", 1}})},
        {"no cap check", build({{"auto", 1}}), "auto", build({{"auto", 2}})},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.before.upgraded(r.key), r.after);
    }
}

// The text is compared exactly, so spacing and key order are pinned. A stored 0 is written out,
// and an empty loadout still gets its levels object, which decoding requires.
TEST(LoadoutJSON, EncodesCompactlyAndRoundTrips) {
    const Loadout loadout = build({{"cannon", 3}, {"drones", 1}, {"laserTrigger", 0}});
    const std::string text = encodeLoadout(loadout);
    EXPECT_EQ(text, R"({"levels":{"cannon":3,"drones":1,"laserTrigger":0}})");
    EXPECT_EQ(decodeLoadout(text), loadout);
    EXPECT_EQ(encodeLoadout(Loadout{}), R"({"levels":{}})");

    // The same form through nlohmann's hooks, as the stored documents embed it.
    nlohmann::ordered_json ordered = loadout;
    EXPECT_EQ(ordered.get<Loadout>(), loadout);
    nlohmann::json plain = nlohmann::json::parse(text);
    EXPECT_EQ(plain.get<Loadout>(), loadout);
}

// Catalog keys are clamped between 0 and their cap, so cannon -4 becomes 0, drones 99 becomes 4
// and the largest signed 64-bit integer becomes 20 for rapid. Unknown keys keep their number, even
// a negative one. Whole values written as 3.0 or 2e0 count as integers, and members beside levels
// are ignored.
TEST(LoadoutJSON, DecodesKeepsUnknownKeysAndBoundsCatalogLevels) {
    struct Row {
        const char* text;
        Loadout expected;
    };
    const Row rows[] = {
        {R"({"levels":{}})", build({})},
        {R"({"levels":{"zap":7,"cannon":2}})", build({{"zap", 7}, {"cannon", 2}})},
        {R"({"levels":{"zap":-3}})", build({{"zap", -3}})},
        {R"({"levels":{"cannon":-4,"drones":99,"auto":1}})",
         build({{"cannon", 0}, {"drones", 4}, {"auto", 1}})},
        {R"({"levels":{"rapid":9223372036854775807}})", build({{"rapid", 20}})},
        {R"({"levels":{"laser":2},"other":[1,2]})", build({{"laser", 2}})},
        {R"({"levels":{"laser":3.0,"cannon":2e0}})", build({{"laser", 3}, {"cannon", 2}})},
        {" {\"levels\" : {\"speed\" : 1}}\n", build({{"speed", 1}})},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(decodeLoadout(r.text), r.expected);
    }
}

// Parser failures must also surface as DecodingError, so callers have one type to catch. Wrong
// shapes and fractions are refused, and so are numbers outside the signed 64-bit range instead of
// being clamped: 1e400 overflows a double, and 1e19 is whole but above the limit of about 9.22e18.
TEST(LoadoutJSON, RejectsEverythingElseWithoutCrashing) {
    const char* texts[] = {
        "",
        "{}",
        "[]",
        "null",
        "\"levels\"",
        "NaN",
        R"({"levels":NaN})",
        R"({"levels":"NaN"})",
        R"({"levels":[]})",
        R"({"levels":null})",
        R"({"Levels":{}})",
        R"({"levels":{"cannon":"3"}})",
        R"({"levels":{"cannon":2.5}})",
        R"({"levels":{"cannon":true}})",
        R"({"levels":{"cannon":null}})",
        R"({"levels":{"cannon":{}}})",
        R"({"levels":{"cannon":1e400}})",
        R"({"levels":{"cannon":18446744073709551615}})",
        R"({"levels":{"cannon":1e19}})",
        R"({"levels":{"cannon":3})",
        "{\"levels\":{\"cannon\":3}}trailing",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeLoadout(text), DecodingError);
    }
    // Deep nesting is just another wrong type.
    std::string deep(5000, '[');
    // Closing as many brackets as were opened keeps the text well formed, so a syntax error can't
    // be what raises the exception.
    deep += std::string(5000, ']');
    EXPECT_THROW(decodeLoadout("{\"levels\":" + deep + "}"), DecodingError);
}

}  // namespace
}  // namespace skerryvale
