#pragma once

// The views over the flight until the cockpit is drawn: nothing is laid over the scene, no
// control takes the pointer and no text field takes the keyboard.

#include "interface/FlightPorts.h"

namespace skerryvale::app {

class NullViews final : public FlightViews {
public:
    void draw(double) override {}
    bool wantsFrame() const override { return false; }
    bool pointer(const platform::PointerEvent&) override { return false; }
    bool key(const platform::KeyEvent&) override { return false; }
    void text(const platform::TextEvent&) override {}
    bool hasTextFocus() const override { return false; }
    void releaseTextFocus() override {}
};

}  // namespace skerryvale::app
