// The controller's frame: keys, pointer and gamepad reaching the run through the real frame
// loop, against the recording fakes of the scene, audio and view.

#include <gtest/gtest.h>

#include "ControllerFakes.h"
#include "engine/StateDigest.h"

namespace skerryvale::testing {
namespace {

constexpr KeyCode kD = 2, kF = 3, kSpace = 49, kReturn = 36, kEscape = 53, kP = 35;

platform::KeyEvent down(KeyCode code) {
    return platform::KeyEvent{true, false, true, code, 0, 0};
}
platform::KeyEvent up(KeyCode code) {
    return platform::KeyEvent{false, false, true, code, 0, 0};
}

struct FrameRig : ControllerRig {
    ScriptedGamepads pads;
    ScriptedClock monotonic;
    double target = 100;

    FlightController& start() {
        flight = std::make_unique<FlightController>(
            FlightServices{store, clock, identifiers, sound, replays, clipboard, saveDialog,
                           reduceMotion, photos, &pads, &monotonic, false});
        flight->attach(surface, builder);
        builder.finish();
        return *flight;
    }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) flight->draw(target += dt);
    }
};

TEST(FrameController, KeysStartSteerPauseAndResume) {
    FrameRig rig;
    FlightController& f = rig.start();
    EXPECT_TRUE(f.key(down(kReturn)));
    ASSERT_EQ(f.game().phase, Phase::flight);
    rig.frames(2);
    const double x = f.game().player.x;
    EXPECT_TRUE(f.key(down(kD)));
    rig.frames(30);
    EXPECT_GT(f.game().player.x, x + 50);  // D moves the fighter right
    EXPECT_TRUE(f.key(up(kD)));
    EXPECT_TRUE(f.key(down(kReturn)));  // does nothing in flight
    EXPECT_EQ(f.game().phase, Phase::flight);
    EXPECT_TRUE(f.key(down(kP)));
    EXPECT_EQ(f.game().phase, Phase::paused);
    EXPECT_TRUE(f.key(down(kReturn)));
    EXPECT_EQ(f.game().phase, Phase::flight);
    EXPECT_FALSE(f.key(down(40)));  // an unbound key passes on
}

TEST(FrameController, RebindingTakesTheNextKeyAndSavesIt) {
    FrameRig rig;
    FlightController& f = rig.start();
    f.setRebindingAction(GameAction::fire);
    EXPECT_TRUE(f.key(down(kEscape)));  // cancels, the old key stays
    EXPECT_EQ(f.keyBindings(), KeyBindings::standard());
    EXPECT_FALSE(f.rebindingAction());
    f.setRebindingAction(GameAction::fire);
    EXPECT_TRUE(f.key(down(kF)));
    EXPECT_FALSE(f.rebindingAction());
    EXPECT_TRUE(f.keyBindings().matches(GameAction::fire, kF));
    EXPECT_FALSE(f.keyBindings().matches(GameAction::fire, kSpace));
    EXPECT_EQ(KeyBindings::load(rig.store), f.keyBindings());
    f.resetKeyBindings();
    EXPECT_EQ(KeyBindings::load(rig.store), KeyBindings::standard());
}

