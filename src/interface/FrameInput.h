#pragma once

// The player's held input between frames, and the one Control each frame hands the simulation:
// bound keys held in flight, the pointer's button and steering point, the gamepad's fire and
// menu buttons with their last state, and the autofire pulse. It decides nothing about phases
// or overlays; the controller feeds it only what reaches the flight.
//
// Nothing here allocates: the held keys live in a small fixed list.

#include <array>
#include <cstddef>
#include <optional>

#include "engine/FlightRecords.h"
#include "engine/KeyBindings.h"
#include "engine/Playfield.h"
#include "engine/Point.h"
#include "platform/system/Gamepad.h"

namespace skerryvale {

// A stick counts once x² + y² is beyond this (a deflection of about 0.158).
inline constexpr double kStickDeadZone = 0.025;
// Seconds between autofire presses.
inline constexpr double kAutofireInterval = 0.09;

// A point of a view of width × height points (y down) in the 1600 × 900 playfield; none when the
// view has no area or the point is not a number.
std::optional<Point> playfieldPoint(double x, double y, double width, double height);

// The gamepad's fire: the A button or the right trigger.
bool gamepadFire(const platform::GamepadState& pad);

struct FrameControl {
    Control control;
    bool menuPressed = false;  // the gamepad's menu button went down since the last frame
};

class FrameInput {
public:
    static constexpr std::size_t kMaxHeldKeys = 32;

    // A bound key went down in flight: the keyboard takes over steering; a fire key queues a
    // press for the next frame.
    void holdKey(KeyCode code, bool fire);
    void releaseKey(KeyCode code);
    bool isHeld(KeyCode code) const;
    std::size_t heldKeyCount() const { return heldCount_; }

    // The pointer over the playfield (in playfield units): a press (true), a release (false) or
    // a move (none). Every call steers towards the point, kept inside the flight box.
    void pointer(Point at, std::optional<bool> down);
    // The pointer left the view: steering by it stops unless its button is held.
    void pointerLeft();
    bool mouseHeld() const { return mouseHeld_; }
    const std::optional<Point>& target() const { return target_; }

    // The frame's control from the held keys, the pointer and the gamepad (none without one).
    FrameControl controls(double dt, const KeyBindings& bindings,
                          const std::optional<platform::GamepadState>& pad, bool autofire);

    // Forgets every held key, the pointer and a waiting press. A gamepad fire or menu button
    // still held counts as already seen, so it is not taken as a new press after a phase change.
    void clear(const std::optional<platform::GamepadState>& pad);

private:
    bool anyHeld(const KeyBindings& bindings, GameAction action) const;

    std::array<KeyCode, kMaxHeldKeys> held_{};
    std::size_t heldCount_ = 0;
    bool mouseHeld_ = false;
    bool queued_ = false;
    std::optional<Point> target_;
    bool padHeld_ = false;
    bool padMenu_ = false;
    double autofirePulse_ = 0;
};

}  // namespace skerryvale
