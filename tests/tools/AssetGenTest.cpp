#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "assetgen/Generator.h"
#include "assetgen/Hulls.h"

namespace skerryvale::assetgen {
namespace {

TEST(HullDesigns, StayWithinTheirTriangleBudgetsAndBreakIntoSeveralParts) {
    for (const auto& hull : buildHulls()) {
        SCOPED_TRACE(hull.name);
        const size_t budget = hull.boss ? 20000 : 4000;
        EXPECT_LE(hull.model.triangleCount(), budget);
        EXPECT_GE(hull.model.triangleCount(), hull.boss ? 3000u : 600u);
        EXPECT_GE(hull.model.nodes.size(), hull.boss ? 8u : 4u);
        for (const auto& node : hull.model.nodes) EXPECT_FALSE(node.primitives.empty()) << node.name;
    }
}

}  // namespace
}  // namespace skerryvale::assetgen
