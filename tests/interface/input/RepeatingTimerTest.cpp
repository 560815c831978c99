#include <gtest/gtest.h>

#include <cmath>

#include "interface/RepeatingTimer.h"

namespace skerryvale {
namespace {

TEST(RepeatingTimer, DueOnItsCadenceWithoutMakingUpMissedTicks) {
    RepeatingTimer timer(0.25);
    EXPECT_FALSE(timer.due(5.0));  // not started
    timer.start(1.0);              // first tick at 1.25
    const struct {
        double now;
        bool due;
    } steps[] = {
        {1.1, false},  {1.25, true},  // next 1.5
        {1.3, false},  {1.6, true},   // a little late: next stays on the cadence, 1.75
        {1.74, false}, {2.5, true},   // late by three ticks: one tick, next 2.75
        {2.6, false},  {2.75, true}, {std::nan(""), false},
    };
    for (const auto& s : steps) EXPECT_EQ(timer.due(s.now), s.due) << s.now;

    timer.stop();
    EXPECT_FALSE(timer.running());
    EXPECT_FALSE(timer.due(10.0));
    timer.start(10.0);
    timer.start(10.1);  // already running: unchanged
    EXPECT_FALSE(timer.due(10.2));
    EXPECT_TRUE(timer.due(10.25));
}

}  // namespace
}  // namespace skerryvale
