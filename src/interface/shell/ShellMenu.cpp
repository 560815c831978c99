/*
 * Builds the window's three menus afresh on each call from the facts it is given and keeps nothing
 * between calls. Two helpers append at a menu's count, so the order of the calls is the order of
 * the rows on screen.
 */
#include "interface/shell/ShellMenu.h"

namespace skerryvale {
namespace {

void add(ShellMenu& menu, std::string_view title, ShellAction action, bool enabled = true,
         std::string_view shortcut = {}) {
    // A full menu drops the row silently. Flight already fills 10 of the 11 slots, so a second
    // extra row there would go missing until kMaxItems grows.
    if (menu.count == menu.rows.size()) return;
    menu.rows[menu.count++] = ShellMenuItem{title, shortcut, action, enabled};
}

void separator(ShellMenu& menu) {
    if (menu.count == menu.rows.size()) return;
    // The default item has an empty title, which is what marks a separator; it can't be chosen
    // even though its enabled flag is true.
    menu.rows[menu.count++] = ShellMenuItem{};
}

}  // namespace

ShellMenus shellMenus(const ShellMenuFacts& facts) {
    // These three act on the flight beneath an overlay; the overlay must be closed first.
    const bool overFlight = !facts.screen.modal();
    ShellMenus menus;

    ShellMenu& app = menus[0];
    app.title = "Skerryvale";
    add(app, "About Skerryvale", ShellAction::about);
    separator(app);
    add(app, "Hide Skerryvale", ShellAction::hide, true, "Ctrl+H");
    add(app, "Quit Skerryvale", ShellAction::quit, true, "Ctrl+Q");

    ShellMenu& flight = menus[1];
    flight.title = "Flight";
    add(flight, "Pause / Resume", ShellAction::togglePause, overFlight);
    add(flight, "Upgrade Workshop", ShellAction::toggleWorkshop, overFlight);
    add(flight, "Challenges & Boss Rush\u2026", ShellAction::openChallenges);
    add(flight, "Controls & Autofire\u2026", ShellAction::openControls);
    add(flight, "Toggle Autofire", ShellAction::toggleAutofire);
    add(flight, "Photo Mode", ShellAction::togglePhotoMode);
    add(flight, "Toggle Sound", ShellAction::toggleSound, overFlight);
    add(flight, "Flight Log\u2026", ShellAction::openLog);
    separator(flight);
    add(flight, "Reset Campaign\u2026", ShellAction::requestReset);

    ShellMenu& view = menus[2];
    view.title = "View";
    add(view, facts.fullScreen ? "Exit Full Screen" : "Enter Full Screen",
        ShellAction::toggleFullScreen, true, "Ctrl+Super+F");
    return menus;
}

}  // namespace skerryvale
