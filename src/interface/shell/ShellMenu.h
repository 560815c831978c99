#pragma once

// The window's menus: "Skerryvale", "Flight" and "View", their items in order with their
// shortcuts, and which items can be chosen on the screen showing. The menu bar draws and walks
// this table; the shell carries out the chosen item's action.
//
//   Skerryvale   About Skerryvale · ─ · Hide Skerryvale (Ctrl+H) · Quit Skerryvale (Ctrl+Q)
//   Flight       Pause / Resume · Upgrade Workshop · Challenges & Boss Rush… ·
//                Controls & Autofire… · Toggle Autofire · Photo Mode · Toggle Sound ·
//                Flight Log… · ─ · Reset Campaign…
//   View         Enter Full Screen / Exit Full Screen (Ctrl+Super+F, F11)
//
// While a modal overlay is open, "Pause / Resume", "Upgrade Workshop" and "Toggle Sound" cannot
// be chosen: the keys, the gamepad and the header refuse them there too, and from the menu they
// would resume a flight or open the workshop under the overlay. Every other item stays open to
// choice; the overlays' openers end photo mode, so its way out is never hidden by the menu.
//
// The table is plain data in fixed storage: building it allocates nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "interface/ScreenState.h"

namespace skerryvale {

enum class ShellAction : std::uint8_t {
    about,
    hide,
    quit,
    togglePause,
    toggleWorkshop,
    openChallenges,
    openControls,
    toggleAutofire,
    togglePhotoMode,
    toggleSound,
    openLog,
    requestReset,
    toggleFullScreen,
};

struct ShellMenuItem {
    std::string_view title;     // empty for a separator
    std::string_view shortcut;  // shown at the right edge; empty for none
    ShellAction action = ShellAction::about;
    bool enabled = true;

    bool separator() const { return title.empty(); }
    // A row the player can pick (not a separator, and enabled).
    bool choosable() const { return !separator() && enabled; }
};

struct ShellMenu {
    static constexpr std::size_t kMaxItems = 11;

    std::string_view title;
    std::array<ShellMenuItem, kMaxItems> rows{};
    std::size_t count = 0;

    std::span<const ShellMenuItem> items() const { return {rows.data(), count}; }
};

// What the items depend on: the screen showing and whether the window is in full screen.
struct ShellMenuFacts {
    ScreenState screen;
    bool fullScreen = false;
};

using ShellMenus = std::array<ShellMenu, 3>;

ShellMenus shellMenus(const ShellMenuFacts& facts);

}  // namespace skerryvale
