/*
 * Keeps a list of open SDL controllers in step with SDL's device events and turns their live
 * readings into the game's gamepad state. Pads are opened, closed and made current in handle();
 * state() and name() look a pad up by id and ask SDL at that moment, so no reading is stored
 * between calls. Ids are SDL joystick instance ids, and an id that is not in the list gives an
 * empty result.
 */
#include "platform/window/SdlGamepads.h"

#include <algorithm>

namespace skerryvale::platform {
namespace {

// Dividing by 32767 makes full positive travel exactly 1. The negative end reaches one step
// further: -32768 gives about -1.00003, which the clamp brings back to -1.
double axisValue(SDL_GameController* controller, SDL_GameControllerAxis axis) {
    const double raw = SDL_GameControllerGetAxis(controller, axis);
    return std::clamp(raw / 32767.0, -1.0, 1.0);
}

GamepadButton button(SDL_GameController* controller, SDL_GameControllerButton which) {
    const bool pressed = SDL_GameControllerGetButton(controller, which) != 0;
    return GamepadButton{pressed, pressed ? 1.0 : 0.0};
}

// The threshold is inclusive, and the analogue value is kept even below it, so a light pull reads
// as not pressed with a value above 0.
GamepadButton trigger(SDL_GameController* controller, SDL_GameControllerAxis axis) {
    const double value = std::clamp(axisValue(controller, axis), 0.0, 1.0);
    return GamepadButton{value >= kTriggerPressThreshold, value};
}

}  // namespace

GamepadState readGamepad(SDL_GameController* controller) {
    GamepadState s;
    s.buttonA = button(controller, SDL_CONTROLLER_BUTTON_A);
    s.buttonB = button(controller, SDL_CONTROLLER_BUTTON_B);
    s.buttonX = button(controller, SDL_CONTROLLER_BUTTON_X);
    s.buttonY = button(controller, SDL_CONTROLLER_BUTTON_Y);
    s.buttonMenu = button(controller, SDL_CONTROLLER_BUTTON_START);
    s.buttonOptions = button(controller, SDL_CONTROLLER_BUTTON_BACK);
    s.buttonHome = button(controller, SDL_CONTROLLER_BUTTON_GUIDE);
    s.leftShoulder = button(controller, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    s.rightShoulder = button(controller, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    s.leftThumbstickButton = button(controller, SDL_CONTROLLER_BUTTON_LEFTSTICK);
    s.rightThumbstickButton = button(controller, SDL_CONTROLLER_BUTTON_RIGHTSTICK);
    s.leftTrigger = trigger(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    s.rightTrigger = trigger(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    s.dpad.up = button(controller, SDL_CONTROLLER_BUTTON_DPAD_UP).pressed;
    s.dpad.down = button(controller, SDL_CONTROLLER_BUTTON_DPAD_DOWN).pressed;
    s.dpad.left = button(controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT).pressed;
    s.dpad.right = button(controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT).pressed;
    // SDL's stick y grows downwards; the game's grows upwards. This is the one place it turns.
    s.leftThumbstick = GamepadStick{axisValue(controller, SDL_CONTROLLER_AXIS_LEFTX),
                                    -axisValue(controller, SDL_CONTROLLER_AXIS_LEFTY)};
    s.rightThumbstick = GamepadStick{axisValue(controller, SDL_CONTROLLER_AXIS_RIGHTX),
                                     -axisValue(controller, SDL_CONTROLLER_AXIS_RIGHTY)};
    return s;
}

// The list owns one open handle per pad. They belong to SDL's game-controller subsystem, so this
// has to run while that is still up.
SdlGamepads::~SdlGamepads() {
    for (const Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
}

// The pointer leads into the vector: adding or removing a pad may invalidate it, so use it at once
// and don't keep it.
const SdlGamepads::Pad* SdlGamepads::find(int id) const {
    for (const Pad& pad : pads_) {
        if (pad.id == id) return &pad;
    }
    return nullptr;
}

std::optional<GamepadEvent> SdlGamepads::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // Here `which` is a device index, good only for opening; the lasting instance id is
            // read from the opened controller. In the removal and button events below, `which` is
            // already the instance id.
            SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
            if (controller == nullptr) return std::nullopt;
            const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            if (find(id) != nullptr) {  // reported twice (at start-up): keep the one handle
                SDL_GameControllerClose(controller);
                return std::nullopt;
            }
            pads_.push_back(Pad{id, controller});
            // The newest pad takes over at once, and only the connection is reported, with no
            // becameCurrent event.
            current_ = id;
            return GamepadEvent{GamepadEvent::Kind::connected, id};
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const int id = event.cdevice.which;
            const auto it = std::find_if(pads_.begin(), pads_.end(),
                                         [&](const Pad& pad) { return pad.id == id; });
            if (it == pads_.end()) return std::nullopt;
            SDL_GameControllerClose(it->controller);
            pads_.erase(it);
            // Losing another pad leaves the current one alone. With pads 3, 5 and 7 and 7 current,
            // removing 7 makes 5 current, the latest connected of those left.
            if (current_ == id) {
                current_.reset();
                if (!pads_.empty()) current_ = pads_.back().id;
            }
            return GamepadEvent{GamepadEvent::Kind::disconnected, id};
        }
        case SDL_CONTROLLERBUTTONDOWN: {
            const int id = event.cbutton.which;
            // Only a press on a known pad that is not yet current switches; moving a stick or
            // trigger arrives as an axis event and changes nothing.
            if (find(id) == nullptr || current_ == id) return std::nullopt;
            current_ = id;
            return GamepadEvent{GamepadEvent::Kind::becameCurrent, id};
        }
        default:
            return std::nullopt;
    }
}

std::optional<GamepadState> SdlGamepads::state(int id) const {
    const Pad* pad = find(id);
    if (pad == nullptr) return std::nullopt;
    return readGamepad(pad->controller);
}

std::string SdlGamepads::name(int id) const {
    const Pad* pad = find(id);
    if (pad == nullptr) return {};
    const char* name = SDL_GameControllerName(pad->controller);
    // SDL may have no name for a connected pad, hence the fallback; an unknown id gave an empty
    // string above.
    return name != nullptr ? name : "Gamepad";
}

}  // namespace skerryvale::platform
