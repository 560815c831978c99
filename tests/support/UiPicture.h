#pragma once

// Views drawn offscreen for golden-image tests: a canvas of views rendered through the view
// kit's GL renderer into an sRGB target and read back. Needs a current GL context (GlTest).

#include <cstdint>
#include <functional>

#include "platform/ui/FontLibrary.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Ui.h"
#include "support/GoldenImage.h"

namespace skerryvale::testing {

// The letterbox colour the view pictures are cleared to.
constexpr std::uint32_t kUiBackdrop = 0x02050B;

// Draws `body` on a canvas of width x height points at `scale` pixels per point into an sRGB
// target cleared to kUiBackdrop, and reads it back. `between`, when given, runs on the screen
// after a first frame (to move the pointer, say) and the views are built once more at 0.1 s.
// Also expects the renderer to have kept to one draw call plus two per group layer.
Picture renderViews(ui::FontLibrary& fonts, int width, int height, float scale,
                    const std::function<void(ui::Ui&)>& body,
                    const std::function<void(ui::Screen&)>& between = {});

}  // namespace skerryvale::testing
