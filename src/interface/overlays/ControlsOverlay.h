#pragma once

// The controls overlay: the modal panel in which the player rebinds the keyboard, switches the
// accessibility autofire and restores the standard bindings. It keeps no state: the waiting
// mark, the bindings, the autofire setting and the gamepad focus are the controller's, and the
// key capture itself is the controller's key handling (the next key-down after a click on a key
// button binds that key; Escape cancels).

#include <array>
#include <string>
#include <string_view>

#include "engine/KeyBindings.h"
#include "platform/ui/Ui.h"

namespace skerryvale {

class FlightController;

class ControlsOverlay {
public:
    static constexpr std::string_view kWaiting = "PRESS ANY KEY\xE2\x80\xA6";  // PRESS ANY KEY…

    explicit ControlsOverlay(FlightController& flight);

    // Builds the overlay over the space offered; the last frame's clicks act first, and nothing
    // is built once one of them closed it.
    void view(ui::Ui& ui);

    // The text of a row's key button: "PRESS ANY KEY…" while it waits, else its keys.
    std::string_view keyText(GameAction action);

    struct Ids {
        ui::ViewId backdrop, panel, close, autofire, reset;
        std::array<ui::ViewId, kAllGameActions.size()> keys;
    };
    static const Ids& ids();

private:
    bool act(ui::Ui& ui);
    void refreshLabels();
    void bindingRow(ui::Ui& ui, int index, GameAction action, std::string_view caption);

    FlightController& flight_;
    // The key labels, made again only when the bindings change.
    KeyBindings labelled_;
    bool labelsValid_ = false;
    std::array<std::string, kAllGameActions.size()> labels_;
};

}  // namespace skerryvale
