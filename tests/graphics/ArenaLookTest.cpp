/*
 * Drives ArenaLook one frame at a time and checks the mood of the arena: grade colours, sector
 * warp, flash, shake, rumble, music and backdrop mix. Each call to advance takes an Input and a
 * random source, moves the state kept in the ArenaLook, fills the lanes of an FXFrame and returns
 * the camera offset and colours. Tests often write the state fields first, to stand for what
 * earlier frames left behind, then advance once and compare both state and lanes. The free
 * functions in the look namespace give the target values and curves and are checked on their own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/ArenaLook.h"

using namespace skerryvale;
using namespace skerryvale::graphics;
using scene::Color;

namespace {

// Alpha is compared exactly: mixing two opaque colours must not leave it slightly off 1.
void expectColour(Color actual, Color expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_EQ(actual.a, 1.0f);
}

// An elapsed time of 10 s lies past the arrival glow, which ends at 2.2 s, so the glow does not
// disturb tests about something else. Tests of the glow set their own value.
ArenaLook::Input flight(std::int64_t wave, double dt = 1.0 / 60) {
    ArenaLook::Input in;
    in.phase = Phase::flight;
    in.wave = wave;
    in.dt = dt;
    in.time = 10;
    in.elapsed = 10;
    return in;
}

// The age decides whether the entry rumble is still running: it is over at 3.2 s, so an age of 10
// gives a boss that no longer shakes the camera by arriving.
Enemy boss(double age, bool overdrive) {
    Enemy e;
    e.hull = Hull::crown;
    e.hp = 100;
    e.age = age;
    e.overdrive = overdrive;
    return e;
}

TEST(ArenaLook, GradeTargetsBySectorAndBoss) {
    // Without a boss the targets fit 0.85 × (sector − 1) / 14, held between 0 and 0.85. The lower
    // limit matters for sector 0, which would come out negative, and the upper one for sector 40,
    // which would reach about 2.37.
    struct Row {
        std::int64_t sector;
        bool boss;
        bool overdrive;
        double target;
    } rows[] = {
        {0, false, false, 0},                             // the hangar
        {1, false, false, 0},                             // sector 1: grade 0
        {8, false, false, 0.425},                         // 0.85 × 7/14
        {15, false, false, 0.85},                         // from sector 15 on
        {40, false, false, 0.85}, {3, true, false, 0.7},  // max(0.1214… + 0.2, 0.7)
        {3, true, true, 0.95},                            // + 0.25 in overdrive
        {15, true, false, 1.05},                          // 0.85 + 0.2
        {15, true, true, 1.3},                            // asked for; the grade holds it at 1.2
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(look::gradeTarget(r.sector, r.boss, r.overdrive), r.target, 1e-12)
            << r.sector << " " << r.boss << " " << r.overdrive;
    }
}

TEST(ArenaLook, TheGradeRampPassesItsFourColoursAndMixesInLinearLight) {
    // The ramp has its knots at 0, 0.5, 1 and 1.2. The last stretch is shorter and is reached by a
    // boss in a late sector, as the table of targets shows.
    expectColour(look::rimColour(0), Color::fromSRGB(0x3B93FF));
    expectColour(look::rimColour(0.5), Color::fromSRGB(0x8A5CFF));
    expectColour(look::rimColour(1.0), Color::fromSRGB(0xFF6A3A));
    expectColour(look::rimColour(1.2), Color::fromSRGB(0xFF4326));
    // A quarter of the way: the smooth step of 0.5 is 0.5, halfway in linear light.
    const Color a = Color::fromSRGB(0x3B93FF), b = Color::fromSRGB(0x8A5CFF);
    expectColour(look::rimColour(0.25), {(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, 1});
    // The sky rests at 0x566A84 at grade 0 and leans 22 % towards the rim from 0.6 on.
    expectColour(look::skyTint(0, look::rimColour(0)), Color::fromSRGB(0x566A84));
    const Color rest = Color::fromSRGB(0x566A84), red = Color::fromSRGB(0xFF4326);
    expectColour(look::skyTint(1.2, red),
                 {rest.r + 0.22f * (red.r - rest.r), rest.g + 0.22f * (red.g - rest.g),
                  rest.b + 0.22f * (red.b - rest.b), 1});
}

TEST(ArenaLook, TheWarpCurveAtItsKnots) {
    struct Row {
        double u;  // share of the warp gone by
        // The curve rises until 0.18, holds 1 until 0.5 and falls to 0 at the end. The function
        // takes the seconds left, not the seconds gone, hence the 1 − u below.
        double w;
    } rows[] = {{0, 0}, {0.09, 0.5}, {0.18, 1}, {0.3, 1}, {0.5, 1}, {0.75, 0.5}, {1, 0}};
    for (const Row& r : rows) {
        EXPECT_NEAR(look::warpAmount(ArenaLook::kWarpSeconds * (1 - r.u)), r.w, 1e-9) << r.u;
    }
    // No time left must give exactly 0, because this is the value when no warp is running.
    EXPECT_EQ(look::warpAmount(0), 0.0);
}

TEST(ArenaLook, TheBackdropAlternatesEveryThreeSectors) {
    // The targets fit (sector − 1) / 3 in whole numbers, taken modulo 2: sector 6 gives 5 / 3 = 1
    // and sector 7 gives 6 / 3 = 2, so 0 again. For sector 0, −1 / 3 is cut to 0.
    const std::pair<std::int64_t, double> rows[] = {{0, 0}, {1, 0}, {3, 0}, {4, 1},
                                                    {6, 1}, {7, 0}, {9, 0}, {10, 1}};
    for (auto [sector, target] : rows) EXPECT_EQ(look::backdropTarget(sector), target) << sector;
}

TEST(ArenaLook, ClampTurnsNotANumberIntoZero) {
    // NaN compares false with both limits, so std::clamp would hand it back unchanged. Here it has
    // to become 0, or it could spread into values that are carried from frame to frame.
    EXPECT_EQ(look::clamp01(NAN), 0.0);
    EXPECT_EQ(look::clamp01(-2), 0.0);
    EXPECT_EQ(look::clamp01(0.4), 0.4);
    EXPECT_EQ(look::clamp01(7), 1.0);
}

TEST(ArenaLook, TheFirstGradeIsTakenThenEased) {
    ArenaLook look;
    FlightRandom rng{787};
    FXFrame frame{};
    ArenaLook::Input in = flight(15, 0.1);
    ArenaLook::Output out = look.advance(in, rng, frame);
    // The first frame takes the target as it is; easing from 0 would show a late sector in the
    // wrong colours for a while.
    EXPECT_DOUBLE_EQ(look.grade, 0.85);
    EXPECT_TRUE(out.recolour);
    EXPECT_EQ(look.gradeStep, 218);  // round(0.85 × 256 = 217.6)
    in.wave = 1;
    look.advance(in, rng, frame);
    // Sector 1 asks for 0. In 0.1 s the grade covers 8 % of the way there, from 0.85 to 0.782.
    EXPECT_NEAR(look.grade, 0.85 + 0.08 * (0 - 0.85), 1e-12);
    // With a boss in sector 15 in overdrive the target is held at 1.2.
    const Enemy b = boss(10, true);
    in.wave = 15;
    in.boss = &b;
    // A new object is needed, as the used one would ease towards the boss's target instead of
    // taking it. The request of 1.3 is cut to 1.2, and the frame receives the cut value.
    ArenaLook fresh;
    fresh.advance(in, rng, frame);
    EXPECT_DOUBLE_EQ(fresh.grade, 1.2);
    EXPECT_FLOAT_EQ(frame.clock.z, 1.2f);
}

TEST(ArenaLook, AGradeMovingLessThanAStepRecoloursNothing) {
    ArenaLook look;
    FlightRandom rng{787};
    FXFrame frame{};
    // The first frame asks for a recolouring even at grade 0, since nothing has been coloured yet.
    // After that the grade is compared in steps of 1/256: the move of 0.00005 below is about 0.012
    // of a step and rounds to the same number.
    EXPECT_TRUE(look.advance(flight(1), rng, frame).recolour);
    EXPECT_FALSE(look.advance(flight(1), rng, frame).recolour);
    // Sector 2 asks for 0.0607; a millisecond moves the grade by 0.00005.
    EXPECT_FALSE(look.advance(flight(2, 0.001), rng, frame).recolour);
    // Grade 0 recoloured: rim 0x3B93FF, sky 0x566A84.
    ArenaLook first;
    const ArenaLook::Output out = first.advance(flight(1), rng, frame);
    expectColour(out.rim, Color::fromSRGB(0x3B93FF));
    expectColour(out.skyTint, Color::fromSRGB(0x566A84));
}

TEST(ArenaLook, AWarpStartsOnlyOnASingleSectorAdvanceInFlight) {
    struct Row {
        const char* name;
        Phase phase;
        std::int64_t stored;
        std::int64_t wave;
        double clock;
    } rows[] = {
        {"4 to 5 in flight", Phase::flight, 4, 5, 1.05},
        {"4 to 6", Phase::flight, 4, 6, 0},
        {"4 to 5 while paused", Phase::paused, 4, 5, 0},
        {"4 to 5 in the workshop", Phase::workshop, 4, 5, 0},
        {"a run starting in sector 2", Phase::flight, 0, 2, 0},
    };
    for (const Row& r : rows) {
        ArenaLook look;
        // Stands for the sector seen on the previous frame. The frame time of 0 below leaves a
        // clock that has just started at its full 1.05 s.
        look.wave = r.stored;
        FlightRandom rng{787};
        FXFrame frame{};
        ArenaLook::Input in = flight(r.wave, 0);
        in.phase = r.phase;
        look.advance(in, rng, frame);
        EXPECT_DOUBLE_EQ(look.warpClock, r.clock) << r.name;
        // The sector is stored even when no warp starts. Otherwise an advance seen while paused
        // would set off a late warp on the first frame back in flight.
        EXPECT_EQ(look.wave, r.wave) << r.name;
    }
    // The clock runs down with the frame time, and the zoom follows the curve.
    ArenaLook look;
    look.wave = 4;
    FlightRandom rng{787};
    FXFrame frame{};
    look.advance(flight(5, 0.1), rng, frame);
    // The frame that starts the warp also counts against it: 1.05 − 0.1 = 0.95.
    EXPECT_NEAR(look.warpClock, 0.95, 1e-12);
    // The name before :: is looked up among namespaces and types, so look:: still means the
    // namespace although a variable called look is in scope.
    const double w = look::warpAmount(0.95);
    EXPECT_NEAR(frame.travel.x, w, 1e-6);
    EXPECT_NEAR(frame.camera.x, 1 + 0.028 * w, 1e-6);
}

TEST(ArenaLook, FlashAndShakeDecay) {
    struct Row {
        double whiteout, shake, dt;
        double whiteoutAfter, shakeAfter;
    } rows[] = {
        {1, 9, 0.1, std::exp(-0.65), 9 * std::exp(-1.6)},
        {0.0101, 2, 0.05, 0.0101 * std::exp(-0.325), 2 * std::exp(-0.8)},
        {0.01, 5, 0.1, 0, 5 * std::exp(-1.6)},  // at 0.01 the flash ends
        {0.5, 3, 0, 0.5, 3},                    // dt 0 keeps them
    };
    for (const Row& r : rows) {
        ArenaLook look;
        look.whiteout = r.whiteout;
        look.shake = r.shake;
        FlightRandom rng{787};
        FXFrame frame{};
        look.advance(flight(1, r.dt), rng, frame);
        EXPECT_NEAR(look.whiteout, r.whiteoutAfter, 1e-12) << r.whiteout << " " << r.dt;
        EXPECT_NEAR(look.shake, r.shakeAfter, 1e-12) << r.shake << " " << r.dt;
        EXPECT_NEAR(frame.travel.z, r.whiteoutAfter, 1e-7);
    }
}

TEST(ArenaLook, BlastsKickTheShakeAndBossesWhiteOut) {
    struct Row {
        Hull hull;
        bool big;
        bool reduced;
        double shakeBefore;
        double shake;
        double whiteout;
    } rows[] = {
        {Hull::manta, false, false, 0, 2, 0},  {Hull::manta, false, false, 4, 4, 0},
        {Hull::manta, true, false, 0, 5, 0},   {Hull::fighter, true, false, 0, 5, 0},
        {Hull::seraph, false, false, 0, 9, 1}, {Hull::crown, true, false, 12, 12, 1},
        {Hull::reaver, true, true, 0, 0, 0},
    };
    for (const Row& r : rows) {
        ArenaLook look;
        look.shake = r.shakeBefore;
        look.kick(r.hull, r.big, r.reduced);
        EXPECT_EQ(look.shake, r.shake);
        EXPECT_EQ(look.whiteout, r.whiteout);
    }
}

TEST(ArenaLook, OnlyAnOverdriveSeenStartingRumbles) {
    ArenaLook look;
    FlightRandom rng{787};
    FXFrame frame{};
    const Enemy calm = boss(10, false), raging = boss(10, true);
    ArenaLook::Input in = flight(3, 0.1);
    in.boss = &raging;
    // lastBossPhase is 0 without a boss, 1 for a calm one and 2 in overdrive. A step from 0 to 2
    // means that the start was not seen, so no rumble begins.
    look.advance(in, rng, frame);  // first seen already in overdrive
    EXPECT_EQ(look.overdriveClock, 0);
    EXPECT_EQ(look.lastBossPhase, 2);

    ArenaLook watched;
    in.boss = &calm;
    watched.advance(in, rng, frame);
    EXPECT_EQ(watched.lastBossPhase, 1);
    in.boss = &raging;
    watched.advance(in, rng, frame);
    // The step from 1 to 2 sets the clock to 1.8, and the same frame takes 0.1 off it. The clock
    // then runs on without a boss, so the rumble does not break off when the boss is gone.
    EXPECT_NEAR(watched.overdriveClock, 1.7, 1e-12);
    in.boss = nullptr;
    watched.advance(in, rng, frame);
    EXPECT_NEAR(watched.overdriveClock, 1.6, 1e-12);
    EXPECT_EQ(watched.lastBossPhase, 0);
}

TEST(ArenaLook, TheRumbleShakesTheCameraForABossEntryAndItsOverdrive) {
    // Each axis adds two sines of unrelated frequency, so the motion does not look like a simple
    // swing. The vertical part is 0.7 times as strong.
    auto cameraX = [](double rumble, double t) {
        return rumble * (std::sin(21 * t) + 0.5 * std::sin(34 * t + 1.3));
    };
    auto cameraY = [](double rumble, double t) {
        return 0.7 * rumble * (std::sin(17 * t + 0.7) + 0.5 * std::sin(29 * t));
    };
    struct Row {
        const char* name;
        double age;
        bool overdrive;
        double overdriveClock;
        bool reduced;
        Phase phase;
        double rumble;
    } rows[] = {
        {"a boss entering", 0, false, 0, false, Phase::flight, 2.6},
        {"1.6 s in", 1.6, false, 0, false, Phase::flight, 1.3},
        {"older than 3.2 s", 4, false, 0, false, Phase::flight, 0},
        {"an overdrive rumble", 4, true, 1.0, false, Phase::flight, 1.0},
        {"reduce motion", 0, false, 0, true, Phase::flight, 0},
        {"paused", 0, false, 0, false, Phase::paused, 0},
    };
    for (const Row& r : rows) {
        ArenaLook look;
        look.overdriveClock = r.overdriveClock;
        // Tells the look that the overdrive is already known. Left at 1, the row with overdrive
        // would count as a start and set the clock anew, and the expected strength of 1.0 would be
        // lost.
        look.lastBossPhase = r.overdrive ? 2 : 1;
        FlightRandom rng{787};
        FXFrame frame{};
        const Enemy b = boss(r.age, r.overdrive);
        // With a frame time of 0 the overdrive clock is not run down before it is used, so the
        // strengths in the table hold exactly.
        ArenaLook::Input in = flight(3, 0);
        in.boss = &b;
        in.phase = r.phase;
        in.reduced = r.reduced;
        in.time = 2.5;
        const ArenaLook::Output out = look.advance(in, rng, frame);
        EXPECT_NEAR(out.cameraX, cameraX(r.rumble, 2.5), 1e-9) << r.name;
        EXPECT_NEAR(out.cameraY, cameraY(r.rumble, 2.5), 1e-9) << r.name;
        EXPECT_FLOAT_EQ(frame.sky.z, static_cast<float>(out.cameraX));
        EXPECT_FLOAT_EQ(frame.sky.w, static_cast<float>(out.cameraY));
    }
}

TEST(ArenaLook, AFrozenFrameKeepsItsValuesButTheShakeStillJitters) {
    ArenaLook look;
    look.grade = 0.3;
    look.gradeReady = true;
    look.warpClock = 0.5;
    // The same sector as in the input, so no new warp starts and the clock keeps its 0.5.
    look.wave = 2;
    look.blend = 0.25;
    look.music = 0.4;
    look.overdriveClock = 1.2;
    look.shake = 4;
    FlightRandom rng{787};
    // A copy replays the same random numbers, so the test can work out the jitter without knowing
    // the generator.
    FlightRandom expected = rng;
    FXFrame frame{};
    ArenaLook::Input in = flight(2, 0);
    in.beat = 1;
    const ArenaLook::Output out = look.advance(in, rng, frame);
    EXPECT_EQ(look.grade, 0.3);
    EXPECT_EQ(look.warpClock, 0.5);
    EXPECT_EQ(look.blend, 0.25);
    EXPECT_EQ(look.music, 0.4);
    EXPECT_EQ(look.overdriveClock, 1.2);
    // The overdrive rumble (no boss: the clock itself) adds to the jitter of the shake.
    const double u1 = expected.unit(), u2 = expected.unit();
    const double t = 10;
    EXPECT_NEAR(out.cameraX,
                4 * (u1 - 0.5) + 1.2 * (std::sin(21 * t) + 0.5 * std::sin(34 * t + 1.3)), 1e-9);
    EXPECT_NEAR(out.cameraY,
                4 * (u2 - 0.5) + 0.7 * 1.2 * (std::sin(17 * t + 0.7) + 0.5 * std::sin(29 * t)),
                1e-9);
    EXPECT_EQ(rng, expected);  // two draws, no more
}

TEST(ArenaLook, ReduceMotionDropsWarpMusicRumbleAndTheAnimatedLanes) {
    ArenaLook look;
    look.wave = 4;
    look.shake = 3;
    look.overdriveClock = 1;
    FlightRandom rng{787};
    FlightRandom before = rng;
    FXFrame frame{};
    // Going from sector 4 to 5 starts a warp, the beat asks for music, and the elapsed time of 0.5
    // s lies inside the arrival glow. Each of them would show in the frame if reduced motion did
    // not hold it back.
    ArenaLook::Input in = flight(5, 0.1);
    in.beat = 1;
    in.reduced = true;
    in.elapsed = 0.5;
    const ArenaLook::Output out = look.advance(in, rng, frame);
    EXPECT_NEAR(look.warpClock, 0.95, 1e-12);  // the clock runs, the zoom does not
    EXPECT_EQ(frame.travel.x, 0);
    // This is the scale at rest, without the zoom of the warp.
    EXPECT_EQ(out.orthographicScale, 450);
    EXPECT_EQ(look.music, 0);
    EXPECT_EQ(frame.clock.x, 0);
    EXPECT_EQ(frame.sky.x, 0);
    EXPECT_EQ(frame.travel.y, 0);  // no arrival glow
    EXPECT_NEAR(look.shake, 3 * std::exp(-1.6), 1e-12);
    // The shake is decayed before it is used, so the jitter is built from 3 × exp(−1.6), about
    // 0.61, and not from 3. The overdrive clock of 1 adds nothing here.
    const double u1 = before.unit();
    EXPECT_NEAR(out.cameraX, look.shake * (u1 - 0.5), 1e-9);  // jitter without rumble
}

TEST(ArenaLook, TheArrivalGlowFadesOverTheFirstSecondsAndNeverTurnsNegative) {
    // The glow fits 1 − elapsed / 2.2, stopped at 0. Without that stop an hour of play would give
    // about −1635.
    const std::pair<double, double> rows[] = {{0, 1}, {1.1, 0.5}, {2.2, 0}, {5, 0}, {3600, 0}};
    for (auto [elapsed, arrival] : rows) {
        ArenaLook look;
        FlightRandom rng{787};
        FXFrame frame{};
        ArenaLook::Input in = flight(1, 0.01);
        in.elapsed = elapsed;
        look.advance(in, rng, frame);
        EXPECT_NEAR(frame.travel.y, arrival, 1e-6) << elapsed;
        EXPECT_FLOAT_EQ(frame.camera.y, static_cast<float>(elapsed));
    }
    // During a warp the glow is at least the warp amount.
    ArenaLook look;
    look.wave = 1;
    FlightRandom rng{787};
    FXFrame frame{};
    ArenaLook::Input in = flight(2, 0.3);  // u = 0.286: full zoom
    in.elapsed = 100;
    look.advance(in, rng, frame);
    // 0.3 s of 1.05 s lies on the flat part of the curve, where the amount is exactly 1. The
    // arrival glow ended long ago, so the 1 in travel.y comes from the warp.
    EXPECT_EQ(frame.travel.x, 1.0f);
    EXPECT_EQ(frame.travel.y, 1.0f);
}

TEST(ArenaLook, MusicEasesTowardTheBeatOnlyInFlight) {
    struct Row {
        Phase phase;
        double before;
        double after;
    } rows[] = {{Phase::flight, 0, 0.28},
                {Phase::flight, 0.5, 0.5 + 0.28 * 0.5},
                {Phase::dying, 0.5, 0},
                {Phase::hangar, 0.9, 0}};
    for (const Row& r : rows) {
        ArenaLook look;
        look.music = r.before;
        FlightRandom rng{787};
        FXFrame frame{};
        ArenaLook::Input in = flight(1, 0.01);
        in.phase = r.phase;
        in.beat = 1;
        look.advance(in, rng, frame);
        EXPECT_NEAR(look.music, r.after, 1e-12);
        EXPECT_FLOAT_EQ(frame.clock.w, static_cast<float>(r.after));
    }
}

TEST(ArenaLook, TheFrameLanes) {
    struct Row {
        double investment;
        float power;
    } rows[] = {{0, 0}, {9.5, 0}, {10, 1.0f / 3}, {26, 2.0f / 3}, {52, 1}, {80, 1}};
    for (const Row& r : rows) {
        ArenaLook look;
        FlightRandom rng{787};
        FXFrame frame{};
        ArenaLook::Input in = flight(7, 0.02);
        in.investment = r.investment;
        in.time = 4;
        in.elapsed = 3;
        look.advance(in, rng, frame);
        EXPECT_FLOAT_EQ(frame.travel.w, r.power);
        EXPECT_EQ(frame.clock.x, 4.0f);
        EXPECT_EQ(frame.clock.y, 7.0f);
        EXPECT_FLOAT_EQ(frame.sky.x, 0.6f);
        EXPECT_EQ(frame.camera.z, 4.0f);
        EXPECT_EQ(frame.camera.w, 0.0f);
        EXPECT_EQ(look.blend, 0);  // sector 7 asks for the cyclone
    }
    // Sector 4 asks for the quasar: the mix moves a hundredth in 0.02 s.
    ArenaLook look;
    FlightRandom rng{787};
    FXFrame frame{};
    look.advance(flight(4, 0.02), rng, frame);
    // The backdrop eases towards its target from the first frame on, unlike the grade, which takes
    // its first target whole.
    EXPECT_NEAR(look.blend, 0.01, 1e-12);
    EXPECT_FLOAT_EQ(frame.sky.y, 0.01f);
}

TEST(ArenaLook, ResetKeepsTheBackdropMixAndTheLastRecolouring) {
    ArenaLook look;
    look.wave = 5;
    look.warpClock = 1;
    look.overdriveClock = 1;
    look.music = 1;
    look.grade = 1;
    look.blend = 0.7;
    look.shake = 3;
    look.whiteout = 1;
    look.lastBossPhase = 2;
    look.gradeReady = true;
    // This is the step that belongs to grade 1, 1 × 256: the colours last handed out.
    look.gradeStep = 256;
    look.reset();
    EXPECT_EQ(look.wave, 0);
    EXPECT_EQ(look.warpClock, 0);
    EXPECT_EQ(look.overdriveClock, 0);
    EXPECT_EQ(look.music, 0);
    EXPECT_EQ(look.grade, 0);
    EXPECT_EQ(look.shake, 0);
    EXPECT_EQ(look.whiteout, 0);
    EXPECT_EQ(look.lastBossPhase, 0);
    // With this flag down the next frame takes its grade directly, as in a new look. The step kept
    // below still records the colours in use, so the next grade can be compared with them.
    EXPECT_FALSE(look.gradeReady);
    EXPECT_EQ(look.blend, 0.7);
    EXPECT_EQ(look.gradeStep, 256);
}

}  // namespace
