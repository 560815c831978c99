#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/FrameAdvance.h"
#include "interface/FrameStep.h"
#include "interface/FrameTiming.h"

namespace skerryvale {
namespace {

// Collects what a FrameTiming writes.
class CapturedStream {
public:
    CapturedStream() : file_(open_memstream(&data_, &size_)) {}
    ~CapturedStream() {
        std::fclose(file_);
        std::free(data_);
    }
    std::FILE* file() { return file_; }
    std::string text() {
        std::fflush(file_);
        return std::string(data_, size_);
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
};

// Presents frames at whole milliseconds from 10 s: the first at 10 s, then one per interval.
void presentAll(FrameTiming& timing, const std::vector<int>& intervalsMs,
                const std::vector<int>& cpuMs, int rate, Phase phase, int startMs = 10000) {
    int at = startMs;
    timing.presented(timing.observe(0.001, rate, phase), at / 1000.0);
    for (std::size_t i = 0; i < intervalsMs.size(); ++i) {
        at += intervalsMs[i];
        timing.presented(timing.observe(cpuMs[i] / 1000.0, rate, phase), at / 1000.0);
    }
}

TEST(FrameTiming, TurnedOnOnlyByExactlyOne) {
    const struct {
        const char* value;
        bool enabled;
    } cases[] = {{nullptr, false}, {"1", true},   {"0", false}, {"", false},
                 {"true", false},  {"1 ", false}, {"11", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(FrameTiming::enabledBy(c.value), c.enabled) << (c.value ? c.value : "(unset)");
    }
}

TEST(FrameTiming, LineOfOneWindowWithLongIntervals) {
    // 110 intervals of 16 ms, 5 of 20 ms and 5 of 30 ms, the long ones first so the report has
    // to sort. Sum 2010 ms: 120000 / 2010 = 59.70 fps. Sorted index 113 is 20 ms, 119 is 30 ms;
    // at 60 Hz an interval above 25 ms is long: the five of 30 ms. CPU times 1 ... 120 ms in
    // reverse: sorted index 113 is 114 ms.
    std::vector<int> intervals;
    for (int i = 0; i < 5; ++i) intervals.push_back(30);
    for (int i = 0; i < 5; ++i) intervals.push_back(20);
    for (int i = 0; i < 110; ++i) intervals.push_back(16);
    std::vector<int> cpu;
    for (int i = 120; i >= 1; --i) cpu.push_back(i);

    CapturedStream out;
    FrameTiming timing(true, out.file());
    presentAll(timing, intervals, cpu, 60, Phase::flight);
    EXPECT_EQ(out.text(),
              "Skerryvale phase=flight presentedFPS=59.7 p95MS=20.00 maxMS=30.00 "
              "longIntervals=5 cpuP95MS=114.00\n");
    EXPECT_EQ(timing.pending(), 0u);
}

TEST(FrameTiming, SteadySixtyHertzAndTheNextWindow) {
    // 120 intervals of 1/60 s: 2000 ms in all, 60.0 fps, none long. Presented times are exact
    // multiples of 1/60 s from 10 s; every interval prints as 16.67.
    CapturedStream out;
    FrameTiming timing(true, out.file());
    for (int k = 0; k <= 240; ++k) {
        const Phase phase = k <= 120 ? Phase::hangar : Phase::workshop;
        timing.presented(timing.observe(0.002, 60, phase), 10.0 + k / 60.0);
        if (k == 119) {
            EXPECT_EQ(out.text(), "");  // 119 intervals: not yet
        }
    }
    EXPECT_EQ(out.text(),
              "Skerryvale phase=hangar presentedFPS=60.0 p95MS=16.67 maxMS=16.67 "
              "longIntervals=0 cpuP95MS=2.00\n"
              "Skerryvale phase=workshop presentedFPS=60.0 p95MS=16.67 maxMS=16.67 "
              "longIntervals=0 cpuP95MS=2.00\n");
}

TEST(FrameTiming, StaleReportsEarlyTimesAndDisabled) {
    CapturedStream out;
    FrameTiming timing(true, out.file());
    timing.presented(timing.observe(0.001, 60, Phase::flight), 5.0);
    const FrameReport before = timing.observe(0.001, 60, Phase::flight);
    timing.reset();
    timing.presented(before, 5.1);  // taken before the restart: ignored
    EXPECT_EQ(timing.pending(), 0u);
    timing.presented(timing.observe(0.001, 60, Phase::flight), 6.0);  // the window's start
    timing.presented(timing.observe(0.001, 60, Phase::flight), 6.0);  // not after it
    timing.presented(timing.observe(0.001, 60, Phase::flight), 5.9);  // earlier
    timing.presented(timing.observe(0.001, 60, Phase::flight), std::nan(""));
    EXPECT_EQ(timing.pending(), 0u);
    timing.presented(timing.observe(0.001, 60, Phase::flight), 6.016);
    EXPECT_EQ(timing.pending(), 1u);

    CapturedStream quiet;
    FrameTiming off(false, quiet.file());
    const std::uint64_t epoch = off.epoch();
    off.reset();
    EXPECT_EQ(off.epoch(), epoch);
    for (int k = 0; k <= 130; ++k) off.presented(off.observe(0, 60, Phase::flight), 1 + k / 60.0);
    EXPECT_EQ(quiet.text(), "");
}

TEST(FrameTiming, ZeroRateCountsAgainstSixtyHertz) {
    std::vector<int> intervals(119, 16);
    intervals.push_back(26);
    const std::vector<int> cpu(120, 1);
    CapturedStream out;
    FrameTiming timing(true, out.file());
    presentAll(timing, intervals, cpu, 0, Phase::paused);
    // 119 × 16 + 26 = 1930 ms: 120000 / 1930 = 62.18 fps; 26 ms is beyond 25 ms.
    EXPECT_EQ(out.text(),
              "Skerryvale phase=paused presentedFPS=62.2 p95MS=16.00 maxMS=26.00 "
              "longIntervals=1 cpuP95MS=1.00\n");
}

TEST(FrameStep, DeltasAndSubSteps) {
    const double nan = std::nan("");
    const struct {
        const char* name;
        double lastTime, targetTime;
        double delta;  // before the live cap
        int steps;     // after the 0.05 s cap
    } cases[] = {
        {"first frame after a restart", 0, 123.4, 1.0 / 60, 2},
        {"a frame 0.2 s late", 10.0, 10.2, 10.2 - 10.0, 6},
        {"a target earlier than the last", 10.0, 9.9, 0, 0},
        {"a target that is not a number", 10.0, nan, 0, 0},
        {"0.04 s", 2.0, 2.04, 2.04 - 2.0, 5},
        {"same target twice", 3.0, 3.0, 0, 0},
    };
    for (const auto& c : cases) {
        const double d = frameDelta(c.lastTime, c.targetTime);
        EXPECT_EQ(d, c.delta) << c.name;
        EXPECT_EQ(subStepCount(liveFrameDelta(d)), c.steps) << c.name;
    }
}

}  // namespace
}  // namespace skerryvale
