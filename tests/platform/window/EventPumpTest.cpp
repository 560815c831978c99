// What each SDL event becomes, for the game's window and for others.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/window/EventPump.h"

namespace skerryvale::platform {
namespace {

// The id given to the translator as the game's own window. Rows that use kWindow + 1 stand for
// another window, whose events must give nothing.
constexpr std::uint32_t kWindow = 7;

// Builds a key event with only the fields set here. The virtual key stays zero, so the expected
// codes have to come from the scancode.
SDL_Event keyEvent(Uint32 type, SDL_Scancode scancode, Uint8 repeat, Uint16 mod,
                   Uint32 window = kWindow) {
    // Zeroing the whole union first leaves no stray values in the fields that are not set.
    SDL_Event e{};
    e.type = type;
    e.key.windowID = window;
    e.key.repeat = repeat;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    return e;
}

// Builds a window event without its two data values, so a resize row carries no size.
SDL_Event windowEvent(Uint8 what, Uint32 window = kWindow) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window;
    e.window.event = what;
    return e;
}

// One line for any translated event, so rows can state what they expect as text.
std::string describe(const std::optional<InputEvent>& event) {
    // An event that the game has no use for comes back as an empty optional, which the tables
    // write as "none".
    if (!event) return "none";
    char line[160];
    if (const auto* k = std::get_if<KeyEvent>(&*event)) {
        // Code and scancode are printed side by side because they are different numberings: W is
        // scancode 26 and code 13. The word "unknown" keeps a key without a code apart from one
        // whose code is 0.
        std::snprintf(line, sizeof line, "key %s%s code=%u%s scancode=%d mods=%u",
                      k->down ? "down" : "up", k->repeat ? " repeat" : "", unsigned(k->code),
                      k->known ? "" : " unknown", k->scancode, unsigned(k->modifiers));
    } else if (const auto* t = std::get_if<TextEvent>(&*event)) {
        // The precision limits the print to the event's own size, so the bytes need no terminator.
        std::snprintf(line, sizeof line, "text '%.*s'", int(t->size), t->bytes.data());
    } else if (const auto* p = std::get_if<PointerEvent>(&*event)) {
        // The names are picked by the enumerator's number, so they must stay in the order of
        // PointerEvent::Kind.
        const char* kinds[] = {"moved", "pressed", "released", "entered", "left", "scrolled"};
        std::snprintf(line, sizeof line, "pointer %s %g,%g button=%d", kinds[int(p->kind)], p->x,
                      p->y, p->button);
        if (p->kind == PointerEvent::Kind::scrolled) {
            // The distance is added after what is already in the buffer, and only for scrolling;
            // the other kinds have no such value to show.
            const std::size_t used = std::strlen(line);
            std::snprintf(line + used, sizeof line - used, " by %g", p->scroll);
        }
    } else if (const auto* w = std::get_if<WindowEvent>(&*event)) {
        // Indexed by WindowEvent::Kind in the same way, so a new or moved kind needs its name in
        // the same place here.
        const char* kinds[] = {"focusGained",    "focusLost", "minimised", "restored",
                               "closeRequested", "resized",   "exposed"};
        std::snprintf(line, sizeof line, "window %s", kinds[int(w->kind)]);
    } else {
        // Whatever is none of the four types above ends here, so the text says nothing of its
        // contents.
        std::snprintf(line, sizeof line, "gamepad");
    }
    return line;
}

TEST(EventPump, KeysCarryTheGamesCodesRepeatAndModifiers) {
    struct Row {
        SDL_Event event;
        const char* expected;
    };
    // The left and the right key of a pair both count. Control gives 2; Shift, Alt and the GUI key
    // together give 13, which is 1 + 4 + 8. Caps Lock together with Num Lock gives the single bit
    // 16. The last row repeats the first one for a different window.
    const Row rows[] = {
        {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_W, 0, KMOD_NONE),
         "key down code=13 scancode=26 mods=0"},
        {keyEvent(SDL_KEYUP, SDL_SCANCODE_W, 0, KMOD_NONE), "key up code=13 scancode=26 mods=0"},
        {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE, 1, KMOD_NONE),
         "key down repeat code=49 scancode=44 mods=0"},
        {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_Q, 0, KMOD_LCTRL),
         "key down code=12 scancode=20 mods=2"},
        {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, 0, KMOD_RSHIFT | KMOD_RALT | KMOD_LGUI),
         "key down code=53 scancode=41 mods=13"},
        {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_UP, 0, KMOD_CAPS | KMOD_NUM),
         "key down code=126 scancode=82 mods=16"},
        {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK, 0, KMOD_NONE),
         "key down code=0 unknown scancode=270 mods=0"},
        {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_W, 0, KMOD_NONE, kWindow + 1), "none"},
    };
    for (const Row& row : rows) {
        // Comparing text makes a failed row print both descriptions in full, which shows which row
        // it was and which field differs.
        EXPECT_EQ(describe(translateEvent(row.event, kWindow)), row.expected);
    }
}

