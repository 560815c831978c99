#pragma once

// The menu card outside a running flight (the hangar, a paused flight, a lost run): where the run
// stands, the one primary action, the secondary actions, the quit link and the key hints. The
// item whose gamepad index is the controller's focus index is drawn focused.

#include <array>
#include <string_view>

#include "engine/Hull.h"
#include "interface/cockpit/CockpitFrame.h"
#include "platform/ui/Ui.h"

namespace skerryvale {

enum class LaunchControl : std::uint8_t {
    primary,
    photo,
    controlsPaused,
    challenges,
    practice,
    controls,
    replay,
    quit,
};

// One control of the card as a state shows it.
struct LaunchItem {
    LaunchControl control = LaunchControl::primary;
    std::string_view title;
    int padIndex = -1;  // the gamepad focus index that draws it focused; -1: none
    bool enabled = true;
    InputCommand command;
};

struct LaunchItems {
    std::array<LaunchItem, 8> items{};
    int count = 0;
    const LaunchItem* find(LaunchControl control) const;
};

// The card's title for a phase: "Flight paused", "Ready for another attempt" or "Prepare for
// launch".
std::string_view launchTitle(Phase phase);
// The card's controls, from the screen's items (their order is the gamepad's), with the quit
// link, which the gamepad reaches only on the pause menu. The titles point into `items`.
LaunchItems launchItems(Phase phase, const ScreenItems& items);
// The card is 478 points high in the regular hangar, else as high as its content (0 here).
float launchPanelHeight(Phase phase, bool compact);

ui::ViewId launchControlId(LaunchControl control);

// The card, centred at its place on the canvas.
void launchPanel(ui::Ui& ui, const CockpitFrame& frame);

}  // namespace skerryvale
