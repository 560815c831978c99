#pragma once

// The player's key bindings: a primary and an optional secondary key for each game action, the
// rule that moves a key from one action to another, the text that shows a binding, and the
// stored form under "keyBindings.v1".
//
// Key codes are the 16-bit virtual key codes of the original keyboard layout, named in
// VirtualKeys.h. They are part of the stored form, so the platform layer maps its own scancodes
// onto them.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/VirtualKeys.h"

namespace skerryvale {

class SettingsStore;

enum class GameAction : std::uint8_t {
    moveUp,
    moveDown,
    moveLeft,
    moveRight,
    fire,
    pause,
    workshop,
    mute,
};

inline constexpr std::array<GameAction, 8> kAllGameActions = {
    GameAction::moveUp, GameAction::moveDown, GameAction::moveLeft, GameAction::moveRight,
    GameAction::fire,   GameAction::pause,    GameAction::workshop, GameAction::mute,
};

// The action's name in the stored form ("moveUp", ...).
std::string_view rawValue(GameAction action);
// The action with exactly this name (letter case matters), or none.
std::optional<GameAction> gameActionFromRawValue(std::string_view text);

struct KeyBindings {
    static constexpr std::string_view kStoreKey = "keyBindings.v1";
    // Return, Escape and the digits 1, 2 and 3 always count as bound.
    static constexpr std::array<KeyCode, 5> kReservedKeyCodes = {
        keycode::returnKey, keycode::escape, keycode::digit1, keycode::digit2, keycode::digit3};

    std::map<GameAction, KeyCode> primary;
    std::map<GameAction, KeyCode> secondary;

    // W A S D with the arrows, Space, P with Escape, U and M.
    static const KeyBindings& standard();

    // Makes `code` the primary key of `action` and takes it from every other action, which is
    // then left without a key in that slot. The action's own secondary key stays.
    void rebind(GameAction action, KeyCode code);
    // The reserved codes and every bound code.
    std::set<KeyCode> allBoundKeyCodes() const;
    bool matches(GameAction action, KeyCode code) const;
    // "W / ↑" for a primary and a secondary key, "—" in place of a missing primary.
    std::string label(GameAction action) const;
    // The key's display name, or "KEY " and its code for a key without one.
    static std::string keyName(KeyCode code);

    // The stored form: {"primary":[action, code, ...],"secondary":[...]}.
    std::string encode() const;
    // Throws DecodingError for anything but a complete, valid stored form.
    static KeyBindings decode(std::string_view bytes);

    // Stores the encoded bindings; a failure is not reported.
    void save(SettingsStore& store) const;
    // The stored bindings, or the standard set when there are none or they cannot be read (an
    // unreadable value is set aside first, so it survives the next save).
    static KeyBindings load(SettingsStore& store);

    friend bool operator==(const KeyBindings&, const KeyBindings&) = default;
};

}  // namespace skerryvale
