// The window's menus: their titles, items and shortcuts in order, and which items can be chosen
// on each screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/shell/ShellMenu.h"

namespace skerryvale {
namespace {

// Checks the menus as plain data, with no bar, window or controller involved. Each test calls
// shellMenus with a screen state and a full-screen flag and inspects what comes back, so a change
// of state is tested by building the menus again. titles reduces a menu to its row texts for
// comparing order, and item finds a row by its action, so that checks on shortcuts and titles do
// not depend on its position.
std::vector<std::string> titles(const ShellMenu& menu) {
    std::vector<std::string> out;
    for (const ShellMenuItem& item : menu.items()) {
        out.push_back(item.separator() ? "---" : std::string(item.title));
    }
    return out;
}

// Returns a reference and not a copy, so the menus passed in have to outlive its use.
const ShellMenuItem& item(const ShellMenus& menus, ShellAction action) {
    for (const ShellMenu& menu : menus) {
        for (const ShellMenuItem& row : menu.items()) {
            // Separators are ruled out before the action is compared, so whatever action value one
            // carries cannot match.
            if (!row.separator() && row.action == action) return row;
        }
    }
    // Static, so that the reference returned stays valid after the call. ADD_FAILURE marks the
    // test as failed but lets it carry on, which a function that returns a value needs: gtest's
    // fatal checks work only in void functions.
    static const ShellMenuItem none{"(missing)"};
    ADD_FAILURE() << "no item for action " << static_cast<int>(action);
    return none;
}

TEST(ShellMenu, ThreeMenusWithTheirItemsInOrder) {
    const ShellMenus menus = shellMenus({});
    EXPECT_EQ(menus[0].title, "Skerryvale");
    EXPECT_EQ(menus[1].title, "Flight");
    EXPECT_EQ(menus[2].title, "View");
    // No update check: the application menu holds About, a separator, Hide and Quit only.
    EXPECT_EQ(titles(menus[0]), (std::vector<std::string>{"About Skerryvale", "---",
                                                          "Hide Skerryvale", "Quit Skerryvale"}));
    EXPECT_EQ(titles(menus[1]),
              (std::vector<std::string>{
                  "Pause / Resume", "Upgrade Workshop", "Challenges & Boss Rush\xE2\x80\xA6",
                  "Controls & Autofire\xE2\x80\xA6", "Toggle Autofire", "Photo Mode",
                  "Toggle Sound", "Flight Log\xE2\x80\xA6", "---", "Reset Campaign\xE2\x80\xA6"}));
    EXPECT_EQ(titles(menus[2]), (std::vector<std::string>{"Enter Full Screen"}));

    // Nine actions for ten rows, as the separator has none.
    const ShellAction flightActions[] = {
        ShellAction::togglePause,  ShellAction::toggleWorkshop, ShellAction::openChallenges,
        ShellAction::openControls, ShellAction::toggleAutofire, ShellAction::togglePhotoMode,
        ShellAction::toggleSound,  ShellAction::openLog,        ShellAction::requestReset};
    // Counts only the rows that have an action, so it falls behind the row number after the
    // separator: Reset Campaign is row 9 but entry 8 here.
    std::size_t next = 0;
    for (const ShellMenuItem& row : menus[1].items()) {
        if (row.separator()) continue;
        // Fatal, because a surplus menu row would otherwise make the next line read past the end
        // of the array.
        ASSERT_LT(next, std::size(flightActions));
        EXPECT_EQ(row.action, flightActions[next++]) << row.title;
    }
    // Catches the opposite case, a menu that ends before every expected action has been met.
    EXPECT_EQ(next, std::size(flightActions));

    EXPECT_EQ(item(menus, ShellAction::hide).shortcut, "Ctrl+H");
    EXPECT_EQ(item(menus, ShellAction::quit).shortcut, "Ctrl+Q");
    EXPECT_EQ(item(menus, ShellAction::toggleFullScreen).shortcut, "Ctrl+Super+F");
    EXPECT_TRUE(item(menus, ShellAction::about).shortcut.empty());
}

TEST(ShellMenu, TheFullScreenItemSaysWhichWayItGoes) {
    // The second value is the full-screen flag. The temporary menus live until the end of the
    // whole expression, long enough for the title to be compared.
    EXPECT_EQ(item(shellMenus({{}, false}), ShellAction::toggleFullScreen).title,
              "Enter Full Screen");
    EXPECT_EQ(item(shellMenus({{}, true}), ShellAction::toggleFullScreen).title,
              "Exit Full Screen");
}

// While an overlay is open, the three items that act on the flight beneath it cannot be chosen;
// everything else can, on every screen.
TEST(ShellMenu, ThePauseWorkshopAndSoundItemsWaitForTheOverlayToClose) {
    struct Row {
        const char* screen;
        ScreenState state;
        // Whether the three items that act on the flight should be enabled in this state.
        bool flightItems;
    };
    // Paused appears with and without an overlay, and hangar, workshop and lost do too, with
    // opposite results: the overlay decides, not the phase. Photo mode is not an overlay, so it
    // leaves the items enabled.
    const Row rows[] = {
        {"hangar", {Phase::hangar, Overlay::none, false}, true},
        {"flight", {Phase::flight, Overlay::none, false}, true},
        {"paused", {Phase::paused, Overlay::none, false}, true},
        {"workshop", {Phase::workshop, Overlay::none, false}, true},
        {"lost", {Phase::lost, Overlay::none, false}, true},
        {"photo mode", {Phase::paused, Overlay::none, true}, true},
        {"challenges", {Phase::paused, Overlay::challenges, false}, false},
        {"controls", {Phase::hangar, Overlay::controls, false}, false},
        {"flight log", {Phase::workshop, Overlay::log, false}, false},
        {"reset dialog", {Phase::lost, Overlay::reset, false}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.screen);
        const ShellMenus menus = shellMenus({row.state, false});
        for (const ShellMenu& menu : menus) {
            for (const ShellMenuItem& entry : menu.items()) {
                // A separator can never be chosen, whatever the screen, so it skips the check on
                // enabled below.
                if (entry.separator()) {
                    EXPECT_FALSE(entry.choosable());
                    continue;
                }
                const bool onFlight = entry.action == ShellAction::togglePause ||
                                      entry.action == ShellAction::toggleWorkshop ||
                                      entry.action == ShellAction::toggleSound;
                // Items outside the three are expected to be enabled in every row, so disabling
                // one too many fails as surely as disabling too few.
                EXPECT_EQ(entry.enabled, onFlight ? row.flightItems : true) << entry.title;
            }
        }
    }
}

}  // namespace
}  // namespace skerryvale
