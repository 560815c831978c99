#pragma once

// The workshop-and-arsenal views as the cockpit places them: the workshop, made anew each time
// it is shown anew (so its hovered card and telemetry toggle start at their initial values) and
// kept while it stays shown; the weapon rack; and the progression panel, which keeps the texts
// of the figures it last showed.

#include <locale>
#include <optional>

#include "interface/FlightReadout.h"
#include "interface/InputCommand.h"
#include "interface/workshop/Progression.h"
#include "interface/workshop/Workshop.h"
#include "platform/ui/Ui.h"

namespace skerryvale {

class FlightController;

class WorkshopViews {
public:
    // `digits`: how the progression panel groups research and cost (the player's locale).
    WorkshopViews(FlightController& flight, const std::locale& digits)
        : flight_(flight), progression_(digits) {}

    // The workshop over the space offered; `fresh`: it was not shown in the last frame. Returns
    // what its clicks ask of the controller, to perform once the frame is built.
    InputCommand workshop(ui::Ui& ui, bool fresh);
    // The weapon rack for the snapshot.
    static void rack(ui::Ui& ui, const Readout& hud);
    // The progression panel for the snapshot; true when its upgrades button was pressed (and
    // could be): the workshop is to open.
    bool progression(ui::Ui& ui, const Readout& hud);

    Workshop* shownWorkshop() { return workshop_ ? &*workshop_ : nullptr; }

private:
    FlightController& flight_;
    std::optional<Workshop> workshop_;
    Progression progression_;
};

}  // namespace skerryvale
