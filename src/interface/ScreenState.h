#pragma once

// Which screen shows: the run's phase and the one modal overlay over it (none, the challenges,
// the controls, the flight log or the reset dialog), with photo mode beside them. The controller
// publishes it as one value; the key routing, the gamepad menu, the frame loop's "render only"
// rule and every view read it instead of a set of flags.
//
// At most one overlay is open at a time, and photo mode never shows together with one: every
// opener ends photo mode, and photo mode cannot start under an overlay.

#include <cstdint>

#include "engine/Hull.h"

namespace skerryvale {

enum class Overlay : std::uint8_t { none, challenges, controls, log, reset };

struct ScreenState {
    Phase phase = Phase::hangar;
    Overlay overlay = Overlay::none;
    bool photoMode = false;

    // An overlay is open: the frame only redraws and the menus take the input.
    bool modal() const { return overlay != Overlay::none; }

    friend bool operator==(const ScreenState&, const ScreenState&) = default;
};

// The one rule of the openers: whether `wanted` may open while `open` shows. Any overlay opens
// over none; the flight log and the reset dialog also replace the challenges or the controls
// overlay; nothing opens over the log or the reset dialog, and an overlay that is already open
// is not opened again (which would forget the flight it interrupted).
constexpr bool overlayOpens(Overlay open, Overlay wanted) {
    if (wanted == Overlay::none || wanted == open) return false;
    if (open == Overlay::none) return true;
    const bool replaceable = open == Overlay::challenges || open == Overlay::controls;
    const bool replacing = wanted == Overlay::log || wanted == Overlay::reset;
    return replaceable && replacing;
}

}  // namespace skerryvale
