#include <gtest/gtest.h>

#include <set>

#include "interface/GamepadMenu.h"

namespace skerryvale {
namespace {

ScreenState on(Phase phase, Overlay overlay = Overlay::none, bool photoMode = false) {
    return ScreenState{phase, overlay, photoMode};
}

InputCommand act(Command c, int index = 0) {
    return InputCommand{c, true, 0, index, false};
}

TEST(GamepadMenu, FocusWraps) {
    const struct {
        int focus, direction, count, moved;
    } cases[] = {
        {0, 1, 4, 1},  {3, 1, 4, 0},  // hangar without a replay: 3 moves on to 0
        {3, 1, 5, 4},  {4, 1, 5, 0},  // with one: to 4 first
        {0, -1, 4, 3}, {7, 1, 4, 0},  // a focus left from the controls overlay
        {2, 1, 0, 2},                 // no items: unchanged
    };
    for (const auto& c : cases) {
        EXPECT_EQ(movedFocus(c.focus, c.direction, c.count), c.moved)
            << c.focus << " by " << c.direction << " of " << c.count;
    }
}

TEST(GamepadMenu, PollRunsInMenusOnly) {
    EXPECT_FALSE(menuPollWanted(false, on(Phase::hangar, Overlay::controls)));
    EXPECT_FALSE(menuPollWanted(true, on(Phase::flight)));
    EXPECT_TRUE(menuPollWanted(true, on(Phase::flight, Overlay::log)));
    for (const Phase p :
         {Phase::hangar, Phase::paused, Phase::workshop, Phase::dying, Phase::lost}) {
        EXPECT_TRUE(menuPollWanted(true, on(p)));
    }
}

TEST(GamepadMenu, HeldDirectionRepeatsAfterAPause) {
    // Polls every 1/30 s with the stick held down. The first moves at once (cooldown 0.24);
    // poll 8 (0.267 s) is the first at or past it (next 0.407); then poll 13 (0.433, next
    // 0.573) and poll 18 (0.6). Released at poll 20; pushed again at 21: at once.
    GamepadMenu menu;
    platform::GamepadState held;
    held.leftThumbstick = {0, -0.9};
    const std::set<int> moves = {0, 8, 13, 18, 21};
    for (int k = 0; k <= 22; ++k) {
        const platform::GamepadState pad = k == 20 ? platform::GamepadState{} : held;
        const GamepadMenu::Poll poll = menu.poll(pad, k / 30.0);
        EXPECT_EQ(poll.move, moves.count(k) ? 1 : 0) << "poll " << k;
    }
}

TEST(GamepadMenu, DirectionsAndButtons) {
    const struct {
        const char* name;
        platform::GamepadState pad;
        int move;
    } cases[] = {
        {"stick down-left: vertical wins",
         [] {
             platform::GamepadState p;
             p.leftThumbstick = {-0.8, -0.8};
             return p;
         }(),
         1},
        {"pad left and up: up",
         [] {
             platform::GamepadState p;
             p.dpad.left = p.dpad.up = true;
             return p;
         }(),
         -1},
        {"pad right",
         [] {
             platform::GamepadState p;
             p.dpad.right = true;
             return p;
         }(),
         1},
        {"stick at 0.55 is not enough",
         [] {
             platform::GamepadState p;
             p.leftThumbstick = {0.55, 0};
             return p;
         }(),
         0},
        {"stick up",
         [] {
             platform::GamepadState p;
             p.leftThumbstick = {0, 0.6};
             return p;
         }(),
         -1},
    };
    for (const auto& c : cases) {
        GamepadMenu menu;
        EXPECT_EQ(menu.poll(c.pad, 1.0).move, c.move) << c.name;
    }

    // A and B act once per press.
    GamepadMenu menu;
    platform::GamepadState a;
    a.buttonA.pressed = true;
    platform::GamepadState b;
    b.buttonB.pressed = true;
    EXPECT_TRUE(menu.poll(a, 0).activate);
    EXPECT_FALSE(menu.poll(a, 0.033).activate);
    EXPECT_FALSE(menu.poll({}, 0.066).activate);
    EXPECT_TRUE(menu.poll(a, 0.1).activate);
    EXPECT_TRUE(menu.poll(b, 0.133).cancel);
    EXPECT_FALSE(menu.poll(b, 0.166).cancel);
    // A stopped poll forgets the last buttons: one still held acts when it starts again.
    menu.reset();
    EXPECT_TRUE(menu.poll(b, 0.2).cancel);
}

}  // namespace
}  // namespace skerryvale

namespace skerryvale {
namespace {

TEST(GamepadMenu, MenuButtonActsOncePerPress) {
    const struct {
        const char* name;
        ScreenState screen;
        InputCommand expected;
    } cases[] = {
        {"flight pauses", on(Phase::flight), act(Command::pause)},
        {"paused resumes", on(Phase::paused), act(Command::resume)},
        {"photo mode ends", on(Phase::paused, Overlay::none, true), act(Command::togglePhotoMode)},
        {"an overlay takes nothing", on(Phase::paused, Overlay::controls), InputCommand{}},
        {"the log takes nothing", on(Phase::paused, Overlay::log), InputCommand{}},
        {"hangar does nothing", on(Phase::hangar), InputCommand{}},
        {"workshop does nothing", on(Phase::workshop), InputCommand{}},
    };
    for (const auto& c : cases) EXPECT_EQ(menuButtonCommand(c.screen), c.expected) << c.name;

    platform::GamepadState menuDown;
    menuDown.buttonMenu.pressed = true;
    GamepadMenu menu;
    // The press that paused the run is still held when the poll starts: not a new press.
    menu.reset(true);
    EXPECT_FALSE(menu.poll(menuDown, 0).menu);
    EXPECT_FALSE(menu.poll({}, 0.033).menu);
    EXPECT_TRUE(menu.poll(menuDown, 0.066).menu);
    EXPECT_FALSE(menu.poll(menuDown, 0.1).menu);
}

}  // namespace
}  // namespace skerryvale
