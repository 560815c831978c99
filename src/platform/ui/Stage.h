#pragma once

// The stage: the largest 16:9 area of the window, centred, onto which the 1280 × 720 design
// canvas is scaled; the bars left over are painted in the letterbox colour.

#include "platform/ui/Geometry.h"

namespace skerryvale::ui {

inline constexpr float kCanvasWidth = 1280;
inline constexpr float kCanvasHeight = 720;
// The compact layout applies when the window offers this height or less.
inline constexpr float kCompactHeight = 500;

struct StageGeometry {
    Rect stage;       // in window points
    float scale = 1;  // design points to window points
    bool compact = false;

    // Canvas points to window pixels for a window whose pixels are `pixelsPerPoint` points.
    Transform canvasToPixels(float pixelsPerPoint = 1) const {
        float s = scale * pixelsPerPoint;
        return {s, 0, 0, s, stage.x * pixelsPerPoint, stage.y * pixelsPerPoint};
    }
};

// For a window content area of `width` × `height` points. Degenerate sizes give an empty stage.
StageGeometry stageFor(float width, float height);

}  // namespace skerryvale::ui
