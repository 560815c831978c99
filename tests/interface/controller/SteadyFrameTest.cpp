// The whole controller's frame in steady flight allocates nothing: keys, the frame loop, the
// sub-steps, the outboxes, the snapshot refresh and the save check, against a scene and an
// audio port that keep nothing.

#include <gtest/gtest.h>

#include <array>

#include "ControllerFakes.h"
#include "support/AllocationCounter.h"

namespace skerryvale::testing {
namespace {

constexpr KeyCode kW = 13, kS = 1, kSpace = 49, kReturn = 36;

platform::KeyEvent keyEvent(KeyCode code, bool pressed) {
    return platform::KeyEvent{pressed, false, true, code, 0, 0};
}

struct QuietRig : QuietControllerRig {
    double target = 100;
    int frame = 0;

    // One 1/60 s frame with fire held, weaving up and down every 20 frames so the fighter keeps
    // meeting the waves (a key goes down and another comes up each frame).
    void fly() {
        const bool up = (++frame / 20) % 2 == 0;
        flight->key(keyEvent(up ? kW : kS, true));
        flight->key(keyEvent(up ? kS : kW, false));
        flight->draw(target += 1.0 / 60);
    }
};

TEST(SteadyFrame, FlightAllocatesNothingAfterWarmUp) {
    struct Row {
        const char* name;
        RunMode mode;
        std::int64_t sector;
        bool gamepad;  // a bound pad, its stick pushed right and A held, read every frame
    };
    // A busy late sector with the practice build at its caps, a boss sector (its label is
    // rebuilt at every refresh) and a campaign run, which records the run and saves.
    const Row rows[] = {
        {"a busy practice sector", RunMode::practice, 20, false},
        {"a practice boss sector", RunMode::practice, 21, false},
        {"a campaign run", RunMode::campaign, 1, false},
        {"a campaign run with a gamepad", RunMode::campaign, 1, true},
    };
    constexpr int kWarmUp = 120;
    constexpr int kMeasured = 360;  // six seconds
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QuietRig rig;
        if (r.gamepad) {
            platform::GamepadState pad;
            pad.leftThumbstick = {0.6, 0};
            pad.buttonA = {true, 1};
            rig.pads.currentPad = 3;
            rig.pads.pads[3] = pad;
        }
        FlightController& f = rig.start();
        ASSERT_EQ(f.boundGamepad().has_value(), r.gamepad);
        if (r.mode == RunMode::campaign) {
            f.key(keyEvent(kReturn, true));
        } else {
            f.startPractice(r.sector);
        }
        ASSERT_EQ(f.game().phase, Phase::flight);
        f.key(keyEvent(kSpace, true));
        for (int i = 0; i < kWarmUp; ++i) rig.fly();

        std::array<std::size_t, kMeasured> allocations{};
        std::array<int, kMeasured> writes{};
        const std::uint64_t revisionBefore = f.hudRevision();
        const std::int64_t wave = f.game().campaign.wave;
        for (int i = 0; i < kMeasured; ++i) {
            const int writesBefore = rig.store.writeCount();
            AllocationScope scope;
            rig.fly();
            allocations[static_cast<std::size_t>(i)] = scope.count();
            writes[static_cast<std::size_t>(i)] = rig.store.writeCount() - writesBefore;
        }
        ASSERT_EQ(f.game().phase, Phase::flight) << "the window must stay in flight";
        ASSERT_EQ(f.game().campaign.wave, wave) << "and inside one sector";
        EXPECT_GT(f.hudRevision(), revisionBefore) << "the snapshot was republished";
        for (int i = 0; i < kMeasured; ++i) {
            const auto at = static_cast<std::size_t>(i);
            if (writes[at] > 0) continue;  // the periodic save encodes the campaign
            EXPECT_EQ(allocations[at], 0u) << "frame " << i;
        }
    }
}

}  // namespace
}  // namespace skerryvale::testing
