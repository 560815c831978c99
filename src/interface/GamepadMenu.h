#pragma once

// Menu navigation with a gamepad: while a gamepad is bound and the player is in a menu (any
// overlay, or any phase but flight), a 1/30 s poll reads the directional pad, the left stick and
// the A and B buttons. A direction moves the focus at once, again after 0.24 s and then every
// 0.14 s while held; A activates the focused item and B cancels, each once per press. The items
// of each screen and what activating them does are tables of their own, below.

#include "engine/Hull.h"
#include "interface/InputCommand.h"
#include "platform/system/Gamepad.h"

namespace skerryvale {

// What decides the screen the gamepad navigates.
struct MenuScreen {
    Phase phase = Phase::hangar;
    bool showLog = false;
    bool confirmReset = false;
    bool showChallenges = false;
    bool showControls = false;
    bool photoMode = false;
    bool hasReplay = false;
    int offers = 0;  // upgrade offers in the workshop
};

// The number of items the focus moves through (at least 1).
int focusItemCount(const MenuScreen& screen);
// The focus after a move by direction (+1 next, -1 previous), wrapping around the screen.
int movedFocus(int focus, int direction, int count);
// What A does on the focused item.
InputCommand activateFocus(const MenuScreen& screen, int focus);
// What B does.
InputCommand cancelCommand(const MenuScreen& screen);
// What a press of the menu button does while the poll runs: photo mode ends, a paused run
// resumes; with an overlay open, nothing. (In flight the frame's own input pauses.)
InputCommand menuButtonCommand(const MenuScreen& screen);

// Whether the menu poll runs: a gamepad is bound and an overlay is open or no flight runs.
bool menuPollWanted(bool gamepadBound, bool overlayOpen, Phase phase);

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
