#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "platform/gl/FrameRing.h"
#include "support/GlTest.h"

namespace skerryvale::gl {
namespace {

// Fences of our own: numbered, signalled when the test says so.
class ScriptedFences : public SlotCycle::Fences {
public:
    std::uintptr_t place() override {
        live.insert(++last);
        return last;
    }
    bool wait(std::uintptr_t fence) override {
        waited.push_back(fence);
        return signalled.count(fence) > 0;
    }
    void drop(std::uintptr_t fence) override { live.erase(fence); }

    std::uintptr_t last = 0;
    std::set<std::uintptr_t> live;
    std::set<std::uintptr_t> signalled;
    std::vector<std::uintptr_t> waited;
};

TEST(SlotCycle, ASlotComesBackOnlyAfterItsFrameFinished) {
    ScriptedFences fences;
    SlotCycle cycle(3, fences);
    // Three frames fill the three slots without waiting.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(cycle.acquire(), frame);
        cycle.release();
    }
    EXPECT_TRUE(fences.waited.empty());
    // The fourth frame needs slot 0 again: it waits for the first frame's fence, which has not
    // signalled; the frame is refused and the slot stays where it was.
    EXPECT_EQ(cycle.acquire(), std::nullopt);
    EXPECT_EQ(fences.waited, (std::vector<std::uintptr_t>{1}));
    EXPECT_EQ(cycle.next(), 0);
    EXPECT_TRUE(cycle.pending(0));
    // Once it has, slot 0 is handed out and its fence let go.
    fences.signalled.insert(1);
    EXPECT_EQ(cycle.acquire(), 0);
    EXPECT_FALSE(cycle.pending(0));
    EXPECT_EQ(fences.live, (std::set<std::uintptr_t>{2, 3}));
    cycle.release();
    EXPECT_EQ(fences.live, (std::set<std::uintptr_t>{2, 3, 4}));
}

TEST(SlotCycle, DrainingWaitsForEveryFrameAndFailsOnOneThatHangs) {
    ScriptedFences fences;
    SlotCycle cycle(3, fences);
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_TRUE(cycle.acquire());
        cycle.release();
    }
    fences.signalled = {1};
    EXPECT_FALSE(cycle.drain());
    fences.signalled = {1, 2};
    EXPECT_TRUE(cycle.drain());
    EXPECT_TRUE(fences.live.empty());
}

TEST(SlotCycle, LetsGoOfItsFencesWhenItGoes) {
    ScriptedFences fences;
    {
        SlotCycle cycle(2, fences);
        ASSERT_TRUE(cycle.acquire());
        cycle.release();
    }
    EXPECT_TRUE(fences.live.empty());
}

class FrameRingTest : public testing::GlTest {};

TEST_F(FrameRingTest, HandsOutEachSlotInTurnAndGrowsForABigFrame) {
    FrameRing ring(1000);
    std::vector<std::size_t> offsets;
    for (int frame = 0; frame < 4; ++frame) {
        std::span<std::byte> bytes = ring.acquire(1000);
        ASSERT_GE(bytes.size(), 1000u);
        std::memset(bytes.data(), frame, 1000);
        offsets.push_back(ring.offset());
        ring.release();
    }
    EXPECT_EQ(offsets[0], 0u);
    EXPECT_EQ(offsets[1], ring.slotBytes());
    EXPECT_EQ(offsets[2], 2 * ring.slotBytes());
    EXPECT_EQ(offsets[3], 0u);
    EXPECT_EQ(ring.slotBytes() % 256, 0u);

    std::span<std::byte> big = ring.acquire(100000);
    ASSERT_GE(big.size(), 100000u);
    ring.release();
}

}  // namespace
}  // namespace skerryvale::gl
