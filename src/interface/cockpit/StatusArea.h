#pragma once

// The heads-up display's account of the run, over the flight: the mode line (the combo chain at
// the left, the run's mode at the right), the hull-evolution panel, the boss bar, the sector
// announcement and the floating ram label. It takes no pointer input at all.

#include "engine/Point.h"
#include "interface/cockpit/CockpitFrame.h"
#include "platform/ui/Ui.h"

namespace skerryvale {

// The ram label's centre on the canvas: the playfield point scaled to the canvas and lifted 12
// points (before the label is kept inside the canvas).
ui::Point ramLabelCentre(skerryvale::Point playfield);

void statusArea(ui::Ui& ui, const CockpitFrame& frame);

}  // namespace skerryvale
