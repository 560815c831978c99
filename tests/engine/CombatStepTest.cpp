/*
 * Drives Combat one step at a time from a hand-placed field and checks what that step changed:
 * movement, clocks, pickups, the clearing of a sector, the arrival of flocks and the warnings of a
 * collision. A test usually gets its Combat from Flight::fly, which starts a sector and empties
 * the field, then sets the fields it cares about and calls step. An empty field counts as a
 * cleared sector, so tests about other rules keep one sturdy ship far from the fighter. Expected
 * values are written as sums of speed and step length, so they show the rule they come from.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CombatFixture.h"
#include "support/AllocationCounter.h"

namespace skerryvale {
namespace {

using testing::build;
using testing::Flight;

// One step of 1/120 s. At 740 units a second the fighter moves about 6.17 units in it.
constexpr double kDt = 1.0 / 120;

// Steering by axis: with no target set, the step moves the fighter by the two axis values.
Control axis(double x, double y) {
    return Control{{x, y}, std::nullopt, false, false};
}
// Steering by pointer: the axis stays at zero and the fighter heads for `target`.
Control pointer(Point target) {
    return Control{{}, target, false, false};
}

TEST(CombatStep, FighterMovement) {
    struct Row {
        const char* name;
        Loadout loadout;
        Point start;
        Control input;
        double respawn;
        Point end;
    };
    // Axis input moves at 740 across and 360 down or up, pointer pursuit at up to 950 across and
    // 470 down or up, each axis limited by itself. Two levels of speed give 1 + 0.085 x 2 = 1.17.
    // The result is then held inside the box, whose left, right and top edges show here as 64, 960
    // and 90. A pointer coordinate that is not a number leaves its own axis still, while the other
    // goes on.
    const Row rows[] = {
        {"keyboard right", build({}), {260, 450}, axis(1, 0), 0, {260 + 740 * kDt, 450}},
        {"an axis past 1 moves as 1",
         build({}),
         {260, 450},
         axis(3, -7),
         0,
         {260 + 740 * kDt, 450 - 360 * kDt}},
        {"engines speed it up",
         build({{"speed", 2}}),
         {260, 450},
         axis(0, 1),
         0,
         {260, 450 + 360 * 1.17 * kDt}},
        {"a far pointer pursues at the limit",
         build({}),
         {260, 450},
         pointer({1260, 450}),
         0,
         {260 + 950 * kDt, 450}},
        {"a near pointer is reached", build({}), {260, 450}, pointer({262, 449}), 0, {262, 449}},
        {"the box holds it", build({}), {959, 91}, axis(1, -1), 0, {960, 90}},
        {"a pointer outside the box", build({}), {66, 92}, pointer({0, 0}), 0, {64, 90}},
        {"not while respawning", build({}), {300, 300}, axis(1, 1), 0.5, {300, 300}},
        {"a pointer that is not a number",
         build({}),
         {300, 300},
         pointer({NAN, 400}),
         0,
         {300, 300 + 470 * kDt}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Flight f;
        Combat& c = f.fly(2, r.loadout);
        // Keeps the sector from counting as cleared, with hit points to spare and a place well
        // away from the fighter.
        f.add(Hull::manta, {1500, 100}, 1000);
        c.player = r.start;
        c.respawn = r.respawn;
        const double startY = c.player.y;
        c.step(kDt, r.input);
        EXPECT_NEAR(c.player.x, r.end.x, 1e-6);
        EXPECT_NEAR(c.player.y, r.end.y, 1e-6);
        // The velocity comes from the distance really moved, not from the input. In the box row
        // the fighter gets from 91 to 90 only, which is -120 a second and not -360.
        EXPECT_NEAR(c.playerVelocityY, (c.player.y - startY) / kDt, 1e-6);
    }
}

// The build's figures are trusted only within one step: a card installed (or any change of the
// levels) between steps moves the fighter at the new speed in the very next one.
TEST(CombatStep, ABuildChangedBetweenStepsTakesEffectAtOnce) {
    Flight f;
    Combat& c = f.fly(2, build({}));
    f.add(Hull::manta, {1500, 100}, 1000);
    c.player = {260, 450};
    c.step(kDt, axis(1, 0));
    EXPECT_NEAR(c.player.x, 260 + 740 * kDt, 1e-9);
    c.campaign.build = build({{"speed", 4}});  // 1 + 0.085 x 4 = 1.34
    c.step(kDt, axis(1, 0));
    // The two steps add up: about 6.17 units at the old speed, then 740 x 1.34 / 120, about 8.26,
    // at the new one.
    EXPECT_NEAR(c.player.x, 260 + 740 * kDt + 740 * 1.34 * kDt, 1e-9);
}

TEST(CombatStep, DronesFollowTheirSlotsOnALeash) {
    Flight f;
    Combat& c = f.fly(2, build({{"drones", 1}}));
    f.add(Hull::manta, {1500, 100}, 1000);
    c.player = {900, 600};
    // The slot lies 26 behind and 66 above the fighter, so moving the fighter to (900, 600) leaves
    // this drone 640 units behind. Easing alone covers about 0.088 of that, some 56 units, so the
    // leash decides where it ends: 874 - 30 = 844 and 534 - 24 = 510.
    c.drones = {{234, 384}};  // the slot of a fighter at (260, 450)
    c.step(kDt, axis(0, 0));
    // Slot (874, 534): 1 - e^(-11/120) of the way, then within 30 x 24 of the slot.
    EXPECT_EQ(c.drones[0], (Point{844, 510}));
}

TEST(CombatStep, ClocksAndCombo) {
    Flight f;
    Combat& c = f.fly(2);
    f.add(Hull::manta, {1500, 100}, 1000);
    c.immunity = 0.005;
    c.respawn = 0.1;
    c.bannerTime = 0.001;
    c.combo = 5;
    c.comboTime = 0.006;
    // Longer than what is left of the immunity, the banner and the combo clock, so those run out
    // within this step. They must stop at 0 and not go negative, and the combo falls from 5 to 0
    // with its clock. The respawn clock has time left and just loses 0.008.
    c.step(0.008, axis(0, 0));
    EXPECT_DOUBLE_EQ(c.elapsed, 0.008);
    EXPECT_EQ(c.immunity, 0);
    EXPECT_DOUBLE_EQ(c.respawn, 0.092);
    EXPECT_EQ(c.bannerTime, 0);
    EXPECT_EQ(c.combo, 0);

    // Steps that are not positive numbers do nothing.
    const double elapsed = c.elapsed;
    // NAN and INFINITY are floats, and the braced list needs a single element type, hence the
    // casts.
    for (double dt : {0.0, -1.0, double(NAN), double(INFINITY)}) c.step(dt, axis(1, 1));
    EXPECT_EQ(c.elapsed, elapsed);
}

TEST(CombatStep, ShieldPickups) {
    struct Row {
        const char* name;
        Point p;
        double age;
        double respawn;
        bool collected;
        bool remains;
    };
    // Two rows cross a limit within the step: 19.995 + 1/120 is just over 20 s, and -34.5 less a
    // drift of 0.71 is about -35.2, past the left edge. Neither pickup may pay out when it is
    // dropped.
    const Row rows[] = {
        {"within reach", {280, 450}, 0, 0, true, false},
        {"out of reach", {300, 450}, 0, 0, false, true},
        {"not while respawning", {262, 450}, 0, 0.5, false, true},
        {"after 20 s", {800, 450}, 19.995, 0, false, false},
        {"past the left edge", {-34.5, 450}, 0, 0, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Flight f;
        Combat& c = f.fly(2);
        f.add(Hull::manta, {1500, 100}, 1000);
        c.shields = 7;
        c.respawn = r.respawn;
        c.pickups.push_back(Pickup{50, r.p, r.age});
        c.step(kDt, axis(0, 0));
        EXPECT_EQ(c.pickups.size(), r.remains ? 1u : 0u);
        EXPECT_EQ(c.shields, r.collected ? 8 : 7);
        EXPECT_EQ(f.count<CollectEffect>(), r.collected ? 1u : 0u);
        if (r.collected) {
            EXPECT_EQ(c.banner, "SHIELD RESTORED \xC2\xB7 8 CHARGES");
            EXPECT_TRUE(f.cued("pickup"));
        }
        if (r.remains) {
            // Drift 85 left, bob 12 x sin(2 x age).
            EXPECT_NEAR(c.pickups[0].p.x, r.p.x - 85 * kDt, 1e-9);
            // The sine uses the age after this step has been added, so a pickup of age 0 already
            // moves a little.
            EXPECT_NEAR(c.pickups[0].p.y, r.p.y + 12 * std::sin(2 * kDt) * kDt, 1e-9);
        }
    }
}

TEST(CombatStep, SectorClear) {
    struct Row {
        const char* name;
        std::int64_t wave;
        bool practice;
        bool bossRush;
        std::int64_t shields;
        double bannerTime;
        std::int64_t shieldsAfter;
        const char* banner;
        bool bossIncoming;
    };
    // The refill raises shields to 3 but never lowers them, so 5 stays 5. Its banner gives way to
    // one still showing, though the refill itself takes place. Sector 5 announces a boss because
    // sector 6 is next, while a boss rush does so from stage 1.
    const Row rows[] = {
        {"shields refilled", 4, false, false, 1, 0, 3,
         "SECTOR 4 CLEAR \xC2\xB7 SHIELDS RESTORED TO 3", false},
        {"refilled, but another banner shows", 4, false, false, 1, 0.5, 3, "other", false},
        {"nothing to refill", 4, false, false, 5, 0, 5, "", false},
        {"practice never refills", 4, true, false, 1, 0, 1, "", false},
        {"a dreadnought is next", 5, false, false, 3, 0, 3, "", true},
        {"every boss rush stage announces the next", 1, false, true, 3, 0, 3, "", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Flight f;
        Combat& c = f.fly(r.wave);
        c.practice = r.practice;
        c.bossRush = r.bossRush;
        c.shields = r.shields;
        c.bannerTime = r.bannerTime;
        if (r.bannerTime > 0) c.banner = "other";
        c.step(kDt, axis(0, 0));
        EXPECT_EQ(c.shields, r.shieldsAfter);
        EXPECT_EQ(c.banner, r.banner);
        EXPECT_EQ(f.count<WarpEffect>(), 1u);
        EXPECT_TRUE(f.cued("sector-clear"));
        EXPECT_EQ(f.cued("boss-incoming"), r.bossIncoming);
        // The clear clock starts in the same step that finds the field empty. Once it is above 0
        // the announcement is not repeated, which the second step checks.
        EXPECT_DOUBLE_EQ(c.clearTime, kDt);
        // Announced once: the next sub-step only counts.
        c.events.clear();
        c.step(kDt, axis(0, 0));
        EXPECT_EQ(f.count<WarpEffect>(), 0u);
    }
}

TEST(CombatStep, TheNextSectorBeginsAfterTheClearDelay) {
    Flight f;
    Combat& c = f.fly(4, build({}));
    // Changed after fly, which set build and entryBuild alike. Only with the two different does
    // the check below show that the new sector copies the current build as its entry build.
    c.campaign.build = build({{"cannon", 2}});
    c.campaign.bossWear = 0.3;
    // One step takes this to about 1.103, enough to begin the next sector.
    c.clearTime = 1.095;
    c.step(kDt, axis(0, 0));
    EXPECT_EQ(c.campaign.wave, 5);
    EXPECT_EQ(c.campaign.entryBuild, build({{"cannon", 2}}));
    EXPECT_EQ(c.campaign.bossWear, 0);
    EXPECT_EQ(c.clearTime, 0);
    EXPECT_FALSE(c.enemies.empty());
    EXPECT_EQ(c.banner, "SECTOR 5 \xC2\xB7 SIEGE COLUMN INBOUND");

    // A boss rush pays a credit per stage, up to the cap.
    for (std::int64_t credits : {0, 4096}) {
        Flight g;
        Combat& d = g.combat;
        d.startMode(Campaign{}, RunMode::bossRush, 1, 5u, Loadout{});
        // Removes the ships startMode placed, so that the stage counts as cleared and the clock
        // set below can run out.
        g.clearField();
        d.campaign.credits = credits;
        d.clearTime = 1.095;
        d.step(kDt, axis(0, 0));
        EXPECT_EQ(d.campaign.wave, 2);
        // From 0 the stage pays 1; from 4096 the sum of 4097 is held at 4096.
        EXPECT_EQ(d.campaign.credits, std::min<std::int64_t>(credits + 1, 4096));
        EXPECT_EQ(d.enemies.size(), 1u);
        EXPECT_EQ(d.enemies[0].hull, Hull::reaver);
    }
}

TEST(CombatStep, DestructionComesBeforeTheClear) {
    Flight f;
    Combat& c = f.fly(4);
    // With no charges left, the one hostile round placed on the fighter destroys it. The field
    // holds no ships either, so the same step could also start the clear; the loss has to win,
    // leaving the clear clock at 0 and no warp effect.
    c.shields = 0;
    Shot s;
    s.kind = Round::hostile;
    s.damage = 1;
    s.p = c.player;
    s.velocity = {-10, 0};
    s.life = 5;
    c.shots.push_back(s);
    c.step(kDt, axis(0, 0));
    EXPECT_EQ(c.phase, Phase::dying);
    EXPECT_EQ(c.clearTime, 0);
    EXPECT_EQ(f.count<WarpEffect>(), 0u);
}

TEST(CombatStep, QueueHurryAndBonusFlocks) {
    // Sector 1: no hurry, no flock clock.
    {
        Flight f;
        Combat& c = f.fly(1);
        Enemy& queued = f.add(Hull::manta, {1690, 300}, 1);
        // A negative age means the ship is still queued and has that many seconds to wait. It is
        // set through the reference before anything else is added, since another push_back may
        // move the vector's elements.
        queued.age = -5;
        c.flockTime = 0;
        c.bonusFlocks = 2;
        c.step(kDt, axis(0, 0));
        EXPECT_DOUBLE_EQ(c.enemies[0].age, -5 + kDt);
        EXPECT_EQ(c.flockTime, 0);
        EXPECT_EQ(c.enemies.size(), 1u);
    }
    // Later: an emptied screen hurries the queue at three times the pace.
    {
        Flight f;
        Combat& c = f.fly(4);
        Enemy& queued = f.add(Hull::manta, {1690, 300}, 1);
        queued.age = -5;
        c.step(kDt, axis(0, 0));
        EXPECT_NEAR(c.enemies[0].age, -5 + 3 * kDt, 1e-12);
        // Only the queue is hurried; the flock clock still loses a single step.
        EXPECT_NEAR(c.flockTime, 8 - kDt, 1e-12);
    }
    // A due flock of 6 (power 0), hull beetle every third, lanes around one draw.
    {
        Flight f;
        Combat& c = f.fly(4);
        // On the field already, so the queue is not hurried and the sector is not cleared while
        // the flock arrives.
        f.add(Hull::manta, {1000, 300}, 100);
        c.flockTime = 0.001;
        c.bonusFlocks = 2;
        // Set last, so that the flock's base lane is the first number drawn in the step.
        c.rng.seed = 0;  // the next draw is 0.236...: base 190 + 410 x 0.2360679728
        c.step(kDt, axis(0, 0));
        ASSERT_EQ(c.enemies.size(), 7u);
        const double base = 190 + 410 * 0.23606797284446657;
        for (std::size_t k = 0; k < 6; ++k) {
            const Enemy& e = c.enemies[k + 1];
            EXPECT_EQ(e.hull, k % 3 == 0 ? Hull::beetle : Hull::manta);
            EXPECT_TRUE(e.swarm);
            // Four lanes 32 apart, at -48, -16, 16 and 48 from the base. Ships 4 and 5 reuse the
            // first two lanes and queue 0.22 s behind, because k / 4 is an integer division. The
            // front rank has age exactly 0: ships added in a step are not aged by it.
            EXPECT_NEAR(e.lane, base + (static_cast<double>(k % 4) - 1.5) * 32, 1e-9);
            EXPECT_EQ(e.formation, 4 + 2);
            EXPECT_NEAR(e.age, -0.22 * static_cast<double>(k / 4), 1e-12);
        }
        EXPECT_EQ(c.bonusFlocks, 1);
        EXPECT_EQ(c.flockTime, 8);
    }
    // With 60 ships a due flock waits without drawing.
    {
        Flight f;
        Combat& c = f.fly(4);
        for (int i = 0; i < 60; ++i) {
            Enemy& e = f.add(Hull::manta, {1690, 300}, 100);
            e.age = -50;
        }
        c.flockTime = 0.001;
        c.bonusFlocks = 2;
        // A copy of the generator's state. If it is equal after the step, nothing was drawn, so a
        // flock held back by the ship limit does not shift later random results. The flock clock
        // stays below 0 and the flock remains due.
        const FlightRandom rng = c.rng;
        c.step(kDt, axis(0, 0));
        EXPECT_EQ(c.enemies.size(), 60u);
        EXPECT_EQ(c.rng, rng);
        EXPECT_EQ(c.bonusFlocks, 2);
        EXPECT_LT(c.flockTime, 0);
    }
    // During a boss fight flocks keep coming after the count runs out, every 10 s.
    {
        Flight f;
        Combat& c = f.fly(6);
        Enemy& boss = f.add(Hull::reaver, {1340, 400}, 500, 78);
        boss.special = 99;
        c.flockTime = 0.001;
        c.bonusFlocks = 0;
        c.step(kDt, axis(0, 0));
        EXPECT_EQ(c.enemies.size(), 7u);
        EXPECT_EQ(c.flockTime, 10);
        // The count stays at 0 and does not go negative, although a flock has just arrived.
        EXPECT_EQ(c.bonusFlocks, 0);
    }
}

TEST(RamWarnings, TiersCostsAndOrder) {
    struct Row {
        const char* name;
        std::int64_t shields;
        double hp;
        std::int64_t cost;
        bool lethal;
        const char* tier;
    };
    // The cost is the hit points rounded up, but no more than the charges left: 4.2 costs 5, and
    // with no charges the cost is 0. A ram that would use up the last charge is lethal. Otherwise
    // it is costly once it takes more than half: 5 of 10 is still safe, 6 of 10 is not.
    const Row rows[] = {
        {"a swarm ship with charges to spare", 2, 0.35, 1, false, "safe"},
        {"a swarm ship on the last charge", 1, 0.35, 1, true, "lethal"},
        {"no charges left", 0, 0.35, 0, true, "lethal"},
        {"4.2 against 10", 10, 4.2, 5, false, "safe"},
        {"5.1 against 10", 10, 5.1, 6, false, "costly"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Flight f;
        Combat& c = f.fly(5);
        c.shields = r.shields;
        f.add(Hull::manta, {c.player.x + 130, c.player.y}, r.hp);  // 100 to the edge
        const auto warnings = c.ramWarnings();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].cost, r.cost);
        EXPECT_EQ(warnings[0].lethal, r.lethal);
        EXPECT_EQ(warnings[0].tier, r.tier);
        // Proximity falls in a straight line from 1 at contact to 0 at 220 from the edge, so a
        // distance of 100 gives about 0.545.
        EXPECT_NEAR(warnings[0].proximity, 1 - 100.0 / 220, 1e-12);
        EXPECT_EQ(warnings[0].radius, 22);
    }

    Flight f;
    Combat& c = f.fly(5);
    c.shields = 10;
    const Point at = c.player;
    f.add(Hull::manta, {at.x + 5, at.y}, 1);    // overlapping: proximity 1
    f.add(Hull::manta, {at.x - 5, at.y}, 1);    // overlapping: proximity 1
    f.add(Hull::manta, {at.x + 200, at.y}, 1);  // 170 from the edge
    f.add(Hull::manta, {at.x, at.y + 250}, 1);  // 220 from the edge: still 0
    f.add(Hull::manta, {at.x, at.y + 251}, 1);  // beyond 220: none
    // This ship, the young boss and the destroyed one all sit right on the fighter. Were any of
    // them wrongly counted, it would have proximity 1 and push itself in ahead of the four nearer
    // ships at index 8 to 11.
    Enemy& queued = f.add(Hull::manta, at, 1);
    queued.age = -1;
    Enemy& young = f.add(Hull::crown, at, 100, 84);
    young.age = 1.5;
    Enemy& dead = f.add(Hull::manta, at, 1);
    dead.hp = 0;
    for (int i = 0; i < 4; ++i) f.add(Hull::manta, {at.x + 100 + i, at.y}, 1);
    const auto warnings = c.ramWarnings();
    // The list holds six at most. The two overlapping ships tie at 1 and keep the order in which
    // they were added.
    ASSERT_EQ(warnings.size(), 6u);
    EXPECT_EQ(warnings[0].id, c.enemies[0].id);
    EXPECT_EQ(warnings[1].id, c.enemies[1].id);
    EXPECT_EQ(warnings[0].proximity, 1);
    // Then the four at 70 ... 73 from the edge, nearest first; the far ones are cut.
    EXPECT_EQ(warnings[2].id, c.enemies[8].id);
    EXPECT_EQ(warnings[5].id, c.enemies[11].id);

    for (Phase phase : {Phase::workshop, Phase::dying, Phase::lost, Phase::hangar}) {
        c.phase = phase;
        EXPECT_TRUE(c.ramWarnings().empty());
    }
    // Pausing keeps the warnings, unlike the phases above.
    c.phase = Phase::paused;
    EXPECT_EQ(c.ramWarnings().size(), 6u);

    // Asked every frame into a kept list, it allocates nothing.
    std::vector<RamWarning> kept;
    // Room is reserved before counting starts, so growth of the list is not charged to
    // ramWarnings.
    kept.reserve(72);
    std::size_t allocations = 0;
    {
        skerryvale::testing::AllocationScope scope;
        for (int i = 0; i < 10; ++i) c.ramWarnings(kept);
        // Copied out while the scope is open, so that the checks after it cannot add to the count.
        allocations = scope.count();
    }
    EXPECT_EQ(allocations, 0u);
    // Ten calls into the same list leave one set of warnings, so each call replaces the contents
    // and does not append.
    EXPECT_EQ(kept, warnings);
}

}  // namespace
}  // namespace skerryvale
