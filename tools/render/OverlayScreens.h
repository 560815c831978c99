#pragma once

// The overlays' screens for `skerryvale-render --screen` (rows in ScreenRegistry.cpp): the
// challenges overlay on each tab with a typed code and with the gamepad on each card, the
// controls overlay with the gamepad on each row and waiting for a key, the photo-mode bar with a
// long status and collapsed, and the flight log at the top and scrolled.

#include "HeadlessFlight.h"

namespace skerryvale::tools {

void setUpChallengesOnTab(HeadlessFlight& h, int tab);
template <int Tab>
void setUpChallengesTab(HeadlessFlight& h) {
    setUpChallengesOnTab(h, Tab);
}
void setUpChallengesWithFocus(HeadlessFlight& h, int focus);
template <int Focus>
void setUpChallengesFocus(HeadlessFlight& h) {
    setUpChallengesWithFocus(h, Focus);
}
void setUpControlsWithFocus(HeadlessFlight& h, int focus);
template <int Focus>
void setUpControlsFocus(HeadlessFlight& h) {
    setUpControlsWithFocus(h, Focus);
}
void setUpControlsWaiting(HeadlessFlight& h);
void setUpPhotoBarLongStatus(HeadlessFlight& h);
void setUpPhotoBarHidden(HeadlessFlight& h);
void setUpFlightLog(HeadlessFlight& h);
void setUpFlightLogScrolled(HeadlessFlight& h);

}  // namespace skerryvale::tools
