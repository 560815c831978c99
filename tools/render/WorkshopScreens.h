#pragma once

// The workshop-and-arsenal screens of `skerryvale-render --screen` (see Screens.h).

#include "HeadlessFlight.h"

namespace skerryvale::tools {

// The workshop with one, two or three offers, the gamepad's focus on item `Focus` (the cards,
// then the return button).
void setUpWorkshop(HeadlessFlight& flight, int offers, int focus);
template <int Offers, int Focus>
void setUpWorkshopFocus(HeadlessFlight& flight) {
    setUpWorkshop(flight, Offers, Focus);
}
// The workshop with its telemetry drawer hidden by its own button.
void setUpWorkshopTelemetryHidden(HeadlessFlight& flight);
// A flight with a late build: the weapon rack and the progression panel at work.
void setUpArsenal(HeadlessFlight& flight);

}  // namespace skerryvale::tools
