#pragma once

#include <cstddef>

namespace skerryvale::testing {

// Counts the heap allocations made by the calling thread while the scope lives.
//
// The test executables replace the global operator new; every allocation on a thread with an
// active scope is counted, so "a steady frame allocates nothing" can be asserted directly:
//
//   AllocationScope scope;
//   combat.step(dt, input);
//   EXPECT_EQ(scope.count(), 0u);
//
// Scopes nest; an inner scope sees only its own allocations.
class AllocationScope {
public:
    AllocationScope();
    ~AllocationScope();
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;

    std::size_t count() const;
    std::size_t bytes() const;

private:
    std::size_t startCount_;
    std::size_t startBytes_;
    AllocationScope* outer_;
};

}  // namespace skerryvale::testing
