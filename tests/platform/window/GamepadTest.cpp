// Gamepads through SDL's virtual joystick: connection, every control, and the stick's y turned
// to grow upwards.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/window/EventPump.h"
#include "platform/window/SdlGamepads.h"

namespace skerryvale::platform {
namespace {

// Drives the game's gamepad handling without hardware: a test attaches a virtual pad, sets its raw
// buttons and axes through SDL, polls the event pump, then looks both at the events that came out
// and at the state the pads object reports. The pump and the pads object are joined in the
// fixture, so a poll has to come between a change to a virtual pad and the read that expects it.
// The instance id carried by the connection event is the key for later state, name and joystick
// lookups; the device index from attaching serves only for detaching.
class VirtualGamepad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    void TearDown() override {
        for (int device : attached_) SDL_JoystickDetachVirtual(device);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // Attaches a standard virtual gamepad; returns its device index.
    int attach(const char* name) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // The counts cover SDL's whole controller enums, which lets the tests pass controller
        // constants straight in as raw joystick axis and button numbers. The zeroed description
        // leaves the pad without hats, so its directions are driven as buttons too.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = name;
        const int device = SDL_JoystickAttachVirtualEx(&desc);
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_GE(device, 0) << SDL_GetError();
        attached_.push_back(device);
        return device;
    }

    // The joystick behind the connected pad with instance `id`, to drive it.
    SDL_Joystick* joystick(int id) { return SDL_JoystickFromInstanceID(id); }

    // Returns only what this poll produced. SDL applies values set on a virtual joystick at its
    // next joystick update, so tests also call this just to make them take effect, ignoring the
    // result.
    std::vector<InputEvent> poll() {
        std::vector<InputEvent> events;
        pump_.poll(events);
        return events;
    }

    std::vector<int> attached_;
    // Constructed before SetUp starts SDL's controllers and destroyed after TearDown has quit
    // them, so neither its constructor nor its destructor can count on them running.
    SdlGamepads pads_;
    // Must stay below pads_, whose address it takes: members are built in declaration order and
    // destroyed in reverse. These tests have no window, hence the null.
    EventPump pump_{nullptr, &pads_};
};

// Keeps the order of arrival and drops other kinds of event, so the size checks in the tests count
// gamepad events alone.
std::vector<GamepadEvent> gamepadEvents(const std::vector<InputEvent>& events) {
    std::vector<GamepadEvent> found;
    for (const auto& event : events) {
        if (const auto* pad = std::get_if<GamepadEvent>(&event)) found.push_back(*pad);
    }
    return found;
}

TEST_F(VirtualGamepad, ConnectingAndDisconnectingBindsTheCurrentPad) {
    EXPECT_FALSE(pads_.current().has_value());
    const int first = attach("First Pad");
    auto events = gamepadEvents(poll());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, GamepadEvent::Kind::connected);
    const int firstId = events[0].id;
    EXPECT_EQ(pads_.current(), firstId);
    EXPECT_EQ(pads_.name(firstId), "First Pad");

    attach("Second Pad");
    events = gamepadEvents(poll());
    // A new pad takes over as current with this single event; no separate becameCurrent
    // accompanies it.
    ASSERT_EQ(events.size(), 1u);
    const int secondId = events[0].id;
    EXPECT_NE(secondId, firstId);
    EXPECT_EQ(pads_.current(), secondId) << "the one connected last";

    // Pressing a button on the first makes it current again.
    SDL_JoystickSetVirtualButton(joystick(firstId), SDL_CONTROLLER_BUTTON_A, 1);
    events = gamepadEvents(poll());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, GamepadEvent::Kind::becameCurrent);
    EXPECT_EQ(pads_.current(), firstId);

    // The first pad is current at this point, so its removal has to move the binding and not
    // merely shorten the list.
    SDL_JoystickDetachVirtual(first);
    attached_.erase(attached_.begin());
    events = gamepadEvents(poll());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, GamepadEvent::Kind::disconnected);
    EXPECT_EQ(events[0].id, firstId);
    EXPECT_EQ(pads_.current(), secondId) << "falls back to the pad still there";
    // A departed id stays harmless to ask about: no state and an empty name.
    EXPECT_FALSE(pads_.state(firstId).has_value());
    EXPECT_EQ(pads_.name(firstId), "");
    EXPECT_EQ(pads_.count(), 1u);
}