TEST(EventPump, TextPointerAndWindowEvents) {
    auto text = [](const char* utf8, Uint32 window = kWindow) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = window;
        // At most one byte less than the array is copied. The event was zeroed, so the last byte
        // stays a terminator even for the longest text.
        std::memcpy(e.text.text, utf8, std::min(std::strlen(utf8), sizeof e.text.text - 1));
        return e;
    };
    // Positions are signed and are passed on unclamped, so a point outside the window keeps its
    // value, as in the row with -5,900.
    auto motion = [](Sint32 x, Sint32 y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = kWindow;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    };
    // Serves for presses and releases alike; the button's SDL number reaches the game unchanged, 1
    // for left and 3 for right.
    auto button = [](Uint32 type, Uint8 which, Sint32 x, Sint32 y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = kWindow;
        e.button.button = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    };
    auto wheel = [](float notches, Uint32 direction, Uint32 window = kWindow) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = window;
        e.wheel.y = static_cast<Sint32>(notches);
        // The whole-number field loses fractions: a quarter notch is 0 there. The expected 10 for
        // -0.25 therefore depends on this precise value, as -0.25 times -40.
        e.wheel.preciseY = notches;
        // A flipped wheel reverses the sign: the same -1 gives 40 in the normal direction and -40
        // when flipped.
        e.wheel.direction = direction;
        // The expected position is the one carried by the wheel event itself, so no motion event
        // has to come before it.
        e.wheel.mouseX = 320;
        e.wheel.mouseY = 200;
        return e;
    };
    // Quitting names no window, yet it must arrive as the same close request that the window's own
    // close button gives.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // A raw joystick axis event is one that the translator passes over, so it must come back
    // empty.
    SDL_Event joystick{};
    joystick.type = SDL_JOYAXISMOTION;
    // A full 31-byte composition: every byte arrives.
    const std::string longText =
        "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A"
        "\xE3\x81\x8B\xE3\x81\x8D\xE3\x81\x8F\xE3\x81\x91\xE3\x81\x93"
        "a";
    struct Row {
        SDL_Event event;
        // A string and not a pointer as in the key table, because the long row's expectation is
        // put together at run time.
        std::string expected;
    };
    const Row rows[] = {
        {text("S"), "text 'S'"},
        {text("\xC3\xA9"), "text '\xC3\xA9'"},
        {text(longText.c_str()), "text '" + longText + "'"},
        {text(""), "none"},
        {text("S", kWindow + 1), "none"},
        {motion(640, 360), "pointer moved 640,360 button=0"},
        {motion(-5, 900), "pointer moved -5,900 button=0"},
        {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 2), "pointer pressed 1,2 button=1"},
        {button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 3, 4), "pointer released 3,4 button=3"},
        // One notch is 40 points; towards the player (negative) moves the content up.
        {wheel(-1, SDL_MOUSEWHEEL_NORMAL), "pointer scrolled 320,200 button=0 by 40"},
        {wheel(2, SDL_MOUSEWHEEL_NORMAL), "pointer scrolled 320,200 button=0 by -80"},
        {wheel(-0.25f, SDL_MOUSEWHEEL_NORMAL), "pointer scrolled 320,200 button=0 by 10"},
        {wheel(-1, SDL_MOUSEWHEEL_FLIPPED), "pointer scrolled 320,200 button=0 by -40"},
        {wheel(0, SDL_MOUSEWHEEL_NORMAL), "none"},  // a sideways scroll
        {wheel(NAN, SDL_MOUSEWHEEL_NORMAL), "none"},
        {wheel(-1, SDL_MOUSEWHEEL_NORMAL, kWindow + 1), "none"},
        {windowEvent(SDL_WINDOWEVENT_ENTER), "pointer entered 0,0 button=0"},
        {windowEvent(SDL_WINDOWEVENT_LEAVE), "pointer left 0,0 button=0"},
        {windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), "window focusGained"},
        {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), "window focusLost"},
        {windowEvent(SDL_WINDOWEVENT_MINIMIZED), "window minimised"},
        {windowEvent(SDL_WINDOWEVENT_RESTORED), "window restored"},
        {windowEvent(SDL_WINDOWEVENT_CLOSE), "window closeRequested"},
        {windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), "window resized"},
        {windowEvent(SDL_WINDOWEVENT_EXPOSED), "window exposed"},
        {windowEvent(SDL_WINDOWEVENT_MOVED), "none"},
        {windowEvent(SDL_WINDOWEVENT_CLOSE, kWindow + 1), "none"},
        {quit, "window closeRequested"},
        {joystick, "none"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(describe(translateEvent(row.event, kWindow)), row.expected);
    }
}

