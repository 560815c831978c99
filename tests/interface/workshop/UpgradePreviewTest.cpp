/*
 * Checks the texts an upgrade card shows for a given build. Number formatting and firing mode
 * names are tested alone, then whole cards are compared with literal text, and last a sweep over
 * the catalog checks only the shape of the text. Builds come from buildOf, and catalog cards reach
 * UpgradePreview::of through previewOf. The tests share no state, so the expected text of a row
 * depends on its card and build alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "interface/workshop/UpgradePreview.h"

namespace skerryvale {
namespace {

// Levels go in as given, with no check against a cap, which lets a row store plasmaTrigger at 7. A
// key listed twice keeps its last level; one left out has no entry, and the previews read it as
// level 0.
Loadout buildOf(std::initializer_list<std::pair<const char*, std::int64_t>> levels) {
    Loadout l;
    for (const auto& [key, level] : levels) l.levels[key] = level;
    return l;
}

// The key has to be in the catalog, because the card found for it is dereferenced. The build is
// the one owned before the purchase.
UpgradePreview previewOf(std::string_view key, const Loadout& build) {
    const Upgrade* card = Loadout::find(key);
    EXPECT_NE(card, nullptr) << key;
    return UpgradePreview::of(*card, build);
}

TEST(UpgradePreview, NumbersRoundHalvesByTheExactProduct) {
    struct Row {
        double value;
        const char* text;
    };
    // 1.085 x 100 falls just below 108.5; 0.125 x 100 is exactly 12.5. For 0.015 the product
    // rounds to 1.5 while the exact one lies below it, so it stays 0.01; for 0.005 the exact
    // product lies above 0.5, so it goes up.
    const Row rows[] = {
        {0.125, "0.13"},
        {2.5, "2.5"},
        {430, "430"},
        {1.085, "1.08"},
        {4.95, "4.95"},
        {0.015, "0.01"},
        {0.005, "0.01"},
        {0.025, "0.03"},
        {0.045, "0.04"},
        {2.675, "2.67"},
        {1.005, "1"},
        {0, "0"},
        {-1.5, "-1.5"},
        {1e20, "100000000000000000000"},
        {4.348340409474997, "4.35"},
        {0.0875, "0.09"},
    };
    // The text has at most two decimals and drops trailing zeros. 1.005 is stored slightly below
    // its written value, so its exact product with 100 is under 100.5; it rounds to 100 and prints
    // as 1. 0.025 is stored slightly above and goes up to 0.03. The 1e20 row rules out exponent
    // notation and a conversion through a 64-bit integer, which could not hold it.
    for (const Row& r : rows) EXPECT_EQ(UpgradePreview::number(r.value), r.text) << r.value;
}

TEST(UpgradePreview, FiringModeNamesClampToTheTable) {
    // A stored build may hold a trigger level above the table's; it reads as the last name.
    const std::pair<std::int64_t, const char*> rows[] = {
        {0, "Single shot"}, {1, "Double-shot"}, {2, "Triple-shot"},  {3, "Quad-shot"},
        {4, "Full auto"},   {5, "Full auto"},   {1000, "Full auto"}, {-3, "Single shot"},
    };
    // Levels 0 to 4 select the five names; outside that range the nearest end is used, so 1000
    // reads as Full auto and -3 as Single shot.
    for (const auto& [level, name] : rows) EXPECT_EQ(UpgradePreview::firingMode(level), name);
}

// One card and the text expected from it. `name` only labels a failure, and `build` holds the
// levels before the purchase, so a line reads from the current value to the next one.
struct PreviewRow {
    const char* name;
    const char* key;
    Loadout build;
    const char* title;
    const char* category;
    std::vector<std::string> lines;
};

// A value the purchase leaves alone is written once, as in Rounds 5 for the cannon from 4, and a
// new weapon shows only its new values. Firing modes differ: a trigger past the table still names
// Full auto on both sides of the arrow.
TEST(UpgradePreview, CardTextsByKey) {
    // The cannon rows fit a damage of 1 + 0.16 x level, multiplied by 1.2 once per four full
    // levels. From 3 to 4 that is 1.48 to 1.64 x 1.2 = 1.968, shown as 1.97; at 20 it is 4.2 x
    // 1.2^5 = 10.45. Reaching such a fourth level makes the category EVOLUTION, and MK is the
    // number of surges plus one: MK 2 at level 4, MK 6 at level 20.
    const PreviewRow rows[] = {
        {"speed from 0",
         "speed",
         {},
         "Flight engines",
         "MOBILITY",
         {"Movement 1\u00D7 \u2192 1.08\u00D7", "Faster mouse, keyboard and touch flight",
          "Reposition faster between incoming waves"}},
        {"guidance from 0",
         "guidance",
         buildOf({{"missiles", 1}}),
         "Interceptor guidance",
         "BUILD SPECIALIZATION",
         {"Seeker speed 430 \u2192 455", "Turn response 4.5 \u2192 4.95",
          "Catch weaving targets before they pass"}},
        {"alignment from 0",
         "alignment",
         {},
         "Rail alignment",
         "BUILD SPECIALIZATION",
         {"Spread 4.87\u00B0 \u2192 4.35\u00B0", "Round damage 1 \u2192 1.08",
          "Tighter rails concentrate damage on the first hull"}},
        {"cannon trigger from 0",
         "cannonTrigger",
         {},
         "Starfall cannon \u00B7 Double-shot",
         "FIRING EVOLUTION",
         {"Single shot \u2192 Double-shot", "One press sends 2 successive volleys",
          "Starfall cannon only; other weapons keep their firing mode"}},
        {"missile trigger from 2",
         "missileTrigger",
         buildOf({{"missiles", 3}, {"missileTrigger", 2}}),
         "Seeker missiles \u00B7 Quad-shot",
         "FIRING EVOLUTION",
         {"Triple-shot \u2192 Quad-shot", "One press sends 4 successive volleys",
          "Seeker missiles only; other weapons keep their firing mode"}},
        {"a stored trigger level past the table",
         "plasmaTrigger",
         buildOf({{"plasma", 2}, {"plasmaTrigger", 7}}),
         "Plasma bomb \u00B7 Full auto",
         "FIRING EVOLUTION",
         {"Full auto \u2192 Full auto", "One press sends 9 successive volleys",
          "Plasma bomb only; other weapons keep their firing mode"}},
        {"cannon from 0",
         "cannon",
         {},
         "Starfall cannon",
         "WEAPON UPGRADE",
         {"Rounds 1 \u2192 3", "Damage 1 \u2192 1.16",
          "Wider fan and larger rounds \u00B7 next power surge at L4"}},
        {"cannon from 3: a power surge",
         "cannon",
         buildOf({{"cannon", 3}}),
         "Starfall cannon",
         "EVOLUTION",
         {"Rounds 3 \u2192 5", "Damage 1.48 \u2192 1.97",
          "Wider fan and larger rounds \u00B7 MK 2: +20% weapon power"}},
        {"cannon from 4",
         "cannon",
         buildOf({{"cannon", 4}}),
         "Starfall cannon",
         "WEAPON UPGRADE",
         {"Rounds 5", "Damage 1.97 \u2192 2.16",
          "Wider fan and larger rounds \u00B7 next power surge at L8"}},
        {"cannon from 19",
         "cannon",
         buildOf({{"cannon", 19}}),
         "Starfall cannon",
         "EVOLUTION",
         {"Rounds 15", "Damage 8.38 \u2192 10.45",
          "Wider fan and larger rounds \u00B7 MK 6: +20% weapon power"}},
        {"a new laser: only new values, the ship changes weapon",
         "laser",
         {},
         "Solar laser",
         "NEW WEAPON",
         {"Damage 2.85", "Beam width 3.55",
          "Beams 1 \u00B7 next power surge at L4 \u00B7 starts with single shot",
          "Ship: Solar laser"}},
        {"a new laser after triple-shot elsewhere starts at double-shot",
         "laser",
         buildOf({{"lightning", 1}, {"drones", 2}, {"cannonTrigger", 2}}),
         "Solar laser",
         "NEW WEAPON",
         {"Damage 2.85", "Beam width 3.55",
          "Beams 1 \u00B7 next power surge at L4 \u00B7 starts with double-shot",
          "Drone 2: Solar laser"}},
        {"a new laser that changes no mount",
         "laser",
         buildOf({{"lightning", 1}, {"drones", 1}}),
         "Solar laser",
         "NEW WEAPON",
         {"Damage 2.85", "Beam width 3.55",
          "Beams 1 \u00B7 next power surge at L4 \u00B7 starts with single shot"}},
        {"new plasma on the ship alone: no mount changes",
         "plasma",
         {},
         "Plasma bomb",
         "NEW WEAPON",
         {"Blast damage 5.15", "Blast radius 39",
          "Bombs 1 \u00B7 slow proximity fuse \u00B7 next power surge at L4 \u00B7 starts with "
          "single shot"}},
        {"lightning from 2",
         "lightning",
         buildOf({{"lightning", 2}}),
         "Chain lightning",
         "WEAPON UPGRADE",
         {"Damage 3.6 \u2192 4.4", "Targets 2 \u2192 3",
          "Jump range 190 \u2192 200 \u00B7 next power surge at L4"}},
        {"missiles from 1: the warheads stay",
         "missiles",
         buildOf({{"missiles", 1}}),
         "Seeker missiles",
         "WEAPON UPGRADE",
         {"Warheads 1", "Damage 0.4 \u2192 0.55",
          "Larger seeker racks and faster launches \u00B7 next power surge at L4"}},
        {"the first drone",
         "drones",
         {},
         "Drones",
         "COMPANION CAPACITY",
         {"Companions 1", "One additional armed escort per credit, up to four",
          "Missiles, bombs, Starfall, then laser fill escorts in that order"}},
        {"the second drone",
         "drones",
         buildOf({{"drones", 1}}),
         "Drones",
         "COMPANION CAPACITY",
         {"Companions 1 \u2192 2", "One additional armed escort per credit, up to four",
          "Missiles, bombs, Starfall, then laser fill escorts in that order"}},
        {"shield",
         "shield",
         {},
         "Base shielding",
         "DEFENSE",
         {"Capacity 100", "Respawn shield 3 \u2192 13", "Restore ten shield charges now"}},
        {"rapid",
         "rapid",
         {},
         "Rapid cycling",
         "BUILD SPECIALIZATION",
         {"Fire rate 1\u00D7 \u2192 1.18\u00D7", "Round speed 1\u00D7 \u2192 1.04\u00D7",
          "Faster cycles for every weapon; faster cannon and laser rounds"}},
        {"reactor",
         "reactor",
         {},
         "Weapon amplifier",
         "BUILD SPECIALIZATION",
         {"All damage 1\u00D7 \u2192 1.12\u00D7", "Amplifies every equipped weapon",
          "Stacks with your permanent reactor"}},
        {"chain",
         "chain",
         buildOf({{"lightning", 1}}),
         "Forked current",
         "BUILD SPECIALIZATION",
         {"Targets 2 \u2192 3", "Jump range 180 \u2192 196",
          "Specialize lightning into a crowd-clearing web"}},
        {"reach",
         "reach",
         {},
         "Longwave conductor",
         "BUILD SPECIALIZATION",
         {"First-target reach 600 \u2192 630", "Jump range 170 \u2192 182",
          "Bridge gaps between incoming flocks"}},
        {"area",
         "area",
         {},
         "Nova radius",
         "BUILD SPECIALIZATION",
         {"Blast radius 36 \u2192 45", "Catch more enemies in every detonation",
          "Requires Plasma bomb"}},
        {"velocity",
         "velocity",
         {},
         "Bomb propulsion",
         "BUILD SPECIALIZATION",
         {"Orb speed 170 \u2192 176", "Cycle 1.05s \u2192 1s",
          "Controlled bomb drift and shorter release cycle"}},
        {"blast with one missile level",
         "blast",
         buildOf({{"missiles", 1}}),
         "Cluster warheads",
         "BUILD SPECIALIZATION",
         {"Blast radius 0 \u2192 31", "Splash damage 0.14 \u2192 0.15",
          "Nearby hulls take a fraction of warhead damage"}},
        {"lens",
         "lens",
         buildOf({{"laser", 2}}),
         "Concentration lens",
         "BUILD SPECIALIZATION",
         {"Beam damage 3.7 \u2192 4.07", "Concentrates energy into the first hull struck",
          "Each beam ends at its impact point"}},
        {"prism",
         "prism",
         buildOf({{"laser", 1}}),
         "Prism array",
         "BUILD SPECIALIZATION",
         {"Beams 1", "Laser damage 2.85 \u2192 3.08",
          "Adds another parallel beam every three levels"}},
        {"fleet full auto",
         "auto",
         {},
         "Fleet full auto",
         "FLEET FINALE",
         {"Quad-shot fleet \u2192 full auto", "Hold fire to continuously fire all five weapons",
          "All weapons at quad-shot + four drones: fleet complete"}},
    };
    for (const PreviewRow& r : rows) {
        SCOPED_TRACE(r.name);
        const UpgradePreview p = previewOf(r.key, r.build);
        EXPECT_EQ(p.title, r.title);
        EXPECT_EQ(p.category, r.category);
        // Comparing whole vectors also pins the number and order of lines. A new laser on an empty
        // build has a fourth line for the ship's change of weapon; one bought beside lightning and
        // one drone has three, since no mount changes.
        EXPECT_EQ(p.lines, r.lines);
    }
}

TEST(UpgradePreview, AKeyOutsideTheCatalogShowsItsDetailAlone) {
    // Built by hand because previewOf takes its card from the catalog, which does not hold this
    // key.
    const Upgrade warp{"warp", "Warp coil", "Fold space between sectors.", 1, std::nullopt};
    const UpgradePreview p = UpgradePreview::of(warp, buildOf({{"cannon", 2}}));
    EXPECT_EQ(p.title, "Warp coil");
    EXPECT_EQ(p.category, "BUILD SPECIALIZATION");
    EXPECT_EQ(p.lines, std::vector<std::string>{"Fold space between sectors."});
}

// The decimals of every number written in `line` (the longest run after a point).
std::size_t longestDecimals(const std::string& line) {
    std::size_t longest = 0;
    // The bound skips a point in last place, which has no decimals, and written as i + 1 it keeps
    // an empty line from wrapping the unsigned size.
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        // A point counts only after a digit, so the full stop of a sentence is passed over. The
        // cast is needed because the UTF-8 bytes of the arrow may be negative as char, and
        // std::isdigit is undefined for such values.
        if (line[i] != '.' || i == 0 || !std::isdigit(static_cast<unsigned char>(line[i - 1])))
            continue;
        // In "Spread 4.875" the point is at index 8 and n reaches 3. The bound is tested before
        // the byte is read, so a number may end the line.
        std::size_t n = 0;
        while (i + 1 + n < line.size() && std::isdigit(static_cast<unsigned char>(line[i + 1 + n])))
            ++n;
        longest = std::max(longest, n);
    }
    return longest;
}

TEST(UpgradePreview, EveryCardAtEveryLevelHasItsLines) {
    // Each catalog card at each level from 0 to its cap: a title, a category, three lines (a
    // fourth only for a new weapon), none empty, and every number in hundredths at most (the
    // shortest text that reads back, never a long binary expansion).
    for (const Upgrade& u : Loadout::catalog()) {
        // The cap is included, so a card must have its full text even when it is already at its
        // last level.
        for (std::int64_t level = 0; level <= u.cap; ++level) {
            SCOPED_TRACE(u.key + " at " + std::to_string(level));
            const UpgradePreview p = previewOf(u.key, buildOf({{u.key.c_str(), level}}));
            // The cannon is left out because its card reads as a weapon upgrade even from level 0,
            // going from 1 round to 3.
            const bool newWeapon = weaponFromRawValue(u.key) && level == 0 && u.key != "cannon";
            EXPECT_FALSE(p.title.empty());
            EXPECT_FALSE(p.category.empty());
            EXPECT_GE(p.lines.size(), 3u);
            // A new weapon may have four lines but need not, since the line about a mount appears
            // when the purchase changes one: the laser on an empty build has it, the plasma bomb
            // does not.
            EXPECT_LE(p.lines.size(), newWeapon ? 4u : 3u);
            for (const std::string& line : p.lines) {
                EXPECT_FALSE(line.empty());
                // A value put into a line by another conversion than UpgradePreview::number, such
                // as std::to_string with its six decimals, would fail here.
                EXPECT_LE(longestDecimals(line), 2u) << line;
            }
        }
    }
}

}  // namespace
}  // namespace skerryvale
