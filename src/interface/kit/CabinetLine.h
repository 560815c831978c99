#pragma once

#include <cstdint>

#include "platform/ui/Ui.h"

namespace skerryvale {

// The interface's progress line: a capsule track over the width offered, and a capsule fill from
// the left edge over `fraction` of it (clamped to 0…1; not-a-number shows no fill), painted with
// a gradient from `from` at the fill's left end to `to` at its right end.
struct CabinetLine {
    double fraction;
    float height;
    std::uint32_t from;
    std::uint32_t to;
    std::uint32_t track;

    // The filled share as drawn.
    float filled() const;
    ui::View view(ui::Ui& ui) const;
};

}  // namespace skerryvale
