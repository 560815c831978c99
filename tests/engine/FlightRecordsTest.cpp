/*
 * Pins down the values a run starts from: the random sequence, the text names of hulls and run
 * modes, a fresh campaign's seed, and the limits Combat puts on a stored campaign. Random states
 * are given as exact numbers, since a changed constant would alter every draw of a seed already in
 * use. A Campaign reaches Combat through the constructor or through start, and the tests then look
 * at Combat's own campaign member.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "engine/Campaign.h"
#include "engine/Combat.h"
#include "engine/FlightRandom.h"
#include "engine/Hull.h"
#include "engine/RunMode.h"

namespace skerryvale {
namespace {

// One step is seed * 1664525 + 1013904223 modulo 2^32, and unit() divides the new state by 2^32.
// Seed 1 thus draws about 0.236, and no draw can reach 1.
TEST(FlightRandom, StepsTheLinearCongruence) {
    FlightRandom rng;                                    // seed 1
    const std::uint32_t first = 1664525u + 1013904223u;  // 1015568748
    EXPECT_EQ(first, 1015568748u);
    EXPECT_DOUBLE_EQ(rng.unit(), 1015568748.0 / 4294967296.0);
    EXPECT_EQ(rng.seed, first);
    rng.next();
    // Two steps in one go: x 389569705 + 1196435762 (mod 2^32).
    EXPECT_EQ(rng.seed, static_cast<std::uint32_t>(1u * 389569705u + 1196435762u));
    EXPECT_EQ(rng.seed, 1586005467u);

    // The state wraps in 32 bits.
    FlightRandom top{0xFFFFFFFFu};
    // 0xFFFFFFFF is -1 modulo 2^32, so the step comes to 1013904223 - 1664525 = 1012239698. The
    // expected product is formed in 64 bits and cut to 32 afterwards.
    EXPECT_EQ(top.next(), static_cast<std::uint32_t>(0xFFFFFFFFull * 1664525ull + 1013904223ull));
    EXPECT_EQ(top.seed, 1012239698u);
}

// The two draws are about 0.2361 and 0.2786, one on either side of the 0.25 given to chance, so it
// must be true in the first row and false in the second. range(10, 30) gives about 14.72 and
// 15.57, and coin is false in both rows.
TEST(FlightRandom, RangesChancesAndCoinsUseOneDrawEach) {
    struct Row {
        std::uint32_t seed;  // the state before the draw
        double unit;         // the draw it gives
    };
    // From seed 0 the next state is 1013904223; from 1013904223 it is 1196435762.
    const Row rows[] = {{0u, 1013904223.0 / 4294967296.0},
                        {1013904223u, 1196435762.0 / 4294967296.0}};
    for (const Row& r : rows) {
        FlightRandom a{r.seed}, b{r.seed}, c{r.seed}, d{r.seed};
        EXPECT_DOUBLE_EQ(a.range(10, 30), 10 + 20 * r.unit);
        EXPECT_EQ(b.chance(0.25), r.unit < 0.25);
        EXPECT_EQ(c.coin(), r.unit > 0.5);
        // d takes one plain step, so equality with it shows that range, chance and coin used one
        // draw apiece. A second draw would shift all the numbers after it.
        d.next();
        EXPECT_EQ(a, d);
        EXPECT_EQ(b, d);
        EXPECT_EQ(c, d);
    }
}

// The names follow the order of kAllHulls, and so does the boss check: crown, reaver and seraph
// sit at positions 7, 8 and 9. A hull added or moved there needs the same change here.
TEST(Hull, RawValuesAndBosses) {
    const char* names[] = {"fighter", "manta",   "beetle", "carrier", "reaper",
                           "wraith",  "bulwark", "crown",  "reaver",  "seraph"};
    for (std::size_t i = 0; i < kAllHulls.size(); ++i) {
        EXPECT_EQ(rawValue(kAllHulls[i]), names[i]);
        EXPECT_EQ(hullFromRawValue(names[i]), kAllHulls[i]);
        EXPECT_EQ(isBoss(kAllHulls[i]), i >= 7) << names[i];
    }
    for (const char* text : {"Crown", "CROWN", "crown ", "", "boss"}) {
        EXPECT_EQ(hullFromRawValue(text), std::nullopt) << text;
    }
    EXPECT_EQ(hullFromRawValue("crown"), Hull::crown);
}

TEST(RunMode, RawValuesAreTheCaseNames) {
    const char* names[] = {"campaign", "practice", "daily", "weekly", "customSeed", "bossRush"};
    for (std::size_t i = 0; i < kAllRunModes.size(); ++i) {
        EXPECT_EQ(rawValue(kAllRunModes[i]), names[i]);
        EXPECT_EQ(runModeFromRawValue(names[i]), kAllRunModes[i]);
    }
    // Matching is exact: neither another letter case nor the front part of a name, such as custom
    // for customSeed, may be read as a mode.
    for (const char* text : {"Daily", "bossrush", "custom", ""}) {
        EXPECT_EQ(runModeFromRawValue(text), std::nullopt) << text;
    }
}

// The seed is the time in milliseconds modulo 2^32, so 1.5 s gives 1500, and 4294967.296 s is
// exactly 2^32 ms and wraps to 0. Zero is therefore an ordinary seed.
TEST(Campaign, FreshCampaignSeedsFromTheClock) {
    struct Row {
        double seconds;
        std::uint32_t seed;
    };
    const Row rows[] = {
        {0, 0},
        {1.5, 1500},
        // 1 700 000 000 000 ms = 395 x 2^32 + 3 487 918 080
        {1'700'000'000.0, 3487918080u},
        {4294967.296, 0},
    };
    for (const Row& r : rows) {
        const Campaign c = Campaign::fresh(Date{r.seconds});
        EXPECT_EQ(c.seed, r.seed) << r.seconds;
        EXPECT_EQ(c.wave, 1);
        EXPECT_EQ(c.rank, 0);
        EXPECT_EQ(c.research, 0);
        EXPECT_EQ(c.credits, 0);
        EXPECT_EQ(c.score, 0);
        EXPECT_EQ(c.lifetime, 0);
        EXPECT_TRUE(c.build.levels.empty());
        EXPECT_TRUE(c.entryBuild.levels.empty());
        EXPECT_EQ(c.bossWear, 0);
        EXPECT_TRUE(c.seen.empty());
        EXPECT_EQ(c.workshop, std::nullopt);
        EXPECT_EQ(c.threat, std::nullopt);
    }
}

// A true workshop flag opens on Phase::lost, while false and an absent flag both open on the
// hangar. The campaign seed is 77 but rng.seed is still 1, so construction does not seed the
// generator from the campaign.
TEST(Combat, InitialStateFollowsTheCheckpointFlag) {
    const FixedClock clock;
    struct Row {
        std::optional<bool> workshop;
        Phase phase;
    };
    const Row rows[] = {{std::nullopt, Phase::hangar}, {false, Phase::hangar}, {true, Phase::lost}};
    for (const Row& r : rows) {
        Campaign campaign;
        campaign.seed = 77;
        campaign.workshop = r.workshop;
        const Combat combat(campaign, clock);
        EXPECT_EQ(combat.phase, r.phase);
        EXPECT_EQ(combat.campaign, campaign);
        EXPECT_EQ(combat.returnPhase, Phase::hangar);
        EXPECT_EQ(combat.runMode, RunMode::campaign);
        EXPECT_EQ(combat.player, (Point{260, 450}));
        EXPECT_EQ(combat.mounts, std::vector<Weapon>{Weapon::cannon});
        EXPECT_EQ(combat.rng.seed, 1u);
        EXPECT_EQ(combat.nextID, 0);
        EXPECT_EQ(combat.flockTime, 8);
        EXPECT_TRUE(combat.enemies.empty());
        EXPECT_TRUE(combat.clocks.empty());
        EXPECT_FALSE(combat.lance.has_value());
        EXPECT_FALSE(combat.ramImpact.has_value());
        EXPECT_FALSE(combat.challengeSeedCode.has_value());
    }
}

// Numbers out of range move to the nearest limit, and a boss wear that is not a number becomes 0.
// A threat basis with a NaN level or a negative damage rate is dropped whole, while huge finite
// values are clamped: 1e300 becomes 1e4 levels and a damage rate of 1e6.
TEST(Combat, StoredValuesAreBoundedBeforeTheRunUsesThem) {
    const FixedClock clock;
    struct Row {
        const char* name;
        void (*set)(Campaign&);
        bool (*holds)(const Campaign&);
    };
    const Row rows[] = {
        {"sector 0", [](Campaign& c) { c.wave = 0; },
         [](const Campaign& c) { return c.wave == 1; }},
        {"sector past the stored limit", [](Campaign& c) { c.wave = 1'000'000; },
         [](const Campaign& c) { return c.wave == 9999; }},
        {"negative rank", [](Campaign& c) { c.rank = -3; },
         [](const Campaign& c) { return c.rank == 0; }},
        {"rank past 999", [](Campaign& c) { c.rank = 5000; },
         [](const Campaign& c) { return c.rank == 999; }},
        {"credits past 4096", [](Campaign& c) { c.credits = 5000; },
         [](const Campaign& c) { return c.credits == 4096; }},
        {"negative credits", [](Campaign& c) { c.credits = -1; },
         [](const Campaign& c) { return c.credits == 0; }},
        {"negative score", [](Campaign& c) { c.score = -1; },
         [](const Campaign& c) { return c.score == 0; }},
        {"lifetime past 10^12", [](Campaign& c) { c.lifetime = 2'000'000'000'000; },
         [](const Campaign& c) { return c.lifetime == 1'000'000'000'000; }},
        {"boss wear not a number", [](Campaign& c) { c.bossWear = std::nan(""); },
         [](const Campaign& c) { return c.bossWear == 0; }},
        {"boss wear past one half", [](Campaign& c) { c.bossWear = 0.9; },
         [](const Campaign& c) { return c.bossWear == 0.5; }},
        {"a threat basis that is not a number",
         [](Campaign& c) {
             c.threat = ThreatBasis{1, std::nan(""), 3, {}};
         },
         [](const Campaign& c) { return !c.threat.has_value(); }},
        {"a negative damage rate",
         [](Campaign& c) {
             c.threat = ThreatBasis{1, 5, -3, {}};
         },
         [](const Campaign& c) { return !c.threat.has_value(); }},
        {"a huge threat level",
         [](Campaign& c) {
             c.threat = ThreatBasis{1, 1e300, 1e300, {}};
         },
         [](const Campaign& c) {
             return c.threat && c.threat->levels == 1e4 && c.threat->damageRate == 1e6;
         }},
        {"values in range stay",
         [](Campaign& c) {
             c.wave = 12;
             c.credits = 9;
             c.bossWear = 0.25;
         },
         [](const Campaign& c) { return c.wave == 12 && c.credits == 9 && c.bossWear == 0.25; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Campaign campaign;
        r.set(campaign);
        EXPECT_TRUE(r.holds(Combat(campaign, clock).campaign));
        // A start bounds the same way and leaves the sector's threat finite.
        Combat started(Campaign{}, clock);
        // This object was built from a default campaign, so the raw values reach it through start
        // alone, and the constructor's bounding cannot stand in for that of start.
        started.start(campaign, false);
        EXPECT_TRUE(std::isfinite(started.power) && std::isfinite(started.entryDamageRate));
    }
}

// Living means hp above 0, so the crown at 0 and the seraph at -2 are passed over and the reaver
// at 0.01 is found. The later crown with 90 hp shows that position in enemies decides, not
// strength.
TEST(Combat, BossIsTheFirstLivingBossHull) {
    const FixedClock clock;
    Combat combat(Campaign{}, clock);
    auto add = [&](std::int64_t id, Hull hull, double hp) {
        Enemy e;
        e.id = id;
        e.hull = hull;
        e.hp = hp;
        combat.enemies.push_back(e);
    };
    EXPECT_EQ(combat.boss(), nullptr);
    add(1, Hull::manta, 5);
    add(2, Hull::bulwark, 30);
    EXPECT_EQ(combat.boss(), nullptr);
    add(3, Hull::crown, 0);
    EXPECT_EQ(combat.boss(), nullptr);
    add(4, Hull::seraph, -2);
    add(5, Hull::reaver, 0.01);
    add(6, Hull::crown, 90);
    ASSERT_NE(combat.boss(), nullptr);
    EXPECT_EQ(combat.boss()->id, 5);
}

}  // namespace
}  // namespace skerryvale
