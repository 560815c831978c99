#pragma once

// The workshop-and-arsenal screens of `skerryvale-render --screen` (see Screens.h): the states
// of WorkshopStates.h, each set up on a HeadlessFlight.

#include <span>

#include "HeadlessFlight.h"
#include "Screens.h"
#include "WorkshopStates.h"

namespace skerryvale::tools {

// Stores the state's campaign, starts it again and flies it for a moment; for the workshop,
// pauses and opens the workshop, then puts the gamepad's focus on its item or hides the
// telemetry drawer by its button.
void setUpWorkshopState(HeadlessFlight& flight, const WorkshopState& state);

// The screen table's rows of the states, in the order of kWorkshopStates.
std::span<const ScreenSetUp> workshopScreens();

}  // namespace skerryvale::tools
