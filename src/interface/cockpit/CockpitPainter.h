#pragma once

// Paints the window from the cockpit: the letterbox colour, the scene image on the stage, and the
// interface over it, blended on gamma-encoded values (the scene image already holds encoded
// colours). Holds the scene image the scene renders into and the interface's renderer; both need
// the GL context current. Main thread only.

#include <cstdint>

#include "interface/cockpit/Cockpit.h"
#include "platform/ui/gl/StagePicture.h"
#include "platform/ui/gl/UiRenderer.h"

namespace skerryvale {

class CockpitPainter {
public:
    // The letterbox colour around the stage.
    static constexpr std::uint32_t kLetterbox = 0x02050B;

    // Compiles the interface's programs (throws gl::ShaderError when they do not compile).
    explicit CockpitPainter(ui::FontLibrary& fonts);

    // The image the scene renders into; sized by prepareScene().
    ui::SceneImage& sceneImage() { return scene_; }
    // Gives the scene image the flight view's size before a frame is rendered into it.
    void prepareScene(const FlightView& view);

    // Paints `target` (a framebuffer of `width` × `height` pixels; `windowRows` for a window's
    // own, whose rows run bottom up) from the cockpit's last drawing.
    void paint(const Cockpit& cockpit, std::uint32_t target, int width, int height,
               bool windowRows);

    const ui::UiRenderer& renderer() const { return renderer_; }

private:
    ui::SceneImage scene_;
    ui::UiRenderer renderer_;
};

}  // namespace skerryvale
