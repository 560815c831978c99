// The table of the screens `skerryvale-render --screen` draws (see Screens.h for how to add
// one). One section per area; a row names a set-up function of that area's file. The workshop's
// and the arsenal's rows are made from their states' own table (WorkshopStates.h).

#include <algorithm>
#include <iterator>
#include <vector>

#include "CockpitScreens.h"
#include "OverlayScreens.h"
#include "Screens.h"
#include "WorkshopScreens.h"

namespace skerryvale::tools {
namespace {

// A row that gives no size takes the 1280 × 720 of ScreenSetUp; only "hangar-compact" names its
// own window. A set-up is a plain function pointer and can carry no argument, so the focus index
// is a template argument: setUpPaused<2> is a function of its own.
const ScreenSetUp kCockpit[] = {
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
};

// The numbers are positions in the overlays' own tabs, cards and key rows, so reordering those
// makes a name and its picture disagree. For example, setUpControlsFocus<4> is Fire, the same row
// setUpControlsWaiting clicks as keys[4]. The weekly tab is empty because the stored leaderboard
// has only daily, boss-rush and seeded entries.
const ScreenSetUp kOverlays[] = {
    {"challenges-daily", "the challenges overlay on the daily tab, a code typed in the field",
     setUpChallengesTab<0>},
    {"challenges-weekly", "the challenges overlay on the (empty) weekly tab, a code typed",
     setUpChallengesTab<1>},
    {"challenges-bossrush", "the challenges overlay on the boss-rush tab (ties), a code typed",
     setUpChallengesTab<2>},
    {"challenges-seeded", "the challenges overlay on the seeded tab, a code typed",
     setUpChallengesTab<3>},
    {"challenges-focus-1", "the challenges overlay, gamepad focus on the weekly card",
     setUpChallengesFocus<1>},
    {"challenges-focus-2", "the challenges overlay, gamepad focus on the boss-rush card",
     setUpChallengesFocus<2>},
    {"controls", "the controls overlay, gamepad focus on the first row", setUpControlsFocus<0>},
    {"controls-focus-1", "the controls overlay, gamepad focus on Move Down", setUpControlsFocus<1>},
    {"controls-focus-2", "the controls overlay, gamepad focus on Move Left", setUpControlsFocus<2>},
    {"controls-focus-3", "the controls overlay, gamepad focus on Move Right",
     setUpControlsFocus<3>},
    {"controls-focus-4", "the controls overlay, gamepad focus on Fire", setUpControlsFocus<4>},
    {"controls-focus-5", "the controls overlay, gamepad focus on Pause", setUpControlsFocus<5>},
    {"controls-focus-6", "the controls overlay, gamepad focus on Workshop", setUpControlsFocus<6>},
    {"controls-focus-7", "the controls overlay, gamepad focus on Toggle Sound",
     setUpControlsFocus<7>},
    {"controls-waiting", "the controls overlay: fire on Return, autofire on, pause waits for a key",
     setUpControlsWaiting},
    {"photo-bar", "photo mode after a save under the default name (a long status)",
     setUpPhotoBarLongStatus},
    {"photo-bar-hidden", "photo mode with the bar collapsed to its reveal button",
     setUpPhotoBarHidden},
    {"flight-log", "the flight log at the top", setUpFlightLog},
    {"flight-log-scrolled", "the flight log scrolled down by the wheel", setUpFlightLogScrolled},
};

// The sections in one table: the cockpit's, the workshop's and arsenal's (their own table,
// WorkshopStates.h), the overlays'.
const std::vector<ScreenSetUp>& table() {
    // Built on the first call and kept from then on. At namespace scope it could be built before
    // the statics of another source file, such as those workshopScreens() may read, are ready.
    static const std::vector<ScreenSetUp> all = [] {
        // The order of these insertions is the order screens() gives.
        std::vector<ScreenSetUp> t(std::begin(kCockpit), std::end(kCockpit));
        const std::span<const ScreenSetUp> workshop = workshopScreens();
        // Copying a row copies its string_views, not their characters, so the text behind the
        // workshop's rows must live as long as this table.
        t.insert(t.end(), workshop.begin(), workshop.end());
        t.insert(t.end(), std::begin(kOverlays), std::end(kOverlays));
        return t;
    }();
    // Nothing changes the vector after this, so references, spans and row pointers taken from it
    // stay valid until the program ends.
    return all;
}

}  // namespace

// A view of the table, not a copy; the caller has nothing to free.
std::span<const ScreenSetUp> screens() {
    return table();
}

// Matches the whole name, case included: "hangar" finds the first row and not "hangar-compact",
// and "Hangar" finds nothing. Should two rows share a name, the earlier one is returned and the
// later can't be reached.
const ScreenSetUp* findScreen(std::string_view name) {
    const std::vector<ScreenSetUp>& t = table();
    const auto found =
        std::find_if(t.begin(), t.end(), [&](const ScreenSetUp& s) { return s.name == name; });
    // The end test comes first because the end iterator must not be dereferenced; &* then turns
    // the iterator into a pointer into the table.
    return found == t.end() ? nullptr : &*found;
}

}  // namespace skerryvale::tools
