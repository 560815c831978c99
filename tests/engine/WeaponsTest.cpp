/*
 * Pins the timing of the trigger, the shape of each volley and the way rounds fly, home and
 * strike. A test takes a combat from the flight fixture, places hulls and rounds by hand and then
 * mostly calls a single stage: updateFire for the trigger, discharge for one volley, or
 * updateShots for rounds in flight. This keeps the rest of the step from disturbing the numbers.
 * Results are read from the rounds, the hulls and the lists of events and sound cues. Each row
 * gets a new fixture because clocks, ids and events carry over from call to call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CombatFixture.h"

namespace skerryvale {
namespace {

using testing::build;
using testing::Flight;

// The state of the fire button in one sub-step: held says that it is down, pressed that it went
// down just now. The two are separate so that a hold without a press event can be tested.
struct Input {
    bool held;
    bool pressed;
};

// Runs updateFire over a list of sub-steps and returns the sub-steps (0-based) with a volley.
std::vector<int> volleys(Combat& c, const std::vector<Input>& inputs, double dt) {
    std::vector<int> fired;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // Clearing first means that a shot effect found below belongs to this sub-step.
        c.events.clear();
        c.updateFire(Control{{}, std::nullopt, inputs[i].held, inputs[i].pressed}, dt);
        for (const Effect& e : c.events) {
            if (std::holds_alternative<ShotEffect>(e)) {
                fired.push_back(static_cast<int>(i));
                // Several mounts may fire in the same sub-step; it is listed once all the same.
                break;
            }
        }
    }
    return fired;
}

// The first sub-step is a press in either case, and hold decides whether the button stays down
// afterwards. The list needs at least one step, as the first entry is always written.
std::vector<Input> press(int steps, bool hold) {
    std::vector<Input> inputs(static_cast<std::size_t>(steps), Input{hold, false});
    inputs[0] = {true, true};
    return inputs;
}

TEST(Weapons, TriggerPullsAndBursts) {
    struct Row {
        const char* name;
        Loadout loadout;
        std::vector<Input> inputs;
        double dt;
        std::vector<int> fired;
    };
    std::vector<Input> again = press(40, false);
    again[5] = {true, true};  // still cooling down: ignored, not remembered
    std::vector<Input> twice = press(40, false);
    twice[30] = {true, true};                              // 0.3 s later: ready again
    std::vector<Input> holdStart(40, Input{true, false});  // a hold without a press event
    // The plain cooldown is 0.21 s. At 0.01 s a sub-step, a press at sub-step 5 comes after 0.05 s
    // and is lost, while one at 30 comes after 0.3 s and fires. Under full auto 0.25 x 0.21 =
    // 0.0525 is raised to 0.065 s, which is 7.8 sub-steps of 1/120 s, so a volley comes every 8th.
    const Row rows[] = {
        {"a held press fires once", build({}), press(60, true), 1.0 / 120, {0}},
        // Full auto: every max(0.25 x 0.21, 0.065) s while held.
        {"full auto refires",
         build({{"auto", 1}}),
         press(60, true),
         1.0 / 120,
         {0, 8, 16, 24, 32, 40, 48, 56}},
        // Two follow-ups 0.06 s apart (0.0525 raised to the floor), every 6th sub-step.
        {"a burst of three",
         build({{"laser", 1}, {"laserTrigger", 2}}),
         press(40, false),
         0.01,
         {0, 6, 12}},
        {"a press during the cooldown", build({}), again, 0.01, {0}},
        {"a press after the cooldown", build({}), twice, 0.01, {0, 30}},
        {"the start of a hold pulls once", build({}), holdStart, 0.01, {0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Flight f;
        Combat& c = f.fly(2, r.loadout);
        const std::vector<int> fired = volleys(c, r.inputs, r.dt);
        // The sizes have to agree before the loop indexes both lists.
        ASSERT_EQ(fired.size(), r.fired.size());
        for (std::size_t i = 0; i < fired.size(); ++i) {
            // Accumulated sub-step lengths may land one sub-step late on a boundary.
            EXPECT_GE(fired[i], r.fired[i]);
            EXPECT_LE(fired[i], r.fired[i] + 1);
        }
    }
}

TEST(Weapons, BurstCooldownAndBlocks) {
    Flight f;
    Combat& c = f.fly(2, build({{"laser", 1}, {"laserTrigger", 2}}));
    c.updateFire(Control{{}, std::nullopt, true, true}, 0.01);
    // After the first volley of the burst the clock holds the 0.21 s cooldown, the 0.06 s to the
    // next follow-up and the two follow-ups still due.
    EXPECT_EQ(c.clocks[0], (FireClock{0.21, 0.06, 2}));

    // A blocked trigger fires nothing new until it is released or pressed anew; bursts go on.
    Flight g;
    Combat& d = g.fly(2);
    d.releaseFire();
    // 30 sub-steps are 0.3 s, longer than the cooldown of 0.21 s, so the silence comes from the
    // block and not from the cooldown.
    EXPECT_TRUE(volleys(d, std::vector<Input>(30, Input{true, false}), 0.01).empty());
    // Letting go in sub-step 0 lifts the block, and the hold in sub-step 1 then fires without a
    // press event.
    EXPECT_EQ(volleys(d, {{false, false}, {true, false}}, 0.01), (std::vector<int>{1}));

    // No new volley while respawning.
    Flight h;
    Combat& e = h.fly(2);
    // The 0.5 s outlast the five sub-steps of 0.01 s, so the fighter is respawning throughout.
    e.respawn = 0.5;
    EXPECT_TRUE(volleys(e, press(5, true), 0.01).empty());
}

TEST(Weapons, VolleysByWeapon) {
    struct Row {
        const char* name;
        Loadout loadout;
        Weapon weapon;
        Round kind;
        std::vector<Point> velocities;
        double life;
        const char* cue;
    };
    // The angle in radians between neighbouring rounds of an unaligned cannon fan. With three
    // rounds the outer ones leave at -0.085 and 0.085.
    const double a = 0.085;
    const Row rows[] = {
        {"a bare cannon fires straight",
         build({}),
         Weapon::cannon,
         Round::cannon,
         {{740, 0}},
         3.2,
         "pulse"},
        {"a cannon fan",
         build({{"cannon", 1}}),
         Weapon::cannon,
         Round::cannon,
         {{740 * std::cos(-a), 740 * std::sin(-a)},
          {740, 0},
          {740 * std::cos(a), 740 * std::sin(a)}},
         3.2,
         "pulse"},
        // Alignment tightens the fan: 0.085 / (1 + 0.12 x 5); rapid speeds it: 740 x 1.08.
        {"an aligned fast cannon",
         build({{"cannon", 1}, {"alignment", 5}, {"rapid", 2}}),
         Weapon::cannon,
         Round::cannon,
         {{799.2 * std::cos(-a / 1.6), 799.2 * std::sin(-a / 1.6)},
          {799.2, 0},
          {799.2 * std::cos(a / 1.6), 799.2 * std::sin(a / 1.6)}},
         3.2,
         "pulse"},
        {"laser beams",
         build({{"laser", 7}, {"rapid", 5}}),
         Weapon::laser,
         Round::laser,
         {{1380, -17.5}, {1380, 17.5}},
         3.2,
         "laser"},
        {"missiles",
         build({{"missiles", 4}}),
         Weapon::missiles,
         Round::missile,
         {{310, -50}, {310, 50}},
         3.2,
         "missile"},
        {"plasma bombs",
         build({{"plasma", 8}, {"velocity", 5}}),
         Weapon::plasma,
         Round::plasma,
         {{200, -12}, {200, 12}},
         5.5,
         "plasma"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Flight f;
        Combat& c = f.fly(2, r.loadout);
        c.reactor = 2;
        // Ids are handed out by raising nextID first, so the first round gets id + 1 and the
        // others follow in firing order.
        const std::int64_t id = c.nextID;
        // The last argument is the mount, which each round has to carry as its owner.
        c.discharge(r.weapon, {300, 400}, 1);
        ASSERT_EQ(c.shots.size(), r.velocities.size());
        for (std::size_t i = 0; i < c.shots.size(); ++i) {
            const Shot& s = c.shots[i];
            EXPECT_EQ(s.id, id + 1 + static_cast<std::int64_t>(i));
            EXPECT_EQ(s.kind, r.kind);
            EXPECT_NEAR(s.velocity.x, r.velocities[i].x, 1e-9);
            EXPECT_NEAR(s.velocity.y, r.velocities[i].y, 1e-9);
            // driftY keeps the vertical speed at launch, so it equals the velocity here, before
            // the round has moved.
            EXPECT_NEAR(s.driftY, r.velocities[i].y, 1e-9);
            EXPECT_EQ(s.life, r.life);
            EXPECT_EQ(s.p, (Point{300, 400}));
            EXPECT_EQ(s.startX, 300);
            EXPECT_EQ(s.owner, 1);
            // Each reactor level of the run adds 3 %.
            EXPECT_DOUBLE_EQ(s.damage, r.loadout.damage(r.weapon) * 1.06);
        }
        // A volley reports one effect and one cue at the muzzle, however many rounds it holds.
        EXPECT_EQ(std::get<ShotEffect>(c.events.back()), (ShotEffect{{300, 400}, r.weapon}));
        EXPECT_EQ(c.soundCues.back(), (SoundCue{r.cue, {300, 400}, false}));
    }
}

TEST(Weapons, MuzzlesAndSameSubStepFlight) {
    struct Row {
        const char* name;
        Loadout loadout;
        Point muzzle;  // of the ship, the fighter at (260, 450)
    };
    // The ship's muzzle lies 25 ahead of the fighter at tier 0, 260 + 25 = 285, and 25 x 1.33 =
    // 33.25 ahead at tier 3.
    const Row rows[] = {
        {"tier 0", build({}), {285, 450}},
        {"tier 3",
         build({{"cannon", 20}, {"laser", 20}, {"drones", 4}, {"missiles", 4}}),
         {293.25, 450}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Flight f;
        Combat& c = f.fly(2, r.loadout);
        f.add(Hull::manta, {1500, 100}, 1000);  // keeps the sector from clearing
        c.updateFire(Control{{}, std::nullopt, true, true}, 0.01);
        const auto& shot = std::get<ShotEffect>(c.events.front());
        EXPECT_EQ(shot.p, r.muzzle);
    }
    // A drone fires from its position + 14 x (1 + 0.02 x drones) ahead.
    Flight f;
    Combat& c = f.fly(2, build({{"drones", 2}}));
    // The drones are placed by hand after the fixture is set up, so that the expected muzzles do
    // not depend on their flocking.
    c.drones = {{200, 300}, {210, 600}};
    c.updateFire(Control{{}, std::nullopt, true, true}, 0.01);
    // One effect for each mount: the ship comes first, then the drones in their own order.
    ASSERT_EQ(c.events.size(), 3u);
    // With two drones the distance is 14 x 1.04 = 14.56, hence 200 + 14.56.
    EXPECT_EQ(std::get<ShotEffect>(c.events[1]).p, (Point{214.56, 300}));
    EXPECT_EQ(std::get<ShotEffect>(c.events[2]).p, (Point{224.56, 600}));

    // Rounds fired in a sub-step move in that sub-step.
    Flight g;
    Combat& d = g.fly(2);
    g.add(Hull::manta, {1500, 100}, 1000);
    // This goes through the whole step, since the order of firing and moving is what is tested.
    d.step(0.01, Control{{}, std::nullopt, true, true});
    ASSERT_EQ(d.shots.size(), 1u);
    // At 740 per second the round covers 7.4 in 0.01 s beyond the muzzle at 285, and its age
    // already counts this sub-step.
    EXPECT_NEAR(d.shots[0].p.x, 285 + 7.4, 1e-9);
    EXPECT_NEAR(d.shots[0].age, 0.01, 1e-15);
}

TEST(Weapons, PlayerRoundCaps) {
    Flight f;
    Combat& c = f.fly(2, build({{"cannon", 1}}));
    Shot s;
    s.kind = Round::cannon;
    s.life = 3;
    // 195 rounds leave room for one more under the cap of 196, while the cannon at level 1 wants
    // to fire three.
    for (int i = 0; i < 195; ++i) c.shots.push_back(s);
    const std::int64_t id = c.nextID;
    c.discharge(Weapon::cannon, {300, 400}, 0);
    EXPECT_EQ(c.shots.size(), 196u);  // one of three fits
    // The two rounds that found no room use up no ids.
    EXPECT_EQ(c.nextID, id + 1);
    c.discharge(Weapon::cannon, {300, 400}, 0);
    EXPECT_EQ(c.shots.size(), 196u);
    // The muzzle flash and its cue still come.
    EXPECT_EQ(f.count<ShotEffect>(), 2u);

    // 260 rounds in all, hostile ones included.
    Flight g;
    Combat& d = g.fly(2);
    s.kind = Round::hostile;
    // No player round is present, so only the cap on the total can stop the volley.
    for (int i = 0; i < 260; ++i) d.shots.push_back(s);
    d.discharge(Weapon::cannon, {300, 400}, 0);
    EXPECT_EQ(d.shots.size(), 260u);
}

TEST(Weapons, ChainLightning) {
    struct Row {
        const char* name;
        std::vector<Point> enemies;
        std::vector<Point> arc;  // after the muzzle
    };
    // Level 1, no reach or chain: 2 jumps, the first reaching 620, the next 180.
    const Point muzzle{285, 450};
    // The numbers sit close to the limits. From the muzzle at 285, a hull at 903 is 618 away and
    // within reach, and one at 906 is 621 away and is not. The second jump from 903 to 1082 is
    // 179, just under 180. In the tie both hulls are equally far from (650, 450), so the one added
    // first is struck, and the two jumps are then used up.
    const Row rows[] = {
        {"two jumps", {{903, 450}, {1082, 450}}, {{903, 450}, {1082, 450}}},
        {"the first jump is 620 long", {{906, 450}}, {}},
        {"never the same ship twice", {{600, 450}}, {{600, 450}}},
        {"never behind the muzzle", {{280, 450}, {200, 450}}, {}},
        {"the nearest first, the earlier on a tie",
         {{700, 500}, {700, 400}, {650, 450}},
         {{650, 450}, {700, 500}}},
        {"never at the right edge", {{1560, 450}}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Flight f;
        Combat& c = f.fly(2, build({{"lightning", 1}}));
        for (Point p : r.enemies) f.add(Hull::beetle, p, 100);
        c.discharge(Weapon::lightning, muzzle, 0);
        // A discharge that finds no target leaves no trace at all, not even a cue.
        if (r.arc.empty()) {
            EXPECT_TRUE(c.events.empty());
            EXPECT_TRUE(c.soundCues.empty());
            continue;
        }
        ASSERT_EQ(f.count<ArcEffect>(), 1u);
        const auto& arc = std::get<ArcEffect>(c.events.back());
        // The arc holds the muzzle followed by each hull struck, so it is one point longer than
        // the list of the row.
        ASSERT_EQ(arc.points.size(), r.arc.size() + 1);
        EXPECT_EQ(arc.points[0], muzzle);
        for (std::size_t i = 0; i < r.arc.size(); ++i) EXPECT_EQ(arc.points[i + 1], r.arc[i]);
        EXPECT_EQ(arc.level, 1);
        EXPECT_EQ(arc.mount, 0);
        EXPECT_EQ(c.soundCues.back(), (SoundCue{"lightning", muzzle, false}));
        for (const Enemy& e : c.enemies) {
            // Discharge moves no hull, so a position is enough to tell which ones were struck.
            const bool struck = std::find(r.arc.begin(), r.arc.end(), e.p) != r.arc.end();
            // Each jump does the full 2.8 damage; the second is no weaker than the first.
            EXPECT_DOUBLE_EQ(e.hp, struck ? 100 - 2.8 : 100);
        }
        // Lightning strikes at once and never puts a round into flight.
        EXPECT_TRUE(c.shots.empty());
    }
}

TEST(Weapons, MissilesHomeOnlyOnTheField) {
    struct Row {
        const char* name;
        std::optional<Point> enemy;
        bool turns;
    };
    const Row rows[] = {{"no enemy", std::nullopt, false},
                        {"an enemy at the right edge", Point{1560, 100}, false},
                        {"an enemy on the field", Point{900, 100}, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Flight f;
        Combat& c = f.fly(2);
        if (r.enemy) f.add(Hull::manta, *r.enemy, 5);
        f.shoot(Round::missile, {400, 450}, {310, 0});
        c.updateShots(0.01);
        ASSERT_EQ(c.shots.size(), 1u);
        // y grows downwards, and both hulls lie above the missile, so a turn towards them gives a
        // negative vertical speed.
        EXPECT_EQ(c.shots[0].velocity.y < 0, r.turns);
        if (!r.turns) {
            // Without a target the missile flies straight on: 400 + 310 x 0.01 = 403.1.
            EXPECT_EQ(c.shots[0].p, (Point{403.1, 450}));
        }
    }
}

TEST(Weapons, MissilesHomeOnTheNearestThenTheEarlierHull) {
    // The first two rows place both hulls 141.4 away, and swapping their order turns the missile
    // the other way. In the third the earlier hull is 350 away and the later one about 102, though
    // it lies behind the missile: distance counts in every direction. The last has its nearest
    // hull, 58.3 away, also behind.
    struct Row {
        const char* name;
        std::vector<Point> enemies;
        bool turnsDown;  // towards larger y
    };
    // The missile sits at (400, 450) flying right.
    const Row rows[] = {
        {"equal distance: the earlier above", {{500, 350}, {500, 550}}, false},
        {"equal distance: the earlier below", {{500, 550}, {500, 350}}, true},
        {"the nearest beats the earlier", {{401, 100}, {300, 470}}, true},
        {"behind and above, nearest", {{1500, 800}, {350, 420}, {1200, 460}}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Flight f;
        Combat& c = f.fly(2);
        // The hulls are added in the order of the row, which is what decides a tie.
        for (Point p : r.enemies) f.add(Hull::manta, p, 5);
        f.shoot(Round::missile, {400, 450}, {310, 0});
        c.updateShots(0.01);
        ASSERT_EQ(c.shots.size(), 1u);
        EXPECT_EQ(c.shots[0].velocity.y > 0, r.turnsDown);
    }
}

TEST(Weapons, RoundsStrikeSweptAndSplash) {
    // A cannon round that starts inside a hull strikes at its start.
    {
        Flight f;
        Combat& c = f.fly(2);
        f.add(Hull::manta, {510, 450}, 5);
        f.add(Hull::manta, {530, 450}, 5);
        f.shoot(Round::cannon, {500, 450}, {740, 0}, 2);
        c.updateShots(0.01);
        EXPECT_TRUE(c.shots.empty());
        // The round hurts one hull only: the first drops from 5 to 3, and the second keeps its 5.
        EXPECT_EQ(c.enemies[0].hp, 3);
        EXPECT_EQ(c.enemies[1].hp, 5);
        EXPECT_EQ(std::get<ImpactEffect>(c.events.back()).p, (Point{500, 450}));
    }
    // A laser round sweeps through a gap: the hull it reaches first along the path is struck.
    {
        Flight f;
        Combat& c = f.fly(2, build({{"laser", 2}}));
        f.add(Hull::manta, {560, 470}, 5, 10);
        f.add(Hull::manta, {520, 430}, 5, 10);
        // At 11500 per second the round covers 230 in this sub-step, from 400 to 630 and past both
        // hulls. A check of the end points alone would never find a hit, so the whole path has to
        // be tested.
        f.shoot(Round::laser, {400, 450}, {11500, 0}, 1);
        c.updateShots(0.02);
        // Both ships sit 20 off the path, outside the contact radius 10 + 1.5 + 0.275 x 2.
        EXPECT_EQ(c.enemies[0].hp, 5);
        EXPECT_EQ(c.enemies[1].hp, 5);
        ASSERT_EQ(c.shots.size(), 1u);
        // The first update left the round at the far end of its path, so it is set back to the
        // start, now 10 higher. The hull at y 430 is then 10 off the path and the one at 470 is 30
        // off.
        c.shots[0].p = {400, 440};
        c.updateShots(0.02);
        // 10 off the path, inside 12.05: struck at x = 520 - sqrt(12.05^2 - 10^2).
        EXPECT_EQ(c.enemies[1].hp, 4);
        EXPECT_NEAR(std::get<ImpactEffect>(c.events.back()).p.x,
                    520 - std::sqrt(12.05 * 12.05 - 100), 1e-9);
    }
    // A cluster warhead splashes every other hull within its radius + 7 x blast + 24.
    {
        Flight f;
        Combat& c = f.fly(2, build({{"missiles", 1}, {"blast", 2}}));
        f.add(Hull::manta, {600, 450}, 5);
        // The first ship is struck where the warhead starts (it starts inside the hull).
        f.add(Hull::manta, {590 + 22 + 38 - 1, 450}, 5);  // within 22 + 38 of the impact
        // The splash radius is 24 + 7 x 2 = 38 and the hull's own radius 22, so a hull is reached
        // up to 60 from the impact. The second stands 59 away and this one 61.
        f.add(Hull::manta, {590, 450 + 22 + 38 + 1}, 5);  // just outside
        f.shoot(Round::missile, {590, 450}, {310, 0}, 2);
        c.updateShots(0.01);
        // The hull struck takes the 2 damage of the warhead and no splash on top; the others
        // within reach take 40 percent of it, 0.8.
        EXPECT_EQ(c.enemies[0].hp, 3);
        EXPECT_DOUBLE_EQ(c.enemies[1].hp, 5 - 2 * 0.4);
        EXPECT_EQ(c.enemies[2].hp, 5);
        // The nova is centred on the point of impact, not on the hull that was struck.
        EXPECT_EQ(std::get<NovaEffect>(c.events.back()), (NovaEffect{{590, 450}, 38, false}));
        EXPECT_TRUE(f.cued("nova"));
    }
}

TEST(Weapons, PlasmaDirectHitsAndProximityFuse) {
    // The rows separate the two ways to detonate. A hull at (305, 490) is about 40.3 from the
    // bomb, outside the direct contact of 30.3 but inside the fuse radius of 51, so only an armed
    // fuse can reach it. The fuse needs both an age of 0.22 s and 28 units of travel: a launch at
    // x 290 puts the bomb only about 10 on its way, one at 100 already 200. A direct hit needs
    // neither, as the first row shows at age 0.
    struct Row {
        const char* name;
        double age;
        double startX;
        Point enemy;
        bool detonates;
    };
    // Plasma level 2: direct contact radius 22 + 8.3, fuse radius 22 + 29.
    const Row rows[] = {
        {"point-blank direct hit", 0, 300, {320, 450}, true},
        {"no fuse before 0.22 s", 0.1, 100, {305, 490}, false},
        {"no fuse within 28 units of the launch", 0.5, 290, {305, 490}, false},
        {"the fuse once armed", 0.5, 100, {305, 490}, true},
        {"never at a ship behind the bomb", 0.5, 100, {299, 450}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Flight f;
        Combat& c = f.fly(2, build({{"plasma", 2}}));
        f.add(Hull::manta, r.enemy, 100);
        // Behind the bomb, so never the one struck, but inside a nova at the bomb (22 + 42).
        f.add(Hull::manta, {280, 490}, 100);
        Shot& s = f.shoot(Round::plasma, {300, 450}, {170, 0}, 3, 5);
        s.id = 7;
        // Launch point and age are set separately from the position, so each arming condition can
        // fail on its own.
        s.startX = r.startX;
        s.age = r.age;
        c.updateShots(0.01);
        EXPECT_EQ(c.shots.empty(), r.detonates);
        EXPECT_EQ(c.enemies[0].hp, r.detonates ? 97 : 100);
        // This hull is about 44.7 from the bomb, within 22 + 42 = 64, and takes the full 3 damage,
        // the same as the hull that set the bomb off.
        EXPECT_EQ(c.enemies[1].hp, r.detonates ? 97 : 100);
        EXPECT_EQ(f.count<NovaEffect>(), r.detonates ? 1u : 0u);
        if (r.detonates) {
            EXPECT_EQ(std::get<NovaEffect>(c.events.back()).radius, 42);
        }
    }
}

TEST(Weapons, HostileRoundsAndTheFieldEdge) {
    struct Row {
        const char* name;
        Point p;
        Point velocity;
        double immunity;
        bool expired;
        std::int64_t shields;
    };
    // At 2000 per second a round moves 20 in the sub-step, from x 270 to 250, right past the
    // fighter at (260, 450). Both ends are over 16 away from it, so only a test along the path
    // finds the closest approach: 13 strikes, while exactly 14 already misses. A strike costs 2.2
    // rounded up to 3, so shields go from 10 to 7. The last two rows end at x -81, which is off
    // the field, and at -72, which is still on it.
    const Row rows[] = {
        {"passes within 14 of the fighter", {270, 463}, {-2000, 0}, 0, true, 7},
        {"passes 14 away", {270, 464}, {-2000, 0}, 0, false, 10},
        {"strikes an immune fighter for nothing", {270, 450}, {-100, 0}, 1, true, 10},
        {"leaves the field", {-79, 100}, {-200, 0}, 0, true, 10},
        {"stays on the field", {-70, 100}, {-200, 0}, 0, false, 10},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Flight f;
        Combat& c = f.fly(2);
        c.shields = 10;
        // Immunity saves the shields but not the round, which is used up all the same.
        c.immunity = r.immunity;
        f.shoot(Round::hostile, r.p, r.velocity, 2.2, 5);  // 2.2 damage: ceil, 3 charges
        c.updateShots(0.01);
        EXPECT_EQ(c.shots.empty(), r.expired);
        EXPECT_EQ(c.shields, r.shields);
    }
    // A round whose life runs out expires without striking.
    Flight f;
    Combat& c = f.fly(2);
    f.add(Hull::manta, {500, 450}, 5);
    // The round starts 5 from the centre of the hull and would strike at once, but its life of
    // 0.005 s ends within the sub-step of 0.01 s, and running out takes precedence over striking.
    f.shoot(Round::cannon, {495, 450}, {740, 0}, 2, 0.005);
    c.updateShots(0.01);
    EXPECT_TRUE(c.shots.empty());
    EXPECT_EQ(c.enemies[0].hp, 5);
}

}  // namespace
}  // namespace skerryvale
