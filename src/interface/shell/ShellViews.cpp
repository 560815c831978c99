#include "interface/shell/ShellViews.h"

#include "platform/ui/gl/UiRenderer.h"

namespace skerryvale {

ShellViews::ShellViews(FlightViews& inner, SkerryvaleApp& shell, const ShellCanvas& canvas,
                       ui::FontLibrary& fonts)
    : inner_(inner),
      shell_(shell),
      canvas_(canvas),
      renderer_(std::make_unique<ui::UiRenderer>(fonts)) {
    // Blended on gamma-encoded values, as the rest of the interface is: the colours and
    // opacities are meant as they would mix on the screen.
    renderer_->setGammaBlending(true);
}

ShellViews::~ShellViews() = default;

void ShellViews::draw(double time) {
    inner_.draw(time);
    const ui::Size points = canvas_.points();
    const int width = canvas_.pixelWidth(), height = canvas_.pixelHeight();
    if (!(points.width > 0) || !(points.height > 0) || width <= 0 || height <= 0) return;
    shell_.update(time, points, static_cast<float>(width) / points.width);
    if (!shell_.showing()) return;
    renderer_->draw(shell_.screen(), width, height, true);
}

}  // namespace skerryvale
