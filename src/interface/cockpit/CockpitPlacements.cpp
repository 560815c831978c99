#include "interface/cockpit/CockpitPlacements.h"

#include "interface/overlays/Overlays.h"
#include "interface/workshop/WorkshopViews.h"

namespace skerryvale {

void placeArsenalRack(ui::Ui& ui, const Readout& hud) {
    WorkshopViews::rack(ui, hud);
}

void placeProgression(ui::Ui& ui, const Readout& hud, CockpitActions& actions,
                      WorkshopViews& views) {
    if (views.progression(ui, hud)) actions.push(Command::workshop);
}

}  // namespace skerryvale

namespace skerryvale {

void placeWorkshop(ui::Ui& ui, WorkshopViews& views, CockpitActions& actions, bool fresh) {
    const InputCommand asked = views.workshop(ui, fresh);
    if (asked.command != Command::none) actions.push(asked);
}

void placeFlightLog(ui::Ui& ui, Overlays* overlays, bool fresh) {
    if (overlays != nullptr) {
        overlays->log(ui, fresh);
    } else {
        ui.empty();
    }
}

void placeChallenges(ui::Ui& ui, Overlays* overlays, bool fresh) {
    if (overlays != nullptr) {
        overlays->challenges(ui, fresh);
    } else {
        ui.empty();
    }
}

void placeControls(ui::Ui& ui, Overlays* overlays, bool fresh) {
    if (overlays != nullptr) {
        overlays->controls(ui, fresh);
    } else {
        ui.empty();
    }
}

void placePhotoBar(ui::Ui& ui, Overlays* overlays, bool fresh) {
    if (overlays != nullptr) {
        overlays->photoBar(ui, fresh);
    } else {
        ui.empty();
    }
}

}  // namespace skerryvale
