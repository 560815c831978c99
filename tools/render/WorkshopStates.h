#pragma once

// The states of the workshop and the arsenal that `skerryvale-render --screen` draws and their
// golden windows are compared in: one row a screen, so that a state is added here and nowhere
// else (WorkshopScreens.cpp drives a HeadlessFlight into each through the controller). The late
// build and the arsenal's campaign are also what the views' own golden images are drawn with.

#include <string_view>

#include "engine/Campaign.h"
#include "engine/Loadout.h"

namespace skerryvale::tools {

struct WorkshopState {
    enum class Kind {
        workshop,         // the workshop open, the gamepad's focus on item `focus`
        telemetryHidden,  // the workshop with its telemetry drawer hidden by its own button
        arsenal,          // a flight with the late build: the weapon rack and the progression
    };
    std::string_view name;
    std::string_view what;
    Kind kind = Kind::workshop;
    int offers = 3;      // the workshop's cards (1, 2 or 3): the build leaves that many to buy
    int focus = 0;       // the cards, then the return button
    float width = 1280;  // the window, in points
    float height = 720;
};

inline constexpr WorkshopState kWorkshopStates[] = {
    {"workshop", "the workshop, three offers, gamepad focus on the first card"},
    {"workshop-focus-1", "the workshop, three offers, focus on the second card",
     WorkshopState::Kind::workshop, 3, 1},
    {"workshop-focus-2", "the workshop, three offers, focus on the third card",
     WorkshopState::Kind::workshop, 3, 2},
    {"workshop-focus-3", "the workshop, three offers, focus on the return button",
     WorkshopState::Kind::workshop, 3, 3},
    {"workshop-two", "the workshop, two offers, focus on the first card",
     WorkshopState::Kind::workshop, 2, 0},
    {"workshop-two-focus-1", "the workshop, two offers, focus on the second card",
     WorkshopState::Kind::workshop, 2, 1},
    {"workshop-two-focus-2", "the workshop, two offers, focus on the return button",
     WorkshopState::Kind::workshop, 2, 2},
    {"workshop-one", "the workshop, one offer, focus on its card", WorkshopState::Kind::workshop, 1,
     0},
    {"workshop-one-focus-1", "the workshop, one offer, focus on the return button",
     WorkshopState::Kind::workshop, 1, 1},
    {"workshop-no-telemetry", "the workshop with its telemetry drawer hidden",
     WorkshopState::Kind::telemetryHidden},
    {"arsenal", "a flight with a late build: the weapon rack and the progression panel",
     WorkshopState::Kind::arsenal},
    {"arsenal-compact", "the same in the minimum window (compact rack and stacked progression)",
     WorkshopState::Kind::arsenal, 3, 0, 800, 450},
};

// A late build: lightning on the ship, missiles, plasma and the cannon on three drones.
Loadout lateBuild();

// The saved campaign of the arsenal's screens: sector 4, rank 14 with 1,234 research, two
// credits, 61,000 lifetime and the late build.
Campaign arsenalCampaign();

// The saved campaign a state starts from. The workshop's: sector 4, rank 6, two credits and a
// build that leaves `offers` upgrades to buy (the late build for three), with the stamp of an
// earlier offer so that the draft picks from everything the build may buy.
Campaign savedCampaign(const WorkshopState& state);

}  // namespace skerryvale::tools
