#pragma once

// The screens `skerryvale-render --screen NAME` draws: each a name, a line saying what it shows,
// the window it is drawn in and a set-up function that drives a HeadlessFlight into that state
// through the controller's operations (and the pointer, where a screen shows a hover).
//
// Adding screens: write the set-up functions in your area's own file beside this one
// (CockpitScreens.cpp holds the cockpit's, OverlayScreens.cpp the overlays'), declare them in
// that area's header, and add one row per screen to your area's section of the table in
// ScreenRegistry.cpp. A workshop or arsenal screen is one row of kWorkshopStates
// (WorkshopStates.h) instead, the table its golden test reads too. Names are lower case with
// dashes, unique across the table (a test checks it); keep each set-up deterministic: no wall
// clock, no randomness of its own, frames of the fixed 1/60 s.

#include <span>
#include <string_view>

#include "HeadlessFlight.h"

namespace skerryvale::tools {

struct ScreenSetUp {
    std::string_view name;
    std::string_view what;
    void (*setUp)(HeadlessFlight& flight);
    float width = 1280;  // the window, in points
    float height = 720;
};

// Every screen, in the table's order.
std::span<const ScreenSetUp> screens();
// The screen of that name, or none.
const ScreenSetUp* findScreen(std::string_view name);

}  // namespace skerryvale::tools
