/*
 * Stages small flights and checks what a kill, a non-lethal hit, a blow to the shields, the loss
 * of the fighter or a payment leaves behind in the Combat state. A case takes a Flight, starts it
 * through fly or startMode, overwrites the counters its rule depends on, then calls hit,
 * takeDamage, destroy or earn. Results are read back from the campaign totals, the phase, the
 * event list and the sound cues. The overwrites come after the start and before the call, so a row
 * stands for one exact state. Practice runs pay score but leave lifetime, research and credits
 * alone.
 */
#include <gtest/gtest.h>

#include "CombatFixture.h"

namespace skerryvale {
namespace {

using testing::build;
using testing::Flight;

// Seeds whose next unit draw is tiny (a pickup drops) or 0.236 (it does not).
constexpr std::uint32_t kLowDraw = 3044588761u;
// The seventh dry kill below runs once with each seed. It drops with one and not with the other,
// which puts the drop chance between the two draws.
constexpr std::uint32_t kHighDraw = 0u;

// The multiplier comes from the combo after the kill is counted. A manta is worth 150: with 7
// before, the kill makes 8 and pays 150 x 2 = 300; with 15 it makes 16 and pays 450; with 31 it
// makes 32 and pays 750, and 99 before pays the same 750. Research stays at 90 in all these rows,
// so the combo raises score alone.
TEST(Awards, KillAwardsByKind) {
    struct Row {
        const char* name;
        Hull hull;
        std::optional<Elite> elite;
        bool swarm;
        std::int64_t comboBefore;
        bool practice;
        // From here on the fields are expectations; those above are put into the flight before the
        // hit.
        std::int64_t score;
        std::int64_t research;
        std::int64_t credits;
        bool big;
        const char* cue;
        const char* banner;
    };
    // The elite replaces the value of its hull: the sentinel flies a bulwark and the warden a
    // carrier, worth 320 and 250 when plain, yet both pay 2000, 400 research and one credit. A
    // practice row keeps the full score and cue but gets no research or credit, and its banner
    // says so instead of naming a reward.
    const Row rows[] = {
        // 8000 + 250 x wave 2 + 1000 outside the multiplier; 1200 + 300 research.
        {"boss",
         Hull::crown,
         {},
         false,
         0,
         false,
         9500,
         1500,
         3,
         true,
         "dreadnought",
         "SKERRY CROWN DESTROYED \xC2\xB7 +3 UPGRADE CREDITS + RESEARCH"},
        {"elite", Hull::bulwark, Elite::sentinel, false, 0, false, 2000, 400, 1, true, "explosion",
         "IRON SENTINEL DESTROYED \xC2\xB7 +1 UPGRADE CREDIT + RESEARCH"},
        {"warden", Hull::carrier, Elite::warden, false, 0, false, 2000, 400, 1, true, "explosion",
         "BROOD WARDEN DESTROYED \xC2\xB7 +1 UPGRADE CREDIT + RESEARCH"},
        {"swarm", Hull::manta, {}, true, 0, false, 60, 24, 0, false, "explosion", ""},
        {"bulwark", Hull::bulwark, {}, false, 0, false, 320, 140, 0, true, "explosion", ""},
        {"carrier", Hull::carrier, {}, false, 0, false, 250, 120, 0, true, "explosion", ""},
        {"manta", Hull::manta, {}, false, 0, false, 150, 90, 0, false, "explosion", ""},
        {"combo 8 doubles", Hull::manta, {}, false, 7, false, 300, 90, 0, false, "explosion", ""},
        {"combo 15 doubles", Hull::manta, {}, false, 14, false, 300, 90, 0, false, "explosion", ""},
        {"combo 16 triples", Hull::manta, {}, false, 15, false, 450, 90, 0, false, "explosion", ""},
        {"combo 32 five times",
         Hull::manta,
         {},
         false,
         31,
         false,
         750,
         90,
         0,
         false,
         "explosion",
         ""},
        {"combo 100 five times",
         Hull::manta,
         {},
         false,
         99,
         false,
         750,
         90,
         0,
         false,
         "explosion",
         ""},
        {"practice elite", Hull::reaper, Elite::lancer, false, 0, true, 2000, 0, 0, true,
         "explosion", "VOID LANCER DESTROYED \xC2\xB7 PRACTICE"},
        {"practice boss",
         Hull::seraph,
         {},
         false,
         0,
         true,
         9500,
         0,
         0,
         true,
         "dreadnought",
         "IRON SERAPH DESTROYED \xC2\xB7 PRACTICE"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Flight f;
        Combat& c = f.fly(2);
        c.practice = r.practice;
        c.campaign.rank = 60;  // 3520 research per rank: no rank-up here
        c.combo = r.comboBefore;
        // Five earlier kills keep the guaranteed drop of a flight's first kill out of this table.
        c.kills = 5;
        Enemy& e = f.add(r.hull, {900, 300}, 2);
        e.elite = r.elite;
        e.swarm = r.swarm;
        // Copied before the hit, so the comparison at the end does not depend on the reference
        // outliving the ship.
        const std::int64_t id = e.id;
        // The ship has 2 hit points, so 2.5 kills it with damage to spare.
        c.hit(0, 2.5, std::nullopt, false);
        EXPECT_EQ(c.campaign.score, r.score);
        EXPECT_EQ(c.campaign.lifetime, r.practice ? 0 : r.score);
        EXPECT_EQ(c.campaign.research, r.research);
        EXPECT_EQ(c.campaign.credits, r.credits);
        EXPECT_EQ(f.cued("credit"), r.credits > 0);
        EXPECT_EQ(c.kills, 6);
        EXPECT_EQ(c.combo, r.comboBefore + 1);
        EXPECT_EQ(c.bestCombo, r.comboBefore + 1);
        EXPECT_EQ(c.comboTime, 4);
        EXPECT_TRUE(f.cued(r.cue));
        // Has to hold before the next check, because back() needs a non-empty list and std::get
        // throws on another event type.
        ASSERT_EQ(f.count<BlastEffect>(), 1u);
        EXPECT_EQ(std::get<BlastEffect>(c.events.back()),
                  (BlastEffect{{900, 300}, r.hull, r.big, id}));
        EXPECT_EQ(c.banner, r.banner);
    }
}

TEST(Awards, ShieldPickupDrops) {
    struct Row {
        const char* name;
        bool swarm;
        std::optional<Elite> elite;
        // killsBefore and dryBefore are the two counters that can force a drop: no earlier kill,
        // or seven kills in a row without one.
        std::int64_t killsBefore;
        std::int64_t dryBefore;
        std::uint32_t seed;
        std::size_t pickups;
        std::int64_t dryAfter;
    };
    // A forced or lucky drop sets the dry counter back to 0, but an elite's drop does not: its
    // counter goes from 2 to 3. A swarm kill leaves the counter at 7 and drops nothing, even
    // though it is the flight's first kill, so the swarm rule comes before the others.
    const Row rows[] = {
        {"the flight's first kill", false, {}, 0, 0, kHighDraw, 1, 0},
        {"the eighth dry kill", false, {}, 4, 7, kHighDraw, 1, 0},
        {"the seventh dry kill, a high draw", false, {}, 4, 6, kHighDraw, 0, 7},
        {"the seventh dry kill, a low draw", false, {}, 4, 6, kLowDraw, 1, 0},
        {"a swarm kill never drops nor counts", true, {}, 0, 7, kLowDraw, 0, 7},
        {"an elite always drops", false, Elite::sentinel, 4, 2, kHighDraw, 1, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Flight f;
        Combat& c = f.fly(2);
        c.kills = r.killsBefore;
        c.dryKills = r.dryBefore;
        c.rng.seed = r.seed;
        Enemy& e = f.add(Hull::manta, {1575, 20}, 1);
        e.swarm = r.swarm;
        e.elite = r.elite;
        // Copied before the kill, so that the generator can be replayed by hand afterwards.
        const FlightRandom before = c.rng;
        c.hit(0, 1, std::nullopt, false);
        ASSERT_EQ(c.pickups.size(), r.pickups);
        EXPECT_EQ(c.dryKills, r.dryAfter);
        if (r.pickups == 1) {
            // Dropped where the ship died, clamped into the field.
            EXPECT_EQ(c.pickups[0].p, (Point{1570, 90}));
            EXPECT_EQ(c.pickups[0].age, 0);
        }
        // Only the ordinary kill between guaranteed drops consumes a draw.
        const bool drew = !r.swarm && !r.elite && r.killsBefore > 0 && r.dryBefore + 1 <= 7;
        FlightRandom expected = before;
        if (drew) expected.next();
        EXPECT_EQ(c.rng, expected);
    }

    Flight f;
    Combat& c = f.fly(2);
    // Ten pickups already lie in the field. The kill below is the flight's first and would
    // otherwise drop for certain, so a size that stays at ten shows the limit.
    for (int i = 0; i < 10; ++i) c.drop({400, 400});
    f.add(Hull::manta, {500, 300}, 1);
    c.hit(0, 1, std::nullopt, false);
    EXPECT_EQ(c.pickups.size(), 10u);
}

TEST(Awards, HitsThatDoNotKill) {
    Flight f;
    Combat& c = f.fly(2);
    f.add(Hull::bulwark, {800, 400}, 5);
    // A given point places both the impact and its sound there, not at the ship's centre, and the
    // last argument turns up again as the cue's flag.
    c.hit(0, 2, Point{780, 410}, true);
    EXPECT_EQ(c.enemies[0].hp, 3);
    EXPECT_EQ(std::get<ImpactEffect>(c.events.back()).p, (Point{780, 410}));
    ASSERT_EQ(c.soundCues.size(), 1u);
    EXPECT_EQ(c.soundCues[0], (SoundCue{"impact", {780, 410}, true}));
    // Without a point the impact falls back to the ship's own position.
    c.hit(0, 1, std::nullopt, false);
    EXPECT_EQ(std::get<ImpactEffect>(c.events.back()).p, (Point{800, 400}));
    EXPECT_EQ(c.kills, 0);

    // A dead ship takes no more hits.
    c.enemies[0].hp = -1;
    // Counted after the two earlier hits, so the comparison covers the hit on the dead ship alone.
    const std::size_t events = c.events.size();
    c.hit(0, 5, std::nullopt, false);
    EXPECT_EQ(c.enemies[0].hp, -1);
    EXPECT_EQ(c.events.size(), events);
    EXPECT_EQ(c.kills, 0);
}

TEST(Awards, TakeDamage) {
    struct Row {
        const char* name;
        std::int64_t shields;
        std::int64_t amount;
        double immunity;
        double respawn;
        Phase phase;
        std::int64_t shieldsAfter;
        std::int64_t comboAfter;
        Phase phaseAfter;
        const char* banner;
    };
    // Damage stops at zero: 3 against a single charge takes that one, the banner reports 1 and the
    // flight goes on. The fighter dies when a hit finds no charge at all. The banner literals are
    // split after the minus sign because a hex escape takes in the hex digits that follow it, so
    // \x92 would swallow the 1 or the 4.
    const Row rows[] = {
        {"a heavy hit on the last charge", 1, 3, 0, 0, Phase::flight, 0, 0, Phase::flight,
         "HEAVY HIT \xC2\xB7 \xE2\x88\x92"
         "1 SHIELDS"},
        {"a heavy hit", 10, 4, 0, 0, Phase::flight, 6, 0, Phase::flight,
         "HEAVY HIT \xC2\xB7 \xE2\x88\x92"
         "4 SHIELDS"},
        {"a light hit", 10, 1, 0, 0, Phase::flight, 9, 0, Phase::flight, ""},
        {"no charges left", 0, 1, 0, 0, Phase::flight, 0, 0, Phase::dying, ""},
        {"immune", 5, 3, 0.5, 0, Phase::flight, 5, 6, Phase::flight, ""},
        {"respawning", 5, 3, 0, 0.5, Phase::flight, 5, 6, Phase::flight, ""},
        {"paused", 5, 3, 0, 0, Phase::paused, 5, 6, Phase::paused, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Flight f;
        Combat& c = f.fly(2);
        c.shields = r.shields;
        c.immunity = r.immunity;
        c.respawn = r.respawn;
        c.phase = r.phase;
        // Any value above zero works: a hit that counts resets it, and an ignored one has to leave
        // it at 6.
        c.combo = 6;
        c.takeDamage(r.amount);
        EXPECT_EQ(c.shields, r.shieldsAfter);
        EXPECT_EQ(c.combo, r.comboAfter);
        EXPECT_EQ(c.phase, r.phaseAfter);
        EXPECT_EQ(c.banner, r.banner);
        // One effect per hit, however many charges it takes, and none when there was no charge to
        // lose.
        EXPECT_EQ(f.count<ShieldEffect>(), r.shieldsAfter < r.shields ? 1u : 0u);
    }
}

TEST(Awards, DestroyOutsidePractice) {
    struct Row {
        const char* name;
        double bossAge;
        double bossHP;
        double wearBefore;
        double wearAfter;
    };
    // Wear moves a third of the way from its old value to the share of health the boss has lost.
    // At 1 of 100 left it would be 0.45 + (0.99 - 0.45) / 3 = 0.63 and is held at 0.5. At 95 left
    // the lost share of 0.05 is below the old 0.3, so the wear stays.
    const Row rows[] = {
        // 0.1 + (1 - 0.4 - 0.1) / 3
        {"a boss at 40 %", 5, 40, 0.1, 0.1 + 0.5 / 3},
        {"a boss younger than 2 s", 1.5, 40, 0.1, 0.1},
        {"wear never passes one half", 5, 1, 0.45, 0.5},
        {"wear never falls", 5, 95, 0.3, 0.3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Flight f;
        Combat& c = f.fly(3);
        c.campaign.bossWear = r.wearBefore;
        // Added with 100 hit points and lowered afterwards, so 100 remains the full amount the
        // boss's health is measured against.
        Enemy& boss = f.add(Hull::crown, {1340, 450}, 100, 84);
        boss.hp = r.bossHP;
        boss.age = r.bossAge;
        const std::int64_t revision = c.saveRevision;
        // A running clock, to show that the loss of the fighter ends it.
        c.clocks[0].remaining = 2;
        c.destroy();
        EXPECT_DOUBLE_EQ(c.campaign.bossWear, r.wearAfter);
        EXPECT_EQ(c.phase, Phase::dying);
        EXPECT_EQ(c.deathTime, 1.1);
        EXPECT_EQ(c.respawn, 1.2);
        EXPECT_EQ(c.campaign.workshop, true);
        EXPECT_EQ(c.returnPhase, Phase::lost);
        // The whole loss asks for one save, though it changes several campaign fields.
        EXPECT_EQ(c.saveRevision, revision + 1);
        EXPECT_TRUE(c.fireBlocked);
        EXPECT_EQ(c.clocks[0].remaining, 0);
        EXPECT_TRUE(f.cued("hit"));
        EXPECT_TRUE(f.cued("over"));
        // The fighter's blast is the first event, and it carries no id, unlike that of an enemy.
        EXPECT_EQ(std::get<BlastEffect>(c.events.front()),
                  (BlastEffect{c.player, Hull::fighter, true, std::nullopt}));
    }
}

TEST(Awards, DestroyInPracticeRestoresTheFighter) {
    Flight f;
    Combat& c = f.combat;
    c.startMode(Campaign{}, RunMode::practice, 5, std::nullopt, std::nullopt);
    f.clearField();
    c.player = {700, 200};
    c.shields = 0;
    // Hostile shots at 300 and 500 are cleared and the one at 501 survives, so the limit itself
    // belongs to the cleared zone. The zone gives the restored fighter room along with its
    // immunity.
    for (double x : {300.0, 500.0, 501.0}) {
        Shot s;
        s.kind = Round::hostile;
        s.p = {x, 300};
        s.life = 5;
        c.shots.push_back(s);
    }
    c.destroy();
    EXPECT_EQ(c.phase, Phase::flight);
    EXPECT_EQ(c.immunity, 2.3);
    EXPECT_EQ(c.respawn, 0.8);
    EXPECT_EQ(c.shields, 100);
    EXPECT_EQ(c.player, (Point{260, 450}));
    EXPECT_TRUE(c.shots[0].expired);
    EXPECT_TRUE(c.shots[1].expired);
    EXPECT_FALSE(c.shots[2].expired);
    EXPECT_FALSE(f.cued("over"));
    // The field is optional, so both unset and false pass; practice must not send the player to
    // the workshop.
    EXPECT_NE(c.campaign.workshop, true);
}

TEST(Awards, BossKillClearsTheSkyAndDropsTwoPickups) {
    Flight f;
    Combat& c = f.combat;
    c.startMode(Campaign{}, RunMode::practice, 3, std::nullopt, std::nullopt);
    f.clearField();
    f.add(Hull::reaver, {1340, 400}, 10, 78);
    // A beam in progress must end together with the boss, as must hostile shots.
    c.lance = Lance{99, 1295, 400, 0.5, false};
    Shot hostile;
    hostile.kind = Round::hostile;
    hostile.life = 5;
    c.shots.push_back(hostile);
    c.hit(0, 20, std::nullopt, false);
    ASSERT_EQ(c.pickups.size(), 2u);
    // The two pickups lie 55 above and 55 below the place where the boss died.
    EXPECT_EQ(c.pickups[0].p, (Point{1340, 345}));
    EXPECT_EQ(c.pickups[1].p, (Point{1340, 455}));
    EXPECT_FALSE(c.lance.has_value());
    // The shot is marked as expired but still sits in the list, so its index stays valid here.
    EXPECT_TRUE(c.shots[0].expired);
    EXPECT_EQ(c.campaign.credits, 0);
    EXPECT_EQ(c.banner, "STORM REAVER DESTROYED \xC2\xB7 PRACTICE");
    EXPECT_EQ(c.bannerTime, 3);
}

TEST(Awards, ResearchBuysRanksAndRanksBuyCredits) {
    struct Row {
        const char* name;
        std::int64_t rank;
        std::int64_t research;
        std::int64_t credits;
        std::int64_t earned;
        std::int64_t rankAfter;
        std::int64_t researchAfter;
        std::int64_t creditsAfter;
    };
    // Research keeps buying ranks while it covers the next cost: 1500 - 420 - 505 = 575, which is
    // short of 590, so it stops at two. Each rank adds a credit up to 4096. At rank 998, 3000 +
    // 1000 pays the 3520, and the remaining 480 is dropped because rank 999 holds no research.
    const Row rows[] = {
        // cost(0) = 420, cost(1) = 505, cost(2) = 590
        {"two ranks", 0, 0, 0, 1500, 2, 575, 2},
        {"cost at rank 20 is 2120", 20, 0, 0, 2120, 21, 0, 1},
        {"cost from rank 60 is 3520", 75, 3000, 4096, 520, 76, 0, 4096},
        {"rank 998 reaches 999 and drops the rest", 998, 3000, 10, 1000, 999, 0, 11},
        {"rank 999 keeps no research", 999, 50, 10, 10, 999, 0, 10},
        {"not enough", 5, 0, 0, 100, 5, 100, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Flight f;
        Combat& c = f.fly(2);
        c.campaign.rank = r.rank;
        c.campaign.research = r.research;
        c.campaign.credits = r.credits;
        const std::int64_t revision = c.saveRevision;
        c.earn(10, r.earned);
        EXPECT_EQ(c.campaign.rank, r.rankAfter);
        EXPECT_EQ(c.campaign.research, r.researchAfter);
        EXPECT_EQ(c.campaign.credits, r.creditsAfter);
        // Tied to the credits that really arrive: the row already at 4096 gains a rank but plays
        // no cue.
        EXPECT_EQ(f.cued("credit"), r.creditsAfter > r.credits);
        EXPECT_EQ(c.saveRevision, revision + 1);
    }
}

TEST(Awards, ScoresSaturateAtTheirCaps) {
    Flight f;
    Combat& c = f.fly(2);
    // Both totals start just under the limit of a million million, so a plain sum would pass it.
    c.campaign.score = 1'000'000'000'000 - 5;
    c.campaign.lifetime = 1'000'000'000'000 - 1;
    c.earn(8000, 0);
    EXPECT_EQ(c.campaign.score, 1'000'000'000'000);
    EXPECT_EQ(c.campaign.lifetime, 1'000'000'000'000);

    c.practice = true;
    c.campaign.score = 0;
    c.campaign.lifetime = 7;
    const std::int64_t revision = c.saveRevision;
    // In practice the run's score still grows, while nothing meant for saving changes and no save
    // is asked for.
    c.earn(150, 90);
    EXPECT_EQ(c.campaign.score, 150);
    EXPECT_EQ(c.campaign.lifetime, 7);
    EXPECT_EQ(c.campaign.research, 0);
    EXPECT_EQ(c.saveRevision, revision);
}

}  // namespace
}  // namespace skerryvale
