/*
 * Translates between SDL scancodes and the game's virtual key codes from a single list of pairs,
 * kKeys. The compiler expands that list into kTable, an array indexed by scancode, so the lookup
 * made for a key press is one bounds check and one read. The opposite direction searches kKeys
 * itself from the top. Several scancodes may share a code, so the order of the rows decides which
 * scancode the opposite direction gives, while the forward direction relies on each scancode being
 * listed once.
 */
#include "platform/system/KeyCodes.h"

#include <SDL2/SDL_scancode.h>

#include <array>

#include "engine/VirtualKeys.h"

namespace skerryvale::platform {
namespace {

// One row of the mapping. A scancode must appear in one row only, but a code may appear in
// several: both SDL_SCANCODE_BACKSLASH and SDL_SCANCODE_NONUSHASH give keycode::backslash. Among
// rows that share a code, the one to be found by scancodeForVirtualKey() has to come first, which
// is why F13, F14 and F15 stand above Print Screen, Scroll Lock and Pause.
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
    KeyPair{SDL_SCANCODE_A, keycode::a},
    KeyPair{SDL_SCANCODE_S, keycode::s},
    KeyPair{SDL_SCANCODE_D, keycode::d},
    KeyPair{SDL_SCANCODE_F, keycode::f},
    KeyPair{SDL_SCANCODE_H, keycode::h},
    KeyPair{SDL_SCANCODE_G, keycode::g},
    KeyPair{SDL_SCANCODE_Z, keycode::z},
    KeyPair{SDL_SCANCODE_X, keycode::x},
    KeyPair{SDL_SCANCODE_C, keycode::c},
    KeyPair{SDL_SCANCODE_V, keycode::v},
    KeyPair{SDL_SCANCODE_B, keycode::b},
    KeyPair{SDL_SCANCODE_Q, keycode::q},
    KeyPair{SDL_SCANCODE_W, keycode::w},
    KeyPair{SDL_SCANCODE_E, keycode::e},
    KeyPair{SDL_SCANCODE_R, keycode::r},
    KeyPair{SDL_SCANCODE_Y, keycode::y},
    KeyPair{SDL_SCANCODE_T, keycode::t},
    KeyPair{SDL_SCANCODE_O, keycode::o},
    KeyPair{SDL_SCANCODE_U, keycode::u},
    KeyPair{SDL_SCANCODE_I, keycode::i},
    KeyPair{SDL_SCANCODE_P, keycode::p},
    KeyPair{SDL_SCANCODE_L, keycode::l},
    KeyPair{SDL_SCANCODE_J, keycode::j},
    KeyPair{SDL_SCANCODE_K, keycode::k},
    KeyPair{SDL_SCANCODE_N, keycode::n},
    KeyPair{SDL_SCANCODE_M, keycode::m},
    // Digit row.
    KeyPair{SDL_SCANCODE_1, keycode::digit1},
    KeyPair{SDL_SCANCODE_2, keycode::digit2},
    KeyPair{SDL_SCANCODE_3, keycode::digit3},
    KeyPair{SDL_SCANCODE_4, keycode::digit4},
    KeyPair{SDL_SCANCODE_6, keycode::digit6},
    KeyPair{SDL_SCANCODE_5, keycode::digit5},
    KeyPair{SDL_SCANCODE_9, keycode::digit9},
    KeyPair{SDL_SCANCODE_7, keycode::digit7},
    KeyPair{SDL_SCANCODE_8, keycode::digit8},
    KeyPair{SDL_SCANCODE_0, keycode::digit0},
    KeyPair{SDL_SCANCODE_EQUALS, keycode::equals},
    KeyPair{SDL_SCANCODE_MINUS, keycode::minus},
    // Punctuation.
    KeyPair{SDL_SCANCODE_RIGHTBRACKET, keycode::rightBracket},
    KeyPair{SDL_SCANCODE_LEFTBRACKET, keycode::leftBracket},
    KeyPair{SDL_SCANCODE_APOSTROPHE, keycode::quote},
    KeyPair{SDL_SCANCODE_SEMICOLON, keycode::semicolon},
    KeyPair{SDL_SCANCODE_BACKSLASH, keycode::backslash},
    KeyPair{SDL_SCANCODE_NONUSHASH, keycode::backslash},
    KeyPair{SDL_SCANCODE_COMMA, keycode::comma},
    KeyPair{SDL_SCANCODE_SLASH, keycode::slash},
    KeyPair{SDL_SCANCODE_PERIOD, keycode::period},
    KeyPair{SDL_SCANCODE_GRAVE, keycode::grave},
    KeyPair{SDL_SCANCODE_NONUSBACKSLASH, keycode::isoSection},
    // Editing and whitespace.
    KeyPair{SDL_SCANCODE_RETURN, keycode::returnKey},
    KeyPair{SDL_SCANCODE_TAB, keycode::tab},
    KeyPair{SDL_SCANCODE_SPACE, keycode::space},
    KeyPair{SDL_SCANCODE_BACKSPACE, keycode::deleteKey},
    KeyPair{SDL_SCANCODE_ESCAPE, keycode::escape},
    KeyPair{SDL_SCANCODE_INSERT, keycode::help},
    KeyPair{SDL_SCANCODE_DELETE, keycode::forwardDelete},
    KeyPair{SDL_SCANCODE_HOME, keycode::home},
    KeyPair{SDL_SCANCODE_END, keycode::end},
    KeyPair{SDL_SCANCODE_PAGEUP, keycode::pageUp},
    KeyPair{SDL_SCANCODE_PAGEDOWN, keycode::pageDown},
    KeyPair{SDL_SCANCODE_APPLICATION, keycode::contextualMenu},
    // Arrows.
    KeyPair{SDL_SCANCODE_LEFT, keycode::leftArrow},
    KeyPair{SDL_SCANCODE_RIGHT, keycode::rightArrow},
    KeyPair{SDL_SCANCODE_DOWN, keycode::downArrow},
    KeyPair{SDL_SCANCODE_UP, keycode::upArrow},
    // Modifiers.
    KeyPair{SDL_SCANCODE_LGUI, keycode::command},
    KeyPair{SDL_SCANCODE_LSHIFT, keycode::shift},
    KeyPair{SDL_SCANCODE_CAPSLOCK, keycode::capsLock},
    KeyPair{SDL_SCANCODE_LALT, keycode::option},
    KeyPair{SDL_SCANCODE_LCTRL, keycode::control},
    KeyPair{SDL_SCANCODE_RGUI, keycode::rightCommand},
    KeyPair{SDL_SCANCODE_RSHIFT, keycode::rightShift},
    KeyPair{SDL_SCANCODE_RALT, keycode::rightOption},
    KeyPair{SDL_SCANCODE_RCTRL, keycode::rightControl},
    // Function keys.
    KeyPair{SDL_SCANCODE_F1, keycode::f1},
    KeyPair{SDL_SCANCODE_F2, keycode::f2},
    KeyPair{SDL_SCANCODE_F3, keycode::f3},
    KeyPair{SDL_SCANCODE_F4, keycode::f4},
    KeyPair{SDL_SCANCODE_F5, keycode::f5},
    KeyPair{SDL_SCANCODE_F6, keycode::f6},
    KeyPair{SDL_SCANCODE_F7, keycode::f7},
    KeyPair{SDL_SCANCODE_F8, keycode::f8},
    KeyPair{SDL_SCANCODE_F9, keycode::f9},
    KeyPair{SDL_SCANCODE_F10, keycode::f10},
    KeyPair{SDL_SCANCODE_F11, keycode::f11},
    KeyPair{SDL_SCANCODE_F12, keycode::f12},
    KeyPair{SDL_SCANCODE_F13, keycode::f13},
    KeyPair{SDL_SCANCODE_F14, keycode::f14},
    KeyPair{SDL_SCANCODE_F15, keycode::f15},
    KeyPair{SDL_SCANCODE_F16, keycode::f16},
    KeyPair{SDL_SCANCODE_F17, keycode::f17},
    KeyPair{SDL_SCANCODE_F18, keycode::f18},
    KeyPair{SDL_SCANCODE_F19, keycode::f19},
    KeyPair{SDL_SCANCODE_F20, keycode::f20},
    KeyPair{SDL_SCANCODE_PRINTSCREEN, keycode::f13},
    KeyPair{SDL_SCANCODE_SCROLLLOCK, keycode::f14},
    KeyPair{SDL_SCANCODE_PAUSE, keycode::f15},
    // Keypad.
    KeyPair{SDL_SCANCODE_KP_0, keycode::keypad0},
    KeyPair{SDL_SCANCODE_KP_1, keycode::keypad1},
    KeyPair{SDL_SCANCODE_KP_2, keycode::keypad2},
    KeyPair{SDL_SCANCODE_KP_3, keycode::keypad3},
    KeyPair{SDL_SCANCODE_KP_4, keycode::keypad4},
    KeyPair{SDL_SCANCODE_KP_5, keycode::keypad5},
    KeyPair{SDL_SCANCODE_KP_6, keycode::keypad6},
    KeyPair{SDL_SCANCODE_KP_7, keycode::keypad7},
    KeyPair{SDL_SCANCODE_KP_8, keycode::keypad8},
    KeyPair{SDL_SCANCODE_KP_9, keycode::keypad9},
    KeyPair{SDL_SCANCODE_KP_PERIOD, keycode::keypadDecimal},
    KeyPair{SDL_SCANCODE_KP_MULTIPLY, keycode::keypadMultiply},
    KeyPair{SDL_SCANCODE_KP_PLUS, keycode::keypadPlus},
    KeyPair{SDL_SCANCODE_NUMLOCKCLEAR, keycode::keypadClear},
    KeyPair{SDL_SCANCODE_KP_DIVIDE, keycode::keypadDivide},
    KeyPair{SDL_SCANCODE_KP_ENTER, keycode::keypadEnter},
    KeyPair{SDL_SCANCODE_KP_MINUS, keycode::keypadMinus},
    KeyPair{SDL_SCANCODE_KP_EQUALS, keycode::keypadEquals},
    KeyPair{SDL_SCANCODE_KP_COMMA, keycode::jisKeypadComma},
    // Media keys found on most keyboards.
    KeyPair{SDL_SCANCODE_VOLUMEUP, keycode::volumeUp},
    KeyPair{SDL_SCANCODE_VOLUMEDOWN, keycode::volumeDown},
    KeyPair{SDL_SCANCODE_MUTE, keycode::mute},
    KeyPair{SDL_SCANCODE_AUDIOMUTE, keycode::mute},
    // Japanese and Korean keyboards.
    KeyPair{SDL_SCANCODE_INTERNATIONAL3, keycode::jisYen},
    KeyPair{SDL_SCANCODE_INTERNATIONAL1, keycode::jisUnderscore},
    KeyPair{SDL_SCANCODE_LANG2, keycode::jisEisu},
    KeyPair{SDL_SCANCODE_LANG1, keycode::jisKana},
};

// Turns the rows into an array with one slot for each possible scancode. The slots are 32 bits
// wide although the codes have 16, so that a negative number can mark an empty slot without taking
// a value away from the codes.
constexpr std::array<std::int32_t, SDL_NUM_SCANCODES> buildTable() {
    std::array<std::int32_t, SDL_NUM_SCANCODES> table{};
    // The braces above filled the array with zeros, and zero is a possible key code, so every slot
    // has to be marked empty before the rows go in.
    for (auto& entry : table) entry = -1;
    // If a scancode were listed twice, the later row would silently win here, while the search in
    // scancodeForVirtualKey() could still return that scancode for the earlier row's code.
    for (const KeyPair& key : kKeys) table[static_cast<std::size_t>(key.scancode)] = key.code;
    return table;
}

// Being constexpr, the table is built during compilation: there is no start-up cost or
// initialisation order to mind, and a row whose scancode lay outside the array would stop the
// build instead of writing past its end.
constexpr auto kTable = buildTable();

}  // namespace

