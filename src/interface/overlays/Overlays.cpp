/*
 * Creates each overlay on its first or fresh showing, then reuses the object, and passes keyboard
 * input to the seed field while it may have it. An overlay's object remains after it closes, until
 * the next fresh showing replaces it.
 */
#include "interface/overlays/Overlays.h"

#include "interface/FlightController.h"

namespace skerryvale {

Overlays::Overlays(FlightController& flight, OverlayServices services)
    : flight_(flight), services_(services) {}

void Overlays::challenges(ui::Ui& ui, bool fresh) {
    if (fresh || !challenges_)
        challenges_.emplace(flight_, services_.clipboard, services_.clock, services_.textCase);
    challenges_->view(ui);
}

void Overlays::controls(ui::Ui& ui, bool fresh) {
    if (fresh || !controls_) controls_.emplace(flight_);
    controls_->view(ui);
}

void Overlays::log(ui::Ui& ui, bool fresh) {
    // The action captures this, so the Overlays object must stay at its address while log_ exists.
    if (fresh || !log_) log_.emplace([this] { flight_.closeLog(); });
    log_->view(ui);
}

void Overlays::photoBar(ui::Ui& ui, bool fresh) {
    if (fresh || !photoBar_) photoBar_.emplace(flight_);
    photoBar_->view(ui);
}

bool Overlays::hasTextFocus() const {
    // The controller check matters because a closed overlay's object may still be marked as
    // editing.
    return challenges_ && flight_.overlay() == Overlay::challenges && challenges_->editingSeed();
}

bool Overlays::key(const platform::KeyEvent& event) {
    return hasTextFocus() && challenges_->key(event);
}

void Overlays::text(const platform::TextEvent& event) {
    if (hasTextFocus()) challenges_->type(event.text());
}

void Overlays::releaseTextFocus() {
    if (challenges_) challenges_->releaseTextFocus();
}

}  // namespace skerryvale
