// The one frame rule: how a frame's time step becomes simulation steps, and the named operations
// through which everything outside the simulation changes its phase.

#include <gtest/gtest.h>

#include <cmath>

#include "CombatFixture.h"
#include "engine/FrameAdvance.h"
#include "engine/StateDigest.h"

namespace skerryvale {
namespace {

using testing::Flight;

// The frame time is clamped to the range 0 to 0.05 s. Negative and NaN times become 0, so a bad
// clock reading cannot move the simulation backwards or put NaN into its state. Exact equality is
// required, so a time within the range must come through unaltered.
TEST(FrameAdvance, LiveFramesAreCappedAt50Milliseconds) {
    const struct {
        double dt, step;
    } cases[] = {
        {1.0 / 60, 1.0 / 60}, {0.05, 0.05}, {0.2, 0.05}, {0, 0}, {-0.01, 0}, {std::nan(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(liveFrameDelta(c.dt), c.step) << c.dt;
}

// The time is first cut to 0.1 s, then divided into the fewest steps of at most 1/120 s. For
// example 0.04 * 120 = 4.8 gives 5 steps, while 0.3 is cut to 0.1 and gives 12. Exactly 1/60 must
// stay at 2, so rounding error may not push it up to a third step.
TEST(FrameAdvance, SubStepsRoundUp) {
    const struct {
        double dt;
        int steps;
    } cases[] = {
        {1.0 / 60, 2},     {1.0 / 60 + 1e-6, 3},  // a hair over 1/60 s needs a third step
        {1.0 / 120, 1},    {0.001, 1},
        {0.04, 5},         {0.05, 6},  // a live frame's most
        {0.1, 12},         {0.3, 12},  // a replayed sample's most
        {0.0, 0},          {-0.01, 0},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(subStepCount(c.dt), c.steps) << c.dt;
}

// A frame of 0.04 s is five steps of 0.008 s, the press only on the first; a hair over 1/60 s
// is three equal steps.
TEST(FrameAdvance, AFrameIsEqualSubStepsWithThePressOnTheFirst) {
    const struct {
        double dt;
        int steps;
    } cases[] = {{0.04, 5}, {1.0 / 60 + 1e-6, 3}, {0.2, 12}};
    for (const auto& c : cases) {
        Control pressed;
        pressed.axis = {0.5, -1};
        pressed.pressed = true;
        // The axis stays held through the whole frame and only the press is dropped. Repeating the
        // press on later steps would make one key press count several times.
        Control later = pressed;
        later.pressed = false;

        Flight framed;
        // Both flights get the same preparation, so a difference between the digests can come only
        // from how the frame was split.
        framed.fly(2);
        EXPECT_FALSE(advanceFrame(framed.combat, c.dt, pressed));

        Flight stepped;
        stepped.fly(2);
        // The 0.2 s case is longer than a sample may be, so the steps must divide the capped time
        // and not the time passed in.
        const double d = std::min(c.dt, kMaxSampleDelta);
        for (int i = 0; i < c.steps; ++i)
            stepped.combat.step(d / c.steps, i == 0 ? pressed : later);

        EXPECT_EQ(stateDigest(framed.combat), stateDigest(stepped.combat)) << c.dt;
        // The elapsed time is a sum of rounded pieces and so gets a tolerance, whereas the digests
        // above must match exactly.
        EXPECT_NEAR(framed.combat.elapsed, d, 1e-12) << c.dt;
    }
}

// While dying, a frame only takes its time off the death clock, counting at most 0.1 s, and
// advanceFrame returns true on the frame that ends the run. From 0.5 a frame of 0.3 s leaves 0.4;
// from 0.03 a frame of 0.05 s runs out. Reaching exactly zero already counts as out. Unspent
// credits then open the workshop, except in practice.
TEST(FrameAdvance, DyingRunsTheDeathClockOut) {
    const struct {
        const char* name;
        double deathTime;
        double dt;
        std::int64_t credits;
        bool practice;
        bool lost;
        Phase phase;
        double left;  // the death clock after the frame, while still dying
    } cases[] = {
        {"runs down", 0.5, 0.05, 0, false, false, Phase::dying, 0.5 - 0.05},
        {"a long frame counts 0.1 s", 0.5, 0.3, 0, false, false, Phase::dying, 0.5 - 0.1},
        {"not a number counts nothing", 0.5, std::nan(""), 0, false, false, Phase::dying, 0.5},
        {"runs out: lost", 0.03, 0.05, 0, false, true, Phase::lost, 0},
        {"exactly out: lost", 0.05, 0.05, 0, false, true, Phase::lost, 0},
        {"with credits: the workshop at once", 0.03, 0.05, 2, false, true, Phase::workshop, 0},
        {"practice never shops", 0.03, 0.05, 2, true, true, Phase::lost, 0},
    };
    for (const auto& c : cases) {
        Flight f;
        Combat& game = f.fly(3);
        game.practice = c.practice;
        game.campaign.credits = c.credits;
        game.phase = Phase::dying;
        game.deathTime = c.deathTime;
        const double elapsed = game.elapsed;
        EXPECT_EQ(advanceFrame(game, c.dt, Control{}), c.lost) << c.name;
        EXPECT_EQ(game.phase, c.phase) << c.name;
        // The clock is compared only in the rows that are still dying; the 0 given in the other
        // rows is not checked.
        if (!c.lost) EXPECT_DOUBLE_EQ(game.deathTime, c.left) << c.name;
        // Closing the workshop goes to returnPhase, so this must be lost, or a finished run could
        // be taken up again.
        if (c.phase == Phase::workshop) EXPECT_EQ(game.returnPhase, Phase::lost) << c.name;
        EXPECT_EQ(game.elapsed, elapsed) << c.name;  // the flight itself does not step
    }
}

TEST(FrameAdvance, OtherPhasesDoNotMove) {
    for (const Phase phase : {Phase::hangar, Phase::paused, Phase::workshop, Phase::lost}) {
        Flight f;
        Combat& game = f.fly(2);
        game.phase = phase;
        // The digest is taken after the phase is set, so it covers only what advanceFrame itself
        // might change.
        const std::uint64_t before = stateDigest(game);
        EXPECT_FALSE(advanceFrame(game, 0.05, Control{}));
        EXPECT_EQ(stateDigest(game), before) << static_cast<int>(phase);
    }
}

// Each operation checks the current phase itself and does nothing when it does not apply, so a
// caller may invoke it at the wrong moment without harm to the run.
TEST(RunOperations, PhaseChangesRefusedOutsideTheirPhase) {
    using Operation = void (*)(Combat&);
    const struct {
        const char* name;
        Operation operation;
        Phase from;
        Phase to;
    } cases[] = {
        {"pause in flight", [](Combat& g) { g.pause(); }, Phase::flight, Phase::paused},
        {"pause while paused", [](Combat& g) { g.pause(); }, Phase::paused, Phase::paused},
        {"pause while dying", [](Combat& g) { g.pause(); }, Phase::dying, Phase::dying},
        {"pause in the hangar", [](Combat& g) { g.pause(); }, Phase::hangar, Phase::hangar},
        {"resume from paused", [](Combat& g) { g.resume(); }, Phase::paused, Phase::flight},
        {"resume in the workshop", [](Combat& g) { g.resume(); }, Phase::workshop, Phase::workshop},
        {"resume after a loss", [](Combat& g) { g.resume(); }, Phase::lost, Phase::lost},
        {"close the workshop", [](Combat& g) { g.closeWorkshop(); }, Phase::workshop,
         Phase::paused},
        {"close no workshop", [](Combat& g) { g.closeWorkshop(); }, Phase::flight, Phase::flight},
        {"the death clock outside dying", [](Combat& g) { g.runDeathClock(5); }, Phase::flight,
         Phase::flight},
    };
    for (const auto& c : cases) {
        Flight f;
        Combat& game = f.fly(2);
        game.phase = c.from;
        // The return phase differs from flight, so the closing row shows that closeWorkshop goes
        // where returnPhase points. The two choices and the clock of 1 are there so that an
        // unwanted reset would show. The clock is also shorter than the 5 s given to
        // runDeathClock, which would end the run if its phase check were missing.
        game.returnPhase = Phase::paused;
        game.choices.resize(2);
        game.deathTime = 1;
        c.operation(game);
        EXPECT_EQ(game.phase, c.to) << c.name;
        // Only leaving the workshop drops its offer; nothing else touches it or the clock.
        const bool closed = c.from == Phase::workshop && c.to != Phase::workshop;
        EXPECT_EQ(game.choices.size(), closed ? 0u : 2u) << c.name;
        EXPECT_EQ(game.deathTime, 1) << c.name;
    }
}

}  // namespace
}  // namespace skerryvale
