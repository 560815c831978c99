#pragma once
// The game's key codes: the 16-bit virtual key codes of the original Apple keyboard layout, which
// stored key bindings use. Physical keys (SDL scancodes, i.e. USB HID usages) map onto them by
// position, so W is 13 on every layout and the arrows are 123…126.

#include <cstdint>
#include <optional>

namespace skerryvale::platform {

// The virtual key code of an SDL scancode; none for a key the table does not know.
std::optional<std::uint16_t> virtualKeyCode(int scancode);

// The first scancode that gives `code` (used to type a bound key in tests and tools); none when
// no key gives it.
std::optional<int> scancodeForVirtualKey(std::uint16_t code);

}  // namespace skerryvale::platform
