// The table of the screens `skerryvale-render --screen` draws (see Screens.h for how to add
// one). One section per area; a row names a set-up function of that area's file.

#include <algorithm>

#include "CockpitScreens.h"
#include "Screens.h"

namespace skerryvale::tools {
namespace {

const ScreenSetUp kScreens[] = {
    // ---- Cockpit ------------------------------------------------------------------------------
    {"hangar", "the hangar: intro, launch panel, header", setUpHangar},
    {"hangar-compact", "the hangar in the minimum window (compact layout)", setUpHangar, 800, 450},
    {"flight", "a flight at a busy moment: a chain, the boss bar, an announcement",
     setUpBusyFlight},
    {"flight-alert", "a dreadnought arrives: the WARNING label and the pulsing vignette",
     setUpBossAlert},
    {"paused", "a paused flight, gamepad focus on the primary button", setUpPaused<0>},
    {"paused-focus-1", "a paused flight, gamepad focus on Photo Mode", setUpPaused<1>},
    {"paused-focus-2", "a paused flight, gamepad focus on Controls", setUpPaused<2>},
    {"paused-focus-3", "a paused flight, gamepad focus on the quit link", setUpPaused<3>},
    {"lost", "a lost run waiting for a retry", setUpLost},
    {"replay-2x", "the last run played back at double speed", setUpReplay},
    {"reset-dialog", "quit and start over? (gamepad focus on the quit button)", setUpResetDialog},
    {"error", "the error banner over the hangar", setUpError},

    // ---- Workshop and arsenal -----------------------------------------------------------------

    // ---- Overlays -----------------------------------------------------------------------------
};

}  // namespace

std::span<const ScreenSetUp> screens() {
    return kScreens;
}

const ScreenSetUp* findScreen(std::string_view name) {
    const auto found = std::find_if(std::begin(kScreens), std::end(kScreens),
                                    [&](const ScreenSetUp& s) { return s.name == name; });
    return found == std::end(kScreens) ? nullptr : &*found;
}

}  // namespace skerryvale::tools
