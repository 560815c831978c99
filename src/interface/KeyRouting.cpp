#include "interface/KeyRouting.h"

namespace skerryvale {

namespace {

InputCommand handled(Command command = Command::none, KeyCode code = 0) {
    return InputCommand{command, true, code, 0, false};
}

constexpr InputCommand kPass{};

bool boundToMovementOrFire(const KeyBindings& bindings, KeyCode code) {
    for (const GameAction action : {GameAction::moveUp, GameAction::moveDown, GameAction::moveLeft,
                                    GameAction::moveRight, GameAction::fire}) {
        if (bindings.matches(action, code)) return true;
    }
    return false;
}

// Return, Escape, the digits 1 to 3 and every bound key; without building a set for each event.
bool isGameKey(const KeyBindings& bindings, KeyCode code) {
    for (const KeyCode reserved : KeyBindings::kReservedKeyCodes) {
        if (code == reserved) return true;
    }
    for (const GameAction action : kAllGameActions) {
        if (bindings.matches(action, code)) return true;
    }
    return false;
}

}  // namespace

InputCommand routeKey(const platform::KeyEvent& event, const KeyContext& context) {
    const KeyBindings& bindings = context.bindings ? *context.bindings : KeyBindings::standard();
    // Menu shortcuts (quit, full screen) belong to the window.
    if ((event.modifiers & (platform::modifier::control | platform::modifier::super)) != 0) {
        return kPass;
    }
    const ScreenState& screen = context.screen;
    const ScreenItems items = screenItems(screen, context.facts);
    const bool escape = event.known && event.code == keycode::escape;
    if (context.textFocus) {
        // The field keeps every key; Escape still closes the overlay it sits in.
        if (event.down && escape && items.back().handled) return items.back();
        return kPass;
    }
    if (context.rebinding) {
        if (!event.down) return handled();
        // A key without a code of ours cannot be stored; it ends rebinding like Escape.
        if (escape || !event.known) return handled(Command::endRebinding);
        return handled(Command::rebind, event.code);
    }
    if (screen.photoMode || screen.modal()) {
        // Escape closes the overlay, or leaves photo mode; every other key passes.
        if (!event.down || !escape) return kPass;
        return items.back();
    }
    if (context.replaying) {
        if (!event.down || !event.known) return kPass;
        if (event.code == keycode::space) return handled(Command::toggleReplaySpeed);
        if (escape) return handled(Command::stopReplay);
        return kPass;
    }
    if (!event.known) return kPass;
    const KeyCode code = event.code;
    if (!isGameKey(bindings, code)) return kPass;
    if (!event.down) return handled(Command::releaseKey, code);
    if (event.repeat) return handled();

    const Phase phase = screen.phase;
    if (phase == Phase::dying) return kPass;
    if (phase == Phase::workshop) {
        if (bindings.matches(GameAction::mute, code)) return handled(Command::toggleSound);
        if (bindings.matches(GameAction::workshop, code) || escape) return items.back();
        if (code >= keycode::digit1 && code <= keycode::digit3) {
            // 1, 2 and 3 install the first, second and third offer; without it, nothing.
            const ScreenItem* offer = items.find(ItemId::offer, code - keycode::digit1);
            return offer != nullptr ? offer->command : handled();
        }
        return kPass;
    }
    if (bindings.matches(GameAction::mute, code)) return handled(Command::toggleSound);
    if (bindings.matches(GameAction::pause, code) || escape) {
        return handled(phase == Phase::paused ? Command::resume : Command::pause);
    }
    if (bindings.matches(GameAction::workshop, code)) return handled(Command::workshop);
    // Return presses the launch panel's primary button (launch, retry or resume); in flight it
    // does nothing, unless the player bound it to a movement or fire, which it then does like
    // any other bound key.
    const bool returnActs = !(phase == Phase::flight && boundToMovementOrFire(bindings, code));
    if (code == keycode::returnKey && returnActs) {
        for (const ItemId primary : {ItemId::launch, ItemId::resume}) {
            if (const ScreenItem* item = items.find(primary)) return item->command;
        }
        return handled();
    }
    if (phase != Phase::flight) return kPass;
    InputCommand hold = handled(Command::holdKey, code);
    hold.fire = bindings.matches(GameAction::fire, code);
    return hold;
}

}  // namespace skerryvale
