/*
 * Feeds keys, pointer moves and gamepad states into a FrameInput and checks the Control that
 * controls() builds from them. Device calls between frames change stored state; one call of
 * controls() stands for one frame and turns that state into an axis, an optional target and the
 * held and pressed flags. Held lasts as long as the button or key, pressed for a single frame, so
 * the number and order of calls matter here. Gamepads come in as a whole state per frame, and
 * clear() takes one too, so that a button already down does not count as a new press.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "interface/FrameInput.h"
#include "support/AllocationCounter.h"

namespace skerryvale {
namespace {

// The standard keys: W 13, A 0, S 1, D 2 with the arrows 126, 123, 125, 124; Space 49 fires.
constexpr KeyCode kW = 13, kA = 0, kS = 1, kD = 2;
constexpr KeyCode kUp = 126, kDown = 125, kLeft = 123, kRight = 124, kSpace = 49;

// Returns the shared bindings by reference. A test that rebinds a key must copy them first, or the
// change would have to go into the set the other tests use.
const KeyBindings& standard() {
    return KeyBindings::standard();
}

// The thumbstick's y is positive upwards, the Control's y positive down the screen, so expected
// axes carry the opposite sign: stick(0, 0.5) steers as {0, -0.5}. Buttons and trigger stay at
// their defaults.
platform::GamepadState stick(double x, double y) {
    platform::GamepadState pad;
    pad.leftThumbstick = {x, y};
    return pad;
}

// Directions count by action, not by key. Opposite actions cancel even when one comes from a
// letter and the other from an arrow, and S with the down arrow gives y 1, not 2. Diagonals are
// not shortened to unit length: A with the up arrow gives {-1, -1}.
TEST(FrameInput, HeldKeysOfBothBindingsMakeTheAxis) {
    const struct {
        const char* name;
        std::vector<KeyCode> held;
        Point axis;
    } cases[] = {
        {"nothing", {}, {0, 0}},
        {"D", {kD}, {1, 0}},
        {"right arrow", {kRight}, {1, 0}},
        {"A and D cancel", {kA, kD}, {0, 0}},
        {"left arrow and D cancel", {kLeft, kD}, {0, 0}},
        {"W moves up the screen", {kW}, {0, -1}},
        {"down arrow", {kDown}, {0, 1}},
        {"A with the up arrow", {kA, kUp}, {-1, -1}},
        {"both keys of one action", {kS, kDown}, {0, 1}},
        {"an unbound key", {40}, {0, 0}},
    };
    for (const auto& c : cases) {
        // A fresh input per case, because the keys held below are not released and would leak into
        // the next axis.
        FrameInput input;
        for (const KeyCode code : c.held) input.holdKey(code, false);
        const Control control = input.controls(1.0 / 60, standard(), std::nullopt, false).control;
        EXPECT_EQ(control.axis, c.axis) << c.name;
        EXPECT_FALSE(control.target) << c.name;
        EXPECT_FALSE(control.held) << c.name;
    }
}

TEST(FrameInput, FireKeyPressesOnceAndHoldsUntilReleased) {
    FrameInput input;
    // The flag is true here for the key that fires under the bindings in use, and false for other
    // keys.
    input.holdKey(kSpace, true);
    input.holdKey(kSpace, true);  // the same key again is held once
    EXPECT_EQ(input.heldKeyCount(), 1u);
    const std::optional<platform::GamepadState> none;
    const Control first = input.controls(1.0 / 60, standard(), none, false).control;
    EXPECT_TRUE(first.held);
    EXPECT_TRUE(first.pressed);
    // No key event came between the two frames: the first controls() call used up the press, and
    // only the hold is left.
    const Control second = input.controls(1.0 / 60, standard(), none, false).control;
    EXPECT_TRUE(second.held);
    EXPECT_FALSE(second.pressed);
    input.releaseKey(kSpace);
    input.releaseKey(kSpace);  // a key not held is no fault
    EXPECT_FALSE(input.controls(1.0 / 60, standard(), none, false).control.held);

    // A rebound fire key fires through its new code only.
    KeyBindings rebound = standard();
    // Changes the local copy, so standard() still fires with Space.
    rebound.rebind(GameAction::fire, 3);  // F
    input.holdKey(kSpace, false);
    // Space is down, yet held stays false: controls() looks the held keys up in the bindings it is
    // given for that frame.
    EXPECT_FALSE(input.controls(1.0 / 60, rebound, none, false).control.held);
    input.holdKey(3, true);
    const Control f = input.controls(1.0 / 60, rebound, none, false).control;
    EXPECT_TRUE(f.held);
    EXPECT_TRUE(f.pressed);
}

// The target is clamped on x to 64..960 and on y to 90..690, one coordinate at a time. So {1200,
// 50} becomes {960, 90}, and {10, 800} becomes {64, 690}.
TEST(FrameInput, PointerSteersInsideTheFlightBox) {
    const struct {
        const char* name;
        Point at;
        Point target;
    } cases[] = {
        {"inside", {500, 400}, {500, 400}},
        {"above and right", {1200, 50}, {960, 90}},
        {"below and left", {10, 800}, {64, 690}},
        {"the corner of the field", {1600, 900}, {960, 690}},
    };
    for (const auto& c : cases) {
        FrameInput input;
        // An empty button value reports a move without saying anything about the button, so it
        // neither presses nor releases.
        input.pointer(c.at, std::nullopt);
        // The clamping is done when the pointer event arrives, so target() already gives the
        // clamped point before a frame has run.
        EXPECT_EQ(input.target(), std::optional<Point>(c.target)) << c.name;
        const Control control = input.controls(1.0 / 60, standard(), std::nullopt, false).control;
        EXPECT_EQ(control.target, std::optional<Point>(c.target)) << c.name;
        EXPECT_FALSE(control.held) << c.name;  // a move is not a press
        EXPECT_FALSE(control.pressed) << c.name;
    }
}

TEST(FrameInput, PointerButtonPressesAndHolds) {
    FrameInput input;
    const std::optional<platform::GamepadState> none;
    input.pointer({300, 300}, true);
    input.pointer({310, 300}, true);  // still held: no second press
    Control c = input.controls(1.0 / 60, standard(), none, false).control;
    EXPECT_TRUE(c.pressed);
    EXPECT_TRUE(c.held);
    // Leaving drops the target only when the button is up. The same call after the release further
    // down does clear it, so a drag across the view's edge keeps steering.
    input.pointerLeft();  // held: steering goes on
    EXPECT_TRUE(input.target());
    // The release carries a position too, and the target follows it to {320, 300} although the
    // button is no longer held.
    input.pointer({320, 300}, false);
    c = input.controls(1.0 / 60, standard(), none, false).control;
    EXPECT_FALSE(c.pressed);
    EXPECT_FALSE(c.held);
    EXPECT_EQ(c.target, std::optional<Point>(Point{320, 300}));
    input.pointerLeft();
    EXPECT_FALSE(input.target());

    // A key takes steering back from the pointer.
    input.pointer({320, 300}, std::nullopt);
    // The latest device steers: a key going down after a pointer move removes the target, leaving
    // the axis in charge.
    input.holdKey(kD, false);
    c = input.controls(1.0 / 60, standard(), none, false).control;
    EXPECT_FALSE(c.target);
    EXPECT_EQ(c.axis, (Point{1, 0}));
}

// Scales each coordinate on its own from the view's size to a 1600 by 900 field: {100, 300} in a
// 400 by 600 view gives 100 × 1600 ÷ 400 = 400 and 300 × 900 ÷ 600 = 450. A zero or negative size,
// or a coordinate that is not a number, yields no point instead of a bad target.
TEST(FrameInput, PlayfieldPointFromTheView) {
    const struct {
        double x, y, width, height;
        std::optional<Point> point;
    } cases[] = {
        {0, 0, 800, 450, Point{0, 0}},
        {800, 450, 800, 450, Point{1600, 900}},
        {400, 225, 800, 450, Point{800, 450}},
        {100, 300, 400, 600, Point{400, 450}},
        {10, 10, 0, 450, std::nullopt},
        {10, 10, 800, -1, std::nullopt},
        {std::nan(""), 10, 800, 450, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(playfieldPoint(c.x, c.y, c.width, c.height), c.point) << c.x << "," << c.y;
    }
}

// The dead zone is judged on the squared length of the stick, not per axis. That is why 0.15 on x
// alone is ignored while 0.15 on both axes steers: 0.0225 + 0.0225 = 0.045.
TEST(FrameInput, StickDeadZone) {
    const struct {
        const char* name;
        Point stickAt;  // the game's y: up is positive
        Point axis;
        bool keepsTarget;
    } cases[] = {
        {"0.15 on x is ignored (0.0225)", {0.15, 0}, {1, 0}, true},
        {"0.16 on x steers (0.0256)", {0.16, 0}, {0.16, 0}, false},
        {"up moves up the screen", {0, 0.5}, {0, -0.5}, false},
        {"down and left", {-0.6, -0.8}, {-0.6, 0.8}, false},
        {"0.15 on both steers (0.045)", {0.15, 0.15}, {0.15, -0.15}, false},
    };
    for (const auto& c : cases) {
        FrameInput input;
        input.holdKey(kD, false);
        input.pointer({500, 400}, std::nullopt);  // after the key: the pointer steers
        // Inside the dead zone both the key's axis {1, 0} and the pointer's target survive.
        // Outside it the stick replaces the axis instead of adding to it, and the target goes.
        const Control control =
            input.controls(1.0 / 60, standard(), stick(c.stickAt.x, c.stickAt.y), false).control;
        EXPECT_EQ(control.axis, c.axis) << c.name;
        EXPECT_EQ(control.target.has_value(), c.keepsTarget) << c.name;
    }
}

TEST(FrameInput, GamepadFirePressesOnceThenHolds) {
    for (const bool trigger : {false, true}) {
        FrameInput input;
        platform::GamepadState pad;
        (trigger ? pad.rightTrigger : pad.buttonA).pressed = true;
        // The same state is passed frame after frame, so a press can only come from comparing it
        // with the frame before.
        const std::optional<platform::GamepadState> down = pad;
        Control c = input.controls(1.0 / 60, standard(), down, false).control;
        EXPECT_TRUE(c.pressed) << trigger;
        EXPECT_TRUE(c.held) << trigger;
        c = input.controls(1.0 / 60, standard(), down, false).control;
        EXPECT_FALSE(c.pressed) << trigger;
        EXPECT_TRUE(c.held) << trigger;
        // Held through a phase change: not a new press afterwards.
        input.clear(down);
        c = input.controls(1.0 / 60, standard(), down, false).control;
        EXPECT_FALSE(c.pressed) << trigger;
        EXPECT_TRUE(c.held) << trigger;
        // Let go and press again: a new press.
        input.controls(1.0 / 60, standard(), platform::GamepadState{}, false);
        EXPECT_TRUE(input.controls(1.0 / 60, standard(), down, false).control.pressed) << trigger;
    }
}

// A press is the change from up to down between two frames, so frames 0 and 4 count, and the
// release in frame 3 is what lets frame 4 count again.
TEST(FrameInput, MenuButtonCountsOncePerPress) {
    FrameInput input;
    // (menu button down, counts as a press) frame by frame.
    const std::vector<std::pair<bool, bool>> frames = {
        {true, true}, {true, false}, {true, false}, {false, false}, {true, true}};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        platform::GamepadState state;
        state.buttonMenu.pressed = frames[i].first;
        EXPECT_EQ(input.controls(1.0 / 60, standard(), state, false).menuPressed, frames[i].second)
            << "frame " << i;
    }
    EXPECT_FALSE(input.controls(1.0 / 60, standard(), std::nullopt, false).menuPressed);

    // The press that resumed the run (a phase change clears the input) does not pause it again.
    platform::GamepadState held;
    held.buttonMenu.pressed = true;
    // Passing the held state makes clear() remember the button as already down; the next frame
    // then sees no change.
    input.clear(held);
    EXPECT_FALSE(input.controls(1.0 / 60, standard(), held, false).menuPressed);
}

TEST(FrameInput, AutofirePressesEverySixthFrameAtSixtyHertz) {
    // 5 × 1/60 s = 0.083 s is short of 0.09 s; the sixth frame reaches 0.1 s and presses.
    FrameInput input;
    for (int frame = 1; frame <= 18; ++frame) {
        const Control c = input.controls(1.0 / 60, standard(), std::nullopt, true).control;
        EXPECT_TRUE(c.held) << frame;
        // The pulse restarts from zero after a press. Carrying the spare 0.1 - 0.09 = 0.01 s over
        // would bring the second press to frame 11, as 0.01 + 5 ÷ 60 = 0.093 s, instead of frame
        // 12.
        EXPECT_EQ(c.pressed, frame % 6 == 0) << frame;
    }
    // Off again: nothing held, and the pulse starts over when it is turned back on.
    EXPECT_FALSE(input.controls(1.0 / 60, standard(), std::nullopt, false).control.held);
    for (int frame = 1; frame <= 6; ++frame) {
        const Control c = input.controls(1.0 / 60, standard(), std::nullopt, true).control;
        EXPECT_EQ(c.pressed, frame == 6) << frame;
    }
}

TEST(FrameInput, ClearForgetsEverything) {
    FrameInput input;
    input.holdKey(kW, false);
    input.holdKey(kSpace, true);
    input.pointer({500, 400}, true);
    input.clear(std::nullopt);
    EXPECT_EQ(input.heldKeyCount(), 0u);
    EXPECT_FALSE(input.mouseHeld());
    const Control c = input.controls(1.0 / 60, standard(), std::nullopt, false).control;
    // Compares the whole Control, so a leftover target, axis or unconsumed press would fail as
    // well as a held key.
    EXPECT_EQ(c, Control{});
}

TEST(FrameInput, SteadyFramesAllocateNothing) {
    FrameInput input;
    const KeyBindings& bindings = standard();
    const std::optional<platform::GamepadState> pad = stick(0.5, 0.5);
    // Counting starts once the input, the bindings and the pad exist, so only the frame calls are
    // measured. There is no warm-up: even the first insertion of a key must not allocate, nor may
    // the repeated hold and release of W.
    testing::AllocationScope scope;
    for (int frame = 0; frame < 100; ++frame) {
        input.holdKey(kW, false);
        input.holdKey(kSpace, true);
        input.pointer({500, 400}, frame % 2 == 0);
        input.controls(1.0 / 60, bindings, pad, true);
        input.releaseKey(kW);
    }
    EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
}  // namespace skerryvale
