/*
 * Gathers key, pointer and gamepad input between frames and turns it into one control when
 * controls is called. Events only change the stored state; controls then reads it, spends the
 * queued press and remembers the pad's buttons to tell a new press from a held one, so it should
 * run once a frame. The steering point and the direct axis compete: a bound key or a deflected
 * stick drops the point, and the next pointer call sets it again.
 */
#include "interface/FrameInput.h"

#include <algorithm>
#include <cmath>

namespace skerryvale {

std::optional<Point> playfieldPoint(double x, double y, double width, double height) {
    // The negated comparisons also turn away a width or height that is not a number, and they keep
    // the divisions below from a zero divisor.
    if (!(width > 0) || !(height > 0) || std::isnan(x) || std::isnan(y)) return std::nullopt;
    return Point{x / width * kFieldWidth, y / height * kFieldHeight};
}

bool gamepadFire(const platform::GamepadState& pad) {
    return pad.buttonA.pressed || pad.rightTrigger.pressed;
}

void FrameInput::holdKey(KeyCode code, bool fire) {
    // A repeated key is stored once, so one release is enough to clear it. With 32 keys held a
    // further one is not stored, though it still takes over steering and can queue a shot.
    if (!isHeld(code) && heldCount_ < kMaxHeldKeys) held_[heldCount_++] = code;
    target_.reset();
    if (fire) queued_ = true;
}

void FrameInput::releaseKey(KeyCode code) {
    const auto end = held_.begin() + static_cast<std::ptrdiff_t>(heldCount_);
    const auto found = std::find(held_.begin(), end, code);
    if (found == end) return;
    *found = held_[heldCount_ - 1];
    --heldCount_;
}

bool FrameInput::isHeld(KeyCode code) const {
    const auto end = held_.begin() + static_cast<std::ptrdiff_t>(heldCount_);
    return std::find(held_.begin(), end, code) != end;
}

void FrameInput::pointer(Point at, std::optional<bool> down) {
    // The button is handled before the position is checked, so a release at an unusable point
    // still ends the hold. Only the change from up to down queues a press.
    if (down) {
        if (*down && !mouseHeld_) queued_ = true;
        mouseHeld_ = *down;
    }
    if (std::isnan(at.x) || std::isnan(at.y)) return;
    // The fighter cannot leave its flight box, so neither does the point it steers to.
    target_ = Point{std::clamp(at.x, kFlightBox.minX, kFlightBox.maxX),
                    std::clamp(at.y, kFlightBox.minY, kFlightBox.maxY)};
}

void FrameInput::pointerLeft() {
    if (!mouseHeld_) target_.reset();
}

bool FrameInput::anyHeld(const KeyBindings& bindings, GameAction action) const {
    const auto primary = bindings.primary.find(action);
    if (primary != bindings.primary.end() && isHeld(primary->second)) return true;
    const auto secondary = bindings.secondary.find(action);
    return secondary != bindings.secondary.end() && isHeld(secondary->second);
}

FrameControl FrameInput::controls(double dt, const KeyBindings& bindings,
                                  const std::optional<platform::GamepadState>& pad, bool autofire) {
    const auto on = [&](GameAction action) { return anyHeld(bindings, action) ? 1.0 : 0.0; };
    const double right = on(GameAction::moveRight);
    const double left = on(GameAction::moveLeft);
    const double down = on(GameAction::moveDown);
    const double up = on(GameAction::moveUp);

    FrameControl out;
    double x = pad ? pad->leftThumbstick.x : 0;
    double y = pad ? pad->leftThumbstick.y : 0;
    // One bad axis zeroes both, so the test below fails and the keys steer.
    if (std::isnan(x) || std::isnan(y)) x = y = 0;
    if (x * x + y * y > kStickDeadZone) {
        // The stick's up moves the fighter up the screen, where the playfield's y is smaller.
        out.control.axis = Point{std::clamp(x, -1.0, 1.0), std::clamp(-y, -1.0, 1.0)};
        target_.reset();
    } else {
        // Opposite keys cancel out, as each direction counts 1 or 0.
        out.control.axis = Point{right - left, down - up};
    }

    const bool padFire = pad && gamepadFire(*pad);
    // The queued press keeps a tap that began and ended between two frames from being lost.
    bool pressed = queued_ || (padFire && !padHeld_);
    bool held = anyHeld(bindings, GameAction::fire) || padFire || mouseHeld_;
    if (autofire) {
        // Autofire holds fire for the player and presses it again every 0.09 s.
        held = true;
        autofirePulse_ += std::isnan(dt) ? 0 : std::max(dt, 0.0);
        // The remainder is dropped, so presses fall on whole frames: at 60 frames a second, five
        // make 0.083 s and the sixth fires.
        if (autofirePulse_ >= kAutofireInterval) {
            pressed = true;
            autofirePulse_ = 0;
        }
    } else {
        autofirePulse_ = 0;
    }
    padHeld_ = padFire;
    queued_ = false;

    const bool menu = pad && pad->buttonMenu.pressed;
    out.menuPressed = menu && !padMenu_;
    padMenu_ = menu;

    out.control.target = target_;
    out.control.held = held;
    out.control.pressed = pressed;
    return out;
}

void FrameInput::clear(const std::optional<platform::GamepadState>& pad) {
    heldCount_ = 0;
    target_.reset();
    mouseHeld_ = false;
    queued_ = false;
    // Taking the pad's present state, not false, is what keeps a held button from looking newly
    // pressed in the next controls call.
    padHeld_ = pad && gamepadFire(*pad);
    // Likewise the menu button: the press that resumed a run must not pause it again.
    padMenu_ = pad && pad->buttonMenu.pressed;
}

}  // namespace skerryvale
