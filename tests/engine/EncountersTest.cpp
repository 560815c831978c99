/*
 * Pins down what a sector holds at the moment it starts: the spawn queue, bosses, elite slots,
 * threat basis and the rounds that survive the change. Most tests prepare a Campaign, start it on
 * a Flight's Combat and read the state without stepping, so the expected numbers come straight
 * from the spawn rules. The stored threat basis feeds the power and damage rate of the sector, and
 * the last test checks the two formulas behind them. Lanes, delays and random draws are exact
 * expectations, so a change to the spawn order shows up here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CombatFixture.h"

namespace skerryvale {
namespace {

using testing::build;
using testing::Flight;

TEST(Encounters, FirstSectorOfAFreshCampaign) {
    Flight f;
    Campaign fresh;
    // The seed is fixed because it decides both the random draws and the formation numbers checked
    // below.
    fresh.seed = 1;
    Combat& c = f.combat;
    c.start(fresh, false);

    EXPECT_EQ(c.power, 0);
    EXPECT_DOUBLE_EQ(c.entryDamageRate, 1 / 0.55);
    EXPECT_EQ(c.bonusFlocks, 0);
    EXPECT_EQ(c.flockTime, 8);
    EXPECT_EQ(c.banner, "SECTOR 1 \xC2\xB7 PATROL INBOUND");
    EXPECT_EQ(c.bannerTime, 2.5);
    EXPECT_TRUE(f.cued("wave"));
    ASSERT_EQ(c.enemies.size(), 12u);
    EXPECT_EQ(c.roster, 12);
    EXPECT_EQ(c.rosterStart, 1);
    // The end is exclusive: ids 1 to 12 belong to this roster and 13 is the next one.
    EXPECT_EQ(c.rosterEnd, 13);
    ASSERT_TRUE(c.campaign.threat.has_value());
    EXPECT_EQ(c.campaign.threat->wave, 1);
    EXPECT_EQ(c.campaign.threat->levels, 0);
    EXPECT_DOUBLE_EQ(c.campaign.threat->damageRate, 1 / 0.55);
    EXPECT_EQ(c.campaign.threat->bossWear, 0.0);

    struct Row {
        Hull hull;
        double lane;
        double delay;
        bool gunner;
        bool swarm;
    };
    // Two rows of four, then two swarm pairs. Ships in a row follow 1.56 s apart and the second
    // row starts at 9.4 s, so its last ship is due at 9.4 + 3 x 1.56 = 14.08 s. The fourth ship of
    // each row is the gunner.
    const Row rows[] = {
        {Hull::manta, 170, 0, false, false},     {Hull::beetle, 320, 1.56, false, false},
        {Hull::manta, 470, 3.12, false, false},  {Hull::beetle, 620, 4.68, true, false},
        {Hull::manta, 470, 9.4, false, false},   {Hull::beetle, 620, 10.96, false, false},
        {Hull::manta, 170, 12.52, false, false}, {Hull::beetle, 320, 14.08, true, false},
        {Hull::manta, 235.5, 5, false, true},    {Hull::manta, 270.5, 5, false, true},
        {Hull::beetle, 505.5, 15, false, true},  {Hull::beetle, 540.5, 15, false, true},
    };
    for (std::size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const Enemy& e = c.enemies[i];
        EXPECT_EQ(e.id, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(e.hull, rows[i].hull);
        EXPECT_DOUBLE_EQ(e.lane, rows[i].lane);
        // A queued ship carries its delay as negative age, so one due in 1.56 s starts at -1.56
        // and enters when its age reaches 0.
        EXPECT_DOUBLE_EQ(e.age, -rows[i].delay);
        EXPECT_EQ(e.gunner, rows[i].gunner);
        EXPECT_EQ(e.swarm, rows[i].swarm);
        EXPECT_EQ(e.p, (Point{1690, rows[i].lane}));
        EXPECT_EQ(e.elite, std::nullopt);
        if (!e.swarm) {
            EXPECT_EQ(e.hp, 1);
            EXPECT_EQ(e.speed, e.hull == Hull::manta ? 138 : 108);
            EXPECT_EQ(e.radius, 22);
            // (wave + row + seed mod 4) mod 4
            EXPECT_EQ(e.formation, static_cast<std::int64_t>((1 + i / 4 + 1) % 4));
        } else {
            EXPECT_EQ(e.hp, 0.35);
            EXPECT_EQ(e.speed, 172);
            EXPECT_DOUBLE_EQ(e.radius, 0.48 * 22);
        }
    }
    // The first spawn's draws from seed 1 ^ 0x9E3779B1: u1 = 0.2575..., u2 = 0.0944...
    EXPECT_NEAR(c.enemies[0].shotTime, 4.745445763785392, 1e-12);
    // The tight tolerance ties each clock to its own draw; an extra or reordered draw in the spawn
    // would shift these values.
    EXPECT_NEAR(c.enemies[0].evadeTime, 1.5150224338285625, 1e-12);
    EXPECT_EQ(c.enemies[0].special, 2.5);
    EXPECT_EQ(c.enemies[0].evasion, 0);
}

// Hit points follow 9 x sector + 96 + 5 x (sector - 3), so sector 9 gives 81 + 96 + 30 = 207. Boss
// rush stage n uses sector 3n, up to 60, while the hulls keep cycling in threes: stage 25 is the
// crown again.
TEST(Encounters, Dreadnoughts) {
    struct Row {
        const char* name;
        std::int64_t wave;
        bool bossRush;
        double bossWear;
        Hull hull;
        double maxHP;
        double hpFraction;
        // The escapes are UTF-8 bytes. A hex escape swallows every hex digit after it, so the worn
        // boss's literal has to be split before "27%".
        const char* banner;
    };
    const Row rows[] = {
        // 9 x 3 + 96 with no threat and a damage rate below 2.
        {"sector 3", 3, false, 0, Hull::crown, 123, 1, "SKERRY CROWN \xC2\xB7 DREADNOUGHT INBOUND"},
        {"a worn boss", 3, false, 0.265, Hull::crown, 123, 0.735,
         "SKERRY CROWN \xC2\xB7 HULL SCARRED \xE2\x88\x92"
         "27%"},
        // 9 x 6 + 96 + 5 x 3
        {"sector 6", 6, false, 0, Hull::reaver, 165, 1,
         "STORM REAVER \xC2\xB7 DREADNOUGHT INBOUND"},
        {"sector 9", 9, false, 0, Hull::seraph, 207, 1, "IRON SERAPH \xC2\xB7 DREADNOUGHT INBOUND"},
        {"sector 12", 12, false, 0, Hull::crown, 249, 1,
         "SKERRY CROWN \xC2\xB7 DREADNOUGHT INBOUND"},
        // Stage 4 meets the crown with the hit points of sector 12.
        {"boss rush stage 4", 4, true, 0, Hull::crown, 249, 1,
         "SKERRY CROWN \xC2\xB7 BOSS RUSH \xC2\xB7 STAGE 4"},
        {"boss rush stage 2", 2, true, 0, Hull::reaver, 165, 1,
         "STORM REAVER \xC2\xB7 BOSS RUSH \xC2\xB7 STAGE 2"},
        // From stage 20 on the sector is held at 60: 540 + 96 + 285.
        {"boss rush stage 25", 25, true, 0, Hull::crown, 921, 1,
         "SKERRY CROWN \xC2\xB7 BOSS RUSH \xC2\xB7 STAGE 25"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Flight f;
        Campaign c;
        c.wave = r.wave;
        c.bossWear = r.bossWear;
        if (r.bossRush) {
            // The empty loadout keeps the threat at zero; otherwise the plain hit point formula
            // would not apply.
            f.combat.startMode(c, RunMode::bossRush, r.wave, 5u, Loadout{});
        } else {
            f.combat.start(c, false);
        }
        ASSERT_EQ(f.combat.enemies.size(), 1u);
        const Enemy& boss = f.combat.enemies[0];
        EXPECT_EQ(boss.hull, r.hull);
        EXPECT_DOUBLE_EQ(boss.maxHP, r.maxHP);
        // Wear lowers the current hit points and leaves the maximum alone: 0.265 of wear leaves
        // 123 x 0.735 = 90.405.
        EXPECT_DOUBLE_EQ(boss.hp, r.maxHP * r.hpFraction);
        EXPECT_EQ(boss.p, (Point{1780, 450}));
        EXPECT_TRUE(boss.gunner);
        EXPECT_EQ(boss.shotTime, 3);
        EXPECT_EQ(boss.special, 7);
        EXPECT_EQ(f.combat.banner, r.banner);
        EXPECT_EQ(f.combat.bannerTime, 3.5);
        EXPECT_EQ(f.count<WarningEffect>(), 1u);
        EXPECT_TRUE(f.cued("boss"));
        EXPECT_EQ(f.combat.roster, 1);
    }
}

TEST(Encounters, EliteSlotsInSectorSeven) {
    Flight f;
    Campaign c;
    c.wave = 7;
    f.combat.start(c, false);
    const auto& enemies = f.combat.enemies;
    // Stops the test before the rows index up to slot 24 of a shorter list.
    ASSERT_GE(enemies.size(), 26u);
    struct Row {
        std::size_t index;
        Elite elite;
        Hull hull;
        double hp;
        double radius;
        bool gunner;
    };
    const Row rows[] = {{13, Elite::sentinel, Hull::bulwark, 30, 48, true},
                        {24, Elite::lancer, Hull::reaper, 44.8, 36.8, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        const Enemy& e = enemies[r.index];
        EXPECT_EQ(e.elite, r.elite);
        EXPECT_EQ(e.hull, r.hull);
        EXPECT_DOUBLE_EQ(e.hp, r.hp);
        EXPECT_DOUBLE_EQ(e.radius, r.radius);
        EXPECT_EQ(e.speed, 145);
        EXPECT_EQ(e.gunner, r.gunner);
    }
    // Counting over all 26 slots shows that no ship besides the two above was made elite.
    std::size_t elites = 0;
    for (std::size_t i = 0; i < 26; ++i) elites += enemies[i].elite ? 1 : 0;
    EXPECT_EQ(elites, 2u);
    EXPECT_EQ(enemies[24].special, 0.5);
    // 2 x 6 + 4 swarm ships trail the 26.
    EXPECT_EQ(enemies.size(), 26u + 16u);
    EXPECT_EQ(f.combat.bonusFlocks, 2);
}

// A stored basis is reused only if it was taken for the sector being started, which keeps a retry
// as hard as the first attempt. Otherwise a new one is computed from the current build and wear.
TEST(Encounters, ThreatBasisOfARetry) {
    struct Row {
        const char* name;
        bool practice;
        std::optional<ThreatBasis> stored;
        double power;
        double damageRate;
        std::optional<ThreatBasis> after;
    };
    // The fields are sector, threat levels, damage rate and boss wear. With 65 levels the power is
    // 1 - exp(-65 / 65), about 0.632. The wear of 0.1 differs from the campaign's 0.2, so an
    // overwritten basis would be noticed.
    const ThreatBasis same{4, 65, 50, 0.1};
    const ThreatBasis other{3, 65, 50, 0.1};
    const Row rows[] = {
        {"a retry meets the first attempt's threat", false, same, 1 - std::exp(-1.0), 50, same},
        {"a basis for another sector is replaced", false, other, 0, 1 / 0.55,
         ThreatBasis{4, 0, 1 / 0.55, 0.2}},
        {"no basis yet", false, std::nullopt, 0, 1 / 0.55, ThreatBasis{4, 0, 1 / 0.55, 0.2}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Flight f;
        Campaign c;
        c.wave = 4;
        c.bossWear = 0.2;
        c.threat = r.stored;
        f.combat.start(c, false);
        EXPECT_DOUBLE_EQ(f.combat.power, r.power);
        EXPECT_DOUBLE_EQ(f.combat.entryDamageRate, r.damageRate);
        EXPECT_EQ(f.combat.campaign.threat, r.after);
    }

    // A practice run uses its own entry build and stores nothing.
    Flight f;
    Campaign c;
    // This basis matches sector 4, so a practice run that consulted it would get 0.632 instead of
    // the value below.
    c.threat = same;
    f.combat.startMode(c, RunMode::practice, 4, std::nullopt, std::nullopt);
    // 4 x 4 drones + 5 x (20 + 1.3 x 3) + 0.5 x 10 rapid = 140.5
    EXPECT_DOUBLE_EQ(f.combat.power, 1 - std::exp(-140.5 / 65));
    EXPECT_EQ(f.combat.campaign.threat, std::nullopt);
}

// The field holds at most 72 ships. A refused spawn must leave the generator and the id counter
// untouched, or a full field would alter every later draw and id.
TEST(Encounters, FullFieldRefusesSpawnsWithoutDrawing) {
    Flight f;
    Combat& c = f.fly(5);
    for (int i = 0; i < 72; ++i) f.add(Hull::manta, {1000, 300}, 1);
    const FlightRandom rng = c.rng;
    const std::int64_t id = c.nextID;
    c.spawn(Hull::beetle, 300, 0, 0, std::nullopt, false, false);
    // An elite spawn is tried as well, since it must not get past the cap either.
    c.spawn(Hull::bulwark, 300, 0, 0, Elite::sentinel, false, true);
    EXPECT_EQ(c.enemies.size(), 72u);
    EXPECT_EQ(c.rng, rng);
    EXPECT_EQ(c.nextID, id);
}

// Hostile rounds sit between the player's own, so the test also shows that the survivors keep
// their order.
TEST(Encounters, SectorStartClearsHostileRoundsOnly) {
    Flight f;
    Combat& c = f.fly(2);
    const auto round = [&](Round kind, std::int64_t id) {
        Shot s;
        s.id = id;
        s.kind = kind;
        s.p = {500, 300};
        s.life = 3;
        c.shots.push_back(s);
    };
    round(Round::cannon, 101);
    round(Round::hostile, 102);
    round(Round::laser, 103);
    round(Round::hostile, 104);
    round(Round::plasma, 105);
    // Called directly, because starting a whole campaign would not show what happens to rounds
    // already in flight.
    c.beginSector();
    ASSERT_EQ(c.shots.size(), 3u);
    EXPECT_EQ(c.shots[0].id, 101);
    EXPECT_EQ(c.shots[1].id, 103);
    EXPECT_EQ(c.shots[2].id, 105);
}

// The rate is volleys per second times damage per volley, plus the missiles' share. The threat
// level at the end adds up weighted upgrade levels to 20.4, which on the scale of 65 used for
// power would give 1 - exp(-20.4 / 65), about 0.27.
TEST(Encounters, ExpectedDamageRateOfABuild) {
    struct Row {
        const char* name;
        Loadout loadout;
        double rate;
    };
    // The rows cover the untouched build, an escort that adds to the cannon, volleys multiplied by
    // triggers, and the lower limit on the firing interval. The triggered cannon comes to 3 / 0.55
    // x 2.8 x 1.968, about 30.06.
    const Row rows[] = {
        {"fresh", build({}), 1 / 0.55},
        // The missiles' cycle of 1.232 s is past 0.55 s: v = 1.055 / 1.3, 0.85 x 0.4 per volley.
        {"missile escort", build({{"missiles", 1}, {"drones", 1}}),
         1 / 0.55 + 1.055 / 1.3 * 0.85 * 0.4},
        // Three volleys per 0.55 s, 2.8 hits of 1.968.
        {"triggered cannon", build({{"cannon", 4}, {"cannonTrigger", 2}, {"rapid", 3}}),
         3 / 0.55 * 2.8 * 1.968},
        // Full auto: 1 / max(0.0525, 0.065).
        {"full auto", build({{"auto", 1}}), 1 / 0.065},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(Combat::expectedDamageRate(r.loadout), r.rate, 1e-9);
    }
    // 4 x 2 + (3 + 1.3 x 2) + (1 + 1.3) + 2 + 0.5 x 5
    EXPECT_DOUBLE_EQ(Combat::threatLevel(build({{"drones", 2},
                                                {"cannon", 3},
                                                {"cannonTrigger", 2},
                                                {"laser", 1},
                                                {"laserTrigger", 1},
                                                {"reactor", 2},
                                                {"rapid", 5}})),
                     8 + 5.6 + 2.3 + 2 + 2.5);
}

}  // namespace
}  // namespace skerryvale
