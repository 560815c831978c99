#include "platform/system/KeyCodes.h"

#include <SDL2/SDL_scancode.h>

#include <array>

namespace skerryvale::platform {
namespace {

struct KeyPair {
    SDL_Scancode scancode;
    std::uint16_t code;
};

// Every key of a full-size PC keyboard (ANSI, ISO and the Japanese extras), with the virtual key
// code of the key in the same place on an Apple extended keyboard. PC keys without a match take
// the Apple key in their position: Insert is Help (114), Print Screen, Scroll Lock and Pause are
// F13, F14 and F15, Num Lock is the keypad's Clear (71), the menu key is the contextual-menu key.
constexpr std::array kKeys = {
    // Letters.
    KeyPair{SDL_SCANCODE_A, 0},
    KeyPair{SDL_SCANCODE_S, 1},
    KeyPair{SDL_SCANCODE_D, 2},
    KeyPair{SDL_SCANCODE_F, 3},
    KeyPair{SDL_SCANCODE_H, 4},
    KeyPair{SDL_SCANCODE_G, 5},
    KeyPair{SDL_SCANCODE_Z, 6},
    KeyPair{SDL_SCANCODE_X, 7},
    KeyPair{SDL_SCANCODE_C, 8},
    KeyPair{SDL_SCANCODE_V, 9},
    KeyPair{SDL_SCANCODE_B, 11},
    KeyPair{SDL_SCANCODE_Q, 12},
    KeyPair{SDL_SCANCODE_W, 13},
    KeyPair{SDL_SCANCODE_E, 14},
    KeyPair{SDL_SCANCODE_R, 15},
    KeyPair{SDL_SCANCODE_Y, 16},
    KeyPair{SDL_SCANCODE_T, 17},
    KeyPair{SDL_SCANCODE_O, 31},
    KeyPair{SDL_SCANCODE_U, 32},
    KeyPair{SDL_SCANCODE_I, 34},
    KeyPair{SDL_SCANCODE_P, 35},
    KeyPair{SDL_SCANCODE_L, 37},
    KeyPair{SDL_SCANCODE_J, 38},
    KeyPair{SDL_SCANCODE_K, 40},
    KeyPair{SDL_SCANCODE_N, 45},
    KeyPair{SDL_SCANCODE_M, 46},
    // Digit row.
    KeyPair{SDL_SCANCODE_1, 18},
    KeyPair{SDL_SCANCODE_2, 19},
    KeyPair{SDL_SCANCODE_3, 20},
    KeyPair{SDL_SCANCODE_4, 21},
    KeyPair{SDL_SCANCODE_6, 22},
    KeyPair{SDL_SCANCODE_5, 23},
    KeyPair{SDL_SCANCODE_9, 25},
    KeyPair{SDL_SCANCODE_7, 26},
    KeyPair{SDL_SCANCODE_8, 28},
    KeyPair{SDL_SCANCODE_0, 29},
    KeyPair{SDL_SCANCODE_EQUALS, 24},
    KeyPair{SDL_SCANCODE_MINUS, 27},
    // Punctuation.
    KeyPair{SDL_SCANCODE_RIGHTBRACKET, 30},
    KeyPair{SDL_SCANCODE_LEFTBRACKET, 33},
    KeyPair{SDL_SCANCODE_APOSTROPHE, 39},
    KeyPair{SDL_SCANCODE_SEMICOLON, 41},
    KeyPair{SDL_SCANCODE_BACKSLASH, 42},
    KeyPair{SDL_SCANCODE_NONUSHASH, 42},
    KeyPair{SDL_SCANCODE_COMMA, 43},
    KeyPair{SDL_SCANCODE_SLASH, 44},
    KeyPair{SDL_SCANCODE_PERIOD, 47},
    KeyPair{SDL_SCANCODE_GRAVE, 50},
    KeyPair{SDL_SCANCODE_NONUSBACKSLASH, 10},
    // Editing and whitespace.
    KeyPair{SDL_SCANCODE_RETURN, 36},
    KeyPair{SDL_SCANCODE_TAB, 48},
    KeyPair{SDL_SCANCODE_SPACE, 49},
    KeyPair{SDL_SCANCODE_BACKSPACE, 51},
    KeyPair{SDL_SCANCODE_ESCAPE, 53},
    KeyPair{SDL_SCANCODE_INSERT, 114},
    KeyPair{SDL_SCANCODE_DELETE, 117},
    KeyPair{SDL_SCANCODE_HOME, 115},
    KeyPair{SDL_SCANCODE_END, 119},
    KeyPair{SDL_SCANCODE_PAGEUP, 116},
    KeyPair{SDL_SCANCODE_PAGEDOWN, 121},
    KeyPair{SDL_SCANCODE_APPLICATION, 110},
    // Arrows.
    KeyPair{SDL_SCANCODE_LEFT, 123},
    KeyPair{SDL_SCANCODE_RIGHT, 124},
    KeyPair{SDL_SCANCODE_DOWN, 125},
    KeyPair{SDL_SCANCODE_UP, 126},
    // Modifiers.
    KeyPair{SDL_SCANCODE_LGUI, 55},
    KeyPair{SDL_SCANCODE_LSHIFT, 56},
    KeyPair{SDL_SCANCODE_CAPSLOCK, 57},
    KeyPair{SDL_SCANCODE_LALT, 58},
    KeyPair{SDL_SCANCODE_LCTRL, 59},
    KeyPair{SDL_SCANCODE_RGUI, 54},
    KeyPair{SDL_SCANCODE_RSHIFT, 60},
    KeyPair{SDL_SCANCODE_RALT, 61},
    KeyPair{SDL_SCANCODE_RCTRL, 62},
    // Function keys.
    KeyPair{SDL_SCANCODE_F1, 122},
    KeyPair{SDL_SCANCODE_F2, 120},
    KeyPair{SDL_SCANCODE_F3, 99},
    KeyPair{SDL_SCANCODE_F4, 118},
    KeyPair{SDL_SCANCODE_F5, 96},
    KeyPair{SDL_SCANCODE_F6, 97},
    KeyPair{SDL_SCANCODE_F7, 98},
    KeyPair{SDL_SCANCODE_F8, 100},
    KeyPair{SDL_SCANCODE_F9, 101},
    KeyPair{SDL_SCANCODE_F10, 109},
    KeyPair{SDL_SCANCODE_F11, 103},
    KeyPair{SDL_SCANCODE_F12, 111},
    KeyPair{SDL_SCANCODE_F13, 105},
    KeyPair{SDL_SCANCODE_F14, 107},
    KeyPair{SDL_SCANCODE_F15, 113},
    KeyPair{SDL_SCANCODE_F16, 106},
    KeyPair{SDL_SCANCODE_F17, 64},
    KeyPair{SDL_SCANCODE_F18, 79},
    KeyPair{SDL_SCANCODE_F19, 80},
    KeyPair{SDL_SCANCODE_F20, 90},
    KeyPair{SDL_SCANCODE_PRINTSCREEN, 105},
    KeyPair{SDL_SCANCODE_SCROLLLOCK, 107},
    KeyPair{SDL_SCANCODE_PAUSE, 113},
    // Keypad.
    KeyPair{SDL_SCANCODE_KP_0, 82},
    KeyPair{SDL_SCANCODE_KP_1, 83},
    KeyPair{SDL_SCANCODE_KP_2, 84},
    KeyPair{SDL_SCANCODE_KP_3, 85},
    KeyPair{SDL_SCANCODE_KP_4, 86},
    KeyPair{SDL_SCANCODE_KP_5, 87},
    KeyPair{SDL_SCANCODE_KP_6, 88},
    KeyPair{SDL_SCANCODE_KP_7, 89},
    KeyPair{SDL_SCANCODE_KP_8, 91},
    KeyPair{SDL_SCANCODE_KP_9, 92},
    KeyPair{SDL_SCANCODE_KP_PERIOD, 65},
    KeyPair{SDL_SCANCODE_KP_MULTIPLY, 67},
    KeyPair{SDL_SCANCODE_KP_PLUS, 69},
    KeyPair{SDL_SCANCODE_NUMLOCKCLEAR, 71},
    KeyPair{SDL_SCANCODE_KP_DIVIDE, 75},
    KeyPair{SDL_SCANCODE_KP_ENTER, 76},
    KeyPair{SDL_SCANCODE_KP_MINUS, 78},
    KeyPair{SDL_SCANCODE_KP_EQUALS, 81},
    KeyPair{SDL_SCANCODE_KP_COMMA, 95},
    // Media keys found on most keyboards.
    KeyPair{SDL_SCANCODE_VOLUMEUP, 72},
    KeyPair{SDL_SCANCODE_VOLUMEDOWN, 73},
    KeyPair{SDL_SCANCODE_MUTE, 74},
    KeyPair{SDL_SCANCODE_AUDIOMUTE, 74},
    // Japanese and Korean keyboards.
    KeyPair{SDL_SCANCODE_INTERNATIONAL3, 93},
    KeyPair{SDL_SCANCODE_INTERNATIONAL1, 94},
    KeyPair{SDL_SCANCODE_LANG2, 102},
    KeyPair{SDL_SCANCODE_LANG1, 104},
};

constexpr std::array<std::int32_t, SDL_NUM_SCANCODES> buildTable() {
    std::array<std::int32_t, SDL_NUM_SCANCODES> table{};
    for (auto& entry : table) entry = -1;
    for (const KeyPair& key : kKeys) table[static_cast<std::size_t>(key.scancode)] = key.code;
    return table;
}

constexpr auto kTable = buildTable();

}  // namespace

std::optional<std::uint16_t> virtualKeyCode(int scancode) {
    if (scancode < 0 || scancode >= static_cast<int>(kTable.size())) return std::nullopt;
    const std::int32_t code = kTable[static_cast<std::size_t>(scancode)];
    if (code < 0) return std::nullopt;
    return static_cast<std::uint16_t>(code);
}

std::optional<int> scancodeForVirtualKey(std::uint16_t code) {
    for (const KeyPair& key : kKeys) {
        if (key.code == code) return static_cast<int>(key.scancode);
    }
    return std::nullopt;
}

}  // namespace skerryvale::platform
