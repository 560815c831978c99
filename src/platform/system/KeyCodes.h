#pragma once
// The desktop's physical keys (SDL scancodes, i.e. USB HID usages) mapped onto the game's key
// codes (engine/VirtualKeys.h) by position, so W is keycode::w on every layout.

#include <cstdint>
#include <optional>

namespace skerryvale::platform {

// The virtual key code of an SDL scancode; none for a key the table does not know.
std::optional<std::uint16_t> virtualKeyCode(int scancode);

// The first scancode that gives `code` (used to type a bound key in tests and tools); none when
// no key gives it.
std::optional<int> scancodeForVirtualKey(std::uint16_t code);

}  // namespace skerryvale::platform
