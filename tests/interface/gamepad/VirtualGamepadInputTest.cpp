// A virtual SDL gamepad steering, firing and moving the menu focus: SDL's stick y grows
// downwards, so pushing the stick away (SDL's negative y) must move the fighter up the screen
// and the menu focus up.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "interface/FrameInput.h"
#include "interface/GamepadMenu.h"
#include "interface/ScreenItems.h"
#include "platform/window/EventPump.h"
#include "platform/window/SdlGamepads.h"

namespace skerryvale {
namespace {

class VirtualPadInput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Virtual Pad";
        device_ = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device_, 0) << SDL_GetError();
        pump();
        ASSERT_TRUE(pads_.current().has_value());
    }
    void TearDown() override {
        if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    void pump() {
        events_.clear();
        eventPump_.poll(events_);
    }
    SDL_Joystick* joystick() { return SDL_JoystickFromInstanceID(*pads_.current()); }
    std::optional<platform::GamepadState> state() {
        pump();
        return pads_.state(*pads_.current());
    }

    int device_ = -1;
    platform::SdlGamepads pads_;
    platform::EventPump eventPump_{nullptr, &pads_};
    std::vector<platform::InputEvent> events_;
};

TEST_F(VirtualPadInput, StickSteersAndFireFires) {
    FrameInput input;
    const KeyBindings& bindings = KeyBindings::standard();
    // Pushed fully away and a little right, with A down.
    SDL_JoystickSetVirtualAxis(joystick(), SDL_CONTROLLER_AXIS_LEFTY, -32767);
    SDL_JoystickSetVirtualAxis(joystick(), SDL_CONTROLLER_AXIS_LEFTX, 16384);
    SDL_JoystickSetVirtualButton(joystick(), SDL_CONTROLLER_BUTTON_A, 1);
    Control c = input.controls(1.0 / 60, bindings, state(), false).control;
    EXPECT_NEAR(c.axis.x, 0.5, 0.001);
    EXPECT_NEAR(c.axis.y, -1.0, 0.001);  // up the screen
    EXPECT_TRUE(c.pressed);
    EXPECT_TRUE(c.held);
    c = input.controls(1.0 / 60, bindings, state(), false).control;
    EXPECT_FALSE(c.pressed);
    EXPECT_TRUE(c.held);

    // Released into the dead zone: the keys steer again.
    SDL_JoystickSetVirtualAxis(joystick(), SDL_CONTROLLER_AXIS_LEFTY, 3000);
    SDL_JoystickSetVirtualAxis(joystick(), SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickSetVirtualButton(joystick(), SDL_CONTROLLER_BUTTON_A, 0);
    input.holdKey(2, false);  // D
    c = input.controls(1.0 / 60, bindings, state(), false).control;
    EXPECT_EQ(c.axis, (Point{1, 0}));
    EXPECT_FALSE(c.held);

    // The right trigger fires from a quarter in.
    SDL_JoystickSetVirtualAxis(joystick(), SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 20000);
    EXPECT_TRUE(input.controls(1.0 / 60, bindings, state(), false).control.pressed);
}

TEST_F(VirtualPadInput, StickAwayMovesTheMenuFocusUp) {
    GamepadMenu menu;
    SDL_JoystickSetVirtualAxis(joystick(), SDL_CONTROLLER_AXIS_LEFTY, -30000);
    EXPECT_EQ(menu.poll(*state(), 0).move, -1);
    SDL_JoystickSetVirtualAxis(joystick(), SDL_CONTROLLER_AXIS_LEFTY, 0);
    SDL_JoystickSetVirtualButton(joystick(), SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
    SDL_JoystickSetVirtualButton(joystick(), SDL_CONTROLLER_BUTTON_B, 1);
    const GamepadMenu::Poll poll = menu.poll(*state(), 0.033);
    EXPECT_EQ(poll.move, 1);
    EXPECT_TRUE(poll.cancel);
    // The hangar without a replay has four items: down from the last wraps to the first.
    EXPECT_EQ(movedFocus(3, poll.move, screenItems(ScreenState{}, {}).focusCount()), 0);
}

}  // namespace
}  // namespace skerryvale
