/*
 * Checks timing curves and the animator that applies them, using frame times passed in by hand, so
 * no test waits for a real clock. Values are asked for between beginFrame and endFrame, and the
 * animator remembers the state of each ViewId from one frame to the next. The tests play short
 * series of frames and compare the results with values worked out beforehand. The order of frames
 * matters: a key's first frame sets its starting point, and a key left out of a frame can start
 * afresh.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Animation.h"
#include "support/AllocationCounter.h"

namespace skerryvale::ui {
namespace {

TEST(Curve, CubicBezierTimingValues) {
    struct Case {
        const char* name;
        Curve curve;
        double t, expected, tolerance;
    };
    // Reference values solved by hand from x(u) = t, then y(u), for each curve's control points.
    const Case cases[] = {
        {"linear", Curve::linear(), 0.3, 0.3, 1e-9},
        {"ease-in-out at its middle", Curve::easeInOut(), 0.5, 0.5, 1e-6},
        {"ease-out at half time", Curve::easeOut(), 0.5, 0.6847, 1e-3},
        {"(0.25, 0.1, 0.25, 1) at half time", {0.25f, 0.1f, 0.25f, 1.0f}, 0.5, 0.8024, 5e-4},
        {"start", Curve::easeOut(), 0, 0, 0},
        {"end", {0.2f, 0.8f, 0.2f, 1.0f}, 1, 1, 0},
        {"before the start", Curve::easeInOut(), -2, 0, 0},
        {"past the end", Curve::easeInOut(), 7, 1, 0},
        {"not a number", Curve::easeInOut(), NAN, 0, 0},
    };
    // A tolerance of 0 asks for an exact match, so times outside 0 to 1 must give exactly 0 or 1,
    // and NaN must give 0 instead of spreading.
    for (const Case& c : cases) EXPECT_NEAR(c.curve.at(c.t), c.expected, c.tolerance) << c.name;
}

TEST(Animator, ValueMovesToNewTargetsAndStartsWhereItIs) {
    Animator a;
    const ViewId key = viewId("fill");
    // Plays one whole frame. With a linear curve over 1 second, the share of the way covered
    // equals the seconds since the last change of target.
    auto at = [&](double now, double target) {
        a.beginFrame(now, false);
        double v = a.value(key, target, Curve::linear(), 1.0);
        a.endFrame();
        return v;
    };
    EXPECT_DOUBLE_EQ(at(0, 0), 0);  // a new value starts at its target
    EXPECT_DOUBLE_EQ(at(0, 1), 0);  // retargeted: moves from 0
    EXPECT_DOUBLE_EQ(at(0.25, 1), 0.25);
    EXPECT_TRUE(a.active());
    EXPECT_DOUBLE_EQ(at(0.5, 0), 0.5);  // retargeted half-way: from 0.5 towards 0
    // The change of target at 0.5 began a new full second from 0.5 down to 0. Half of it has
    // passed here, giving 0.25, and it ends at 1.5.
    EXPECT_DOUBLE_EQ(at(1.0, 0), 0.25);
    EXPECT_DOUBLE_EQ(at(1.5, 0), 0);
    EXPECT_FALSE(a.active());
}

TEST(Animator, ReduceMotionSkipsEveryAnimation) {
    Animator a;
    const ViewId v = viewId("v"), p = viewId("p"), k = viewId("k"), r = viewId("r");
    const Keyframe blink[] = {{0, 1}, {0.308, 1}, {0.3136, 0.3}, {0.56, 0.3}};
    a.beginFrame(0, true);
    // This frame makes the value and the run known, so the changed target and trigger in the next
    // frame would start movement if motion were not reduced.
    a.value(v, 0, Curve::linear(), 1);
    a.run(r, 0, 1);
    a.endFrame();
    a.beginFrame(0.1, true);
    EXPECT_DOUBLE_EQ(a.value(v, 1, Curve::linear(), 1), 1);
    // With reduced motion a pulse rests at its high end, the blink stays at its full value and a
    // run counts as finished at once.
    EXPECT_DOUBLE_EQ(a.pulse(p, 0.45, 1, 0.35, Curve::easeInOut()), 1);
    EXPECT_DOUBLE_EQ(a.keyframes(k, blink), 1);
    EXPECT_DOUBLE_EQ(a.run(r, 1, 0.38), 1);
    EXPECT_FALSE(a.active());
    a.endFrame();
}

TEST(Animator, AFadeAskedToPlayEvenReducedStillMoves) {
    Animator a;
    const ViewId v = viewId("fade");
    a.beginFrame(0, true);
    EXPECT_DOUBLE_EQ(a.value(v, 0, Curve::linear(), 0.2, true), 0);
    a.endFrame();
    a.beginFrame(1, true);
    EXPECT_DOUBLE_EQ(a.value(v, 1, Curve::linear(), 0.2, true), 0);  // starts where it is
    a.endFrame();
    a.beginFrame(1.05, true);
    // 0.05 of the 0.2 seconds have passed, a quarter of the way from 0 to 1. The final true
    // overrides the reduced motion given to beginFrame.
    EXPECT_NEAR(a.value(v, 1, Curve::linear(), 0.2, true), 0.25, 1e-9);
    EXPECT_TRUE(a.active());
    a.endFrame();
    a.beginFrame(1.25, true);
    EXPECT_DOUBLE_EQ(a.value(v, 1, Curve::linear(), 0.2, true), 1);
    EXPECT_FALSE(a.active());
    a.endFrame();
}

TEST(Animator, PulseReversesWithoutEndAndRestarts) {
    Animator a;
    const ViewId key = viewId("vignette");
    // One leg takes 0.35 seconds, so a full cycle up and down takes 0.7.
    auto at = [&](double now, std::uint64_t restart) {
        a.beginFrame(now, false);
        double v = a.pulse(key, 0.45, 1.0, 0.35, Curve::easeInOut(), restart);
        a.endFrame();
        return v;
    };
    EXPECT_NEAR(at(10.0, 0), 0.45, 1e-9);     // starts at the low end
    EXPECT_NEAR(at(10.175, 0), 0.725, 1e-6);  // half-way up: ease-in-out is 0.5 at its middle
    EXPECT_NEAR(at(10.35, 0), 1.0, 1e-6);
    EXPECT_NEAR(at(10.525, 0), 0.725, 1e-6);  // on the way down
    EXPECT_NEAR(at(10.70, 0), 0.45, 1e-6);
    // Without the changed restart number the pulse would be 0.1 seconds into its next climb and
    // already above 0.45.
    EXPECT_NEAR(at(10.80, 1), 0.45, 1e-9);  // restarted (an alert came): from 0.45 again
}

TEST(Animator, KeyframeBlinkCycle) {
    Animator a;
    // Each pair is a time and a value, and the last time, 0.56, is also the length of the cycle.
    const Keyframe blink[] = {{0, 1}, {0.308, 1}, {0.3136, 0.3}, {0.56, 0.3}};
    struct Case {
        double t, expected;
    };
    // 0.3108 lies halfway between 0.308 and 0.3136, hence (1 + 0.3) / 2 = 0.65. 0.66 is 0.1 into
    // the second cycle, and the last case is 0.2 into the fourth.
    const Case cases[] = {{0.1, 1},    {0.3108, 0.65}, {0.4, 0.3},
                          {0.55, 0.3}, {0.66, 1},      {0.56 * 3 + 0.2, 1}};
    // Shows the key once at time 0, so the times in the cases count from the start of the cycle.
    a.beginFrame(0, false);
    a.keyframes(viewId("blink"), blink);
    a.endFrame();
    for (const Case& c : cases) {
        a.beginFrame(c.t, false);
        EXPECT_NEAR(a.keyframes(viewId("blink"), blink), c.expected, 1e-6) << c.t;
        a.endFrame();
    }
}

TEST(Animator, RunsStartOnTriggerOrAppearanceAndForgetUnusedKeys) {
    Animator a;
    const ViewId pop = viewId("pop"), warp = viewId("warp");
    a.beginFrame(0, false);
    EXPECT_DOUBLE_EQ(a.run(pop, 7, 0.38), 1);        // first sight: no pop
    EXPECT_DOUBLE_EQ(a.run(warp, 0, 0.9, true), 0);  // the warp-in plays on appearing
    a.endFrame();
    a.beginFrame(0.45, false);
    EXPECT_DOUBLE_EQ(a.run(pop, 8, 0.38), 0);  // the trigger changed: a pop starts
    EXPECT_NEAR(a.run(warp, 0, 0.9, true), 0.5, 1e-9);
    a.endFrame();
    a.beginFrame(0.64, false);
    // The pop began at 0.45, so 0.19 of its 0.38 seconds have passed.
    EXPECT_NEAR(a.run(pop, 8, 0.38), 0.5, 1e-9);
    a.endFrame();
    // A frame without the warp: it left the screen and plays again when it comes back.
    a.beginFrame(0.7, false);
    a.endFrame();
    a.beginFrame(0.8, false);
    // Had the first warp been remembered, this would be 0.8 / 0.9, about 0.89, instead of 0.
    EXPECT_DOUBLE_EQ(a.run(warp, 0, 0.9, true), 0);
    a.endFrame();
}

TEST(Animator, SteadyFramesAllocateNothingAndAFullTableStillAnswers) {
    Animator a(8);
    for (int frame = 0; frame < 3; ++frame) {
        testing::AllocationScope scope;
        a.beginFrame(frame * 0.016, false);
        for (int k = 0; k < 100; ++k)
            a.value(viewId("k", static_cast<std::uint64_t>(k)), k, Curve::linear(), 0.2);
        a.endFrame();
        // The first frame may allocate while the keys are new; later frames ask for the same keys
        // and must not.
        if (frame > 0) {
            EXPECT_EQ(scope.count(), 0u);
        }
    }
    // More keys than room: the surplus simply does not animate.
    a.beginFrame(1, false);
    // Only 8 of the 100 keys found room, and key 99 came last. It jumps straight to -5, where an
    // animated value would still be at 99.
    EXPECT_DOUBLE_EQ(a.value(viewId("k", 99), -5, Curve::linear(), 0.2), -5);
    a.endFrame();
}

}  // namespace
}  // namespace skerryvale::ui
