/*
 * Computes the centred 16:9 stage from the smaller of the window's width and the width that its
 * height allows.
 */
#include "platform/ui/Stage.h"

#include <cmath>

namespace skerryvale::ui {

StageGeometry stageFor(float width, float height) {
    StageGeometry g;
    float wv = std::isfinite(width) && width > 0 ? width : 0.f;
    float hv = std::isfinite(height) && height > 0 ? height : 0.f;
    // A 1000 by 500 window gets a stage 888.9 points wide with 55.6-point side bars.
    float w = hv * 16.f / 9.f < wv ? hv * 16.f / 9.f : wv;
    float h = w * 9.f / 16.f;
    g.stage = {(wv - w) * 0.5f, (hv - h) * 0.5f, w, h};
    g.scale = w / kCanvasWidth;
    g.compact = hv <= kCompactHeight;
    return g;
}

}  // namespace skerryvale::ui
