/*
 * Checks the counter against vectors and smart pointers, whose allocations go through the replaced
 * operator new.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/AllocationCounter.h"

using skerryvale::testing::AllocationScope;

TEST(AllocationCounter, CountsAllocationsInsideTheScope) {
    std::vector<int> reserved;
    // Reserved before the scope opens, so the 64 pushes inside it have nothing to allocate.
    reserved.reserve(64);
    AllocationScope scope;
    for (int i = 0; i < 64; ++i) reserved.push_back(i);
    EXPECT_EQ(scope.count(), 0u);
    auto owned = std::make_unique<int>(7);
    EXPECT_EQ(scope.count(), 1u);
    EXPECT_GE(scope.bytes(), sizeof(int));
}

TEST(AllocationCounter, InnerScopeSeesOnlyItsOwn) {
    AllocationScope outer;
    auto a = std::make_unique<long>(1);
    {
        AllocationScope inner;
        EXPECT_EQ(inner.count(), 0u);
        auto b = std::make_unique<long>(2);
        EXPECT_EQ(inner.count(), 1u);
    }
    // One of its own and one from the inner scope.
    EXPECT_EQ(outer.count(), 2u);
}
