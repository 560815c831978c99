#pragma once

// The views of the menus and overlays that the cockpit places, each built the way its own view
// asks. A view that does not exist yet places nothing.

#include "interface/cockpit/CockpitFrame.h"
#include "platform/ui/Ui.h"

namespace skerryvale {

struct Readout;

class WorkshopViews;

// The heads-up display's weapon rack and rank-progress panel; the progression panel's rank
// button opens the workshop.
void placeArsenalRack(ui::Ui& ui, const Readout& hud);
void placeProgression(ui::Ui& ui, const Readout& hud, CockpitActions& actions,
                      WorkshopViews& views);

}  // namespace skerryvale

namespace skerryvale {

class FlightController;
class Overlays;

// The menus and overlays over the heads-up display. `fresh`: the view is shown anew this frame
// (it was not in the last one), so its own state starts at its initial values. Without the
// overlays (a cockpit built alone, in layout tests) they place nothing.
void placeWorkshop(ui::Ui& ui, WorkshopViews& views, CockpitActions& actions, bool fresh);
void placeFlightLog(ui::Ui& ui, Overlays* overlays, bool fresh);
void placeChallenges(ui::Ui& ui, Overlays* overlays, bool fresh);
void placeControls(ui::Ui& ui, Overlays* overlays, bool fresh);
void placePhotoBar(ui::Ui& ui, Overlays* overlays, bool fresh);

}  // namespace skerryvale
