#pragma once

// The heads-up effects over the flight, each following the escalation model's signals: the red
// shield vignette over the whole canvas, the sector announcement with its alert label and its
// warp-in, and the score cell with the combo meter and the music's glow. None takes the pointer.
// With reduce motion on they show steady states: no pulse, blink, pop or warp-in (the combo
// meter's fade still plays).

#include <cstdint>
#include <string_view>

#include "interface/EscalationEffects.h"
#include "platform/ui/Ui.h"

namespace skerryvale {

// ---- Shield vignette -------------------------------------------------------------------------

struct VignetteForm {
    bool pulsing = false;       // cycles 0.45 … 1.0 without end, starting at 0.45
    double halfCycle = 0;       // seconds per change of direction while pulsing
    double strength = 0;        // the steady opacity (0: invisible)
    bool border = false;        // the red frame of an alert
    std::uint64_t restart = 0;  // changes when the pulse must start again
};

// How the vignette shows a state: an alert pulses every 0.35 s with its border, critical shields
// every 0.55 s; otherwise (or with reduce motion) it is steady at 1.0 with an alert, 0.7 at
// critical shields, 0.4 at low shields and 0 when healthy.
VignetteForm vignetteForm(const EscalationState& state, bool reduced);

void shieldVignette(ui::Ui& ui, const HUDEscalation& effects);

// ---- Sector announcement ---------------------------------------------------------------------

// The banner's fixed width: 64 % of the canvas, 76 % in the compact layout.
float announcementWidth(bool compact);

struct AnnouncementPose {
    double tracking = 2;  // letter spacing of the text, points
    double stretch = 1;   // horizontal scale about the banner's centre
    double opacity = 1;
};

// The warp-in at v = 0 … 1 of its 0.9 s: letters spread to 16 points closing to 2, the banner
// stretched 1.18 narrowing to 1, fading in over the first 60 %.
AnnouncementPose announcementPose(double v);

// The banner with `text`, and the alert label over it when an alert is on.
void sectorAnnouncement(ui::Ui& ui, const HUDEscalation& effects, std::string_view text,
                        bool compact);

// ---- Score cell ------------------------------------------------------------------------------

// "×" and the tier, or nothing at tier 0.
std::string_view multiplierText(int tier);

// The score with its label, the combo bar under it and the multiplier at its top right.
void scoreStat(ui::Ui& ui, const HUDEscalation& effects, std::int64_t score, bool compact);

}  // namespace skerryvale