TEST_F(VirtualGamepad, ButtonsPadSticksAndTriggersReadInTheGamesTerms) {
    attach("Pad");
    const auto events = gamepadEvents(poll());
    ASSERT_EQ(events.size(), 1u);
    const int id = events[0].id;
    SDL_Joystick* stick = joystick(id);
    ASSERT_NE(stick, nullptr);

    GamepadState idle = pads_.state(id).value();
    EXPECT_FALSE(idle.buttonA.pressed);
    // A trigger axis resting at raw 0 would read as half in and count as pressed, so this also
    // shows that it starts near its low end.
    EXPECT_FALSE(idle.rightTrigger.pressed);

    struct Button {
        SDL_GameControllerButton sdl;
        bool GamepadState::*dpad;  // for pad directions
        // Pointer to the member the SDL button should set, so one loop can check each row and also
        // scan the other fields.
        GamepadButton GamepadState::*field;
    };
    const Button buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, nullptr, &GamepadState::buttonA},
        {SDL_CONTROLLER_BUTTON_B, nullptr, &GamepadState::buttonB},
        {SDL_CONTROLLER_BUTTON_X, nullptr, &GamepadState::buttonX},
        {SDL_CONTROLLER_BUTTON_Y, nullptr, &GamepadState::buttonY},
        {SDL_CONTROLLER_BUTTON_START, nullptr, &GamepadState::buttonMenu},
        {SDL_CONTROLLER_BUTTON_BACK, nullptr, &GamepadState::buttonOptions},
        {SDL_CONTROLLER_BUTTON_GUIDE, nullptr, &GamepadState::buttonHome},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, nullptr, &GamepadState::leftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, nullptr, &GamepadState::rightShoulder},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, nullptr, &GamepadState::leftThumbstickButton},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, nullptr, &GamepadState::rightThumbstickButton},
    };
    for (const Button& b : buttons) {
        SDL_JoystickSetVirtualButton(stick, b.sdl, 1);
        poll();
        GamepadState s = pads_.state(id).value();
        EXPECT_TRUE((s.*b.field).pressed) << SDL_GameControllerGetStringForButton(b.sdl);
        EXPECT_EQ((s.*b.field).value, 1.0);
        // Only that one.
        int pressed = 0;
        // Counts over the whole table, so a press that leaks into a second field gives 2 and fails
        // even though its own field is right.
        for (const Button& other : buttons) pressed += (s.*other.field).pressed ? 1 : 0;
        EXPECT_EQ(pressed, 1) << SDL_GameControllerGetStringForButton(b.sdl);
        // Without the release, the next row would count two pressed buttons.
        SDL_JoystickSetVirtualButton(stick, b.sdl, 0);
        poll();
        EXPECT_FALSE((pads_.state(id).value().*b.field).pressed);
    }

    struct Direction {
        SDL_GameControllerButton sdl;
        bool up, down, left, right;
    };
    const Direction directions[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, true, false, false, false},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, false, true, false, false},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, false, false, true, false},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false, false, false, true},
    };
    for (const Direction& d : directions) {
        SDL_JoystickSetVirtualButton(stick, d.sdl, 1);
        poll();
        const GamepadDirectionalPad pad = pads_.state(id).value().dpad;
        EXPECT_EQ(pad.up, d.up);
        EXPECT_EQ(pad.down, d.down);
        EXPECT_EQ(pad.left, d.left);
        EXPECT_EQ(pad.right, d.right);
        // No poll follows here: the release is applied by the next round's poll, together with the
        // next press. After up, for example, down's poll must show up false and down true at once.
        SDL_JoystickSetVirtualButton(stick, d.sdl, 0);
    }

    // Axis values: SDL's −32768…32767 over 32767, clamped; stick y turned over.
    struct Axis {
        Sint16 leftX, leftY, rightX, rightY;
        double x, y, rx, ry;
    };
    // In the second row −32768 / 32767 is about −1.00003 and is held to −1; as a y it is turned
    // over first and held to 1. The third row gives the four axes different sizes, so swapped axes
    // or sticks show, and its small −4915 must come through as 0.15, with no dead zone.
    const Axis axes[] = {
        {0, 0, 0, 0, 0, 0, 0, 0},
        {32767, -32768, -32768, 32767, 1, 1, -1, -1},  // right and up; left and down
        {16384, 8192, 0, -4915, 16384 / 32767.0, -8192 / 32767.0, 0, 4915 / 32767.0},
    };
    for (const Axis& a : axes) {
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, a.leftX);
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, a.leftY);
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTX, a.rightX);
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTY, a.rightY);
        poll();
        const GamepadState s = pads_.state(id).value();
        EXPECT_DOUBLE_EQ(s.leftThumbstick.x, a.x) << a.leftX;
        EXPECT_DOUBLE_EQ(s.leftThumbstick.y, a.y) << a.leftY;
        EXPECT_DOUBLE_EQ(s.rightThumbstick.x, a.rx) << a.rightX;
        EXPECT_DOUBLE_EQ(s.rightThumbstick.y, a.ry) << a.rightY;
    }
}

TEST_F(VirtualGamepad, TriggersArePressedFromAQuarterIn) {
    attach("Pad");
    const auto events = gamepadEvents(poll());
    ASSERT_EQ(events.size(), 1u);
    const int id = events[0].id;
    SDL_Joystick* stick = joystick(id);
    // The virtual trigger axes run −32768 (released) … 32767 (fully in); SDL scales them onto
    // 0…32767 as (raw + 32768) × 32767 / 65535 in integers, and the game reads that over 32767.
    struct Row {
        Sint16 raw;
        // Expected value after SDL's integer scaling. For raw −16384 that is 16384 × 32767 / 65535
        // = 8191.87, cut to 8191.
        int scaled;
        bool pressed;
    };
    // The second and third rows bracket the threshold. One step more than 8191 would be 8192 /
    // 32767 = 0.25001, already past a quarter, so the truncation decides the −16384 row.
    const Row rows[] = {
        {-32768, 0, false},   {-16384, 8191, false},  // 0.24998: just short of a quarter
        {-16000, 8383, true},                         // 0.2558
        {0, 16383, true},     {32767, 32767, true},
    };
    for (const Row& row : rows) {
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, row.raw);
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, row.raw);
        poll();
        const GamepadState s = pads_.state(id).value();
        // The value is reported as it is even below the threshold: 8191 still reads 0.24998 while
        // pressed is false.
        EXPECT_DOUBLE_EQ(s.rightTrigger.value, row.scaled / 32767.0) << row.raw;
        EXPECT_DOUBLE_EQ(s.leftTrigger.value, row.scaled / 32767.0) << row.raw;
        EXPECT_EQ(s.rightTrigger.pressed, row.pressed) << row.raw;
        EXPECT_EQ(s.leftTrigger.pressed, row.pressed) << row.raw;
    }
}

}  // namespace
}  // namespace skerryvale::platform
