#pragma once

// Menu navigation with a gamepad: while a gamepad is bound and the player is in a menu (any
// overlay, or any phase but flight), a 1/30 s poll reads the directional pad, the left stick and
// the A and B buttons. A direction moves the focus at once, again after 0.24 s and then every
// 0.14 s while held; A activates the focused item and B goes back, each once per press. The items
// of each screen and what A and B do with them come from the screen's item table (ScreenItems).

#include "interface/InputCommand.h"
#include "interface/ScreenState.h"
#include "platform/system/Gamepad.h"

namespace skerryvale {

// The focus after a move by direction (+1 next, -1 previous), wrapping around `count` places.
int movedFocus(int focus, int direction, int count);
// What a press of the menu button does while the poll runs: photo mode ends, a paused run
// resumes; with an overlay open, nothing. (In flight the frame's own input pauses.)
InputCommand menuButtonCommand(const ScreenState& screen);

// Whether the menu poll runs: a gamepad is bound and an overlay is open or no flight runs.
bool menuPollWanted(bool gamepadBound, const ScreenState& screen);

class GamepadMenu {
public:
    static constexpr double kInterval = 1.0 / 30;
    static constexpr double kFirstRepeat = 0.24;
    static constexpr double kRepeat = 0.14;
    static constexpr double kStickThreshold = 0.55;

    struct Poll {
        int move = 0;  // -1, 0 or +1: move the focus
        bool activate = false;
        bool cancel = false;
        bool menu = false;  // the menu button went down
    };

    // One tick at `now` (seconds of the monotonic clock).
    Poll poll(const platform::GamepadState& pad, double now);
    // The poll stopped: the next one starts afresh, except that a menu button still held from
    // the press that paused the run is not taken as a new press.
    void reset(bool menuHeld = false);

private:
    double cooldown_ = 0;
    bool lastA_ = false;
    bool lastB_ = false;
    bool lastMenu_ = false;
    int lastDirection_ = 0;
};

}  // namespace skerryvale
