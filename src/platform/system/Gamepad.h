#pragma once
// One gamepad's controls, read once a frame, with the names the game's input rules use.

#include <optional>
#include <string>

namespace skerryvale::platform {

struct GamepadButton {
    bool pressed = false;
    double value = 0;  // 0…1; analog for the triggers, 0 or 1 for the rest
};

struct GamepadStick {
    double x = 0;  // −1 left … 1 right
    double y = 0;  // −1 down … 1 up (pushing the stick away from you is positive)
};

struct GamepadDirectionalPad {
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
};

struct GamepadState {
    GamepadButton buttonA, buttonB, buttonX, buttonY;
    GamepadButton buttonMenu;     // start, "options"
    GamepadButton buttonOptions;  // back, "select", "share"
    GamepadButton buttonHome;     // the guide button
    GamepadButton leftShoulder, rightShoulder;
    GamepadButton leftTrigger, rightTrigger;
    GamepadButton leftThumbstickButton, rightThumbstickButton;
    GamepadDirectionalPad dpad;
    GamepadStick leftThumbstick, rightThumbstick;
};

// A trigger counts as pressed from this far in.
inline constexpr double kTriggerPressThreshold = 0.25;

// The gamepads that are connected, and the one the game is bound to.
class Gamepads {
public:
    virtual ~Gamepads() = default;
    // The current gamepad: the one used or connected last; none without a gamepad.
    virtual std::optional<int> current() const = 0;
    // The state of a connected gamepad as of the last update; none when it is gone.
    virtual std::optional<GamepadState> state(int id) const = 0;
    virtual std::string name(int id) const = 0;
};

}  // namespace skerryvale::platform
