#include "interface/cockpit/CockpitPlacements.h"

#include "interface/overlays/Overlays.h"

namespace skerryvale {

void placeArsenalRack(ui::Ui& ui, const Readout&) {
    ui.empty();
}

void placeProgression(ui::Ui& ui, const Readout&, CockpitActions&) {
    ui.empty();
}

}  // namespace skerryvale

namespace skerryvale {

void placeWorkshop(ui::Ui& ui, FlightController&, bool) {
    ui.empty();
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