TEST(FrameController, GamepadNavigatesTheHangarAndPausesFlight) {
    FrameRig rig;
    rig.pads.currentPad = 7;
    rig.pads.pads[7] = platform::GamepadState{};
    FlightController& f = rig.start();
    ASSERT_EQ(f.boundGamepad(), std::optional<int>(7));
    EXPECT_TRUE(f.gamepadMenuPolling());  // the hangar is a menu

    // Stick down: the first due poll (1/30 s after the start) moves the focus to 1.
    rig.pads.pads[7].leftThumbstick = {0, -0.9};
    rig.monotonic.time = 1.0 / 30 + 1e-9;
    f.tickGamepadMenu();
    EXPECT_EQ(f.padFocusIndex(), 1);
    rig.pads.pads[7].leftThumbstick = {0, 0};
    rig.pads.pads[7].buttonA.pressed = true;
    rig.monotonic.time += 1.0 / 30;
    f.tickGamepadMenu();
    EXPECT_EQ(f.overlay(), Overlay::challenges);  // index 1: the challenges
    rig.pads.pads[7].buttonA.pressed = false;
    rig.pads.pads[7].buttonB.pressed = true;
    rig.monotonic.time += 1.0 / 30;
    f.tickGamepadMenu();
    EXPECT_EQ(f.overlay(), Overlay::none);  // B closes them
    rig.pads.pads[7].buttonB.pressed = false;

    // In flight without an overlay the poll stops and the frame reads the pad.
    f.key(down(kReturn));
    ASSERT_EQ(f.game().phase, Phase::flight);
    EXPECT_FALSE(f.gamepadMenuPolling());
    rig.pads.pads[7].buttonMenu.pressed = true;
    rig.frames(1);
    EXPECT_EQ(f.game().phase, Phase::paused);
    EXPECT_TRUE(f.gamepadMenuPolling());
    // Still held: the pause's own press does not resume.
    rig.monotonic.time += 1.0 / 30;
    f.tickGamepadMenu();
    EXPECT_EQ(f.game().phase, Phase::paused);
    rig.pads.pads[7].buttonMenu.pressed = false;
    rig.monotonic.time += 1.0 / 30;
    f.tickGamepadMenu();
    rig.pads.pads[7].buttonMenu.pressed = true;
    rig.monotonic.time += 1.0 / 30;
    f.tickGamepadMenu();
    EXPECT_EQ(f.game().phase, Phase::flight);  // a new press resumes
    rig.frames(1);
    EXPECT_EQ(f.game().phase, Phase::flight);  // and the frame does not pause again

    // Unplugged: no binding, no poll.
    rig.pads.currentPad.reset();
    rig.pads.pads.clear();
    f.gamepadsChanged();
    EXPECT_FALSE(f.boundGamepad());
}

TEST(FrameController, RecordedRunPlaysBackToTheSameStateAtBothSpeeds) {
    FrameRig rig;
    FlightController& f = rig.start();
    f.key(down(kReturn));
    ASSERT_EQ(f.game().phase, Phase::flight);
    for (int frame = 0; frame < 400 && f.game().phase == Phase::flight; ++frame) {
        if (frame % 80 == 0) f.key(down(kD));
        if (frame % 80 == 40) f.key(up(kD));
        if (frame % 50 == 0) f.key(down(kSpace));
        if (frame % 50 == 30) f.key(up(kSpace));
        if (frame % 120 == 60) f.mouse({500, 300}, std::nullopt);
        rig.frames(1, frame % 45 == 0 ? 0.2 : frame % 7 == 0 ? 1.0 / 60 + 1e-6 : 1.0 / 60);
    }
    ASSERT_EQ(f.activeRecording()->samples.size(), 400u);
    const std::uint64_t recorded = stateDigest(f.game());
    f.finalizeRecordingIfNeeded();
    ASSERT_TRUE(f.hasReplay());
    // Saved and read back.
    rig.replays.kept = decodeReplay(encodeReplay(*rig.replays.kept));

    for (const int speed : {1, 2}) {
        FrameRig play;
        play.replays.kept = rig.replays.kept;
        FlightController& p = play.start();
        p.startReplay();
        ASSERT_TRUE(p.replaying());
        if (speed == 2) {
            EXPECT_TRUE(p.key(down(kSpace)));
        }
        EXPECT_EQ(p.replaySpeed(), speed);
        std::uint64_t beforeStop = 0;
        int frames = 0;
        while (p.replaying() && frames < 1000) {
            beforeStop = stateDigest(p.game());
            play.frames(1);
            ++frames;
        }
        EXPECT_EQ(frames, speed == 1 ? 401 : 201) << speed;
        EXPECT_EQ(beforeStop, recorded) << speed;
    }
}

}  // namespace
}  // namespace skerryvale::testing
