// Which layers the cockpit shows, in which order from the bottom, and which take the pointer,
// for each phase and each mix of overlay flags, photo mode, replay and error. A layer marked *
// takes the pointer; the others let clicks and moves through.

#include <gtest/gtest.h>

#include <string>

#include "interface/cockpit/CockpitComposition.h"

namespace skerryvale {
namespace {

std::string describe(const CockpitComposition& c) {
    std::string out;
    for (int i = 0; i < c.count; ++i) {
        const PlacedLayer& l = c.layers[static_cast<std::size_t>(i)];
        if (!out.empty()) out += ' ';
        out += layerName(l.layer);
        if (l.pointer) out += '*';
    }
    return out;
}

CockpitState in(Phase phase) {
    CockpitState s;
    s.phase = phase;
    return s;
}

TEST(CockpitComposition, LayersByStateFromTheBottom) {
    const std::string hud = "filler vignette bottomShade status ";
    struct Row {
        const char* name;
        CockpitState state;
        std::string layers;
    };
    CockpitState logAndChallenges = in(Phase::hangar);
    logAndChallenges.showLog = logAndChallenges.showChallenges = true;
    CockpitState workshopReset = in(Phase::workshop);
    workshopReset.confirmReset = true;
    CockpitState photoInWorkshop = workshopReset;
    photoInWorkshop.photoMode = true;
    photoInWorkshop.showControls = true;
    CockpitState photoError = in(Phase::paused);
    photoError.photoMode = photoError.error = true;
    CockpitState replay = in(Phase::flight);
    replay.replaying = true;
    CockpitState replayLost = in(Phase::lost);
    replayLost.replaying = true;
    CockpitState pausedError = in(Phase::paused);
    pausedError.error = true;
    CockpitState controlsOverAll = in(Phase::paused);
    controlsOverAll.showControls = controlsOverAll.showChallenges = controlsOverAll.showLog =
        controlsOverAll.confirmReset = true;
    const Row rows[] = {
        {"hangar", in(Phase::hangar), hud + "header* intro launchPanel* instruments*"},
        {"flight", in(Phase::flight), hud + "header* instruments*"},
        {"paused", in(Phase::paused),
         hud + "header* pauseBackdrop* launchPanel* instruments*"},
        {"workshop: the heads-up layer takes no pointer", in(Phase::workshop),
         hud + "header instruments workshop*"},
        {"dying", in(Phase::dying), hud + "header* instruments*"},
        {"lost", in(Phase::lost), hud + "header* pauseBackdrop* launchPanel* instruments*"},
        {"the challenges over the flight log", logAndChallenges,
         hud + "header intro launchPanel instruments flightLog* challenges*"},
        {"a reset dialog over a workshop that takes no clicks", workshopReset,
         hud + "header instruments workshop resetDialog*"},
        {"photo mode alone, whatever else is set", photoInWorkshop, "photoBar*"},
        {"the error over photo mode", photoError, "photoBar* errorBanner*"},
        {"a replay in flight", replay, hud + "header* replayBanner* instruments*"},
        {"a replay's lost run", replayLost,
         hud + "header* pauseBackdrop* launchPanel* replayBanner* instruments*"},
        {"the error above everything", pausedError,
         hud + "header* pauseBackdrop* launchPanel* instruments* errorBanner*"},
        {"every overlay: controls on top", controlsOverAll,
         hud + "header pauseBackdrop launchPanel instruments resetDialog* flightLog* "
               "challenges* controls*"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(describe(composeCockpit(row.state)), row.layers);
    }
}

TEST(CockpitComposition, TheHeadsUpLayerTakesThePointerOnlyWithoutWorkshopOrOverlay) {
    EXPECT_TRUE(composeCockpit(in(Phase::flight)).hudPointer);
    EXPECT_FALSE(composeCockpit(in(Phase::workshop)).hudPointer);
    for (int flag = 0; flag < 4; ++flag) {
        CockpitState s = in(Phase::hangar);
        (flag == 0 ? s.confirmReset : flag == 1 ? s.showLog : flag == 2 ? s.showChallenges
                                                                        : s.showControls) = true;
        EXPECT_FALSE(composeCockpit(s).hudPointer) << flag;
        EXPECT_FALSE(composeCockpit(s).takesPointer(CockpitLayer::launchPanel)) << flag;
    }
}

TEST(CockpitComposition, TheLaunchPanelMovesToTheMiddleOverAPausedOrLostFlight) {
    EXPECT_EQ(launchPanelCentre(Phase::hangar), (ui::Point{1040, 335}));
    EXPECT_EQ(launchPanelCentre(Phase::paused), (ui::Point{640, 335}));
    EXPECT_EQ(launchPanelCentre(Phase::lost), (ui::Point{640, 335}));
}

}  // namespace
}  // namespace skerryvale