// Pause, for example, reads its slot and gives keycode::f15, the same code as a real F15 key.
// SDL_SCANCODE_UNKNOWN has no row, so it gives none.
std::optional<std::uint16_t> virtualKeyCode(int scancode) {
    // The scancode is a plain int from the caller, so both ends are checked; the negative test
    // must come before the cast to std::size_t, which would turn -1 into a huge index.
    if (scancode < 0 || scancode >= static_cast<int>(kTable.size())) return std::nullopt;
    const std::int32_t code = kTable[static_cast<std::size_t>(scancode)];
    // An empty slot still holds -1. It must be caught before the narrowing below, which would turn
    // it into 65535 and pass it off as a real code.
    if (code < 0) return std::nullopt;
    return static_cast<std::uint16_t>(code);
}

// Not a full inverse of virtualKeyCode(). A scancode returned from here maps back to the same
// code, but a scancode sent through both may come back as another: Print Screen gives
// keycode::f13, and that gives SDL_SCANCODE_F13.
std::optional<int> scancodeForVirtualKey(std::uint16_t code) {
    // A linear search over the rows, not the table, because the first row in list order must win;
    // a scan of kTable would prefer the lowest scancode instead.
    for (const KeyPair& key : kKeys) {
        if (key.code == code) return static_cast<int>(key.scancode);
    }
    return std::nullopt;
}

}  // namespace skerryvale::platform
