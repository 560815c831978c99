#pragma once

// Three panels of the cockpit: the hangar's intro texts, the in-flight instruments along the
// bottom edge (the weapon rack and the progression panel), and the quit-and-start-over dialog.

#include "interface/cockpit/CockpitFrame.h"
#include "platform/ui/Ui.h"

namespace skerryvale {

namespace resetControls {
inline constexpr ui::ViewId kReset = ui::viewId("cockpit.reset.quit");
inline constexpr ui::ViewId kKeep = ui::viewId("cockpit.reset.keep");
}  // namespace resetControls

struct InstrumentPlacement {
    float width;
    ui::Point offset;  // from the canvas's bottom-left corner, y down
};
// Where the weapon rack and the progression panel lie, regular and compact.
InstrumentPlacement rackPlacement(bool compact);
InstrumentPlacement progressionPlacement(bool compact);

void intro(ui::Ui& ui, const CockpitFrame& frame);
void instruments(ui::Ui& ui, const CockpitFrame& frame);
void resetDialog(ui::Ui& ui, const CockpitFrame& frame);

}  // namespace skerryvale
