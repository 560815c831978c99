#include "interface/cockpit/FlightView.h"

#include <algorithm>
#include <cmath>

namespace skerryvale {

std::optional<std::string> FlightView::capturePng() {
    if (!capture_) return std::nullopt;
    return capture_();
}

void FlightView::resize(float width, float height, float pixelsPerPoint) {
    const float scale = std::isfinite(pixelsPerPoint) && pixelsPerPoint > 0 ? pixelsPerPoint : 1;
    if (width == windowWidth_ && height == windowHeight_ && scale == pixelsPerPoint_) return;
    windowWidth_ = width;
    windowHeight_ = height;
    pixelsPerPoint_ = scale;
    stage_ = ui::stageFor(width, height);
    requestFrame();
}

namespace {
PixelExtent stageAt(const ui::Rect& stage, double scale) {
    auto side = [&](float points) {
        const double v = std::round(static_cast<double>(points) * scale);
        return std::isfinite(v) ? static_cast<int>(std::clamp(v, 1.0, 16384.0)) : 1;
    };
    return {side(stage.width), side(stage.height)};
}
}  // namespace

PixelExtent FlightView::sceneSize() const {
    return stageAt(stage_.stage, std::min(pixelsPerPoint_, kMaxPixelScale));
}

PixelExtent FlightView::renderSize() const {
    return stageAt(stage_.stage, std::min(pixelsPerPoint_, kMaxPixelScale) * resolution_.scale());
}

void FlightView::framePresented(double work, double period) {
    const std::size_t level = resolution_.level();
    resolution_.presented(work, period);
    if (resolution_.level() != level) requestFrame();
}

PointerStage FlightView::pointerStage() const {
    const ui::Rect& s = stage_.stage;
    return {s.x, s.y, s.width, s.height};
}

}  // namespace skerryvale
