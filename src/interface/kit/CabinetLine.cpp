/*
 * Draws a progress line as a fill laid over a track, its width a clamped share of the track's.
 */
#include "interface/kit/CabinetLine.h"

#include <algorithm>

namespace skerryvale {

float CabinetLine::filled() const {
    if (!(fraction > 0)) return 0;  // negative and not-a-number alike
    return static_cast<float>(std::min(fraction, 1.0));
}

ui::View CabinetLine::view(ui::Ui& ui) const {
    using namespace ui;
    // A fraction of 0.25 fills a quarter of the width; 1.7 is drawn as 1.
    float f = filled();
    return ui
        .zstack(Alignment::leading(),
                [&] {
                    ui.fill(Shape::capsule(), Color::hex(track));
                    ui.fill(Shape::capsule(), Paint::linear(Color::hex(from), Color::hex(to)))
                        .relativeWidth(f);
                })
        .maxWidth(Alignment::leading())
        .frame(-1, height);
}

}  // namespace skerryvale
