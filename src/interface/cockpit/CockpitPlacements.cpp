#include "interface/cockpit/CockpitPlacements.h"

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

void placeFlightLog(ui::Ui& ui, FlightController&, bool) {
    ui.empty();
}

void placeChallenges(ui::Ui& ui, FlightController&, bool) {
    ui.empty();
}

void placeControls(ui::Ui& ui, FlightController&, bool) {
    ui.empty();
}

void placePhotoBar(ui::Ui& ui, FlightController&, bool) {
    ui.empty();
}

}  // namespace skerryvale
