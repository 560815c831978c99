/*
 * Runs FlightEffects::update against a Combat state set up by hand and checks the quads it builds.
 * Events and cues go in first and fill the pools; update then ages the pools, emits exhaust and
 * trails, and rebuilds the quad list sorted by layer.z. Tests find quads by program lane or by
 * sort key and compare them with sizes, colours and positions worked out from the recipes. The
 * later tests cover paused frames, values that are not finite, and scripted runs that check
 * bounds, order and allocations between frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <variant>

#include "engine/Clock.h"
#include "engine/Combat.h"
#include "graphics/FlightEffects.h"
#include "sim/HeadlessRun.h"
#include "support/AllocationCounter.h"

using namespace skerryvale;
using namespace skerryvale::graphics;

namespace {

constexpr double kPi = std::numbers::pi;
// Shorter than the 1/45 s exhaust tick. From a fresh start the first update at this step emits
// nothing, and the second reaches 2/60 s and does, which several tests below rely on.
constexpr double kFrame = 1.0 / 60;

float linear(int byte) {
    const double c = byte / 255.0;
    return static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
}

// The gain scales the colour after its conversion to linear light and leaves alpha alone, so
// channels can exceed 1: the red of 0xFF3D8B at gain 1.8 is 1.8.
Float4 linearTint(int hex, double gain, float alpha) {
    return {static_cast<float>(linear((hex >> 16) & 0xFF) * gain),
            static_cast<float>(linear((hex >> 8) & 0xFF) * gain),
            static_cast<float>(linear(hex & 0xFF) * gain), alpha};
}

// Quads hold floats while the expected values are mostly worked in double, hence a tolerance
// instead of equality.
void expectNear(const Float4& actual, const Float4& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// Copies the matching quads in list order. Callers depend on that order when they take the first
// bar or the last flame, and the copies stay valid after the next update rebuilds the list.
std::vector<FXQuad> withProgram(const FlightEffects& fx, Program program) {
    std::vector<FXQuad> out;
    for (const FXQuad& q : fx.quads()) {
        if (q.parameters.y == programLane(program)) out.push_back(q);
    }
    return out;
}

// Compares the key exactly, which works because the keys asked for are small whole numbers that a
// float holds without rounding.
std::size_t withKey(const FlightEffects& fx, float key) {
    std::size_t n = 0;
    for (const FXQuad& q : fx.quads()) n += q.layer.z == key ? 1 : 0;
    return n;
}

struct Fixture {
    // Must stay above game: members are built in the order of their declaration, and Combat is
    // constructed with this clock.
    FixedClock clock{Date{1773014400.0}};
    Combat game{Campaign{}, clock};
    FlightEffects fx{false};
    FXFrame frame{};

    // Leaves a lone fighter in flight without shields, ships, rounds, pickups or drones, so that
    // extra quads in a test come from what that test adds.
    Fixture() {
        game.phase = Phase::flight;
        game.player = {300, 450};
        game.shields = 0;
        game.enemies.clear();
        game.shots.clear();
        game.pickups.clear();
        game.drones.clear();
        game.mounts = {Weapon::cannon};
    }
    void update(double dt = kFrame, double bank = 0, double elapsed = 0) {
        fx.update(game, dt, frame, bank, elapsed);
    }
};

Shot shot(Round kind, Point p, Point v) {
    Shot s;
    s.kind = kind;
    s.p = p;
    s.velocity = v;
    s.damage = 1;
    // The starting point equals the position, so a new round has travelled no distance. The plasma
    // test sets it back to arm its rounds.
    s.startX = p.x;
    return s;
}

Enemy enemy(Hull hull, Point p, double radius) {
    Enemy e;
    e.hull = hull;
    e.p = p;
    e.radius = radius;
    // Equal values mean full health, so tests that want a damaged ship lower hp afterwards.
    e.maxHP = e.hp = 10;
    // A negative age marks a ship that is still queued and gets no markers; 3 puts it well past
    // that.
    e.age = 3;
    return e;
}

}  // namespace

TEST(FlightEffectsUpdate, TheHangarShowsOnlyTheSkyAndTheFighterFlames) {
    Fixture f;
    f.game.phase = Phase::hangar;
    // Shields, a hostile round, a pickup, an elite boss, a lance and a drone are all set up here,
    // and none of them may add a quad while the phase is hangar.
    f.game.shields = 5;
    f.game.shots.push_back(shot(Round::hostile, {500, 500}, {-100, 0}));
    f.game.pickups.push_back(Pickup{1, {600, 300}, 0});
    f.game.enemies.push_back(enemy(Hull::crown, {1200, 450}, 60));
    f.game.enemies.back().elite = Elite::warden;
    f.game.lance = Lance{2, 900, 450, 2, false};
    f.game.drones = {{200, 300}};
    f.game.mounts = {Weapon::cannon, Weapon::laser};
    // Read before the update, which moves the star.
    const double x0 = f.fx.stars()[0].p.x;
    f.update();

    const auto& q = f.fx.quads();
    // 210 stars, one atmosphere quad across the 1600 x 900 field, and the fighter's two flames.
    ASSERT_EQ(q.size(), 210u + 1 + 2);
    for (std::size_t i = 0; i < 210; ++i) {
        EXPECT_EQ(q[i].parameters.y, programLane(Program::normalSolid));
        EXPECT_EQ(q[i].layer.z, -70);
        EXPECT_EQ(q[i].frame.z, 1.625f);
        // The sector's grade is 0: the star tint is lin(0x8FBCE0) at 0.65.
        expectNear(q[i].tint, linearTint(0x8FBCE0, 1, 0.65f));
    }
    // Star 0 drifts 1 x dt x 5 x (1 + 0 mod 3) in the hangar.
    EXPECT_NEAR(q[0].frame.x, x0 - 5.0 / 60, 1e-4);
    // A frame holds centre and size, so (800, 450) with 1600 x 900 covers the field from corner to
    // corner.
    EXPECT_EQ(q[210].frame, (Float4{800, 450, 1600, 900}));
    EXPECT_EQ(q[210].parameters, (Float4{0, 14, 0, 0}));
    EXPECT_EQ(q[210].layer, (Float4{-40, 0, -40, 0}));
    // Two flames at (825, 440) scale 1.8: x = 825 - 34 x 1.8 - 38 / 2, y = 440 -+ 18 x 1.8.
    const float ys[] = {407.6f, 472.4f};
    for (int k = 0; k < 2; ++k) {
        const FXQuad& flame = q[211 + static_cast<std::size_t>(k)];
        expectNear(flame.frame, {744.8f, ys[k], 38, 13});
        expectNear(flame.tint, linearTint(0x409BFF, 1, 1));
        EXPECT_EQ(flame.parameters, (Float4{0, 1, 0, 0}));
        EXPECT_EQ(flame.layer, (Float4{20, 0, 20, 0}));
    }

    // Warping adds one streak per star; the next tick past 1/45 s emits the two exhaust sparks.
    f.frame.travel.x = 0.5f;
    f.update();
    EXPECT_EQ(f.fx.quads().size(), 210u * 2 + 1 + 2 + 2);
    EXPECT_EQ(withProgram(f.fx, Program::solid).size(), 210u);
    ASSERT_EQ(f.fx.sparks().size(), 2u);
    EXPECT_EQ(f.fx.sparks()[0].size, 8);
    // Emitting sets the clock to zero instead of keeping the remainder, which would be 1/30 - 1/45
    // = 1/90 s here.
    EXPECT_EQ(f.fx.exhaustClock(), 0);
}

TEST(FlightEffectsUpdate, RoundsFollowTheirRecipesInKindOrder) {
    Fixture f;
    f.game.campaign.build.levels = {{"cannon", 2}, {"plasma", 4}};
    // An expired round is still in the list but must not be drawn. If it were, it would show up
    // among the first quads checked below.
    Shot expired = shot(Round::cannon, {10, 10}, {1, 0});
    expired.expired = true;
    Shot hostile = shot(Round::hostile, {700, 400}, {-100, 0});
    hostile.damage = 3;
    // Moving from x 100 to 130 gives 30 units, past the 28 needed, and the age 0.3 is past 0.22.
    // The younger copy has the same distance but only 0.1 s, which shows that both conditions must
    // hold.
    Shot armed = shot(Round::plasma, {130, 200}, {300, 0});
    armed.startX = 100;
    armed.age = 0.3;
    Shot young = armed;
    young.age = 0.1;
    // The list mixes the kinds on purpose, so the expected order must come from the sort and not
    // from the order of insertion.
    f.game.shots = {hostile,
                    shot(Round::cannon, {400, 300}, {0, 100}),
                    expired,
                    armed,
                    shot(Round::cannon, {420, 300}, {100, 0}),
                    young,
                    shot(Round::missile, {500, 500}, {200, 0})};
    f.update();

    // Sorted: the opaque rounds first (key -10000) in kind order: two cannon rounds in list
    // order, the missile, then the hostile round.
    const auto& q = f.fx.quads();
    ASSERT_GE(q.size(), 4u);
    // cannon, L = 2: length 17 x 1.05, width 3 x 1.03, colour lin(0x65DFFF) x 1.5 x 1.016.
    expectNear(q[0].frame, {400, 300, 17.85f, 3.09f});
    expectNear(q[0].tint, linearTint(0x65DFFF, 1.5 * 1.016, 1));
    expectNear(q[0].parameters, {static_cast<float>(kPi / 2), 11, 3.0f / 17, 1.5f}, 1e-6f);
    // The key -10000 lies below the stars' -70, which puts opaque rounds at the front of the list.
    // With equal keys the two cannon rounds must keep their list order.
    EXPECT_EQ(q[0].layer, (Float4{25, 0, -10000, 1}));
    EXPECT_EQ(q[1].frame.x, 420);
    EXPECT_EQ(q[1].parameters.x, 0);
    // missile, L = 0: 13 x 5, cap 5/13, radius 2.5, gain 2.
    expectNear(q[2].frame, {500, 500, 13, 5});
    expectNear(q[2].tint, linearTint(0xFFC780, 2, 1));
    expectNear(q[2].parameters, {0, 11, 5.0f / 13, 2.5f}, 1e-6f);
    // hostile, damage 3: side 16.4 x (1 + 0.12 x 2), grade 0 gain 1.8, heading pi.
    expectNear(q[3].frame, {700, 400, 20.336f, 20.336f});
    expectNear(q[3].tint, linearTint(0xFF3D8B, 1.8, 1));
    expectNear(q[3].parameters, {static_cast<float>(kPi), 10, 0.62496f, 0}, 1e-6f);
    EXPECT_EQ(q[3].layer, (Float4{40, 0, -10000, 1}));

    const auto plasma = withProgram(f.fx, Program::plasma);
    ASSERT_EQ(plasma.size(), 2u);
    // L = 4: side 19 + 1.4; armed after 28 units and 0.22 s.
    expectNear(plasma[0].frame, {130, 200, 20.4f, 20.4f});
    expectNear(plasma[0].parameters, {static_cast<float>(kPi / 2), 5, 4, 1}, 1e-6f);
    EXPECT_EQ(plasma[1].parameters.w, 0);
    EXPECT_EQ(plasma[0].layer, (Float4{25, 0, 25, 0}));
    // A non-emitting frame (1/60 s < 1/45 s): no smoke, no trails.
    EXPECT_TRUE(f.fx.sparks().empty());
    // The clock now stands at 2/60 s, past the tick. The armed and the unarmed plasma round both
    // leave a trail, so the count is 2 + 1 + 2.
    f.update();
    // The emitting frame: the fighter's two exhaust sparks, one missile smoke spark and two
    // plasma trails.
    EXPECT_EQ(f.fx.sparks().size(), 5u);
}

TEST(FlightEffectsUpdate, ABlinkingFighterHidesFlamesAndShieldButNotItsDrones) {
    struct Row {
        double elapsed;
        std::size_t flames;
        std::size_t shields;
    };
    // The fighter shows while sin(26 t) is above -0.3. At t = pi/52 the angle is pi/2 and at 3
    // pi/52 it is 3 pi/2, the two extremes. Three flames are the fighter's two and the drone's
    // one, so the hidden case leaves 1.
    const Row rows[] = {{kPi / 52, 3, 1},      // sin(26 t) = 1
                        {3 * kPi / 52, 1, 0},  // sin(26 t) = -1
                        {0, 3, 1}};            // sin 0 = 0 > -0.3
    for (const Row& r : rows) {
        SCOPED_TRACE(r.elapsed);
        Fixture f;
        f.game.immunity = 1;
        f.game.shields = 3;
        f.game.drones = {{200, 300}};
        // Mount 0 belongs to the fighter and mount 1 to the first drone, so the drone's flame
        // takes the laser's colour.
        f.game.mounts = {Weapon::cannon, Weapon::laser};
        f.update(kFrame, 0, r.elapsed);
        const auto flames = withProgram(f.fx, Program::engine);
        ASSERT_EQ(flames.size(), r.flames);
        // The drone's flame: laser level 0, length 17, width 8, left of the drone by 12.
        const FXQuad& drone = flames.back();
        // The flame's right end sits 12 left of the drone, so its centre is 200 - 12 - 17 / 2 =
        // 179.5.
        expectNear(drone.frame, {179.5f, 300, 17, 8});
        expectNear(drone.tint, linearTint(0xE489FF, 1, 1));
        const auto shield = withProgram(f.fx, Program::shield);
        ASSERT_EQ(shield.size(), r.shields);
        if (!shield.empty()) {
            expectNear(shield[0].frame, {300, 450, 70, 74});
            expectNear(shield[0].tint, linearTint(0x55AEFF, 1, 1));
            expectNear(shield[0].parameters, {static_cast<float>(kPi / 2), 2, 0.03f, 0}, 1e-6f);
            EXPECT_EQ(shield[0].layer, (Float4{42, 0, 42, 0}));
        }
    }
    // Dying: no flames at all, drones included.
    Fixture f;
    f.game.phase = Phase::dying;
    f.game.drones = {{200, 300}};
    f.game.mounts = {Weapon::cannon, Weapon::laser};
    f.update();
    EXPECT_TRUE(withProgram(f.fx, Program::engine).empty());
}

TEST(FlightEffectsUpdate, TheShieldFlashOutlastsTheLastCharge) {
    Fixture f;
    // The fixture has no shield charges, so the flash of this event alone can make the bubble
    // appear.
    f.fx.event(ShieldEffect{{300, 450}});
    f.update(0.1);  // 1 - 0.4 = 0.6 > 0.1: drawn with impact 1, then decays to 0.6
    ASSERT_EQ(withProgram(f.fx, Program::shield).size(), 1u);
    // The quad uses the flash as it was before this step's decay, while the test for drawing uses
    // the decayed value. The rate is 4 per second, so 0.1 s takes off 0.4.
    EXPECT_EQ(withProgram(f.fx, Program::shield)[0].parameters.w, 1);
    EXPECT_NEAR(f.fx.shieldFlash(), 0.6, 1e-12);
    f.update(0.1);
    EXPECT_NEAR(f.fx.shieldFlash(), 0.2, 1e-12);
    f.update(0.1);  // 0.2 - 0.4 < 0.1: not drawn
    EXPECT_TRUE(withProgram(f.fx, Program::shield).empty());
    // The decay stops at zero: 0.2 - 0.4 must not leave a negative flash behind.
    EXPECT_EQ(f.fx.shieldFlash(), 0);
}

TEST(FlightEffectsUpdate, EnemyMarkersShowWardsBarsAndTelegraphs) {
    Fixture f;
    Enemy full = enemy(Hull::manta, {1000, 300}, 30);
    full.elite = Elite::lancer;
    Enemy half = full;
    half.p = {1200, 500};
    half.hp = 5;
    Enemy dead = full;
    // A ship without hit points and a ship with a negative age must get no bar, although both are
    // copied from an elite that has one.
    dead.hp = 0;
    Enemy queued = full;
    queued.age = -1;
    Enemy charger = enemy(Hull::reaper, {900, 200}, 30);
    charger.chargeTime = 0.6;
    charger.chargeY = 320;
    Enemy running = charger;
    // Once the charge is running its warning beam goes away, so the two chargers together give one
    // beam.
    running.running = true;
    Enemy boss = enemy(Hull::seraph, {1300, 450}, 50);
    // The boss wears its ward at this age. The other ships are 3 s old or still queued and show
    // none, so one ward is expected.
    boss.age = 1;
    f.game.enemies = {full, half, dead, queued, charger, running, boss};
    f.update();

    const auto bars = withProgram(f.fx, Program::normalSolid);
    // 210 stars plus a back and a fill for each of the two living elites.
    ASSERT_EQ(bars.size(), 214u);
    std::vector<FXQuad> backs, fills;
    // The key 36 puts a fill above its back at 35. Both kinds share one program, so the key is
    // what tells them apart.
    for (const FXQuad& q : bars) {
        if (q.layer.z == 35) backs.push_back(q);
        if (q.layer.z == 36) fills.push_back(q);
    }
    ASSERT_EQ(backs.size(), 2u);
    ASSERT_EQ(fills.size(), 2u);
    // w = min(1.2 x 30, 62) = 36, at y - 13 - r.
    expectNear(backs[0].frame, {1000, 257, 36, 5});
    expectNear(backs[0].tint, linearTint(0x130D1B, 1, 0.9f));
    EXPECT_EQ(backs[0].layer, (Float4{35, 0, 35, 2}));
    expectNear(fills[0].frame, {1000, 257, 33, 2.4f});  // full health: w - 3, centred
    expectNear(fills[0].tint, linearTint(0xFF4FC8, 1, 1));
    // The fill shrinks towards the left end. At 5 of 10 hit points it is 33 / 2 = 16.5 wide, and
    // its centre moves left by half the missing width, 8.25.
    expectNear(fills[1].frame, {1200 - 8.25f, 457, 16.5f, 2.4f});

    const auto beams = withProgram(f.fx, Program::beam);
    ASSERT_EQ(beams.size(), 1u);
    // The beam runs from the left edge to the ship at x 900, hence centre 450 and width 900, and
    // it lies at the charge height 320 instead of the ship's own 200.
    expectNear(beams[0].frame, {450, 320, 900, 182.4f});
    expectNear(beams[0].parameters, {0, 6, 0.5f, 0}, 1e-6f);
    EXPECT_EQ(beams[0].layer, (Float4{37, 0, 37, 0}));

    const auto wards = withProgram(f.fx, Program::ward);
    ASSERT_EQ(wards.size(), 1u);
    expectNear(wards[0].frame, {1300, 450, 165, 165});
    expectNear(wards[0].tint, linearTint(0x67BAFF, 1, 1));
    expectNear(wards[0].parameters, {0, 16, 0.5f, 0}, 1e-6f);
}

TEST(FlightEffectsUpdate, RamWarningsRingTheShipsThatWouldHurt) {
    struct Row {
        std::int64_t shields;
        double elapsed;
        bool reduced;
        int hex;
        double gain;
        float inner;
        double pulse;
    };
    // An ordinary ship of radius 30 and 5 hit points 100 units ahead: edge distance 62,
    // proximity 1 - 62/220.
    const Row rows[] = {
        {3, kPi / 28, false, 0xFF3D8B, 2.3, 0.8f, 1.05},  // lethal, pulsing: sin(14 t) = 1
        {3, kPi / 28, true, 0xFF3D8B, 2.3, 0.8f, 1.0},    // reduce motion: no pulse
        {8, 0, false, 0xFFB45C, 1.9, 0.9f, 1.0},          // costly: 8 < 2 x 5
        {20, 0, false, 0x79AAFF, 1.6, 0.9f, 1.0},         // safe
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.shields);
        Fixture f;
        // Switches an existing object, so the setting has to take effect at the next update
        // without a new FlightEffects.
        f.fx.setReduced(r.reduced);
        f.game.shields = r.shields;
        Enemy e = enemy(Hull::manta, {400, 450}, 30);
        e.hp = 5;
        f.game.enemies = {e};
        f.update(kFrame, 0, r.elapsed);
        std::vector<FXQuad> rings;
        for (const FXQuad& q : f.fx.quads()) {
            // The key 3039 picks out the warning rings from the other quads of the frame.
            if (q.layer.z == 3039) rings.push_back(q);
        }
        ASSERT_EQ(rings.size(), 1u);
        // With 62 units left this is about 0.718. The ring radius is then 30 x 1.519 = 45.6, and
        // the diameter with its margin of 6 on each side is about 103.1, or 107.7 at a pulse of
        // 1.05. The ring tightens as the ship comes closer.
        const double proximity = 1 - 62.0 / 220;
        const double diameter = 2 * (30 * (1.95 - 0.6 * proximity) * r.pulse + 6);
        expectNear(rings[0].frame,
                   {400, 450, static_cast<float>(diameter), static_cast<float>(diameter)});
        expectNear(rings[0].tint, linearTint(r.hex, r.gain, 0.85f));
        EXPECT_EQ(rings[0].parameters, (Float4{0, 9, r.inner, 40}));
        EXPECT_EQ(rings[0].layer, (Float4{39, 0, 3039, 2}));
    }
}

TEST(FlightEffectsUpdate, TheLanceChargesThenFires) {
    struct Row {
        double age;
        float charge, active, orb;
    };
    // The charge is age / 1.45, so 0.725 gives a half. The second row sits exactly on the limit
    // and must already fire, and the third shows that the charge stays at 1 afterwards.
    const Row rows[] = {{0.725, 0.5f, 0, 122.5f}, {1.45, 1, 1, 104}, {3, 1, 1, 104}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.age);
        Fixture f;
        f.game.lance = Lance{1, 900, 300, r.age, false};
        f.update();
        const auto beam = withProgram(f.fx, Program::beam);
        const auto orb = withProgram(f.fx, Program::charge);
        ASSERT_EQ(beam.size(), 1u);
        ASSERT_EQ(orb.size(), 1u);
        // The beam reaches from the left edge to the lance's x of 900, so its centre is 450; the
        // orb sits at the right end.
        expectNear(beam[0].frame, {450, 300, 900, 86.4f});
        EXPECT_EQ(beam[0].parameters, (Float4{0, 6, r.charge, r.active}));
        EXPECT_EQ(beam[0].layer, (Float4{32, 0, 32, 0}));
        expectNear(orb[0].frame, {900, 300, r.orb, r.orb});
        EXPECT_EQ(orb[0].parameters, (Float4{0, 7, r.charge, r.active}));
        EXPECT_EQ(orb[0].layer, (Float4{36, 0, 4036, 2}));
        EXPECT_EQ(f.fx.quads().back().layer.z, 4036);  // the orb sorts last
    }
}

TEST(FlightEffectsUpdate, BoltsLiveOnlyWhileTheirMountCarriesLightning) {
    struct Row {
        const char* name;
        std::int64_t mount;
        // A plain function pointer is enough because the lambdas capture nothing. Each one alters
        // the game after the bolt has been created and before the update that decides whether it
        // stays.
        void (*change)(Combat&);
        bool keeps;
    };
    const Row rows[] = {
        {"fighter, unchanged", 0, [](Combat&) {}, true},
        {"fighter changed weapon", 0, [](Combat& c) { c.mounts[0] = Weapon::cannon; }, false},
        {"drone, unchanged", 1, [](Combat&) {}, true},
        {"drone gone", 1, [](Combat& c) { c.drones.clear(); }, false},
        {"mount beyond the list", 2, [](Combat&) {}, false},
        {"negative mount", -1, [](Combat&) {}, false},
        {"dying", 0, [](Combat& c) { c.phase = Phase::dying; }, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Fixture f;
        f.game.mounts = {Weapon::lightning, Weapon::lightning};
        f.game.drones = {{250, 380}};
        ArcEffect arc;
        arc.points.push({0, 0});
        arc.points.push({600, 450});
        arc.mount = r.mount;
        arc.level = 4;
        f.fx.event(arc);
        // The event accepts the arc whatever its mount, even -1 or 2. The mount is checked during
        // the update, which must handle indices outside the list.
        ASSERT_EQ(f.fx.bolts().size(), 1u);
        r.change(f.game);
        f.update(0.01);  // age 0.01 < 0.024: a live bolt always shows
        EXPECT_EQ(f.fx.bolts().size(), r.keeps ? 1u : 0u);
        EXPECT_EQ(withKey(f.fx, 45) > 0, r.keeps);
        // A bolt is drawn as pairs of quads, one at 44 and one at 45, so both counts must match,
        // also when the bolt is gone.
        EXPECT_EQ(withKey(f.fx, 44), withKey(f.fx, 45));
    }
    // A bolt dies when its age reaches its life.
    Fixture f;
    // The mount keeps its lightning, so the age alone can remove this bolt. A step of exactly its
    // life shows that the limit itself already counts as over.
    f.game.mounts = {Weapon::lightning};
    ArcEffect arc;
    arc.points.push({0, 0});
    arc.points.push({600, 450});
    f.fx.event(arc);
    const double life = f.fx.bolts()[0].life;
    f.update(life);
    EXPECT_TRUE(f.fx.bolts().empty());
}

TEST(FlightEffectsUpdate, BurstsGlintsAndSparksAgeIntoTheirQuads) {
    Fixture f;
    f.fx.cue("upgrade", {500, 400});
    // This ship is handed to the impact but not added to the game, so no health bar shares the key
    // 35 with the ring filtered below.
    Enemy target = enemy(Hull::manta, {0, 0}, 20);
    f.fx.heavyImpact({700, 200}, target);
    f.update(0.09);
    // The ring at t = 0.09: size 2 (1 + 160 t), alpha 0.7 (1 - t).
    std::vector<FXQuad> rings;
    for (const FXQuad& q : f.fx.quads()) {
        if (q.layer.z == 35) rings.push_back(q);
    }
    ASSERT_EQ(rings.size(), 1u);
    // The upgrade ring lasts 1 s, so t equals the 0.09 s step: 2 x (1 + 14.4) = 30.8, and alpha
    // 0.7 x 0.91 = 0.637.
    expectNear(rings[0].frame, {500, 400, 30.8f, 30.8f});
    expectNear(rings[0].tint, linearTint(0x98FFCD, 2, 0.637f));
    EXPECT_EQ(rings[0].parameters, (Float4{0, 9, 0.92f, 48}));
    // The glint at t = 0.5: size 50 x (0.55 + 0.45 t).
    const FXQuad& glint = f.fx.quads().back();
    // The glint lasts 0.18 s, so this step is half its life: 50 x (0.55 + 0.225) = 38.75. Its key
    // 4042 sorts after everything else in this frame.
    expectNear(glint.frame, {700, 200, 38.75f, 38.75f});
    EXPECT_EQ(glint.tint, (Float4{1.0f, 0.86f, 0.62f, 1}));
    EXPECT_EQ(glint.parameters, (Float4{0, 4, 0.5f, 0}));
    EXPECT_EQ(glint.layer, (Float4{42, 0, 4042, 0}));
    f.update(0.09);  // t = 1: the glint slot empties
    EXPECT_FALSE(f.fx.glints()[0].has_value());
    EXPECT_EQ(withKey(f.fx, 4042), 0u);

    // A spark falling straight down streaks vertically; at age = life it is gone before drawing.
    Fixture s;
    s.game.respawn = 1;  // no fighter, no exhaust
    s.fx.slag({500, 500}, {0, 100}, 7);
    // A copy, because the update ages and slows the stored spark while the formulas below need the
    // values it was born with.
    const Ember born = s.fx.sparks()[0];
    s.update(0.05);
    const auto embers = withProgram(s.fx, Program::ember);
    ASSERT_EQ(embers.size(), 1u);
    EXPECT_NEAR(embers[0].parameters.x, kPi / 2, 1e-6);
    // Drag takes the speed from 100 to about 91.4, and the streak is sized from this slower value.
    // The position moved first with the full speed, which is why y is exactly 505.
    const double speed = 100 * std::exp(-1.8 * 0.05);
    const double f1 = 1 - 0.05 / born.life;
    const double len = (born.size + 0.04 * speed) * (0.4 + 0.6 * f1);
    expectNear(embers[0].frame,
               {500, 505, static_cast<float>(len), static_cast<float>(len / (1.3 + speed / 80))});
    // Red fades with the remaining life and green and blue with its square, so a spark turns
    // redder as it dies.
    expectNear(embers[0].tint, {static_cast<float>(5 * f1), static_cast<float>(1.1 * f1 * f1),
                                static_cast<float>(0.06 * f1 * f1), 1});
    EXPECT_NEAR(embers[0].layer.x, 7 + born.vz * 0.05, 1e-4);
    EXPECT_EQ(embers[0].layer.z, 0);
    Fixture t;
    t.game.respawn = 1;
    t.fx.slag({500, 500}, {0, 100}, 7);
    t.update(t.fx.sparks()[0].life);
    EXPECT_TRUE(t.fx.sparks().empty());
    EXPECT_TRUE(withProgram(t.fx, Program::ember).empty());
}

TEST(FlightEffectsUpdate, APausedFrameRedrawsWithoutAdvancing) {
    Fixture f;
    f.game.shots = {shot(Round::cannon, {400, 300}, {0, 100})};
    f.fx.event(ImpactEffect{{300, 300}});
    f.fx.event(BlastEffect{{800, 400}, Hull::manta, true, 1});
    f.update();
    // A copy is needed, since each update rebuilds the list.
    const std::vector<FXQuad> first = f.fx.quads();
    f.game.phase = Phase::paused;
    // Two redraws with a step of zero: state that moved on with each call instead of with time
    // would change a position, size or colour and break the equality.
    f.update(0);
    f.update(0);
    EXPECT_EQ(f.fx.quads(), first);
}

TEST(FlightEffectsUpdate, ValuesThatAreNotNumbersNeverReachAQuad) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Fixture f;
    f.game.shields = 4;
    // From here on, each kind of input gets a value that is not a number or is infinite: ships,
    // rounds, a pickup, the lance, a drone, events, slag and the frame's own fields.
    f.game.enemies = {enemy(Hull::manta, {nan, 300}, 30), enemy(Hull::beetle, {800, 300}, inf)};
    f.game.enemies[1].elite = Elite::sentinel;
    f.game.shots = {shot(Round::cannon, {400, 300}, {nan, 0}),
                    shot(Round::hostile, {inf, 2}, {1, 1})};
    f.game.pickups = {Pickup{1, {500, nan}, 0}};
    f.game.lance = Lance{1, nan, 300, 1, false};
    f.game.drones = {{nan, nan}};
    f.game.mounts = {Weapon::cannon, Weapon::plasma};
    f.fx.event(ImpactEffect{{nan, 1}});
    f.fx.event(NovaEffect{{10, 10}, nan, true});
    f.fx.slag({1, 1}, {inf, 0}, nan);
    f.frame.clock.z = std::numeric_limits<float>::quiet_NaN();
    f.frame.travel.x = std::numeric_limits<float>::infinity();
    // All four steps run on the same object, so a bad step that spoiled the stored state would
    // still show in the updates after it. The bank is not a number and the elapsed time is
    // infinite throughout.
    for (double dt : {kFrame, nan, -1.0, inf}) {
        f.update(dt, nan, inf);
        for (const FXQuad& q : f.fx.quads()) {
            for (const Float4* v : {&q.frame, &q.tint, &q.parameters, &q.layer}) {
                ASSERT_TRUE(std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z) &&
                            std::isfinite(v->w));
            }
        }
        // Bad input must cost its own quads and not the sky: a star position spoiled by a bad step
        // would lower this count.
        EXPECT_EQ(withProgram(f.fx, Program::normalSolid).size(), 210u);  // the stars stay
        EXPECT_EQ(withProgram(f.fx, Program::atmosphere).size(), 1u);
    }
}

// Drives the layer from scripted runs the way the frame loop does and checks it between frames.
TEST(FlightEffectsUpdate, AScriptedMinuteStaysBoundedFiniteAndAllocationFree) {
    struct Row {
        RunMode mode;
        std::int64_t sector;
        bool reduced;
    };
    const Row rows[] = {{RunMode::campaign, 1, false},
                        {RunMode::practice, 12, false},
                        {RunMode::bossRush, 1, true}};
    const FixedClock clock{Date{1773014400.0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(rawValue(r.mode)));
        sim::RunOptions options;
        options.mode = r.mode;
        options.seed = 0xC0FFEE;
        options.sector = r.sector;
        options.seconds = 60;
        options.retry = true;
        // The loop below reads the events and sound cues of each frame itself and clears them once
        // the effects have taken them.
        options.keepOutboxes = true;
        sim::HeadlessRun run(options, clock);
        FlightEffects fx(r.reduced);
        FXFrame frame{};
        double time = 0;
        std::size_t allocations = 0;
        std::size_t mostQuads = 0;
        std::size_t mostSparks = 0;
        std::size_t bolts = 0;
        std::int64_t frames = 0;
        bool ok = true;
        while (ok && run.frame()) {
            ++frames;
            Combat& game = run.combat();
            const double dt = run.lastDt();
            time += dt;
            frame.clock = {static_cast<float>(time), static_cast<float>(game.campaign.wave), 0.4f,
                           0};
            // Swings between 0 and 1, so the run passes through frames with and without warp.
            frame.travel.x = static_cast<float>(0.5 + 0.5 * std::sin(time));
            // The first frames fill the storage that the game reserves once; after them every
            // frame must allocate nothing.
            skerryvale::testing::AllocationScope scope;
            // Events and cues go in before the update, so what they spawn is aged and drawn in the
            // same frame.
            for (const Effect& e : game.events) fx.event(e);
            for (const SoundCue& cue : game.soundCues) fx.cue(cue.name, cue.position);
            fx.update(game, dt, frame, 0.2 * std::sin(time), time);
            // The count is read before the checks below, so what they allocate is not charged to
            // the effects.
            if (frames > 10) allocations += scope.count();
            game.events.clear();
            game.soundCues.clear();

            mostQuads = std::max(mostQuads, fx.quads().size());
            mostSparks = std::max(mostSparks, fx.sparks().size());
            bolts = std::max(bolts, fx.bolts().size());
            // The bounds are written as plain numbers except for the quad list, so changing a
            // pool's size means changing this check as well.
            if (fx.sparks().size() > 1400 || fx.ringCount() > 20 || fx.otherBurstCount() > 18 ||
                fx.bolts().size() > 16 || fx.stars().size() != 210 ||
                fx.quads().size() > EffectQuadList::kCapacity) {
                ADD_FAILURE() << "frame " << frames << ": a pool beyond its bound";
                ok = false;
            }
            const auto& q = fx.quads();
            // Stops at the first bad quad, and ok then ends the run, so one fault does not repeat
            // its message for thousands of frames.
            for (std::size_t i = 0; i < q.size() && ok; ++i) {
                for (const Float4* v : {&q[i].frame, &q[i].tint, &q[i].parameters, &q[i].layer}) {
                    if (!(std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z) &&
                          std::isfinite(v->w))) {
                        ADD_FAILURE() << "frame " << frames << ": a quad not finite";
                        ok = false;
                    }
                }
                // Equal keys are allowed; what must not happen is a key lower than the one before
                // it.
                if (i > 0 && q[i - 1].layer.z > q[i].layer.z) {
                    ADD_FAILURE() << "frame " << frames << ": quads out of order";
                    ok = false;
                }
            }
        }
        EXPECT_TRUE(ok);
        // 60 s at 60 frames a second.
        EXPECT_GE(frames, 3600);
        EXPECT_EQ(allocations, 0u);
        EXPECT_GT(mostQuads, 213u);  // the run put effects on screen
        EXPECT_GT(mostSparks, 0u);
        if (r.mode == RunMode::practice) {
            EXPECT_GT(bolts, 0u);  // the full arsenal fires lightning
        }
    }
}

TEST(FlightEffectsUpdate, ExhaustIsEmittedOnlyInFlightAndTheHangar) {
    struct Row {
        Phase phase;
        std::size_t sparks;
        double clock;  // the exhaust clock after one 0.03 s frame
    };
    // In the paused and workshop phases the clock keeps counting to 0.03 although nothing is
    // emitted. In flight and in the hangar the emission sets it back to zero.
    const Row rows[] = {{Phase::flight, 2, 0},
                        {Phase::hangar, 2, 0},
                        {Phase::paused, 0, 0.03},
                        {Phase::workshop, 0, 0.03},
                        {Phase::dying, 0, 0}};  // the fighter is gone: no tick at all
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.phase));
        Fixture f;
        f.game.phase = r.phase;
        f.game.shots = {shot(Round::missile, {500, 500}, {200, 0})};
        f.update(0.01);  // 0.01 s: below one tick of 1/45 s
        EXPECT_TRUE(f.fx.sparks().empty());
        // The two steps add up to 0.03 s, past the tick of about 0.0222 s that neither reaches
        // alone.
        f.update(0.02);
        // The missile smokes on the same emitting frames, never in the hangar.
        const std::size_t smoke = r.phase == Phase::flight ? 1 : 0;
        EXPECT_EQ(f.fx.sparks().size(), r.sparks + smoke);
        EXPECT_NEAR(f.fx.exhaustClock(), r.clock, 1e-12);
    }
    // While the fighter respawns its rounds in flight leave no smoke either.
    Fixture f;
    f.game.respawn = 1;
    f.game.shots = {shot(Round::missile, {500, 500}, {200, 0})};
    // One step longer than a whole tick, and still neither exhaust nor smoke: the respawn holds
    // the clock at zero, and the missile's smoke depends on that same clock.
    f.update(0.05);
    EXPECT_TRUE(f.fx.sparks().empty());
    EXPECT_EQ(f.fx.exhaustClock(), 0);
}
