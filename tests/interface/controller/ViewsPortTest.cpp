// The controller with the views over the flight: which screen shows and its items, the views
// drawn over each presented frame, the pointer hit-tested by the views first, and the keyboard
// shared between the game and the views' text field.

#include <gtest/gtest.h>

#include "ControllerFakes.h"

namespace skerryvale::testing {
namespace {

using Kind = platform::PointerEvent::Kind;

constexpr double kWidth = 1280, kHeight = 720;

platform::PointerEvent at(Kind kind, double x, double y, int button = 1) {
    return platform::PointerEvent{kind, x, y, button};
}
platform::KeyEvent down(KeyCode code) {
    return platform::KeyEvent{true, false, true, code, 0, 0};
}

// The last recorded frame of the live run.
const ReplaySample& lastSample(const FlightController& flight) {
    return flight.activeRecording()->samples.back();
}

TEST(ViewsPort, TheScreenAndItsItemsFollowTheController) {
    ControllerRig rig;
    FlightController& flight = rig.ready();
    EXPECT_EQ(flight.screen(), (ScreenState{Phase::hangar, Overlay::none, false}));
    EXPECT_EQ(flight.items().size(), 4u);
    EXPECT_EQ(flight.items().items()[0].caption.view(), "LAUNCH FIGHTER");

    flight.openControls();
    EXPECT_EQ(flight.screen(), (ScreenState{Phase::hangar, Overlay::controls, false}));
    ASSERT_EQ(flight.items().size(), 8u);
    // A click on the fire row waits for its key; the way back closes the overlay.
    flight.perform(flight.items().items()[4].command);
    EXPECT_EQ(flight.rebindingAction(), GameAction::fire);
    flight.perform(flight.items().back());
    EXPECT_EQ(flight.overlay(), Overlay::none);
    EXPECT_EQ(flight.rebindingAction(), std::nullopt);

    flight.startRun(RunMode::campaign, 1, std::nullopt);
    flight.togglePhotoMode();
    EXPECT_EQ(flight.screen(), (ScreenState{Phase::paused, Overlay::none, true}));
}

TEST(ViewsPort, ViewsAreLaidOverEveryPresentedFrame) {
    ControllerRig rig;
    FlightController& flight = rig.ready();
    flight.startRun(RunMode::campaign, 1, std::nullopt);
    ASSERT_TRUE(flight.draw(100));
    flight.openChallenges();  // only redraws from here, the overlay included
    ASSERT_TRUE(flight.draw(100.5));
    EXPECT_EQ(rig.views.draws, (std::vector<double>{100, 100.5}));
}

TEST(ViewsPort, ThePointerReachesTheFlightWhereNoControlTakesIt) {
    ControllerRig rig;
    FlightController& flight = rig.ready();
    flight.startRun(RunMode::campaign, 1, std::nullopt);
    // A button in the window's top-left corner takes presses and releases over it.
    rig.views.takePointer = [](const platform::PointerEvent& e) {
        return e.kind != Kind::moved && e.x < 100 && e.y < 100;
    };
    double target = 200;
    const auto frame = [&] { flight.draw(target += 1.0 / 60); };

    // A move over the button still steers: (50, 50) of 1280 × 720 is (62.5, 62.5) of the
    // playfield, kept inside the flight box at (64, 90).
    flight.pointer(at(Kind::moved, 50, 50), kWidth, kHeight);
    frame();
    EXPECT_EQ(lastSample(flight).px, 64);
    EXPECT_EQ(lastSample(flight).py, 90);

    // A press on the button does not fire.
    flight.pointer(at(Kind::pressed, 50, 50), kWidth, kHeight);
    frame();
    EXPECT_FALSE(lastSample(flight).pressed);
    EXPECT_FALSE(lastSample(flight).held);
    flight.pointer(at(Kind::released, 50, 50), kWidth, kHeight);

    // A press over the playfield fires and steers to (640, 360) → (800, 450).
    flight.pointer(at(Kind::pressed, 640, 360), kWidth, kHeight);
    frame();
    EXPECT_TRUE(lastSample(flight).pressed);
    EXPECT_TRUE(lastSample(flight).held);
    EXPECT_EQ(lastSample(flight).px, 800);
    EXPECT_EQ(lastSample(flight).py, 450);

    // Its release over the button still lets go of fire.
    flight.pointer(at(Kind::released, 50, 50), kWidth, kHeight);
    frame();
    EXPECT_FALSE(lastSample(flight).held);

    // Only the primary button fires.
    flight.pointer(at(Kind::pressed, 640, 360, 3), kWidth, kHeight);
    frame();
    EXPECT_FALSE(lastSample(flight).pressed);

    // A scroll is the views' alone: it neither steers (the target stays where the last release
    // left it) nor fires.
    platform::PointerEvent wheel = at(Kind::scrolled, 1000, 600, 0);
    wheel.scroll = 40;
    flight.pointer(wheel, kWidth, kHeight);
    frame();
    EXPECT_EQ(lastSample(flight).px, 64);
    EXPECT_FALSE(lastSample(flight).pressed);

    // Leaving the window ends pointer steering.
    flight.pointer(at(Kind::left, 0, 0), kWidth, kHeight);
    frame();
    EXPECT_FALSE(lastSample(flight).px.has_value());

    // The views saw every event first.
    EXPECT_EQ(rig.views.pointers.size(), 8u);
    EXPECT_EQ(rig.views.pointers[6].scroll, 40);
}

TEST(ViewsPort, TheGameRoutesKeysFirstAndTheViewsGetWhatItLeaves) {
    constexpr KeyCode kW = 13, kK = 40, kReturn = 36, kEscape = 53;
    ControllerRig rig;
    FlightController& flight = rig.ready();
    rig.views.takeKeys = true;
    EXPECT_TRUE(flight.key(down(kK)));  // not the game's: the views use it
    ASSERT_EQ(rig.views.keys.size(), 1u);
    rig.views.takeKeys = false;
    EXPECT_FALSE(flight.key(down(kK)));  // nobody's
    EXPECT_EQ(rig.views.keys.size(), 2u);

    // While the seed field has the keyboard, keys are the field's; Escape closes the overlay.
    flight.openChallenges();
    rig.views.textFocus = true;
    flight.key(down(kW));
    flight.key(down(kReturn));
    EXPECT_EQ(flight.game().phase, Phase::hangar);
    EXPECT_EQ(rig.views.keys.size(), 4u);
    platform::TextEvent typed;
    typed.bytes[0] = 'w';
    typed.size = 1;
    flight.text(typed);
    EXPECT_EQ(rig.views.texts, (std::vector<std::string>{"w"}));
    EXPECT_TRUE(flight.key(down(kEscape)));
    EXPECT_EQ(flight.overlay(), Overlay::none);
    EXPECT_EQ(rig.views.keys.size(), 4u);

    // A key the game takes never reaches the views.
    rig.views.textFocus = false;
    EXPECT_TRUE(flight.key(down(kReturn)));
    EXPECT_EQ(flight.game().phase, Phase::flight);
    EXPECT_EQ(rig.views.keys.size(), 4u);
}

TEST(ViewsPort, OnlyTheOpenOverlayCloses) {
    ControllerRig rig;
    FlightController& flight = rig.ready();
    flight.startRun(RunMode::campaign, 1, std::nullopt);
    flight.openChallenges();
    ASSERT_TRUE(flight.resumeAfterOverlay());
    // Another overlay's closer, and opening the open one again, change nothing: the flight
    // neither resumes under the overlay nor forgets that it was interrupted.
    flight.closeLog();
    flight.closeControls();
    flight.cancelReset();
    flight.openChallenges();
    EXPECT_EQ(flight.overlay(), Overlay::challenges);
    EXPECT_EQ(flight.game().phase, Phase::paused);
    EXPECT_TRUE(flight.resumeAfterOverlay());
    flight.closeChallenges();
    EXPECT_EQ(flight.game().phase, Phase::flight);
}

}  // namespace
}  // namespace skerryvale::testing
