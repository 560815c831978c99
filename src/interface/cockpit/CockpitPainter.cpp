#include "interface/cockpit/CockpitPainter.h"

namespace skerryvale {

CockpitPainter::CockpitPainter(ui::FontLibrary& fonts) : renderer_(fonts) {
    renderer_.setGammaBlending(true);
}

void CockpitPainter::prepareScene(const FlightView& view) {
    const PixelExtent size = view.renderSize();
    scene_.resize(size.width, size.height);
}

void CockpitPainter::paint(const Cockpit& cockpit, std::uint32_t target, int width, int height,
                           bool windowRows) {
    const FlightView& view = const_cast<Cockpit&>(cockpit).view();
    const ui::PixelRect stage = ui::pixelRect(view.stage().stage, view.pixelsPerPoint());
    ui::paintStage(target, width, height, stage, &scene_, ui::Color::hex(kLetterbox), windowRows);
    if (cockpit.hidden()) return;
    renderer_.draw(cockpit.screen(), width, height, windowRows);
}

}  // namespace skerryvale
