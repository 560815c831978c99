#pragma once
// What the window and the input devices report, as plain values, so the controller can be fed
// from a test as easily as from the desktop.

#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

namespace skerryvale::platform {

// Modifier keys held with a key or pointer event.
namespace modifier {
inline constexpr std::uint32_t shift = 1u << 0;
inline constexpr std::uint32_t control = 1u << 1;
inline constexpr std::uint32_t alt = 1u << 2;
inline constexpr std::uint32_t super = 1u << 3;  // the Windows or Command key
inline constexpr std::uint32_t capsLock = 1u << 4;
}  // namespace modifier

struct KeyEvent {
    bool down = true;
    bool repeat = false;     // an auto-repeat of a held key
    bool known = false;      // the key has a virtual key code; `code` is meaningless otherwise
    std::uint16_t code = 0;  // the game's virtual key code (see KeyCodes.h)
    int scancode = 0;        // the physical key (SDL scancode)
    std::uint32_t modifiers = 0;
};

// Text typed while text input is on (a character or a finished input-method composition).
struct TextEvent {
    std::array<char, 32> bytes{};  // UTF-8, not terminated
    std::uint8_t size = 0;
    std::string_view text() const { return std::string_view(bytes.data(), size); }
};

struct PointerEvent {
    // `scrolled`: the wheel or a touchpad's two-finger scroll over (x, y).
    enum class Kind { moved, pressed, released, entered, left, scrolled };
    Kind kind = Kind::moved;
    double x = 0;    // window points from the left edge
    double y = 0;    // window points from the top edge (y grows downwards)
    int button = 0;  // 1 left, 2 middle, 3 right, for presses and releases
    // How far a scroll moves the content, in window points: positive moves it up (what turning
    // the wheel towards the player does). Touchpads give fractions of a wheel notch.
    double scroll = 0;

    // Window points one notch of a mouse wheel scrolls.
    static constexpr double kPointsPerWheelNotch = 40;
};

struct WindowEvent {
    enum class Kind {
        focusGained,     // the window became the key window
        focusLost,       // it stopped being the key window
        minimised,       // it is about to be hidden in the dock or task bar
        restored,        // it came back from being minimised
        closeRequested,  // the player closed it: the game should save and quit
        resized,         // its size in points or pixels changed
        exposed          // its contents must be drawn again
    };
    Kind kind = Kind::exposed;
};

struct GamepadEvent {
    enum class Kind { connected, disconnected, becameCurrent };
    Kind kind = Kind::connected;
    int id = 0;  // stable while the gamepad stays connected
};

using InputEvent = std::variant<KeyEvent, TextEvent, PointerEvent, WindowEvent, GamepadEvent>;

}  // namespace skerryvale::platform
