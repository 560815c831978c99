/*
 * Checks the text and numbers the flight display derives from the state of a run. Some tests set
 * up a Combat inside Snapshot, change the few fields that matter and turn it into a Readout
 * through Readout::of, so they cover the derivation itself. Others fill a Readout by hand and call
 * its text methods, which need no game behind them. The last test runs ReadoutBuffer through busy,
 * plain and busy states and compares each refill with a freshly made Readout. Most tests are
 * tables of cases, with a new Snapshot or Readout for each row so that nothing leaks from one row
 * to the next.
 */
#include <gtest/gtest.h>

#include "engine/Combat.h"
#include "interface/FlightReadout.h"

namespace skerryvale {
namespace {

// Keys that are not listed stay absent from the map, and a key listed twice keeps its last level.
Loadout levels(std::initializer_list<std::pair<const char*, std::int64_t>> list) {
    Loadout build;
    for (const auto& [key, level] : list) build.levels[key] = level;
    return build;
}

// A started game with an empty field, plus the context that is read beside it. The clock is
// declared before the game because members are initialised in declaration order and the game's
// initialiser uses the clock.
struct Snapshot {
    FixedClock clock{Date{1773057600.0}};
    Combat game{Campaign{}, clock};
    Readout::Context context;

    Snapshot() {
        game.start(Campaign{}, false);
        // The start may leave enemies or shots of its own. Clearing both means a boss or ram label
        // can only come from what a test adds.
        game.enemies.clear();
        game.shots.clear();
    }
    // Adds a boss at 250 of 1000 hit points, so its health share is exactly 0.25, a value that
    // binary floating point holds without rounding.
    Enemy& boss(Hull hull, double age, bool overdrive) {
        Enemy e;
        e.hull = hull;
        e.maxHP = 1000;
        e.hp = 250;
        e.age = age;
        e.overdrive = overdrive;
        game.enemies.push_back(e);
        return game.enemies.back();
    }
    // Derives a new Readout at each call, so a test can change the game or context and read again
    // to see the effect.
    Readout read() const { return Readout::of(game, context); }
};

TEST(Readout, RankCostTable) {
    // The expected costs rise by 85 a rank up to rank 20 (420 + 20 × 85 = 2120), then by 35 up to
    // rank 60 (2120 + 40 × 35 = 3520), and stay there. A negative rank costs the same as rank 0.
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {0, 420}, {1, 505}, {20, 2120}, {21, 2155}, {60, 3520}, {100, 3520}, {-5, 420}};
    for (const auto& [rank, cost] : cases) EXPECT_EQ(Readout::rankCost(rank), cost) << rank;
    Snapshot s;
    s.game.campaign.rank = 21;
    EXPECT_EQ(s.read().cost, 2155);
    // A Readout that no game has filled already carries the cost of rank 0.
    EXPECT_EQ(Readout{}.cost, 420);
}

TEST(Readout, BossLabel) {
    struct Case {
        Hull hull;
        double age;
        bool overdrive;
        double wear;
        bool practice;
        const char* label;
    };
    // The rows sit on the edges of each part of the label. The arrival shield shows at age 1.99
    // but not at 2, and the credits part is left out in practice. Wear is rounded to a whole
    // percent with halves going up: 0.125 gives 13% and 0.005 gives 1%.
    const Case cases[] = {
        {Hull::crown, 1, true, 0.125, false,
         "SKERRY CROWN \u00B7 ARRIVAL SHIELD \u00B7 OVERDRIVE \u00B7 SCARRED \u221213% \u00B7 "
         "+3 CREDITS"},
        {Hull::crown, 2, false, 0, true, "SKERRY CROWN"},
        {Hull::reaver, 5, false, 0, false, "STORM REAVER \u00B7 +3 CREDITS"},
        // Any wear at all is shown, even one that rounds to 0%.
        {Hull::seraph, 1.99, false, 0.004, true,
         "IRON SERAPH \u00B7 ARRIVAL SHIELD \u00B7 SCARRED \u22120%"},
        {Hull::seraph, 3, false, 0.005, true, "IRON SERAPH \u00B7 SCARRED \u22121%"},
    };
    for (const Case& c : cases) {
        Snapshot s;
        s.boss(c.hull, c.age, c.overdrive);
        s.game.campaign.bossWear = c.wear;
        s.game.practice = c.practice;
        const Readout r = s.read();
        EXPECT_EQ(r.boss, c.label);
        EXPECT_DOUBLE_EQ(r.bossHealth, 0.25);
    }
    // With only an ordinary enemy present, the label must be empty and the health 0, even though
    // that enemy has hit points.
    Snapshot none;
    none.game.enemies.push_back({});  // an ordinary hull is no boss
    none.game.enemies.back().hull = Hull::manta;
    none.game.enemies.back().hp = 10;
    EXPECT_EQ(none.read().boss, "");
    EXPECT_EQ(none.read().bossHealth, 0);
}

TEST(Readout, RamImpactLabel) {
    struct Case {
        double ago;
        std::int64_t spent;
        bool survived;
        double y;
        const char* text;  // null: no label
        double opacity;
        double labelY;
    };
    // The label is opaque at 0.5 s, down to 0.3 at 1.6 s and gone by 1.8 s. It sits 70 units above
    // the impact (400 gives 330) but no higher than 100, so an impact at 110 gives 100 and not 40.
    // An impact that spent no shields leaves the shield part out.
    const Case cases[] = {
        {0.1, 1, true, 400, "RAM \u22121 SHIELDS", 1, 330},
        {1.6, 1, true, 400, "RAM \u22121 SHIELDS", 0.3, 330},
        {1.8, 1, true, 400, nullptr, 0, 0},
        {0.5, 3, false, 400, "RAM \u22123 SHIELDS \u00B7 HULL LOST", 1, 330},
        {0.5, 0, false, 400, "RAM \u00B7 HULL LOST", 1, 330},
        {0.5, 2, true, 110, "RAM \u22122 SHIELDS", 1, 100},
    };
    for (const Case& c : cases) {
        Snapshot s;
        s.game.phase = Phase::lost;  // an impact label shows in every phase
        s.game.elapsed = 30;
        // The impact stores the moment it happened, not its age: with 30 s elapsed, an age of 1.6
        // becomes 28.4.
        s.game.ramImpact = RamImpact{{300, c.y}, 30 - c.ago, c.spent, c.survived};
        const Readout r = s.read();
        if (c.text == nullptr) {
            EXPECT_FALSE(r.ram.has_value()) << c.ago;
            // The remaining checks read through the optional, which is empty in this row.
            continue;
        }
        ASSERT_TRUE(r.ram.has_value()) << c.ago;
        EXPECT_EQ(r.ram->text, c.text);
        // The age comes back from subtracting two times, which can lose the last bits, hence a
        // tolerance here.
        EXPECT_NEAR(r.ram->opacity, c.opacity, 1e-9) << c.ago;
        EXPECT_EQ(r.ram->point, (Point{300, c.labelY}));
        EXPECT_EQ(r.ram->tint, 0xFFD29E);
        EXPECT_TRUE(r.ram->impact);
    }
}

TEST(Readout, RamWarningLabel) {
    struct Case {
        Phase phase;
        double hp;
        double distance;   // centre to centre; contact is 22 + 8 units
        const char* text;  // null: no label
        std::int32_t tint;
        double opacity;
    };
    // Three charges: 1 hit point costs 1 (safe), 2 cost 2 (costly), 5 destroy the fighter.
    // At 140 units the edge distance is 110, proximity 0.5; at 184 it is 154, proximity 0.3.
    const Case cases[] = {
        {Phase::flight, 1, 140, "RAM \u22121 SHIELD", 0xB9D4FF, 0.95},
        {Phase::flight, 2, 140, "RAM \u22122 SHIELDS", 0xFFD29E, 0.95},
        {Phase::flight, 5, 140, "RAM \u00B7 HULL LOST", 0xFFB3D0, 0.95},
        {Phase::flight, 2, 184, nullptr, 0, 0},
        {Phase::paused, 2, 140, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        Snapshot s;
        s.game.shields = 3;
        Enemy e;
        e.id = 7;
        e.hull = Hull::manta;
        e.radius = 22;
        e.maxHP = c.hp;
        e.hp = c.hp;
        e.age = 1;
        // The enemy is on the player's own row, so the distance between centres is exactly the
        // horizontal offset: 140 − 22 − 8 leaves the 110 units of edge distance.
        e.p = {s.game.player.x + c.distance, s.game.player.y};
        s.game.enemies.push_back(e);
        s.game.phase = c.phase;
        const Readout r = s.read();
        if (c.text == nullptr) {
            EXPECT_FALSE(r.ram.has_value()) << c.distance;
            continue;
        }
        ASSERT_TRUE(r.ram.has_value());
        EXPECT_EQ(r.ram->text, c.text);
        EXPECT_EQ(r.ram->tint, c.tint);
        EXPECT_DOUBLE_EQ(r.ram->opacity, c.opacity);
        // The label stands 24 units above the enemy's upper edge, which is its radius of 22 above
        // the centre. The local enemy still gives the right position because reading does not
        // advance the game.
        EXPECT_EQ(r.ram->point, (Point{e.p.x, e.p.y - 22 - 24}));
        EXPECT_FALSE(r.ram->impact);
    }
}

TEST(Readout, BestAndLifetimeOfPracticeAndCampaignRuns) {
    struct Case {
        bool practice;
        std::int64_t runScore;
        std::int64_t best;
        std::int64_t expectedLifetime;
    };
    // A campaign run raises the best score as soon as it passes the stored one: 9000 beats 500,
    // while 100 leaves 500. A practice run scoring 9000 changes nothing and shows the stored
    // lifetime of 70 instead of the game's 40.
    const Case cases[] = {{true, 9000, 500, 70}, {false, 9000, 9000, 40}, {false, 100, 500, 40}};
    for (const Case& c : cases) {
        Snapshot s;
        s.game.practice = c.practice;
        s.game.campaign.score = c.runScore;
        s.game.campaign.lifetime = 40;
        s.context.best = 500;
        s.context.storedLifetime = 70;
        const Readout r = s.read();
        EXPECT_EQ(r.best, c.best);
        EXPECT_EQ(r.lifetime, c.expectedLifetime);
    }
}

TEST(Readout, ModeLine) {
    struct Case {
        Phase phase;
        bool practice;
        RunMode mode;
        std::optional<std::string> code;
        Loadout build;
        const char* text;
    };
    // A challenge without a seed code drops the separator too. In the last row two of the five
    // triggers count towards the quad goal: level 3 is enough and level 2 is not. The encounter
    // name is given in mixed case and must come out in capitals.
    const Case cases[] = {
        {Phase::hangar, false, RunMode::campaign, {}, {}, ""},
        {Phase::hangar, true, RunMode::practice, {}, {}, "PRACTICE \u00B7 SECTOR 4"},
        {Phase::flight,
         false,
         RunMode::daily,
         "SV-0000002A",
         {},
         "DAILY CHALLENGE \u00B7 SV-0000002A"},
        {Phase::flight, false, RunMode::weekly, {}, {}, "WEEKLY CHALLENGE"},
        {Phase::lost,
         false,
         RunMode::customSeed,
         "SV-00000001",
         {},
         "SEEDED CHALLENGE \u00B7 SV-00000001"},
        {Phase::flight,
         false,
         RunMode::bossRush,
         "SV-FFFFFFFF",
         {},
         "BOSS RUSH \u00B7 SV-FFFFFFFF"},
        {Phase::flight, false, RunMode::campaign, {}, levels({{"auto", 1}}), "FLEET FULL AUTO"},
        {Phase::paused,
         false,
         RunMode::campaign,
         {},
         levels({{"cannonTrigger", 3}, {"plasmaTrigger", 3}, {"laserTrigger", 2}, {"drones", 3}}),
         "DEEP SKERRY \u00B7 AUTO GOAL 2/5 QUAD \u00B7 3/4 DRONES"},
    };
    for (const Case& c : cases) {
        Readout r;
        r.phase = c.phase;
        r.sector = 4;
        r.practice = c.practice;
        r.runMode = c.mode;
        r.challengeSeedCode = c.code;
        r.build = c.build;
        r.encounter = "Deep Skerry";
        EXPECT_EQ(r.mode(), c.text);
    }
}

TEST(Readout, HullEvolution) {
    struct Case {
        Loadout build;
        const char* name;
        const char* count;
        double progress;
    };
    // Progress runs from the previous threshold to the next, so 25 points between 10 and 26 give
    // 15 / 16, and reaching a threshold starts again at 0. One trigger level lifts progress from
    // 0.9 to 0.95 while the count stays at 9. In the last row the plain sum of levels is 48, short
    // of 52, so drones and missiles together must weigh more than one point a level.
    const Case cases[] = {
        {{}, "NEXT HULL \u00B7 VANGUARD \u00B7 +7 SHIELDS", "0 / 10", 0},
        {levels({{"cannon", 9}, {"cannonTrigger", 1}}),
         "NEXT HULL \u00B7 VANGUARD \u00B7 +7 SHIELDS", "9 / 10", 0.95},
        {levels({{"cannon", 10}}), "NEXT HULL \u00B7 DREADFIGHTER \u00B7 +10 SHIELDS", "10 / 26",
         0},
        // A level above the cap counts at the cap: 20 + 5.
        {levels({{"cannon", 25}, {"laser", 5}}), "NEXT HULL \u00B7 DREADFIGHTER \u00B7 +10 SHIELDS",
         "25 / 26", 15.0 / 16},
        {levels({{"cannon", 20}, {"laser", 6}}), "NEXT HULL \u00B7 SUPERNOVA \u00B7 +10 SHIELDS",
         "26 / 52", 0},
        {levels({{"cannon", 20}, {"laser", 20}, {"drones", 4}, {"missiles", 4}}),
         "SUPERNOVA CHASSIS", "FULLY EVOLVED", 1},
    };
    for (const Case& c : cases) {
        Readout r;
        r.build = c.build;
        EXPECT_EQ(r.evolutionName(), c.name);
        EXPECT_EQ(r.evolutionCount(), c.count);
        EXPECT_DOUBLE_EQ(r.evolutionProgress(), c.progress);
    }
}

TEST(Readout, ReactorLine) {
    // The rows fit a reactor n that starts at 5,000 × n² points: 5,000 for 1, 20,000 for 2 and
    // 2,000,000 for 20, the highest, where the remainder is no longer shown. Each reactor adds 3%.
    // A total of −50 stays at reactor 0, yet the missing points count from −50, giving 5,050.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "REACTOR 0 \u00B7 +0% NEXT FLIGHT \u00B7 5,000 TO NEXT"},
        {4999, "REACTOR 0 \u00B7 +0% NEXT FLIGHT \u00B7 1 TO NEXT"},
        {5000, "REACTOR 1 \u00B7 +3% NEXT FLIGHT \u00B7 15,000 TO NEXT"},
        {1999999, "REACTOR 19 \u00B7 +57% NEXT FLIGHT \u00B7 1 TO NEXT"},
        {2000000, "REACTOR 20 \u00B7 +60% NEXT FLIGHT"},
        {3000000, "REACTOR 20 \u00B7 +60% NEXT FLIGHT"},
        {-50, "REACTOR 0 \u00B7 +0% NEXT FLIGHT \u00B7 5,050 TO NEXT"},
    };
    for (const auto& [lifetime, text] : cases) {
        Readout r;
        r.lifetime = lifetime;
        EXPECT_EQ(r.reactor(), text);
    }
    EXPECT_EQ(groupedDecimal(1234567), "1,234,567");
    EXPECT_EQ(groupedDecimal(999), "999");
}

TEST(Readout, LaunchPanelTexts) {
    // One Readout is changed step by step, so each check also sees what was set earlier. The
    // checkpoint flag stays on, but the paused and lost phases take precedence over it in the
    // launch label.
    Readout r;
    r.sector = 7;
    EXPECT_EQ(r.launchLabel(), "LAUNCH FIGHTER");
    r.hasCheckpoint = true;
    EXPECT_EQ(r.launchLabel(), "CONTINUE SECTOR 7");
    r.phase = Phase::paused;
    EXPECT_EQ(r.launchLabel(), "RESUME FLIGHT");
    EXPECT_EQ(r.menuDescription(), "Your fighter and arsenal are right where you left them.");
    r.phase = Phase::lost;
    EXPECT_EQ(r.launchLabel(), "RETRY SECTOR 7");
    EXPECT_EQ(r.menuDescription(),
              "Your arsenal is retained. Retry sector 7 at the same difficulty: upgrades you "
              "install now make the retry easier.");
    // Wear and a waiting upgrade each append a sentence to the text for a lost run, in that order.
    r.bossWear = 0.125;
    r.canUpgrade = true;
    EXPECT_EQ(r.menuDescription(),
              "Your arsenal is retained. Retry sector 7 at the same difficulty: upgrades you "
              "install now make the retry easier. The dreadnought keeps 13% hull damage from "
              "your earlier attempts. Banked upgrades are ready whenever you are.");
    // The wear and upgrade flags are still set here, but the workshop text takes no notice of
    // them.
    r.phase = Phase::workshop;
    EXPECT_EQ(r.menuDescription(),
              "Grow from interceptor to Supernova. Every fourth weapon level unlocks a power "
              "milestone. Rival fleets answer with heavier armor and evasive wings. Complete "
              "quad-shot on all weapons and four drones for fleet full auto.");
}

TEST(Readout, CampaignFieldsAndUpgradeOffer) {
    Snapshot s;
    s.game.campaign.wave = 0;
    s.game.campaign.credits = 0;
    // Only the key of an offered upgrade reaches the Readout.
    s.game.choices = {Upgrade{"laser", "", "", 20, std::nullopt}};
    s.game.choiceVersion = 9;
    s.game.banner = "SECTOR CLEAR";
    // A banner whose time has run out must read as empty although the game still holds its text.
    s.game.bannerTime = 0;
    Readout r = s.read();
    EXPECT_EQ(r.sector, 1);  // never below 1
    EXPECT_FALSE(r.canUpgrade);
    EXPECT_EQ(r.choices, std::vector<std::string>{"laser"});
    EXPECT_EQ(r.draftVersion, 9);
    EXPECT_EQ(r.banner, "");
    s.game.bannerTime = 0.5;
    s.game.campaign.credits = 1;
    r = s.read();
    EXPECT_EQ(r.banner, "SECTOR CLEAR");
    EXPECT_TRUE(r.canUpgrade);  // a fresh build is always offered something
    s.game.practice = true;
    EXPECT_FALSE(s.read().canUpgrade);
}

TEST(Readout, NoUpgradeWhenNothingIsLeftToOffer) {
    Snapshot s;
    s.game.campaign.credits = 5;
    // With every catalog entry at its cap, five credits alone must not announce an upgrade.
    for (const Upgrade& u : Loadout::catalog()) s.game.campaign.build.levels[u.key] = u.cap;
    // A record of something already seen makes this a later offer; an empty record counts as the
    // first, which the end of this test relies on.
    s.game.campaign.seen = {{"speed", 4}};
    EXPECT_FALSE(s.read().canUpgrade);
    // One level below the cap is enough to make an offer possible again.
    s.game.campaign.build.levels["rapid"] = 19;
    EXPECT_TRUE(s.read().canUpgrade);
    s.game.campaign.seen.clear();  // the first offer holds no rapid cycling
    EXPECT_FALSE(s.read().canUpgrade);
}

TEST(Readout, RefillingInPlaceGivesTheFreshSnapshot) {
    // The busy state fills the optionals, strings and lists that the plain state leaves empty, so
    // a refill that forgets to reset one of them shows up as a difference.
    Snapshot busy;
    busy.boss(Hull::crown, 1, true);
    busy.game.campaign.bossWear = 0.5;
    busy.game.campaign.credits = 3;
    busy.game.campaign.build.levels["laser"] = 2;
    busy.game.elapsed = 40;
    // The impact is 0.1 s old at 40 s elapsed, well within the time its label shows.
    busy.game.ramImpact = RamImpact{{300, 400}, 39.9, 2, false};
    busy.game.choices = {Upgrade{"laser", "", "", 20, std::nullopt},
                         Upgrade{"drones", "", "", 4, std::nullopt}};
    busy.game.choiceVersion = 5;
    busy.game.challengeSeedCode = "K7Q2-M4XD";
    busy.game.banner = "DREADNOUGHT INBOUND";
    busy.game.bannerTime = 1;
    busy.context.muted = true;
    Snapshot plain;
    plain.game.bannerTime = 0;  // the start's banner has gone

    ReadoutBuffer buffer;
    const Readout& first = buffer.refill(busy.game, busy.context);
    // The busy values are checked before the next refill, since this is a reference to what the
    // buffer filled and not a copy.
    EXPECT_EQ(first, busy.read());
    EXPECT_EQ(first.boss,
              "SKERRY CROWN \u00B7 ARRIVAL SHIELD \u00B7 OVERDRIVE \u00B7 SCARRED "
              "\u221250% \u00B7 +3 CREDITS");
    ASSERT_TRUE(first.ram.has_value());
    EXPECT_EQ(first.ram->text, "RAM \u22122 SHIELDS \u00B7 HULL LOST");

    // Everything the busy state set is gone again.
    const Readout& second = buffer.refill(plain.game, plain.context);
    EXPECT_EQ(second, plain.read());
    EXPECT_EQ(second.boss, "");
    EXPECT_EQ(second.bossHealth, 0);
    EXPECT_FALSE(second.ram.has_value());
    EXPECT_TRUE(second.choices.empty());
    EXPECT_FALSE(second.challengeSeedCode.has_value());
    EXPECT_EQ(second.banner, "");
    EXPECT_EQ(second.build, Loadout{});
    EXPECT_FALSE(second.muted);

    // Going back to the busy state checks that fields emptied by the plain refill are filled
    // again.
    EXPECT_EQ(buffer.refill(busy.game, busy.context), busy.read());
}

}  // namespace
}  // namespace skerryvale
