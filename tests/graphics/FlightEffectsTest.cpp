/*
 * Feeds events, cues and heavy impacts into FlightEffects and checks the sparks, bursts, bolts and
 * glints that enter its pools, without running an update. Random values are checked by replay: a
 * test copies the effects' generator before an event, takes the same draws from the copy in the
 * same order, and compares the results with the stored sparks. Where the two generators are
 * compared afterwards, equality shows that no draw was added or lost. Lightning takes its seeds
 * from a separate counter, so a bolt's timing is checked against hashes of that seed. The
 * remaining tests pin pool bounds, burst order and what a reset keeps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/FlightRandom.h"
#include "graphics/FlightEffects.h"

using namespace skerryvale;
using namespace skerryvale::graphics;

namespace {

constexpr double kPi = std::numbers::pi;

// The linear value of one sRGB byte, worked by the transfer function.
float linear(int byte) {
    // Dividing by 255 maps 0xFF to exactly 1, so a full channel in the tests below equals its gain
    // alone, such as 2.0 for the green of 0x98FFCD at gain 2.
    const double c = byte / 255.0;
    return static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
}

// Fills the spark pool to the brim with impacts (6 sparks each).
void fillSparks(FlightEffects& fx) {
    // 234 impacts ask for 234 x 6 = 1404 sparks, which must reach the bound. Impacts suit this
    // because reduce motion does not thin them, so the same count fills the pool in both modes.
    for (int i = 0; i < 234; ++i) fx.event(ImpactEffect{{400, 300}});
    // A failed ASSERT returns from this helper alone; the calling test would carry on with a pool
    // that is not full.
    ASSERT_EQ(fx.sparks().size(), FlightEffects::kMaxSparks);
}

// The first point is where the arc starts and the later ones are its hits. The default level 3
// lies inside the 1 to 20 range that a bolt's life uses.
ArcEffect arcThrough(std::initializer_list<Point> points, std::int64_t mount = 0,
                     std::int64_t level = 3) {
    ArcEffect arc;
    for (Point p : points) arc.points.push(p);
    arc.mount = mount;
    arc.level = level;
    return arc;
}

// Takes the generator by value, so the caller's snapshot stays as it was and can be compared again
// or advanced by another count.
FlightRandom advanced(FlightRandom r, int draws) {
    for (int i = 0; i < draws; ++i) r.next();
    return r;
}

}  // namespace

TEST(FlightEffects, StartsWithItsStarFieldFromItsOwnSeed) {
    const FlightEffects fx(false);
    ASSERT_EQ(fx.stars().size(), 210u);
    // First three draws of the generator seeded 0x6D2B79F5, worked by hand:
    // p = (1680 u1 - 40, 980 u2 - 40), z = 40 u3 - 90.
    EXPECT_NEAR(fx.stars()[0].p.x, -19.2676016688, 1e-9);
    EXPECT_NEAR(fx.stars()[0].p.y, 608.6237201048, 1e-9);
    EXPECT_NEAR(fx.stars()[0].z, -77.3855483346, 1e-9);
    // The upper limits are exclusive because a unit draw stays below 1: x runs from -40 up to but
    // not including 1680 - 40 = 1640, and z from -90 up to -50.
    for (const Star& s : fx.stars()) {
        EXPECT_GE(s.p.x, -40);
        EXPECT_LT(s.p.x, 1640);
        EXPECT_GE(s.z, -90);
        EXPECT_LT(s.z, -50);
    }
    // 630 draws taken; the lightning counter still holds the seed.
    EXPECT_EQ(fx.random().seed, 0xD2926403u);
    EXPECT_EQ(fx.lightningSeed(), 0x6D2B79F5u);
    EXPECT_TRUE(fx.sparks().empty() && fx.bursts().empty() && fx.bolts().empty());
    EXPECT_EQ(fx.glintIndex(), 0u);
    EXPECT_FALSE(fx.reduced());
    EXPECT_TRUE(FlightEffects(true).reduced());
}

TEST(FlightEffects, MuzzleFlashSparksFollowTheirDraws) {
    struct Row {
        Weapon weapon;
        int hex;
        double size;
        bool reduced;
        std::size_t sparks;
    };
    const Row rows[] = {
        {Weapon::cannon, 0x9BEFFF, 3, false, 2}, {Weapon::lightning, 0x9BEFFF, 3, false, 2},
        {Weapon::laser, 0xF0A2FF, 3, false, 2},  {Weapon::missiles, 0xFFC079, 3, false, 2},
        {Weapon::plasma, 0x6EFFD0, 5, false, 2}, {Weapon::plasma, 0x6EFFD0, 5, true, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(rawValue(r.weapon)) + (r.reduced ? " reduced" : ""));
        FlightEffects fx(r.reduced);
        // The copy must be made before the event, since the event advances the effects' own
        // generator.
        FlightRandom draws = fx.random();
        fx.event(ShotEffect{{300, 200}, r.weapon});
        ASSERT_EQ(fx.sparks().size(), r.sparks);
        for (const Ember& s : fx.sparks()) {
            // The initialisers of one declaration run from left to right, so u1 to u4 match the
            // order in which a spark takes its draws: life, forward speed, sideways speed, depth
            // speed. With all four at 0.5 the spark would live 0.065 s and fly straight ahead at
            // 112.5.
            const double u1 = draws.unit(), u2 = draws.unit(), u3 = draws.unit(), u4 = draws.unit();
            EXPECT_DOUBLE_EQ(s.life, 0.045 + 0.04 * u1);
            EXPECT_DOUBLE_EQ(s.v.x, 65 + 95 * u2);
            EXPECT_DOUBLE_EQ(s.v.y, (u3 - 0.5) * 80);
            EXPECT_DOUBLE_EQ(s.vz, (u4 - 0.5) * 80);
            EXPECT_EQ(s.p, (Point{300, 200}));
            EXPECT_EQ(s.size, r.size);
            EXPECT_EQ(s.z, 32);
            EXPECT_EQ(s.age, 0);
            // The gain is applied after the conversion to linear light, so a channel may exceed 1:
            // the blue of 0x9BEFFF becomes 1.1.
            EXPECT_FLOAT_EQ(s.color.r, linear((r.hex >> 16) & 0xFF) * 1.1f);
            EXPECT_FLOAT_EQ(s.color.g, linear((r.hex >> 8) & 0xFF) * 1.1f);
            EXPECT_FLOAT_EQ(s.color.b, linear(r.hex & 0xFF) * 1.1f);
        }
        // Four draws per spark and no others: two sparks must leave the generator exactly eight
        // draws further on.
        EXPECT_EQ(fx.random(), draws);
    }
}

// A spark's recipe takes part of its draws before the pool check and the rest after it. A full
// pool therefore still moves the generator, by fewer draws than a spark that enters; a muzzle
// flash spark takes three instead of four. Moving the check ahead of those draws would change the
// random values of whatever comes next.
TEST(FlightEffects, AFullSparkPoolStillTakesTheDrawsBeforeItsCheck) {
    struct Row {
        const char* name;
        bool reduced;
        Effect effect;
        int draws;  // taken although no spark enters
    };
    // Each count is sparks asked for times draws before the check: laser 2 x 3 = 6, impact 6 x 3 =
    // 18, an arc with two hits 2 x 8 x 2 = 32, a small blast 75 x 6 = 450. Nova sparks have fixed
    // directions and speed, so they need none.
    const Row rows[] = {
        {"muzzle flash: three per spark", false, ShotEffect{{1, 1}, Weapon::laser}, 6},
        {"muzzle flash, reduced", true, ShotEffect{{1, 1}, Weapon::laser}, 3},
        {"impact: three per spark", false, ImpactEffect{{1, 1}}, 18},
        {"arc: two per spark", false, arcThrough({{0, 0}, {50, 0}, {90, 0}}), 32},
        {"small blast: six per spark", false, BlastEffect{{1, 1}, Hull::manta, false, 3}, 450},
        {"nova: none", false, NovaEffect{{1, 1}, 80, true}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FlightEffects fx(r.reduced);
        fillSparks(fx);
        // Taken after the filling, which makes many draws of its own.
        const FlightRandom before = fx.random();
        fx.event(r.effect);
        EXPECT_EQ(fx.sparks().size(), FlightEffects::kMaxSparks);
        EXPECT_EQ(fx.random(), advanced(before, r.draws));
    }
    FlightEffects fx(false);
    fillSparks(fx);
    const FlightRandom before = fx.random();
    fx.slag({1, 1}, {2, 2}, 3);
    Enemy elite;
    elite.elite = Elite::lancer;
    fx.heavyImpact({1, 1}, elite);
    // The slag takes 2 draws, and the heavy impact takes 4 for each of its 8 sparks, 34 in all.
    // With room in the pool a heavy impact spark takes five.
    EXPECT_EQ(fx.random(), advanced(before, 2 + 8 * 4));
    EXPECT_TRUE(fx.glints()[0].has_value());  // the glint does not need the spark pool
}

TEST(FlightEffects, RingsAndOtherBurstsHaveSeparateBounds) {
    FlightEffects fx(false);
    // One upgrade cue adds one ring, so twenty of them reach the ring bound exactly. The cues and
    // the collect event that follow must leave the count there.
    for (int i = 0; i < 20; ++i) fx.cue("upgrade", {100.0 + i, 100});
    EXPECT_EQ(fx.ringCount(), 20u);
    fx.cue("upgrade", {0, 0});
    fx.cue("beam-fire", {0, 0});
    fx.event(CollectEffect{{0, 0}});
    EXPECT_EQ(fx.ringCount(), 20u);
    // A ship's explosion still enters: it counts against the other 18.
    fx.event(BlastEffect{{500, 500}, Hull::manta, false, 4});
    // The blast's own ring is refused while its explosion enters, giving 20 + 1. One shared bound
    // would let a crowd of rings hide a ship's explosion.
    ASSERT_EQ(fx.bursts().size(), 21u);
    EXPECT_EQ(fx.bursts().back().type, Program::explosion);
    EXPECT_EQ(fx.bursts().back().radius, 130);
    EXPECT_EQ(fx.bursts().back().duration, 0.7);

    FlightEffects novas(false);
    // A nova adds one ring and one other burst. The nineteenth still gets its ring, the bound
    // being 20, but its other burst is refused at 18, so an effect can enter in part.
    for (int i = 0; i < 19; ++i) novas.event(NovaEffect{{10, 10}, 100, false});
    EXPECT_EQ(novas.ringCount(), 19u);
    EXPECT_EQ(novas.otherBurstCount(), 18u);

    // Cue names are exact; a ring of the upgrade cue is lin(0x98FFCD) x 2.
    FlightEffects cues(false);
    // A difference in case, a trailing space, a shortened name, an empty name and an unrelated
    // name must all add no burst.
    for (const char* name : {"Upgrade", "upgrade ", "beam", "", "shot"}) cues.cue(name, {0, 0});
    EXPECT_TRUE(cues.bursts().empty());
    cues.cue("upgrade", {7, 8});
    cues.cue("beam-fire", {9, 10});
    ASSERT_EQ(cues.bursts().size(), 2u);
    const Burst& up = cues.bursts()[0];
    EXPECT_EQ(up.p, (Point{7, 8}));
    EXPECT_EQ(up.radius, 160);
    EXPECT_EQ(up.duration, 1.0);
    EXPECT_EQ(up.stretch, 1.0);
    EXPECT_FLOAT_EQ(up.color.r, linear(0x98) * 2);
    EXPECT_FLOAT_EQ(up.color.g, 2.0f);
    EXPECT_FLOAT_EQ(up.color.b, linear(0xCD) * 2);
    EXPECT_EQ(cues.bursts()[1].radius, 75);
    EXPECT_EQ(cues.bursts()[1].duration, 0.4);
}

TEST(FlightEffects, BlastsSprayByHullAndSize) {
    struct Row {
        const char* name;
        BlastEffect blast;
        bool reduced;
        std::size_t sparks, rings, others;
    };
    // The boss count breaks down as 280 sparks of the large blast, the 20 that a nova sprays, and
    // 70 more. Under reduce motion the blast shrinks to 14 and the nova part to 8, and the 70 are
    // dropped. Rings and other bursts stay the same in both modes.
    const Row rows[] = {
        {"small", {{0, 0}, Hull::manta, false, 1}, false, 75, 1, 1},
        {"big", {{0, 0}, Hull::carrier, true, 1}, false, 145, 1, 1},
        {"fighter", {{0, 0}, Hull::fighter, true, std::nullopt}, false, 280, 1, 1},
        {"boss", {{0, 0}, Hull::crown, true, 9}, false, 280 + 20 + 70, 5, 2},
        {"small, reduced", {{0, 0}, Hull::manta, false, 1}, true, 14, 1, 1},
        {"boss, reduced", {{0, 0}, Hull::seraph, true, 9}, true, 14 + 8, 5, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FlightEffects fx(r.reduced);
        fx.event(r.blast);
        EXPECT_EQ(fx.sparks().size(), r.sparks);
        EXPECT_EQ(fx.ringCount(), r.rings);
        EXPECT_EQ(fx.otherBurstCount(), r.others);
    }
}

TEST(FlightEffects, ABossBlastAddsItsBurstsInOrder) {
    FlightEffects fx(false);
    fx.event(BlastEffect{{600, 400}, Hull::reaver, true, 5});
    struct Expected {
        Program type;
        double radius, duration, stretch;
    };
    // The third and fourth entries fit a nova of radius 145: its ring has that radius and its
    // burst has 0.45 x 145 + 68 = 133.25. They sit between the explosion and the last three rings,
    // which are stretched to 1.9, 0.7 and 1.25.
    const Expected order[] = {
        {Program::ring, 115, 0.55, 1.0},  {Program::explosion, 350, 1.1, 1.0},
        {Program::ring, 145, 0.45, 1.0},  {Program::nova, 133.25, 0.48, 1.0},
        {Program::ring, 265, 1.05, 1.9},  {Program::ring, 190, 0.8, 0.7},
        {Program::ring, 430, 1.35, 1.25},
    };
    // Must stop the test on a mismatch, because the loop indexes seven entries.
    ASSERT_EQ(fx.bursts().size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fx.bursts()[i].type, order[i].type);
        EXPECT_DOUBLE_EQ(fx.bursts()[i].radius, order[i].radius);
        EXPECT_EQ(fx.bursts()[i].duration, order[i].duration);
        EXPECT_EQ(fx.bursts()[i].stretch, order[i].stretch);
    }
    // The boss's fire is lin(0xFFA353); the nova burst is lin(0x6AFFCD) without the ring gain.
    EXPECT_FLOAT_EQ(fx.bursts()[1].color.g, linear(0xA3));
    EXPECT_FLOAT_EQ(fx.bursts()[3].color.r, linear(0x6A));
    // With 19 rings live, only one more of the boss's four rings enters.
    FlightEffects crowded(false);
    // These cues fill ring places without using the separate allowance of the other bursts, so the
    // boss's explosion and nova burst both still enter.
    for (int i = 0; i < 19; ++i) crowded.cue("beam-fire", {0, 0});
    crowded.event(BlastEffect{{600, 400}, Hull::crown, true, 5});
    EXPECT_EQ(crowded.ringCount(), 20u);
    EXPECT_EQ(crowded.otherBurstCount(), 2u);
}

TEST(FlightEffects, NovaSparksRingOutwardAndThinUnderReduceMotion) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        FlightEffects fx(reduced);
        fx.event(NovaEffect{{200, 200}, 200, false});
        const std::size_t n = reduced ? 8 : 20;
        ASSERT_EQ(fx.sparks().size(), n);
        for (std::size_t i = 0; i < n; ++i) {
            const Ember& s = fx.sparks()[i];
            // The step stays at a twentieth of a turn, 18 degrees, in both modes, so the reduced
            // nova takes the first eight of the same directions. Speed is capped: 1.3 x 200 = 260
            // becomes 170.
            const double direction = 2 * kPi * static_cast<double>(i) / 20;
            // speed min(1.3 r, 170) = 170
            EXPECT_NEAR(s.v.x, 170 * std::cos(direction), 1e-9);
            EXPECT_NEAR(s.v.y, 170 * std::sin(direction), 1e-9);
            EXPECT_EQ(s.color, (Rgb{3.0f, 1.05f, 0.12f}));
            EXPECT_EQ(s.life, 0.38);
        }
        ASSERT_EQ(fx.bursts().size(), 2u);
        // Here the cap decides, since 0.45 x 200 + 68 = 158.
        EXPECT_EQ(fx.bursts()[1].radius, 152);  // min(0.45 x 200 + 68, 152)
    }
}

TEST(FlightEffects, ArcsBecomeBoltsWithSeedsFromTheirOwnCounter) {
    FlightEffects fx(false);
    FlightRandom draws = fx.random();
    // A single point has no segment to draw, so the arc is dropped before it takes a draw. The
    // copy made above therefore still matches the generator for the next arc.
    fx.event(arcThrough({{100, 100}}));
    EXPECT_TRUE(fx.bolts().empty() && fx.bursts().empty() && fx.sparks().empty());
    EXPECT_EQ(fx.random(), draws);

    fx.event(arcThrough({{100, 100}, {200, 120}, {260, 90}}, 2, 30));
    ASSERT_EQ(fx.bolts().size(), 1u);
    const Bolt& first = fx.bolts()[0];
    EXPECT_EQ(first.seed, 0x0B62F3AEu);  // 0x6D2B79F5 + 0x9E3779B9, wrapping
    EXPECT_EQ(first.mount, 2);
    // The bolt stores the level as given. The clamp to 20 applies inside the life formula, where
    // 0.003 x 20 gives the 0.06 below.
    EXPECT_EQ(first.level, 30);
    EXPECT_EQ(first.path.size(), 3u);
    // life 0.16 + 0.003 x clamp(level, 1, 20) + 0.035 h1; refresh 0.028 + 0.018 h2
    EXPECT_DOUBLE_EQ(first.life, 0.16 + 0.06 + 0.035 * hashUnit(0x0B62F3AEu ^ 0x033B5070u));
    EXPECT_DOUBLE_EQ(first.refresh, 0.028 + 0.018 * hashUnit(0x0B62F3AEu ^ 0x4A32E1C0u));
    // One ring and eight sparks for each of the two hits; the starting point gets neither.
    EXPECT_EQ(fx.ringCount(), 2u);
    ASSERT_EQ(fx.sparks().size(), 16u);
    for (int i = 0; i < 16; ++i) {
        const Ember& s = fx.sparks()[static_cast<std::size_t>(i)];
        const double u1 = draws.unit(), u2 = draws.unit(), u3 = draws.unit();
        EXPECT_DOUBLE_EQ(s.v.x, (u1 - 0.5) * 140);
        EXPECT_DOUBLE_EQ(s.v.y, (u2 - 0.5) * 140);
        EXPECT_DOUBLE_EQ(s.vz, (u3 - 0.5) * 80);
        EXPECT_EQ(s.p, i < 8 ? (Point{200, 120}) : (Point{260, 90}));
    }
    fx.event(arcThrough({{0, 0}, {10, 0}}));
    // The counter moved on by the same step, 0x0B62F3AE + 0x9E3779B9. The single-point arc did not
    // advance it, or the first seed would already have been this one.
    EXPECT_EQ(fx.bolts()[1].seed, 0xA99A6D67u);

    // Twenty more arcs would make 22 bolts. Sixteen enter, with 16 + 15 x 8 = 136 sparks, far
    // below the spark bound, so the unchanged counts below show that an arc without a free bolt
    // place is refused as a whole.
    for (int i = 0; i < 20; ++i) fx.event(arcThrough({{0, 0}, {10, 0}}));
    EXPECT_EQ(fx.bolts().size(), 16u);
    const std::size_t sparks = fx.sparks().size();
    const std::size_t rings = fx.ringCount();
    const FlightRandom full = fx.random();
    const std::uint32_t counter = fx.lightningSeed();
    fx.event(arcThrough({{0, 0}, {10, 0}}));
    EXPECT_EQ(fx.sparks().size(), sparks);
    EXPECT_EQ(fx.ringCount(), rings);
    EXPECT_EQ(fx.random(), full);
    EXPECT_EQ(fx.lightningSeed(), counter);
}

TEST(FlightEffects, HeavyImpactsSprayAwayAndCycleFourGlints) {
    struct Row {
        std::optional<Elite> elite;
        Hull hull;
        bool reduced;
        int hex;
        std::size_t sparks;
        double glint;
    };
    const Row rows[] = {{Elite::sentinel, Hull::manta, false, 0xFFC85C, 8, 50},
                        {Elite::warden, Hull::beetle, true, 0x65FF9A, 2, 50},
                        {std::nullopt, Hull::crown, false, 0xFFB070, 8, 74}};
    for (const Row& r : rows) {
        FlightEffects fx(r.reduced);
        Enemy e;
        e.elite = r.elite;
        e.hull = r.hull;
        e.p = {500, 300};
        FlightRandom draws = fx.random();
        fx.heavyImpact({540, 300}, e);  // straight to the right of the centre: d = 0
        ASSERT_EQ(fx.sparks().size(), r.sparks);
        for (std::size_t i = 0; i < r.sparks; ++i) {
            const Ember& s = fx.sparks()[i];
            // The cone is 0.9 radians to either side of the line from the ship's centre through
            // the impact point. Separate statements keep the draw order: direction, size, life,
            // speed.
            const double direction = (draws.unit() - 0.5) * 1.8;
            const double size = 2.5 + 2.5 * draws.unit();
            const double life = 0.16 + 0.2 * draws.unit();
            const double speed = 150 + 190 * draws.unit();
            // The value is not checked, but the draw has to be taken or the next spark's replay
            // would start one draw early.
            draws.unit();  // vz
            EXPECT_NEAR(s.v.x, speed * std::cos(direction), 1e-9);
            EXPECT_NEAR(s.v.y, speed * std::sin(direction), 1e-9);
            EXPECT_EQ(s.size, size);
            EXPECT_EQ(s.life, life);
            EXPECT_EQ(s.z, 42);
            // Sparks 0, 3 and 6 share a fixed near-white colour, while the others use the colour
            // of the elite or the hull. In the reduced row that leaves one of each.
            if (i % 3 == 0) {
                EXPECT_EQ(s.color, (Rgb{3.2f, 3.0f, 2.6f}));
            } else {
                EXPECT_FLOAT_EQ(s.color.r, linear((r.hex >> 16) & 0xFF) * 3);
                EXPECT_FLOAT_EQ(s.color.g, linear((r.hex >> 8) & 0xFF) * 3);
            }
        }
        ASSERT_TRUE(fx.glints()[0].has_value());
        EXPECT_EQ(fx.glints()[0]->radius, r.glint);
        EXPECT_EQ(fx.glints()[0]->type, Program::nova);
        EXPECT_EQ(fx.glints()[0]->duration, 0.18);
    }
    FlightEffects fx(false);
    Enemy e;
    // The x coordinate numbers the impacts, so it shows which one holds a slot. Four slots are
    // filled in turn, the fifth impact wraps to slot 0, and the index ends on slot 1, the next to
    // be overwritten.
    for (int i = 1; i <= 5; ++i) fx.heavyImpact({static_cast<double>(i), 0}, e);
    EXPECT_EQ(fx.glints()[0]->p.x, 5);  // the fifth overwrote the first
    EXPECT_EQ(fx.glints()[1]->p.x, 2);
    EXPECT_EQ(fx.glintIndex(), 1u);
}

TEST(FlightEffects, ShieldHitsFlashAndSprayLikeImpacts) {
    FlightEffects fx(true);
    fx.event(ShieldEffect{{260, 450}});
    EXPECT_EQ(fx.shieldFlash(), 1);
    ASSERT_EQ(fx.sparks().size(), 6u);  // also under reduce motion
    for (const Ember& s : fx.sparks()) {
        EXPECT_EQ(s.color, (Rgb{0.8f, 1.6f, 4.0f}));
        EXPECT_EQ(s.size, 3);
        EXPECT_EQ(s.z, 15);
        EXPECT_GE(s.life, 0.16);
        EXPECT_LT(s.life, 0.34);
    }
    fx.event(ImpactEffect{{0, 0}});
    EXPECT_EQ(fx.sparks().size(), 12u);
    // Warp and warning events spawn nothing and draw nothing.
    const FlightRandom before = fx.random();
    fx.event(WarpEffect{});
    fx.event(WarningEffect{});
    EXPECT_EQ(fx.sparks().size(), 12u);
    EXPECT_EQ(fx.random(), before);
}

TEST(FlightEffects, ResetEmptiesThePoolsAndKeepsStarsAndRandomState) {
    FlightEffects fx(false);
    fx.event(BlastEffect{{600, 400}, Hull::crown, true, 5});
    fx.event(arcThrough({{0, 0}, {10, 0}}));
    fx.event(ShieldEffect{{0, 0}});
    fx.heavyImpact({0, 0}, Enemy{});
    fx.slag({0, 0}, {1, 1}, 4);
    // Plain auto makes a copy, so the comparison after the reset is with the old values and not
    // with the same storage.
    const auto stars = fx.stars();
    const FlightRandom random = fx.random();
    const std::uint32_t counter = fx.lightningSeed();
    fx.reset();
    EXPECT_TRUE(fx.sparks().empty() && fx.bursts().empty() && fx.bolts().empty());
    for (const auto& g : fx.glints()) EXPECT_FALSE(g.has_value());
    EXPECT_EQ(fx.glintIndex(), 0u);
    EXPECT_EQ(fx.shieldFlash(), 0);
    EXPECT_EQ(fx.exhaustClock(), 0);
    EXPECT_EQ(fx.random(), random);
    EXPECT_EQ(fx.lightningSeed(), counter);
    ASSERT_EQ(fx.stars().size(), stars.size());
    EXPECT_EQ(fx.stars()[17].p, stars[17].p);
    // Emptying must keep the reserved storage, so that effects after a reset need no new
    // allocation for sparks.
    EXPECT_GE(fx.sparks().capacity(), FlightEffects::kMaxSparks);
}
