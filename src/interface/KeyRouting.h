#pragma once

// Which command a key event gives, from the state the controller is in. The first rule that
// applies decides: shortcuts with Control or Super pass to the window's menus; a seed being typed
// keeps every key but Escape; then rebinding, photo mode, an open overlay, a replay, and last
// the phase of the run.

#include "engine/Hull.h"
#include "engine/KeyBindings.h"
#include "interface/InputCommand.h"
#include "platform/system/InputEvent.h"

namespace skerryvale {

namespace keycode {
inline constexpr KeyCode returnKey = 36;
inline constexpr KeyCode escape = 53;
inline constexpr KeyCode space = 49;
inline constexpr KeyCode digit1 = 18;
inline constexpr KeyCode digit3 = 20;
}  // namespace keycode

struct KeyContext {
    Phase phase = Phase::hangar;
    bool rebinding = false;
    bool photoMode = false;
    bool showLog = false;
    bool showChallenges = false;
    bool showControls = false;
    bool confirmReset = false;
    bool editingSeed = false;  // the challenges overlay's seed field has the keyboard
    bool replaying = false;
    const KeyBindings* bindings = nullptr;  // the player's; the standard set when null
};

InputCommand routeKey(const platform::KeyEvent& event, const KeyContext& context);

}  // namespace skerryvale
