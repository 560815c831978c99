#pragma once

// Which layers the cockpit shows over the scene, in which order, and which of them take the
// pointer: a function of the controller's published state alone. The cockpit's body follows it
// layer by layer; the table is also what its tests check.

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/Hull.h"
#include "interface/ScreenState.h"
#include "platform/ui/Geometry.h"

namespace skerryvale {

enum class CockpitLayer : std::uint8_t {
    // The heads-up layer's members, bottom to top.
    filler,         // transparent, makes the heads-up layer cover the canvas
    vignette,       // the shield vignette
    bottomShade,    // the gradient along the bottom edge
    status,         // mode line, hull evolution, boss bar, announcement, ram label
    header,         // title, statistics and the three round buttons
    intro,          // the hangar's title texts
    pauseBackdrop,  // the dark veil of a paused or lost flight; takes every click
    launchPanel,    // the hangar, pause and loss menu card
    replayBanner,   // while a replay plays
    instruments,    // the weapon rack and the progression panel
    // Above the heads-up layer.
    workshop,
    resetDialog,
    flightLog,
    challenges,
    controls,
    photoBar,     // alone, in place of everything above, in photo mode
    errorBanner,  // above everything, photo mode included
    count
};

std::string_view layerName(CockpitLayer layer);

// What decides the composition.
struct CockpitState {
    ScreenState screen;
    bool replaying = false;
    bool error = false;
};

struct PlacedLayer {
    CockpitLayer layer = CockpitLayer::filler;
    bool pointer = false;  // takes pointer input; otherwise clicks and moves pass through it
};

struct CockpitComposition {
    std::array<PlacedLayer, static_cast<std::size_t>(CockpitLayer::count)> layers{};
    int count = 0;
    // The heads-up layer as a whole takes the pointer (no workshop, no dialog, no overlay).
    bool hudPointer = false;

    bool shows(CockpitLayer layer) const;
    bool takesPointer(CockpitLayer layer) const;  // false when not shown
};

CockpitComposition composeCockpit(const CockpitState& state);

// Where the launch panel's centre lies on the design canvas: (1040, 335) in the hangar,
// (640, 335) over a paused or lost flight.
ui::Point launchPanelCentre(Phase phase);

}  // namespace skerryvale
