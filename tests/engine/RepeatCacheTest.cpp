#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/RepeatCache.h"

namespace skerryvale {
namespace {

// Each call of the cache with the argument given; the doubling function is counted, so a row
// says whether it ran again.
TEST(RepeatCache, KeepsOnlyTheLastArgumentByItsBits) {
    struct Row {
        const char* name;
        double argument;
        double value;
        int calls;  // calls of the function so far
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Row rows[] = {
        {"the first argument is computed", 3, 6, 1},
        {"the same argument is kept", 3, 6, 1},
        {"a new argument is computed", 4.5, 9, 2},
        {"only the last one is kept", 3, 6, 3},
        {"+0 is computed", 0.0, 0.0, 4},
        {"-0 equals +0 but has other bits", -0.0, -0.0, 5},
        {"a NaN is computed", nan, nan, 6},
        {"the same NaN is kept", nan, nan, 6},
    };
    RepeatCache cache;
    int calls = 0;
    const auto twice = [&](double x) {
        ++calls;
        return 2 * x;
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const double v = cache(r.argument, twice);
        if (std::isnan(r.value)) {
            EXPECT_TRUE(std::isnan(v));
        } else {
            EXPECT_EQ(v, r.value);
            EXPECT_EQ(std::signbit(v), std::signbit(r.value));
        }
        EXPECT_EQ(calls, r.calls);
    }
}

}  // namespace
}  // namespace skerryvale
