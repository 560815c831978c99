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
    const Phase phase = s.screen.phase;
    const Overlay overlay = s.screen.overlay;
    if (s.screen.photoMode) {
        add(CockpitLayer::photoBar, true);
    } else {
        c.hudPointer = phase != Phase::workshop && overlay == Overlay::none;
        const bool hud = c.hudPointer;
        const bool menu = phase == Phase::hangar || phase == Phase::paused || phase == Phase::lost;
        add(CockpitLayer::filler, false);
        add(CockpitLayer::vignette, false);
        add(CockpitLayer::bottomShade, false);
        add(CockpitLayer::status, false);
        add(CockpitLayer::header, hud);
        // The intro only tells; clicks beside the launch panel pass on.
        if (phase == Phase::hangar) add(CockpitLayer::intro, false);
        if (phase == Phase::paused || phase == Phase::lost) add(CockpitLayer::pauseBackdrop, hud);
        if (menu) add(CockpitLayer::launchPanel, hud);
        if (s.replaying) add(CockpitLayer::replayBanner, hud);
        add(CockpitLayer::instruments, hud);
        if (phase == Phase::workshop) add(CockpitLayer::workshop, overlay != Overlay::reset);
        switch (overlay) {
            case Overlay::reset:
                add(CockpitLayer::resetDialog, true);
                break;
            case Overlay::log:
                add(CockpitLayer::flightLog, true);
                break;
            case Overlay::challenges:
                add(CockpitLayer::challenges, true);
                break;
            case Overlay::controls:
                add(CockpitLayer::controls, true);
                break;
            case Overlay::none:
                break;
        }
    }
    if (s.error) add(CockpitLayer::errorBanner, true);
    return c;
}

ui::Point launchPanelCentre(Phase phase) {
    return phase == Phase::hangar ? ui::Point{1040, 335} : ui::Point{640, 335};
}

}  // namespace skerryvale
