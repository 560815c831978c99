// The menu bar walked with the keyboard: opening with F10 or a lone Alt, moving between menus
// and rows (separators and disabled rows skipped, wrapping), choosing and closing; and which
// key events it keeps from the game.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "interface/shell/MenuBar.h"

namespace skerryvale {
namespace {

// Drives a MenuBar with made-up key events and checks where it ends up. press and release build
// the events, walk feeds a list of them to a fresh bar, and stateOf turns the final state into
// text, so that a whole key sequence fits in one table row or one expectation. Menus come from
// shellMenus, so the expected row numbers count separators and disabled rows too and shift if an
// item is added or moved. The last test holds a bar of its own, because walk can send key events
// and nothing else.
platform::KeyEvent press(std::uint16_t code, std::uint32_t modifiers = 0, bool repeat = false) {
    platform::KeyEvent event;
    event.down = true;
    event.known = true;
    event.code = code;
    event.modifiers = modifiers;
    event.repeat = repeat;
    return event;
}

// Built on press so that the code and the known flag match those of the press it ends. The
// modifiers default to none, which is how the Alt cases below send the release: Alt itself is no
// longer down by then.
platform::KeyEvent release(std::uint16_t code, std::uint32_t modifiers = 0) {
    platform::KeyEvent event = press(code, modifiers);
    event.down = false;
    return event;
}

// The Alt cases set this bit on the press of the Alt key itself, not just on keys pressed while it
// is held.
constexpr std::uint32_t kAlt = platform::modifier::alt;

// The bar's state after a sequence of key events: "closed", or "menu M row R" (row "-" when
// none is highlighted), and the action chosen, if any.
struct Walk {
    std::string state;
    // Holds the last choice made; later events that choose nothing do not clear it.
    std::optional<ShellAction> chosen;
    // One entry for each event, in the order sent: true where the bar kept the event from the
    // game.
    std::vector<bool> taken;
};

std::string stateOf(const MenuBar& bar) {
    // Must come first, since the line below dereferences the open menu, which a closed bar is not
    // expected to have.
    if (!bar.isOpen()) return "closed";
    return "menu " + std::to_string(*bar.openMenu()) + " row " +
           (bar.highlighted() ? std::to_string(*bar.highlighted()) : std::string("-"));
}

// Each call starts with a new, closed bar, so no highlight or half-finished Alt press carries over
// from one sequence to the next. The same menus and altOpens are passed with every key.
Walk walk(const std::vector<platform::KeyEvent>& events, const ShellMenus& menus,
          bool altOpens = true) {
    MenuBar bar;
    Walk out;
    for (const platform::KeyEvent& event : events) {
        const MenuBar::Outcome outcome = bar.key(event, menus, altOpens);
        out.taken.push_back(outcome.taken);
        if (outcome.chosen) out.chosen = outcome.chosen;
    }
    out.state = stateOf(bar);
    return out;
}

TEST(MenuBar, KeysWalkTheMenus) {
    using namespace shellkey;
    const ShellMenus menus = shellMenus({});
    struct Row {
        const char* what;
        std::vector<platform::KeyEvent> keys;
        const char* state;
        std::optional<ShellAction> chosen;
    };
    // Rows of the first menu are About 0, separator 1, Hide 2 and Quit 3. So after F10 on row 0,
    // Down goes to 2, then 3, then wraps to 0, while Up wraps straight to 3. In Flight, Up from 0
    // gives 9 (Reset), and a second Up passes the separator at 8 to give 7.
    const Row rows[] = {
        {"F10 opens the first menu on its first row", {press(f10)}, "menu 0 row 0", {}},
        {"F10 again closes it", {press(f10), press(f10)}, "closed", {}},
        {"a held F10 repeating does not close it",
         {press(f10), press(f10, 0, true)},
         "menu 0 row 0",
         {}},
        {"Down skips the separator", {press(f10), press(down)}, "menu 0 row 2", {}},
        {"Down wraps to the top",
         {press(f10), press(down), press(down), press(down)},
         "menu 0 row 0",
         {}},
        {"Up wraps to the bottom", {press(f10), press(up)}, "menu 0 row 3", {}},
        {"Right opens the next menu", {press(f10), press(right)}, "menu 1 row 0", {}},
        {"Left from the first wraps to View", {press(f10), press(left)}, "menu 2 row 0", {}},
        {"Up in Flight skips the separator before Reset",
         {press(f10), press(right), press(up), press(up)},
         "menu 1 row 7",
         {}},
        {"Escape closes", {press(f10), press(right), press(escape)}, "closed", {}},
        {"Return chooses and closes", {press(f10), press(returnKey)}, "closed", ShellAction::about},
        {"Space chooses",
         {press(f10), press(right), press(down), press(space)},
         "closed",
         ShellAction::toggleWorkshop},
        {"keypad Enter chooses",
         {press(f10), press(left), press(keypadEnter)},
         "closed",
         ShellAction::toggleFullScreen},
        {"Quit is the last row",
         {press(f10), press(up), press(returnKey)},
         "closed",
         ShellAction::quit},
        {"Alt pressed and released alone opens",
         {press(leftAlt, kAlt), release(leftAlt)},
         "menu 0 row 0",
         {}},
        {"the right Alt too", {press(rightAlt, kAlt), release(rightAlt)}, "menu 0 row 0", {}},
        {"Alt alone again closes",
         {press(leftAlt, kAlt), release(leftAlt), press(leftAlt, kAlt), release(leftAlt)},
         "closed",
         {}},
        {"Alt with a key between does not open",
         {press(leftAlt, kAlt), press(13, kAlt), release(13, kAlt), release(leftAlt)},
         "closed",
         {}},
        {"Ctrl+Alt does not open",
         {press(leftAlt, kAlt | platform::modifier::control), release(leftAlt)},
         "closed",
         {}},
        {"F10 with a modifier does not open",
         {press(f10, platform::modifier::shift)},
         "closed",
         {}},
        {"other keys leave a closed bar closed", {press(13), press(returnKey)}, "closed", {}},
    };
    for (const Row& row : rows) {
        const Walk result = walk(row.keys, menus);
        // The state is a std::string, so this compares the text and not two pointers.
        EXPECT_EQ(result.state, row.state) << row.what;
        // Rows with an empty optional also check that merely moving, opening or closing chooses
        // nothing.
        EXPECT_EQ(result.chosen, row.chosen) << row.what;
    }
}

TEST(MenuBar, DisabledRowsAreSkippedAndCannotBeChosen) {
    using namespace shellkey;
    // Under an overlay, Pause / Resume and Upgrade Workshop (rows 0 and 1) and Toggle Sound
    // (row 6) are disabled.
    const ShellMenus menus = shellMenus({{Phase::paused, Overlay::challenges, false}, false});
    // Rows 0 and 1 are disabled, so opening the menu highlights the first row that can be chosen,
    // not simply the first.
    EXPECT_EQ(walk({press(f10), press(right)}, menus).state, "menu 1 row 2");
    // Four Downs from row 2 give 3, 4 and 5, then pass the disabled row 6 to reach 7.
    EXPECT_EQ(
        walk({press(f10), press(right), press(down), press(down), press(down), press(down)}, menus)
            .state,
        "menu 1 row 7");
    // Up from row 2 finds 1 and 0 disabled and goes on past the top, wrapping to the last row, 9.
    EXPECT_EQ(walk({press(f10), press(right), press(up)}, menus).state, "menu 1 row 9");
    // The three Ups give 9, then 7 past the separator at 8, then 5 past the disabled row 6.
    EXPECT_EQ(walk({press(f10), press(right), press(up), press(up), press(up)}, menus).state,
              "menu 1 row 5");
}

TEST(MenuBar, AnOpenBarKeepsKeyPressesButLetsReleasesThrough) {
    using namespace shellkey;
    const ShellMenus menus = shellMenus({});
    // W (13) pressed and released while closed, then with the bar open.
    const Walk result = walk({press(13), release(13), press(f10), press(13), release(13),
                              press(49 /* space: chooses */)},
                             menus);
    // In order: W down and up pass a closed bar, F10 is kept, W down is kept while the bar is
    // open, W up still passes, and Space is kept. Letting the release through means that a key
    // held since before the bar opened can still be seen to come up.
    EXPECT_EQ(result.taken, (std::vector<bool>{false, false, true, true, false, true}));
    // Space picks About on row 0, so the W pressed while the bar was open did not move the
    // highlight.
    EXPECT_EQ(result.chosen, ShellAction::about);
}

TEST(MenuBar, AltOnlyOpensWhenItMeansNothingInTheGame) {
    using namespace shellkey;
    const ShellMenus menus = shellMenus({});
    // The same two events open the bar in KeysWalkTheMenus; only the false for altOpens differs.
    const Walk bound = walk({press(leftAlt, kAlt), release(leftAlt)}, menus, false);
    EXPECT_EQ(bound.state, "closed");
    // Its press and release then reach the game, which may have it bound.
    EXPECT_EQ(bound.taken, (std::vector<bool>{false, false}));
    // F10 opens the bar either way.
    EXPECT_EQ(walk({press(f10)}, menus, false).state, "menu 0 row 0");
}

TEST(MenuBar, APointerPressOrLostFocusDisarmsAlt) {
    using namespace shellkey;
    const ShellMenus menus = shellMenus({});
    // One bar serves both halves. The first must leave it closed, or the second Alt press would
    // not start from a closed bar.
    MenuBar bar;
    bar.key(press(leftAlt, kAlt), menus, true);
    bar.pointerPressed();
    bar.key(release(leftAlt), menus, true);
    EXPECT_FALSE(bar.isOpen());
    bar.key(press(leftAlt, kAlt), menus, true);
    // Stands between press and release just as pointerPressed does above; without either call, the
    // release would complete a lone Alt and open the bar.
    bar.forgetKeys();
    bar.key(release(leftAlt), menus, true);
    EXPECT_FALSE(bar.isOpen());
}

}  // namespace
}  // namespace skerryvale
