#pragma once

// The banner over a replay: the playback speed, a toggle between normal and double speed, and
// the way out of the replay.

#include <string_view>

#include "interface/cockpit/CockpitFrame.h"
#include "platform/ui/Ui.h"

namespace skerryvale {

namespace replayControls {
inline constexpr ui::ViewId kSpeed = ui::viewId("cockpit.replay.speed");
inline constexpr ui::ViewId kExit = ui::viewId("cockpit.replay.exit");
}  // namespace replayControls

// "REPLAY · 1×" or "REPLAY · 2×".
InlineText<32> replaySpeedText(int speed);
// The speed a click switches to: "2× SPEED" at 1, "1× SPEED" otherwise.
std::string_view replayToggleText(int speed);

void replayBanner(ui::Ui& ui, const CockpitFrame& frame);

}  // namespace skerryvale
