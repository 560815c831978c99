#pragma once

// The heads-up display's top band: the title, the hull stage and the version badge on the left;
// the best score, the score cell, the sector and the full-screen, sound and pause buttons on the
// right.

#include <string_view>

#include "engine/Hull.h"
#include "interface/cockpit/CockpitFrame.h"
#include "platform/ui/Ui.h"

namespace skerryvale {

class HUDEscalation;

// The three round buttons' faces for a state: the glyph, the help text (also the tooltip) and
// whether the button takes activations.
struct RoundButtonFace {
    std::string_view glyph;
    std::string_view help;
    bool enabled = true;
};
RoundButtonFace fullScreenButton(bool fullScreen);
RoundButtonFace soundButton(bool muted);
RoundButtonFace pauseButton(Phase phase);

// The controls' identities, for tests and the pointer.
namespace headerControls {
inline constexpr ui::ViewId kVersion = ui::viewId("cockpit.header.version");
inline constexpr ui::ViewId kFullScreen = ui::viewId("cockpit.header.fullScreen");
inline constexpr ui::ViewId kSound = ui::viewId("cockpit.header.sound");
inline constexpr ui::ViewId kPause = ui::viewId("cockpit.header.pause");
}  // namespace headerControls

void cockpitHeader(ui::Ui& ui, const CockpitFrame& frame);

}  // namespace skerryvale