// The sound device follows outputs coming and going through the pump's watcher: it must see
// every event, also those the pump itself has no game event for, in the order they came.
TEST(EventPump, TheWatcherSeesEveryEventFirstInOrder) {
    // The event queue has to be running before anything is pushed into it.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Keeps just the type of each event, which is enough to compare both the set and the order.
    struct Recorder final : RawEventWatcher {
        std::vector<Uint32> types;
        void watch(const SDL_Event& event) override { types.push_back(event.type); }
    } recorder;
    // There is no window here, so the key below is made with window id 0.
    EventPump pump(nullptr, nullptr, &recorder);
    std::vector<InputEvent> drained;
    pump.poll(drained);  // whatever SDL queued on start-up
    // Start-up events would otherwise stand in front of the three pushed below and spoil the exact
    // comparison.
    recorder.types.clear();

    SDL_Event added{};
    added.type = SDL_AUDIODEVICEADDED;
    // For an added device this is an index, while for a removed one it is a device id, so the two
    // numbers are not meant to match.
    added.adevice.which = 0;
    SDL_Event key = keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, 0, 0, 0);
    SDL_Event removed{};
    removed.type = SDL_AUDIODEVICEREMOVED;
    removed.adevice.which = 3;
    // SDL copies the event into its queue and returns 1 on success; 0 would mean that a filter
    // dropped it, and a negative value an error.
    ASSERT_EQ(SDL_PushEvent(&added), 1);
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    ASSERT_EQ(SDL_PushEvent(&removed), 1);

    std::vector<InputEvent> events;
    // One poll has to empty the queue, since all three types are expected from this single call.
    pump.poll(events);
    EXPECT_EQ(recorder.types,
              (std::vector<Uint32>{SDL_AUDIODEVICEADDED, SDL_KEYDOWN, SDL_AUDIODEVICEREMOVED}));
    // The key still reaches the game; the device events are the watcher's alone.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<KeyEvent>(events[0]));
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
}  // namespace skerryvale::platform
