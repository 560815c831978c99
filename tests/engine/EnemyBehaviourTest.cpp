#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "CombatFixture.h"

namespace skerryvale {
namespace {

using testing::build;
using testing::Flight;

constexpr double kPi = std::numbers::pi;
// From seed 0 the next unit draw is 0.23606797284446657.
constexpr double kDrawFromZero = 0.23606797284446657;

// One sub-step of the enemy work as the step runs it.
void enemyStep(Combat& c, double dt) {
    c.stepContacts.clear();
    c.updateEnemies(dt);
    c.updateLance(dt, c.playerVelocityY);
    c.contacts.swap(c.stepContacts);
}

TEST(EnemyBehaviour, QueuedShipsOnlyAge) {
    Flight f;
    Combat& c = f.fly(5);
    Enemy& e = f.add(Hull::wraith, c.player, 3, 60);
    e.age = -1;
    e.gunner = true;
    e.shotTime = -5;
    e.originX = -500;  // would escape if it moved
    const Enemy before = e;
    enemyStep(c, 0.1);
    Enemy expected = before;
    expected.age = -0.9;
    EXPECT_EQ(c.enemies[0], expected);
    EXPECT_TRUE(c.contacts.empty());
    EXPECT_TRUE(c.shots.empty());
    EXPECT_EQ(c.escaped, 0);
}

TEST(EnemyBehaviour, ContactIsEdgeTriggered) {
    struct Row {
        const char* name;
        Hull hull;
        double age;  // before the sub-step
        bool touchedBefore;
        bool inContact;
        bool rammed;
    };
    const Row rows[] = {
        {"a new touch rams", Hull::manta, 5, false, true, true},
        {"a lasting touch does not ram again", Hull::manta, 5, true, true, false},
        {"an ordinary ship rams in its first sub-step", Hull::manta, -0.005, false, true, true},
        {"a boss younger than 2 s cannot touch", Hull::crown, 1.0, false, false, false},
        {"a boss from 2 s on can", Hull::crown, 2.5, false, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Flight f;
        Combat& c = f.fly(5);
        c.shields = 50;
        c.player = {1300, 400};  // where a boss hovers
        Enemy& e = f.add(r.hull, c.player, 3, 300);
        e.age = r.age;
        if (isBoss(r.hull)) {
            e.maxHP = 1000;
            e.hp = 1000;
            e.special = 99;
        }
        const std::int64_t id = e.id;
        if (r.touchedBefore) c.contacts.insert(id);
        enemyStep(c, 0.01);
        EXPECT_EQ(c.contacts.contains(id), r.inContact);
        EXPECT_EQ(c.ramImpact.has_value(), r.rammed);
    }
}

TEST(EnemyBehaviour, RamCosts) {
    struct Row {
        const char* name;
        std::int64_t shields;
        double hp;
        std::int64_t shieldsAfter;
        bool destroyed;
        RamImpact impact;
        const char* banner;
    };
    const Point at{260, 450};
    const Row rows[] = {
        {"cost equal to the shields destroys", 5, 5, 0, true, {at, 0, 5, false}, ""},
        {"one charge more survives with 1",
         6,
         5,
         1,
         false,
         {at, 0, 5, true},
         "RAM IMPACT \xC2\xB7 5 SHIELDS SPENT"},
        {"a swarm ship costs 1",
         3,
         0.35,
         2,
         false,
         {at, 0, 1, true},
         "RAM IMPACT \xC2\xB7 1 SHIELD SPENT"},
        {"with no charges every ram is lethal", 0, 0.35, 0, true, {at, 0, 0, false}, ""},
        {"hit points round up",
         10,
         4.2,
         5,
         false,
         {at, 0, 5, true},
         "RAM IMPACT \xC2\xB7 5 SHIELDS SPENT"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Flight f;
        Combat& c = f.fly(5);
        c.shields = r.shields;
        c.combo = 4;
        f.add(Hull::manta, {280, 450}, r.hp);
        c.ram(0);
        EXPECT_EQ(c.shields, r.shieldsAfter);
        EXPECT_EQ(c.phase, r.destroyed ? Phase::dying : Phase::flight);
        ASSERT_TRUE(c.ramImpact.has_value());
        EXPECT_EQ(*c.ramImpact, r.impact);
        EXPECT_EQ(c.banner, r.banner);
        // The rammed ship takes max(shields, 1) damage: here it always breaks up.
        EXPECT_LE(c.enemies[0].hp, 0);
        EXPECT_EQ(f.count<ShieldEffect>(), 1u);
        EXPECT_TRUE(f.cued("shield"));
        EXPECT_EQ(c.kills, 1);
        EXPECT_EQ(c.combo, 1);  // reset by the ram, then the kill
    }
}

TEST(EnemyBehaviour, GunnersFireOnlyFromFarEnoughAhead) {
    struct Row {
        double x;
        std::size_t rounds;
    };
    // The fighter sits at x 260: 220 ahead is not enough.
    const Row rows[] = {{480, 0}, {481, 1}, {1479, 1}, {1480, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.x);
        Flight f;
        Combat& c = f.fly(2);
        Enemy& e = f.add(Hull::bulwark, {r.x, 300}, 5);
        e.gunner = true;
        e.shotTime = 0.005;
        enemyStep(c, 0.01);
        EXPECT_EQ(c.shots.size(), r.rounds);
        if (r.rounds == 1) {
            // max(7 - 0.2 x 2, 3.2) + 2 x draw
            EXPECT_GE(c.enemies[0].shotTime, 6.6);
            EXPECT_LT(c.enemies[0].shotTime, 8.6);
        }
    }
}

TEST(EnemyBehaviour, AimedFans) {
    struct Row {
        const char* name;
        Hull hull;
        std::optional<Elite> elite;
        double power;
        std::int64_t count;
        double spread;
        std::vector<double> angles;  // relative to the line to the fighter
        double speed;
        double damage;
    };
    const Row rows[] = {
        {"three rounds", Hull::manta, {}, 0, 3, 0.2, {-0.2, 0, 0.2}, 100, 1},
        {"two rounds", Hull::manta, {}, 0, 2, 0.2, {-0.1, 0.1}, 100, 1},
        {"an elite", Hull::bulwark, Elite::sentinel, 0, 1, 0.2, {0}, 100, 1},
        {"a boss", Hull::crown, {}, 0, 1, 0.2, {0}, 100, 2},
        // v x (1 + 0.7 x 0.3); damage floor(power x k) + b
        {"a threatening sector", Hull::manta, {}, 0.5, 1, 0.2, {0}, 121, 2},
        {"an elite, threatening", Hull::bulwark, Elite::sentinel, 0.5, 1, 0.2, {0}, 121, 2},
        {"a boss, threatening", Hull::crown, {}, 0.5, 1, 0.2, {0}, 121, 4},
        {"no rounds", Hull::manta, {}, 0, 0, 0.2, {}, 100, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Flight f;
        Combat& c = f.fly(5);
        c.power = r.power;
        Enemy& e = f.add(r.hull, {1000, 450}, 5);
        e.elite = r.elite;
        c.aimed(c.enemies[0], r.count, r.spread, 100);
        ASSERT_EQ(c.shots.size(), r.angles.size());
        for (std::size_t i = 0; i < r.angles.size(); ++i) {
            const Shot& s = c.shots[i];
            EXPECT_EQ(s.kind, Round::hostile);
            EXPECT_EQ(s.p, (Point{978, 450}));
            EXPECT_EQ(s.startX, 978);
            EXPECT_EQ(s.owner, 0);
            EXPECT_EQ(s.life, 7);
            EXPECT_EQ(s.damage, r.damage);
            EXPECT_NEAR(std::hypot(s.velocity.x, s.velocity.y), r.speed, 1e-9);
            // The fighter lies straight to the left (angle pi).
            EXPECT_NEAR(std::atan2(s.velocity.y, s.velocity.x),
                        kPi + r.angles[i] - (r.angles[i] > 0 ? 2 * kPi : 0), 1e-9);
            EXPECT_NEAR(s.driftY, s.velocity.y, 1e-12);
        }
    }

    // Too close: the enemy must be at least 180 to the right.
    Flight f;
    Combat& c = f.fly(5);
    f.add(Hull::manta, {439, 450}, 5);
    c.aimed(c.enemies[0], 3, 0.2, 100);
    EXPECT_TRUE(c.shots.empty());
}

TEST(EnemyBehaviour, HostileRoundCap) {
    Flight f;
    Combat& c = f.fly(5);
    f.add(Hull::manta, {1000, 450}, 5);
    Shot s;
    s.kind = Round::hostile;
    s.life = 5;
    for (int i = 0; i < 48; ++i) c.shots.push_back(s);
    const std::int64_t id = c.nextID;
    c.aimed(c.enemies[0], 3, 0.2, 100);
    EXPECT_EQ(c.shots.size(), 48u);
    EXPECT_EQ(c.nextID, id);
    // An expired round no longer counts.
    c.shots[0].expired = true;
    c.aimed(c.enemies[0], 3, 0.2, 100);
    EXPECT_EQ(c.shots.size(), 49u);
    EXPECT_EQ(c.nextID, id + 1);
}

// Rays of the seraph's fan, as J = round((angle - pi) / 0.21) of each fan round.
std::set<int> fanRays(const Combat& c, double originX) {
    std::set<int> rays;
    for (const Shot& s : c.shots) {
        if (s.startX != originX) continue;
        double angle = std::atan2(s.velocity.y, s.velocity.x);
        if (angle < 0) angle += 2 * kPi;
        rays.insert(static_cast<int>(std::lround((angle - kPi) / 0.21)));
    }
    return rays;
}

TEST(EnemyBehaviour, BossVolleys) {
    struct Row {
        const char* name;
        Hull hull;
        std::int64_t wave;
        bool overdrive;
        std::size_t aimedRounds;
        double aimedSpeed;
        std::set<int> rays;
        double b;  // shot time base; see below
    };
    // The crown and the reaver, while in overdrive, volley on a 2.0 s base; every other case,
    // the seraph always included, on 2.5 s.
    const Row rows[] = {
        {"crown", Hull::crown, 6, false, 3, 180, {}, 2.5},
        {"crown in its first sector", Hull::crown, 3, false, 3, 155, {}, 2.5},
        {"crown in overdrive", Hull::crown, 6, true, 5, 180, {}, 2.0},
        {"reaver", Hull::reaver, 6, false, 3, 210, {}, 2.5},
        {"reaver in overdrive", Hull::reaver, 6, true, 3, 210, {}, 2.0},
        {"seraph", Hull::seraph, 9, false, 1, 195, {-3, -2, -1, 1, 2, 3}, 2.5},
        {"seraph in overdrive", Hull::seraph, 9, true, 3, 195, {-4, -3, -2, 2, 3, 4}, 2.5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Flight f;
        Combat& c = f.fly(r.wave);
        Enemy& boss = f.add(r.hull, {1340, 400}, 100, 80);
        boss.overdrive = r.overdrive;
        boss.shotTime = 0.005;
        boss.special = 99;
        c.rng.seed = 0;
        enemyStep(c, 0.01);
        const Enemy& after = c.enemies[0];
        std::size_t aimed = 0;
        for (const Shot& s : c.shots) {
            if (s.startX == after.p.x - 22) {
                ++aimed;
                EXPECT_NEAR(std::hypot(s.velocity.x, s.velocity.y), r.aimedSpeed, 1e-9);
            }
        }
        EXPECT_EQ(aimed, r.aimedRounds);
        EXPECT_EQ(fanRays(c, after.p.x - 35), r.rays);
        EXPECT_EQ(after.offset, 1);
        if (r.hull != Hull::seraph) {
            // The one draw after the volley comes from seed 0.
            EXPECT_NEAR(after.shotTime, r.b + 0.55 * kDrawFromZero, 1e-12);
        } else {
            EXPECT_GE(after.shotTime, r.b);
            EXPECT_LT(after.shotTime, r.b + 0.55);
        }
    }
}

TEST(EnemyBehaviour, BossEntryOverdriveEscortsAndLance) {
    // Entering: no attack while younger than 2 s.
    {
        Flight f;
        Combat& c = f.fly(3);
        Enemy& boss = f.add(Hull::crown, {1780, 450}, 100, 84);
        boss.age = 0;
        boss.shotTime = 0;
        boss.special = 0;
        enemyStep(c, 0.5);
        EXPECT_DOUBLE_EQ(c.enemies[0].p.x, 1780 - 220 * 0.5);
        EXPECT_TRUE(c.shots.empty());
        EXPECT_EQ(c.enemies.size(), 1u);
    }
    // Overdrive below half its hit points, once.
    {
        Flight f;
        Combat& c = f.fly(6);
        Enemy& boss = f.add(Hull::reaver, {1340, 400}, 100, 78);
        boss.hp = 49;
        boss.special = 1;
        Shot hostile;
        hostile.kind = Round::hostile;
        hostile.life = 5;
        c.shots.push_back(hostile);
        c.lance = Lance{50, 1295, 400, 1.0, false};
        c.stepContacts.clear();
        c.updateEnemies(0.01);
        const Enemy& after = c.enemies[0];
        EXPECT_TRUE(after.overdrive);
        EXPECT_EQ(after.shotTime, 1.6);
        EXPECT_EQ(after.special, 3.5);
        EXPECT_FALSE(c.lance.has_value());
        EXPECT_TRUE(c.shots[0].expired);
        EXPECT_EQ(c.banner, "STORM REAVER \xC2\xB7 OVERDRIVE");
        EXPECT_EQ(c.bannerTime, 2);
        EXPECT_EQ(f.count<WarningEffect>(), 1u);
        EXPECT_TRUE(f.cued("boss"));
    }
    // Crown escorts.
    {
        Flight f;
        Combat& c = f.fly(3);
        Enemy& boss = f.add(Hull::crown, {1340, 400}, 100, 84);
        boss.special = 0.005;
        enemyStep(c, 0.01);
        ASSERT_EQ(c.enemies.size(), 3u);
        EXPECT_EQ(c.enemies[0].special, 10);
        EXPECT_EQ(c.enemies[1].hull, Hull::reaper);
        EXPECT_EQ(c.enemies[1].lane, 240);
        EXPECT_EQ(c.enemies[2].lane, 530);
        EXPECT_EQ(c.enemies[1].formation, 3);
        EXPECT_EQ(c.enemies[2].formation, 4);
        // Escorts are visited in the same pass: the first one is already aging.
        EXPECT_DOUBLE_EQ(c.enemies[1].age, 0.01);
        EXPECT_DOUBLE_EQ(c.enemies[2].age, -0.39);
    }
    // The reaver starts its lance.
    {
        Flight f;
        Combat& c = f.fly(6);
        Enemy& boss = f.add(Hull::reaver, {1340, 400}, 100, 78);
        boss.special = 0.005;
        boss.shotTime = 0.005;
        Shot hostile;
        hostile.kind = Round::hostile;
        hostile.life = 5;
        c.shots.push_back(hostile);
        c.stepContacts.clear();
        c.updateEnemies(0.01);
        ASSERT_TRUE(c.lance.has_value());
        const Enemy& after = c.enemies[0];
        EXPECT_EQ(c.lance->id, c.nextID);
        EXPECT_EQ(c.lance->x, after.p.x - 45);
        EXPECT_EQ(c.lance->y, after.p.y);
        EXPECT_EQ(c.lance->age, 0);
        EXPECT_EQ(after.shotTime, 3.1);
        EXPECT_EQ(after.special, 6.5);
        EXPECT_EQ(c.banner, "ION LANCE \xC2\xB7 TRACKING YOUR COURSE");
        EXPECT_TRUE(f.cued("beam-charge"));
        EXPECT_TRUE(c.shots[0].expired);
        // No volley while the lance exists.
        EXPECT_EQ(c.shots.size(), 1u);
    }
}

TEST(EnemyBehaviour, IonLance) {
    // Locking sets a banner for the time left until it fires.
    {
        Flight f;
        Combat& c = f.fly(6);
        c.lance = Lance{40, 1295, 450, 0.79, false};
        c.updateLance(0.02, 0);
        ASSERT_TRUE(c.lance.has_value());
        EXPECT_EQ(c.banner, "ION LANCE LOCKED \xC2\xB7 BREAK COURSE");
        EXPECT_NEAR(c.bannerTime, 1.45 - 0.81, 1e-12);
        EXPECT_NEAR(c.lance->age, 0.81, 1e-12);
    }
    // Tracking moves at most 680 units per second towards the led target.
    {
        Flight f;
        Combat& c = f.fly(6);
        c.player.y = 600;
        c.lance = Lance{40, 1295, 300, 0.1, false};
        c.updateLance(0.01, 0);
        EXPECT_NEAR(c.lance->y, 306.8, 1e-9);
    }
    // Firing: one charge-up cue, then the beam costs shields once per touch.
    {
        Flight f;
        Combat& c = f.fly(6);
        c.shields = 10;
        c.power = 0.35;  // truncate(3.5) + 4 = 7
        c.lance = Lance{40, 1295, 450, 1.44, false};
        c.stepContacts.clear();
        c.updateLance(0.02, 0);
        c.contacts.swap(c.stepContacts);
        ASSERT_FALSE(c.soundCues.empty());
        EXPECT_EQ(c.soundCues.front(), (SoundCue{"beam-fire", {1295, 450}, true}));
        EXPECT_EQ(c.shields, 3);
        EXPECT_TRUE(c.contacts.contains(40));
        c.stepContacts.clear();
        c.updateLance(0.02, 0);
        c.contacts.swap(c.stepContacts);
        EXPECT_EQ(c.shields, 3);
        // Out of the beam's height: no touch.
        c.player.y = 478;
        c.stepContacts.clear();
        c.updateLance(0.02, 0);
        c.contacts.swap(c.stepContacts);
        EXPECT_FALSE(c.contacts.contains(40));
        // The beam ends at 2.05 s.
        c.lance->age = 2.04;
        c.updateLance(0.02, 0);
        EXPECT_FALSE(c.lance.has_value());
    }
}

TEST(EnemyBehaviour, ElitesMarkChargesAndLaunchBroods) {
    {
        Flight f;
        Combat& c = f.fly(7);
        c.player.y = 700;
        Enemy& lancer = f.add(Hull::reaper, {1690, 300}, 40, 36);
        lancer.elite = Elite::lancer;
        lancer.speed = 145;
        lancer.age = 10;  // hovering near x 1120
        lancer.special = 0.005;
        lancer.shotTime = -1;
        enemyStep(c, 0.01);
        const Enemy& e = c.enemies[0];
        EXPECT_EQ(e.chargeTime, 0);
        EXPECT_EQ(e.chargeY, 640);
        EXPECT_EQ(e.chargeX, e.p.x);
        EXPECT_EQ(e.shotTime, 2);
        EXPECT_TRUE(c.shots.empty());
        EXPECT_EQ(c.banner, "VOID LANCER \xC2\xB7 EVADE THE MARKED CHARGE");
        EXPECT_EQ(c.bannerTime, 1.7);
        EXPECT_TRUE(f.cued("ram-charge"));
        // Hovering: x = max(1690 - 1450, 1120) + 40 sin(0.7 x (10.01 - 570 / 145)).
        EXPECT_NEAR(e.p.x, 1120 + 40 * std::sin(0.7 * (10.01 - 570.0 / 145)), 1e-9);
    }
    {
        Flight f;
        Combat& c = f.fly(7);
        Enemy& warden = f.add(Hull::carrier, {1000, 300}, 40, 44);
        warden.elite = Elite::warden;
        warden.speed = 145;
        warden.originX = 1000;
        warden.age = 0;
        warden.special = 0.005;
        enemyStep(c, 0.01);
        ASSERT_EQ(c.enemies.size(), 3u);
        EXPECT_EQ(c.enemies[0].special, 6);
        const double y = c.enemies[0].p.y;
        for (std::size_t k = 1; k < 3; ++k) {
            EXPECT_EQ(c.enemies[k].hull, Hull::wraith);
            EXPECT_TRUE(c.enemies[k].swarm);
            EXPECT_EQ(c.enemies[k].formation, 7);
        }
        EXPECT_DOUBLE_EQ(c.enemies[1].lane, y - 65);
        EXPECT_DOUBLE_EQ(c.enemies[2].lane, y + 65);
    }
}

TEST(EnemyBehaviour, ShipsPastTheLeftEdgeEscape) {
    Flight f;
    Combat& c = f.fly(5);
    f.add(Hull::manta, {-69, 300}, 3);
    f.add(Hull::manta, {-71, 300}, 3);
    enemyStep(c, 0.01);
    EXPECT_EQ(c.enemies[0].hp, 3);
    EXPECT_EQ(c.enemies[1].hp, -999);
    EXPECT_EQ(c.escaped, 1);
    EXPECT_EQ(c.kills, 0);
}

// Flight paths: each case starts one sub-step of 0.01 s from the state given and expects the
// position and charge clocks the weave, hover and charge rules give (hand-computed).
TEST(EnemyBehaviour, FlightPaths) {
    struct Case {
        const char* name;
        std::int64_t wave;
        Hull hull;
        std::optional<Elite> elite;
        bool swarm;
        std::int64_t formation;
        double lane, offset, evasion, speed, originX, age, y;
        double chargeTime, chargeX, chargeY;
        bool running;
        double x2, y2, chargeTime2;
    };
    const Case cases[] = {
        // 1.47 = 1.25 + 0.22 x (1 mod 3); amplitude 18 before sector 3.
        {"manta weave",
         2,
         Hull::manta,
         {},
         false,
         1,
         300,
         0.9,
         0,
         100,
         1690,
         3,
         300,
         -1,
         0,
         450,
         false,
         1389,
         310.1805751040408,
         -1},
        // A wraith weaves at 2.2 with amplitude 100, scaled by 1 + 0.35 x evasion; formation 2
        // adds the wide 55-unit swell.
        {"wraith weave",
         5,
         Hull::wraith,
         {},
         false,
         2,
         400,
         1.8,
         0.1,
         150,
         1690,
         2,
         400,
         -1,
         0,
         450,
         false,
         1388.5,
         442.82414674829175,
         -1},
        // Swarm amplitude 65 from sector 3; 864.28 is clamped to the 795 floor of the field.
        {"swarm clamped", 3,    Hull::beetle, {}, true, 0, 790, 0, 0, 200, 1690, 1, 790, -1, 0, 450,
         false,           1488, 795,          -1},
        // An even formation weaves 30 units from sector 3; 4 mod 3 = 1 picks 1.47.
        {"reaper even formation",
         3,
         Hull::reaper,
         {},
         false,
         4,
         200,
         3.6,
         0,
         120,
         1690,
         4,
         200,
         -1,
         0,
         450,
         false,
         1208.8,
         218.03523356945308,
         -1},
        // An idle elite stops at 1120 and sways 40 units; it weaves at 0.85.
        {"elite hover",
         4,
         Hull::bulwark,
         Elite::sentinel,
         false,
         3,
         620,
         2.7,
         0,
         145,
         1690,
         8,
         620,
         -1,
         0,
         450,
         false,
         1131.2968352600865,
         590.7324725708482,
         -1},
        // Wind-up: x follows its straight path without the floor; y closes 300 x dt on the lane.
        {"charge wind-up",
         7,
         Hull::reaper,
         Elite::lancer,
         false,
         1,
         300,
         0.9,
         0,
         145,
         1690,
         4,
         300,
         0.5,
         1200,
         600,
         false,
         1108.55,
         303,
         0.51},
        // Run: tau = 0.31 towards top speed 470 (power 0), exactly on the charge lane.
        {"charge run",  7,     Hull::reaper,
         Elite::lancer, false, 1,
         300,           0.9,   0,
         145,           1690,  4,
         350,           1.5,   900,
         350,           true,  795.4274677862825,
         350,           1.51},
        // A run past x -60 wraps to 1690 on the charge lane and weaves from there, idle again.
        {"charge wrap",
         7,
         Hull::reaper,
         Elite::lancer,
         false,
         1,
         300,
         0.9,
         0,
         145,
         1690,
         20,
         500,
         2.0,
         50,
         500,
         true,
         1690,
         422.469504189145,
         -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Flight f;
        Combat& c = f.fly(k.wave);
        Enemy& e = f.add(k.hull, {k.originX - k.age * k.speed, k.y}, 50, 20);
        e.elite = k.elite;
        e.swarm = k.swarm;
        e.formation = k.formation;
        e.lane = k.lane;
        e.offset = k.offset;
        e.evasion = k.evasion;
        e.speed = k.speed;
        e.originX = k.originX;
        e.age = k.age;
        e.chargeTime = k.chargeTime;
        e.chargeX = k.chargeX;
        e.chargeY = k.chargeY;
        e.running = k.running;
        enemyStep(c, 0.01);
        const Enemy& after = c.enemies[0];
        EXPECT_NEAR(after.p.x, k.x2, 1e-9);
        EXPECT_NEAR(after.p.y, k.y2, 1e-9);
        EXPECT_NEAR(after.velocityY, (k.y2 - k.y) / 0.01, 1e-6);
        EXPECT_NEAR(after.chargeTime, k.chargeTime2, 1e-12);
        EXPECT_EQ(after.running, k.running && k.chargeTime2 >= 0);
        EXPECT_TRUE(c.shots.empty());
    }
    // The wrap re-enters on the charge lane with the next charge 4.5 s away.
    Flight f;
    Combat& c = f.fly(7);
    Enemy& e = f.add(Hull::reaper, {-300, 500}, 50, 20);
    e.elite = Elite::lancer;
    e.speed = 145;
    e.age = 20;
    e.chargeTime = 2.0;
    e.chargeX = 50;
    e.chargeY = 500;
    e.running = true;
    enemyStep(c, 0.01);
    EXPECT_EQ(c.enemies[0].lane, 500);
    EXPECT_EQ(c.enemies[0].special, 4.5);
    EXPECT_NEAR(c.enemies[0].originX, 145 * 20.01 + 1690, 1e-9);
}

// Evasion: a reaper or wraith with skill above 0.12 sidesteps a player round closing in along
// its height, away from the field's edge or by a coin flip in the middle band.
TEST(EnemyBehaviour, EvasionSidesteps) {
    const double k = 1 - std::exp(-3.6 * 0.01);
    struct Case {
        const char* name;
        double y;              // the wraith's height (and lane) before the sub-step
        double shotVelocityX;  // the player round 100 units to its left, at its height
        double evade, evadeTarget;
        double target2, time2, evade2, y2;
        int draws;
    };
    const Case cases[] = {
        // Above 380: always down (+1), target 55 x 0.5 + 45; one draw for the next check.
        {"high goes down", 300, 740, 0, 0, 72.5, 0.23606797284446657 + 2.2, 72.5 * k,
         228.5709770600796, 1},
        // In the middle band a draw of 0.236 (not above 0.5) sends it up; a second draw times it.
        {"middle flips", 450, 740, 0, 0, -72.5, 0.278566908556968 + 2.2, -72.5 * k,
         373.4438196151325, 2},
        // A round moving left is no threat: the target returns to 0 and the offset eases back.
        {"no threat", 450, -740, 20, 20, 0, 0, 20 - 20 * k, 395.3002042072685, 0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        Flight f;
        Combat& c = f.fly(5);
        Enemy& e = f.add(Hull::wraith, {1690 - 2 * 150, t.y}, 50, 20);
        e.formation = 1;
        e.lane = t.y;
        e.offset = 0.9;
        e.evasion = 0.5;
        e.speed = 150;
        e.originX = 1690;
        e.age = 2;
        e.evade = t.evade;
        e.evadeTarget = t.evadeTarget;
        e.evadeTime = 0.005;
        Shot s;
        s.id = ++c.nextID;
        s.kind = Round::cannon;
        s.p = {1290, t.y};
        s.velocity = {t.shotVelocityX, 0};
        s.life = 3;
        c.shots.push_back(s);
        c.rng.seed = 0;
        enemyStep(c, 0.01);
        const Enemy& after = c.enemies[0];
        EXPECT_DOUBLE_EQ(after.evadeTarget, t.target2);
        EXPECT_NEAR(after.evadeTime, t.time2, 1e-12);
        EXPECT_NEAR(after.evade, t.evade2, 1e-12);
        EXPECT_NEAR(after.p.y, t.y2, 1e-9);
        FlightRandom expected{0};
        for (int i = 0; i < t.draws; ++i) expected.next();
        EXPECT_EQ(c.rng.seed, expected.seed);
    }
}

}  // namespace
}  // namespace skerryvale
