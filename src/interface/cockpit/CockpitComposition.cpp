#include "interface/cockpit/CockpitComposition.h"

namespace skerryvale {

std::string_view layerName(CockpitLayer layer) {
    switch (layer) {
        case CockpitLayer::filler:
            return "filler";
        case CockpitLayer::vignette:
            return "vignette";
        case CockpitLayer::bottomShade:
            return "bottomShade";
        case CockpitLayer::status:
            return "status";
        case CockpitLayer::header:
            return "header";
        case CockpitLayer::intro:
            return "intro";
        case CockpitLayer::pauseBackdrop:
            return "pauseBackdrop";
        case CockpitLayer::launchPanel:
            return "launchPanel";
        case CockpitLayer::replayBanner:
            return "replayBanner";
        case CockpitLayer::instruments:
            return "instruments";
        case CockpitLayer::workshop:
            return "workshop";
        case CockpitLayer::resetDialog:
            return "resetDialog";
        case CockpitLayer::flightLog:
            return "flightLog";
        case CockpitLayer::challenges:
            return "challenges";
        case CockpitLayer::controls:
            return "controls";
        case CockpitLayer::photoBar:
            return "photoBar";
        case CockpitLayer::errorBanner:
            return "errorBanner";
        case CockpitLayer::count:
            break;
    }
    return "?";
}

bool CockpitComposition::shows(CockpitLayer layer) const {
    for (int i = 0; i < count; ++i)
        if (layers[static_cast<std::size_t>(i)].layer == layer) return true;
    return false;
}

bool CockpitComposition::takesPointer(CockpitLayer layer) const {
    for (int i = 0; i < count; ++i)
        if (layers[static_cast<std::size_t>(i)].layer == layer)
            return layers[static_cast<std::size_t>(i)].pointer;
    return false;
}

CockpitComposition composeCockpit(const CockpitState& s) {
    CockpitComposition c;
    auto add = [&](CockpitLayer layer, bool pointer) {
        c.layers[static_cast<std::size_t>(c.count++)] = {layer, pointer};
    };
    if (s.photoMode) {
        add(CockpitLayer::photoBar, true);
    } else {
        const bool overlay = s.confirmReset || s.showLog || s.showChallenges || s.showControls;
        c.hudPointer = s.phase != Phase::workshop && !overlay;
        const bool hud = c.hudPointer;
        const bool menu = s.phase == Phase::hangar || s.phase == Phase::paused ||
                          s.phase == Phase::lost;
        add(CockpitLayer::filler, false);
        add(CockpitLayer::vignette, false);
        add(CockpitLayer::bottomShade, false);
        add(CockpitLayer::status, false);
        add(CockpitLayer::header, hud);
        // The intro only tells; clicks beside the launch panel pass on.
        if (s.phase == Phase::hangar) add(CockpitLayer::intro, false);
        if (s.phase == Phase::paused || s.phase == Phase::lost)
            add(CockpitLayer::pauseBackdrop, hud);
        if (menu) add(CockpitLayer::launchPanel, hud);
        if (s.replaying) add(CockpitLayer::replayBanner, hud);
        add(CockpitLayer::instruments, hud);
        if (s.phase == Phase::workshop) add(CockpitLayer::workshop, !s.confirmReset);
        if (s.confirmReset) add(CockpitLayer::resetDialog, true);
        if (s.showLog) add(CockpitLayer::flightLog, true);
        if (s.showChallenges) add(CockpitLayer::challenges, true);
        if (s.showControls) add(CockpitLayer::controls, true);
    }
    if (s.error) add(CockpitLayer::errorBanner, true);
    return c;
}

ui::Point launchPanelCentre(Phase phase) {
    return phase == Phase::hangar ? ui::Point{1040, 335} : ui::Point{640, 335};
}

}  // namespace skerryvale
