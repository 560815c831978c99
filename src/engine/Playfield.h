#pragma once

// The playfield's figures, named once: the 1600 × 900 field (y down) that the simulation, the
// pointer, the replay's stored form, the scene and the audio all measure in; its centre; the box
// the fighter flies in; and where the fighter starts.

#include "engine/Point.h"

namespace skerryvale {

inline constexpr double kFieldWidth = 1600;
inline constexpr double kFieldHeight = 900;
inline constexpr Point kFieldCentre{kFieldWidth / 2, kFieldHeight / 2};

// A rectangle of the field, edges included.
struct FieldBox {
    double minX = 0;
    double maxX = 0;
    double minY = 0;
    double maxY = 0;
};

// The fighter stays within this box; a pointer steering it aims inside it.
inline constexpr FieldBox kFlightBox{64, 960, 90, 690};

// Where the fighter starts a sector, on the field's middle line near the left edge.
inline constexpr Point kPlayerStart{260, 450};

}  // namespace skerryvale
