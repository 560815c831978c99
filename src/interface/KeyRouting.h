#pragma once

// Which command a key event gives, from the state the controller is in. The first rule that
// applies decides: shortcuts with Control or Super pass to the window's menus; a text field with
// the keyboard keeps every key but Escape; then rebinding, photo mode or an open overlay, a
// replay, and last the phase of the run. Where a key stands for an item of the screen (Escape
// for the way back, Return for the launch or resume button, the digits for the workshop's
// offers) the command comes from the screen's item table.

#include "engine/KeyBindings.h"
#include "interface/InputCommand.h"
#include "interface/ScreenItems.h"
#include "interface/ScreenState.h"
#include "platform/system/InputEvent.h"

namespace skerryvale {

struct KeyContext {
    ScreenState screen;
    ScreenFacts facts;  // what the screen's items depend on (the workshop's offers, ...)
    bool rebinding = false;
    bool textFocus = false;  // a text field of the views has the keyboard (the seed field)
    bool replaying = false;
    const KeyBindings* bindings = nullptr;  // the player's; the standard set when null
};

InputCommand routeKey(const platform::KeyEvent& event, const KeyContext& context);

}  // namespace skerryvale
