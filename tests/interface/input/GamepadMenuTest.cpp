#include <gtest/gtest.h>

#include <set>

#include "interface/GamepadMenu.h"

namespace skerryvale {
namespace {

MenuScreen screen(Phase phase) {
    MenuScreen s;
    s.phase = phase;
    return s;
}
MenuScreen with(MenuScreen s, bool MenuScreen::*flag) {
    s.*flag = true;
    return s;
}
MenuScreen workshopWith(int offers) {
    MenuScreen s = screen(Phase::workshop);
    s.offers = offers;
    return s;
}

InputCommand act(Command c, int index = 0) {
    return InputCommand{c, true, 0, index, false};
}

TEST(GamepadMenu, ItemCountsPerScreen) {
    const MenuScreen paused = screen(Phase::paused);
    const struct {
        const char* name;
        MenuScreen screen;
        int count;
    } cases[] = {
        {"hangar", screen(Phase::hangar), 4},
        {"hangar with a replay", with(screen(Phase::hangar), &MenuScreen::hasReplay), 5},
        {"lost", screen(Phase::lost), 4},
        {"lost with a replay", with(screen(Phase::lost), &MenuScreen::hasReplay), 5},
        {"paused", paused, 4},
        {"workshop with three offers", workshopWith(3), 4},
        {"workshop with none", workshopWith(0), 1},
        {"flight", screen(Phase::flight), 1},
        {"dying", screen(Phase::dying), 1},
        {"challenges", with(paused, &MenuScreen::showChallenges), 3},
        {"controls", with(paused, &MenuScreen::showControls), 8},
        {"reset dialog", with(paused, &MenuScreen::confirmReset), 2},
        {"challenges before controls",
         with(with(paused, &MenuScreen::showControls), &MenuScreen::showChallenges), 3},
        {"controls before the reset dialog",
         with(with(paused, &MenuScreen::confirmReset), &MenuScreen::showControls), 8},
        {"the log counts as the phase", with(paused, &MenuScreen::showLog), 4},
        {"photo mode counts as the phase", with(paused, &MenuScreen::photoMode), 4},
    };
    for (const auto& c : cases) EXPECT_EQ(focusItemCount(c.screen), c.count) << c.name;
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

TEST(GamepadMenu, ActivationPerScreenAndIndex) {
    const MenuScreen paused = screen(Phase::paused);
    const MenuScreen hangar = screen(Phase::hangar);
    const MenuScreen hangarReplay = with(hangar, &MenuScreen::hasReplay);
    const struct {
        const char* name;
        MenuScreen screen;
        int focus;
        InputCommand expected;
    } cases[] = {
        {"log closes at any index",
         with(with(paused, &MenuScreen::showLog), &MenuScreen::confirmReset), 1,
         act(Command::closeLog)},
        {"reset 0 resets", with(paused, &MenuScreen::confirmReset), 0, act(Command::resetCampaign)},
        {"reset 1 cancels", with(paused, &MenuScreen::confirmReset), 1, act(Command::cancelReset)},
        {"challenges 0 daily", with(hangar, &MenuScreen::showChallenges), 0,
         act(Command::startDaily)},
        {"challenges 1 weekly", with(hangar, &MenuScreen::showChallenges), 1,
         act(Command::startWeekly)},
        {"challenges 2 boss rush", with(hangar, &MenuScreen::showChallenges), 2,
         act(Command::startBossRush)},
        {"controls toggle autofire at any row", with(paused, &MenuScreen::showControls), 5,
         act(Command::toggleAutofire)},
        {"photo mode copies", with(paused, &MenuScreen::photoMode), 2, act(Command::copyPhoto)},
        {"hangar 0 launches", hangar, 0, act(Command::startCampaign)},
        {"hangar 1 challenges", hangar, 1, act(Command::openChallenges)},
        {"hangar 2 practice", hangar, 2, act(Command::startPractice)},
        {"hangar 3 controls", hangar, 3, act(Command::openControls)},
        {"hangar 4 replay", hangarReplay, 4, act(Command::startReplay)},
        {"hangar 4 without a replay", hangar, 4, InputCommand{}},
        {"lost 0 launches", screen(Phase::lost), 0, act(Command::startCampaign)},
        {"paused 0 resumes", paused, 0, act(Command::resume)},
        {"paused 1 photo mode", paused, 1, act(Command::togglePhotoMode)},
        {"paused 2 controls", paused, 2, act(Command::openControls)},
        {"paused 3 reset", paused, 3, act(Command::requestReset)},
        {"workshop 0 installs", workshopWith(3), 0, act(Command::installChoice, 0)},
        {"workshop 2 installs", workshopWith(3), 2, act(Command::installChoice, 2)},
        {"workshop 3 leaves", workshopWith(3), 3, act(Command::workshop)},
        {"workshop without offers leaves", workshopWith(0), 0, act(Command::workshop)},
        {"flight does nothing", screen(Phase::flight), 0, InputCommand{}},
    };
    for (const auto& c : cases) EXPECT_EQ(activateFocus(c.screen, c.focus), c.expected) << c.name;
}

TEST(GamepadMenu, CancelPerScreen) {
    const MenuScreen paused = screen(Phase::paused);
    const struct {
        const char* name;
        MenuScreen screen;
        InputCommand expected;
    } cases[] = {
        {"log first", with(with(paused, &MenuScreen::showLog), &MenuScreen::showChallenges),
         act(Command::closeLog)},
        {"challenges", with(with(paused, &MenuScreen::showControls), &MenuScreen::showChallenges),
         act(Command::closeChallenges)},
        {"controls", with(with(paused, &MenuScreen::confirmReset), &MenuScreen::showControls),
         act(Command::closeControls)},
        {"reset dialog", with(with(paused, &MenuScreen::photoMode), &MenuScreen::confirmReset),
         act(Command::cancelReset)},
        {"photo mode", with(paused, &MenuScreen::photoMode), act(Command::togglePhotoMode)},
        {"paused resumes", paused, act(Command::resume)},
        {"workshop leaves", workshopWith(2), act(Command::workshop)},
        {"hangar does nothing", screen(Phase::hangar), InputCommand{}},
        {"lost does nothing", screen(Phase::lost), InputCommand{}},
    };
    for (const auto& c : cases) EXPECT_EQ(cancelCommand(c.screen), c.expected) << c.name;
}

TEST(GamepadMenu, PollRunsInMenusOnly) {
    EXPECT_FALSE(menuPollWanted(false, true, Phase::hangar));
    EXPECT_FALSE(menuPollWanted(true, false, Phase::flight));
    EXPECT_TRUE(menuPollWanted(true, true, Phase::flight));
    for (const Phase p :
         {Phase::hangar, Phase::paused, Phase::workshop, Phase::dying, Phase::lost}) {
        EXPECT_TRUE(menuPollWanted(true, false, p));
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
    const MenuScreen paused = screen(Phase::paused);
    const struct {
        const char* name;
        MenuScreen screen;
        InputCommand expected;
    } cases[] = {
        {"flight pauses", screen(Phase::flight), act(Command::pause)},
        {"paused resumes", paused, act(Command::resume)},
        {"photo mode ends", with(paused, &MenuScreen::photoMode), act(Command::togglePhotoMode)},
        {"an overlay takes nothing", with(paused, &MenuScreen::showControls), InputCommand{}},
        {"the log takes nothing", with(paused, &MenuScreen::showLog), InputCommand{}},
        {"hangar does nothing", screen(Phase::hangar), InputCommand{}},
        {"workshop does nothing", workshopWith(2), InputCommand{}},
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
