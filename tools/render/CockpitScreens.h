#pragma once

// The cockpit's screens for `skerryvale-render --screen` (rows in ScreenRegistry.cpp).

#include "HeadlessFlight.h"

namespace skerryvale::tools {

void setUpHangar(HeadlessFlight& h);
void setUpBusyFlight(HeadlessFlight& h);
void setUpBossAlert(HeadlessFlight& h);
void setUpPausedWithFocus(HeadlessFlight& h, int focus);
template <int Focus>
void setUpPaused(HeadlessFlight& h) {
    setUpPausedWithFocus(h, Focus);
}
void setUpLost(HeadlessFlight& h);
void setUpReplay(HeadlessFlight& h);
void setUpResetDialog(HeadlessFlight& h);
void setUpError(HeadlessFlight& h);

}  // namespace skerryvale::tools
