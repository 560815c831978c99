// Which layers the cockpit shows, in which order from the bottom, and which take the pointer,
// for each phase and each mix of overlay flags, photo mode, replay and error. A layer marked *
// takes the pointer; the others let clicks and moves through.

#include <gtest/gtest.h>

#include <string>

#include "interface/cockpit/CockpitComposition.h"

namespace skerryvale {
namespace {

// Reads only the first `count` entries of `layers`, from the bottom layer up, so whatever the rest
// of the array holds plays no part. Two layers that both take the pointer come out as "photoBar*
// errorBanner*".
std::string describe(const CockpitComposition& c) {
    std::string out;
    for (int i = 0; i < c.count; ++i) {
        const PlacedLayer& l = c.layers[static_cast<std::size_t>(i)];
        // The space goes in front of every name but the first. The rows are compared as whole
        // strings, so a space at either end would fail them.
        if (!out.empty()) out += ' ';
        out += layerName(l.layer);
        if (l.pointer) out += '*';
    }
    return out;
}

// Sets the phase and the overlay only. Photo mode, replay and error keep the defaults of
// `CockpitState`, and a test that needs one sets it on the returned copy.
CockpitState in(Phase phase, Overlay overlay = Overlay::none) {
    CockpitState s;
    s.screen.phase = phase;
    s.screen.overlay = overlay;
    return s;
}

TEST(CockpitComposition, LayersByStateFromTheBottom) {
    // The four lowest layers of every row outside photo mode. None carries a star, and the space
    // at the end lets a row append its own layers directly.
    const std::string hud = "filler vignette bottomShade status ";
    struct Row {
        const char* name;
        CockpitState state;
        std::string layers;
    };
    // Photo mode is set on a paused flight, yet the rows expect neither the pause backdrop nor the
    // launch panel: photo mode replaces all the layers of its phase.
    CockpitState photo = in(Phase::paused);
    photo.screen.photoMode = true;
    CockpitState photoError = photo;
    photoError.error = true;
    CockpitState replay = in(Phase::flight);
    replay.replaying = true;
    CockpitState replayLost = in(Phase::lost);
    replayLost.replaying = true;
    CockpitState pausedError = in(Phase::paused);
    pausedError.error = true;
    // Combines three causes: the workshop takes the pointer from the header and instruments, the
    // reset dialog takes it from the workshop, and the error banner joins on top without taking it
    // from the dialog.
    CockpitState workshopError = in(Phase::workshop, Overlay::reset);
    workshopError.error = true;
    // An overlay adds its layer on top and leaves the ones below drawn, but the header, launch
    // panel and instruments lose their star. The workshop loses its own only under the reset
    // dialog, not under the log.
    const Row rows[] = {
        {"hangar", in(Phase::hangar), hud + "header* intro launchPanel* instruments*"},
        {"flight", in(Phase::flight), hud + "header* instruments*"},
        {"paused", in(Phase::paused), hud + "header* pauseBackdrop* launchPanel* instruments*"},
        {"workshop: the heads-up layer takes no pointer", in(Phase::workshop),
         hud + "header instruments workshop*"},
        {"dying", in(Phase::dying), hud + "header* instruments*"},
        {"lost", in(Phase::lost), hud + "header* pauseBackdrop* launchPanel* instruments*"},
        {"the flight log over the hangar", in(Phase::hangar, Overlay::log),
         hud + "header intro launchPanel instruments flightLog*"},
        {"the challenges over a lost run", in(Phase::lost, Overlay::challenges),
         hud + "header pauseBackdrop launchPanel instruments challenges*"},
        {"the controls over a paused flight", in(Phase::paused, Overlay::controls),
         hud + "header pauseBackdrop launchPanel instruments controls*"},
        {"the reset dialog over a workshop that takes no clicks",
         in(Phase::workshop, Overlay::reset), hud + "header instruments workshop resetDialog*"},
        {"the log over the workshop, which still takes clicks", in(Phase::workshop, Overlay::log),
         hud + "header instruments workshop* flightLog*"},
        {"photo mode alone", photo, "photoBar*"},
        {"the error over photo mode", photoError, "photoBar* errorBanner*"},
        {"a replay in flight", replay, hud + "header* replayBanner* instruments*"},
        {"a replay's lost run", replayLost,
         hud + "header* pauseBackdrop* launchPanel* replayBanner* instruments*"},
        {"the error above everything", pausedError,
         hud + "header* pauseBackdrop* launchPanel* instruments* errorBanner*"},
        {"the error above the dialog", workshopError,
         hud + "header instruments workshop resetDialog* errorBanner*"},
    };
    // One string comparison checks presence, order and pointer together, so a new or moved layer
    // means updating each row that shows it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(describe(composeCockpit(row.state)), row.layers);
    }
}

TEST(CockpitComposition, TheHeadsUpLayerTakesThePointerOnlyWithoutWorkshopOrOverlay) {
    EXPECT_TRUE(composeCockpit(in(Phase::flight)).hudPointer);
    EXPECT_FALSE(composeCockpit(in(Phase::workshop)).hudPointer);
    // Goes through the overlays over the hangar, where the launch panel stays drawn. Asking
    // `takesPointer` for that panel checks that being visible is not enough to be clicked.
    for (Overlay o : {Overlay::challenges, Overlay::controls, Overlay::log, Overlay::reset}) {
        const CockpitComposition c = composeCockpit(in(Phase::hangar, o));
        EXPECT_FALSE(c.hudPointer) << static_cast<int>(o);
        EXPECT_FALSE(c.takesPointer(CockpitLayer::launchPanel)) << static_cast<int>(o);
    }
}

// Only the horizontal centre changes: 640 is half of the 1280-point canvas, while 335 stays the
// same in all three phases.
TEST(CockpitComposition, TheLaunchPanelMovesToTheMiddleOverAPausedOrLostFlight) {
    EXPECT_EQ(launchPanelCentre(Phase::hangar), (ui::Point{1040, 335}));
    EXPECT_EQ(launchPanelCentre(Phase::paused), (ui::Point{640, 335}));
    EXPECT_EQ(launchPanelCentre(Phase::lost), (ui::Point{640, 335}));
}

}  // namespace
}  // namespace skerryvale
