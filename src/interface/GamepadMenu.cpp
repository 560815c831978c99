/*
 * Turns the held state of a gamepad into single menu actions, and decides when that polling is
 * wanted and what the menu button means on a screen. poll compares each reading with the one kept
 * from the tick before, so a button counts when it goes down and not while it stays down. reset
 * clears that memory between polling sessions.
 */
#include "interface/GamepadMenu.h"

#include "engine/Numerics.h"
#include "interface/ScreenItems.h"

namespace skerryvale {

int movedFocus(int focus, int direction, int count) {
    // With no places to wrap around, the focus stays as it is.
    if (count <= 0) return focus;
    // A focus left over from a larger screen wraps into this one.
    return wrapIndex(wrapIndex(focus, count) + wrapIndex(direction, count), count);
}

InputCommand menuButtonCommand(const ScreenState& screen) {
    if (screen.modal()) return {};
    if (screen.photoMode) return handledCommand(Command::togglePhotoMode);
    if (screen.phase == Phase::flight) return handledCommand(Command::pause);
    if (screen.phase == Phase::paused) return handledCommand(Command::resume);
    return {};
}

bool menuPollWanted(bool gamepadBound, const ScreenState& screen) {
    return gamepadBound && (screen.modal() || screen.phase != Phase::flight);
}

GamepadMenu::Poll GamepadMenu::poll(const platform::GamepadState& pad, double now) {
    const auto& stick = pad.leftThumbstick;
    int horizontal = 0;
    if (pad.dpad.right || stick.x > kStickThreshold) {
        horizontal = 1;
    } else if (pad.dpad.left || stick.x < -kStickThreshold) {
        horizontal = -1;
    }
    int vertical = 0;
    if (pad.dpad.down || stick.y < -kStickThreshold) {
        vertical = 1;
    } else if (pad.dpad.up || stick.y > kStickThreshold) {
        vertical = -1;
    }
    // On a diagonal the vertical direction wins, so one tick moves the focus by at most one place.
    const int direction = vertical != 0 ? vertical : horizontal;

    Poll out;
    if (direction != 0) {
        // A new direction moves at once and sets the longer wait. Held from 0 s, it is next due at
        // 0.24 s, and 0.14 s after that tick runs.
        if (direction != lastDirection_) {
            cooldown_ = now + kFirstRepeat;
            out.move = direction;
        } else if (now >= cooldown_) {
            cooldown_ = now + kRepeat;
            out.move = direction;
        }
    }
    lastDirection_ = direction;
    out.activate = pad.buttonA.pressed && !lastA_;
    lastA_ = pad.buttonA.pressed;
    out.cancel = pad.buttonB.pressed && !lastB_;
    lastB_ = pad.buttonB.pressed;
    out.menu = pad.buttonMenu.pressed && !lastMenu_;
    lastMenu_ = pad.buttonMenu.pressed;
    return out;
}

void GamepadMenu::reset(bool menuHeld) {
    lastA_ = false;
    lastB_ = false;
    lastMenu_ = menuHeld;
    lastDirection_ = 0;
}

}  // namespace skerryvale
