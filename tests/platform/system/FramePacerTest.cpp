#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/system/FramePacer.h"
#include "platform/system/WindowGeometry.h"
#include "support/ScriptedPlatform.h"

namespace skerryvale::platform {
namespace {

using skerryvale::testing::ScriptedClock;

// A clock at 100 s, so a target of 0 can never pass by accident.
ScriptedClock startedClock() {
    ScriptedClock clock;
    clock.time = 100.0;
    return clock;
}

constexpr double kFrame = 1.0 / 60.0;

TEST(FramePacer, FirstTargetIsOneFrameAheadAndSwapsThatWaitKeepTheCadence) {
    ScriptedClock clock = startedClock();
    FramePacer pacer(clock);
    // A swap that waits for the display returns right at each target.
    std::vector<double> targets;
    for (int i = 0; i < 4; ++i) {
        const double target = pacer.beginFrame();
        targets.push_back(target);
        clock.time = target;  // the swap blocked until the display took the frame
        pacer.framePresented();
    }
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(targets[i], 100.0 + (i + 1) * kFrame) << i;
    EXPECT_TRUE(clock.sleeps.empty()) << "nothing to wait for";
}

TEST(FramePacer, SwapsThatDoNotWaitSleepUntilTheTargetInsteadOfSpinning) {
    ScriptedClock clock = startedClock();
    FramePacer pacer(clock);
    for (int i = 0; i < 5; ++i) {
        const double target = pacer.beginFrame();
        EXPECT_NEAR(target, 100.0 + (i + 1) * kFrame, 1e-9) << i;
        clock.time += 0.004;  // drawing took 4 ms and the swap returned at once
        pacer.framePresented();
    }
    ASSERT_EQ(clock.sleeps.size(), 5u) << "one sleep a frame";
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(clock.sleeps[i], 100.0 + (i + 1) * kFrame, 1e-9);
}

// The presented time is read when the swap returns, before the pacer sleeps: a display without
// vsync then shows how long each frame really took instead of the pacer's own steady cadence.
TEST(FramePacer, APresentedFrameIsTimedWhenTheSwapReturns) {
    struct Row {
        const char* name;
        double swapReturnsAt;  // after the frame's start at 100 s
        double presented;
        std::size_t sleeps;
    };
    const Row rows[] = {
        {"a swap that returns at once, early", 0.004, 100.004, 1},
        {"a swap that waits for the display", kFrame, 100.0 + kFrame, 0},
        {"a late frame", 0.05, 100.05, 0},
    };
    for (const Row& row : rows) {
        ScriptedClock clock = startedClock();
        FramePacer pacer(clock);
        pacer.beginFrame();
        int swaps = 0;
        const double presented = pacer.present([&] {
            ++swaps;
            clock.time = 100.0 + row.swapReturnsAt;
        });
        EXPECT_EQ(swaps, 1) << row.name;
        EXPECT_NEAR(presented, row.presented, 1e-12) << row.name;
        EXPECT_EQ(clock.sleeps.size(), row.sleeps) << row.name;
        EXPECT_GE(clock.time, presented) << row.name;  // the pacer may sleep on after it
    }
}

TEST(FramePacer, ALateFrameSkipsToTheNextSlotAhead) {
    // Each row: how late the swap returns after the target, in frames, and the next target's
    // distance from the old one, in frames.
    struct Row {
        double lateFrames;
        double nextStep;
    };
    const Row rows[] = {
        {0.0, 1},   {0.2, 1},  // within a quarter frame: on time
        {0.3, 1},              // late, but the next slot (0.7 frames ahead) is still free
        {0.8, 2},              // 0.8 + 0.25 ≥ 1: one slot missed
        {1.3, 2},   {1.8, 3},  // 1.55 → one missed; 2.05 → two missed
        {10.0, 11},            // a long stall: no catch-up burst
    };
    for (const Row& row : rows) {
        ScriptedClock clock = startedClock();
        FramePacer pacer(clock);
        const double first = pacer.beginFrame();
        clock.time = first + row.lateFrames * kFrame;
        pacer.framePresented();
        EXPECT_NEAR(pacer.beginFrame() - first, row.nextStep * kFrame, 1e-9) << row.lateFrames;
        EXPECT_GT(pacer.beginFrame(), clock.time) << "the next target is always ahead";
    }
}

TEST(FramePacer, IntervalsOutsideAnyDisplayFallBackTo60Hz) {
    ScriptedClock clock = startedClock();
    FramePacer pacer(clock);
    struct Row {
        double interval;
        double used;
    };
    const Row rows[] = {
        {1.0 / 120, 1.0 / 120}, {1.0 / 50, 1.0 / 50}, {0.0, kFrame},          {-1.0, kFrame},
        {0.5, kFrame},          {1e-6, kFrame},       {std::nan(""), kFrame}, {INFINITY, kFrame},
    };
    for (const Row& row : rows) {
        pacer.setInterval(row.interval);
        EXPECT_DOUBLE_EQ(pacer.interval(), row.used) << row.interval;
    }
    FramePacer fast(clock, 1.0 / 120);
    EXPECT_DOUBLE_EQ(fast.beginFrame(), clock.time + 1.0 / 120);
}

TEST(WindowGeometry, RenderSizeCapsThePixelScale) {
    struct Row {
        PixelSize points;
        double scale;
        PixelSize render;
    };
    const Row rows[] = {
        {{1280, 720}, 2.0, {2240, 1260}},  // 1280 × 1.75, 720 × 1.75
        {{1280, 720}, 1.0, {1280, 720}},
        {{1280, 720}, 1.5, {1920, 1080}},
        {{801, 451}, 1.75, {1402, 789}},  // 1401.75 → 1402, 789.25 → 789
        {{2, 2}, 1.25, {3, 3}},           // 2.5 rounds away from zero
        {{0, 0}, 2.0, {1, 1}},
        {{1280, 720}, 0.0, {1280, 720}},  // an unknown scale is 1
        {{1280, 720}, std::nan(""), {1280, 720}},
    };
    for (const Row& row : rows) {
        const PixelSize size = renderSize(row.points, row.scale);
        EXPECT_EQ(size.width, row.render.width) << row.points.width << " × " << row.scale;
        EXPECT_EQ(size.height, row.render.height) << row.points.height << " × " << row.scale;
    }
}

TEST(WindowGeometry, ResizesKeepSixteenByNineFromTheSideThePlayerMoved) {
    const PixelSize minimum{800, 450};
    struct Row {
        PixelSize before, now, fitted;
    };
    const Row rows[] = {
        {{1280, 720}, {1600, 720}, {1600, 900}},    // wider: height follows
        {{1280, 720}, {1280, 1080}, {1920, 1080}},  // taller: width follows
        {{1280, 720}, {1500, 800}, {1500, 844}},    // width moved 17 %, height 11 %: 843.75 → 844
        {{1280, 720}, {1290, 900}, {1600, 900}},    // height moved more
        {{1280, 720}, {1280, 720}, {1280, 720}},
        {{1280, 720}, {700, 720}, {800, 450}},  // below the minimum: the smallest 16:9 that fits
        {{1280, 720}, {1000, 300}, {800, 450}},
        {{0, 0}, {1001, 0}, {1001, 563}},  // no earlier size: width leads (563.06)
    };
    for (const Row& row : rows) {
        const PixelSize fitted = keepSixteenByNine(row.before, row.now, minimum);
        EXPECT_EQ(fitted.width, row.fitted.width) << row.now.width << "×" << row.now.height;
        EXPECT_EQ(fitted.height, row.fitted.height) << row.now.width << "×" << row.now.height;
    }
}

}  // namespace
}  // namespace skerryvale::platform
