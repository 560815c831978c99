#pragma once

// The heads-up strip of the fighter's arsenal: a header with the build's speed and fire-rate
// factors and its base shield, one tile per rack slot (the five weapons, the drones, the
// shield) with its level, mark, mounts and firing mode, and a footer with the pickup rule and
// the shields. It only shows the snapshot it is given and takes no pointer input; the compact
// layout (small windows) drops the header, the footer and the glyphs and makes the tiles taller.
// Every text is made in fixed storage, so redrawing it at each new snapshot allocates nothing.

#include <cstdint>
#include <string_view>

#include "interface/FlightReadout.h"
#include "interface/InlineText.h"
#include "platform/ui/Ui.h"

namespace skerryvale {

struct ArsenalRack {
    struct Tile {
        std::string_view key;
        std::string_view label;
        std::string_view glyph;
        InlineText<64> level;   // the level line of the layout asked for
        std::string_view mode;  // the firing mode, "CHARGES", "ESCORTS" or nothing
        std::uint32_t color = 0;
        bool active = false;
        bool glow = false;
    };

    // The tile of a rack slot for the snapshot `h`.
    static Tile tile(const Readout& h, std::string_view key, bool compact);
    // "SPEED 1.34× · FIRE 1.9× · BASE SHIELD 20", with a decimal point in every locale.
    static InlineText<96> factors(const Loadout& build);
    // "SHIELDS 7 / 100".
    static InlineText<48> shieldsLine(std::int64_t shields);

    // The rack, in the layout the inherited compact flag selects.
    static ui::View view(ui::Ui& ui, const Readout& h);
};

}  // namespace skerryvale
