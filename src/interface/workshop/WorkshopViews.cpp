/*
 * Forwards to the classes that draw, keeping the workshop and the progression panel between
 * frames.
 */
#include "interface/workshop/WorkshopViews.h"

#include "interface/workshop/ArsenalRack.h"

namespace skerryvale {

InputCommand WorkshopViews::workshop(ui::Ui& ui, bool fresh) {
    if (fresh || !workshop_) workshop_.emplace(flight_);
    return workshop_->view(ui);
}

void WorkshopViews::rack(ui::Ui& ui, const Readout& hud) {
    ArsenalRack::view(ui, hud);
}

bool WorkshopViews::progression(ui::Ui& ui, const Readout& hud) {
    bool pressed = false;
    // The callback captures a local by reference, so it must run before view() returns.
    progression_.view(ui, hud, [&] { pressed = true; });
    return pressed;
}

}  // namespace skerryvale
