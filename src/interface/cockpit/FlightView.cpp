#include "interface/cockpit/FlightView.h"

#include <algorithm>
#include <cmath>

#include "interface/FlightController.h"
#include "interface/FrameInput.h"

namespace skerryvale {

void FlightView::focusFlight() {
    if (window_ != nullptr) window_->setTextInput(false);
}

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

PixelExtent FlightView::sceneSize() const {
    const double scale = std::min(pixelsPerPoint_, kMaxPixelScale);
    auto side = [&](float points) {
        const double v = std::round(static_cast<double>(points) * scale);
        return std::isfinite(v) ? static_cast<int>(std::clamp(v, 1.0, 16384.0)) : 1;
    };
    return {side(stage_.stage.width), side(stage_.stage.height)};
}

std::optional<Point> FlightView::playfieldPoint(ui::Point at) const {
    const ui::Rect& s = stage_.stage;
    // The stage's far edges belong to it: its bottom-right corner is the playfield's (1600, 900).
    if (s.empty() || !(at.x >= s.x && at.x <= s.maxX() && at.y >= s.y && at.y <= s.maxY()))
        return std::nullopt;
    return skerryvale::playfieldPoint(at.x - s.x, at.y - s.y, s.width, s.height);
}

void FlightView::pointer(FlightController& flight, ui::Point at, std::optional<bool> down) {
    const ui::Rect& s = stage_.stage;
    if (s.empty()) return;
    if (const std::optional<Point> point = playfieldPoint(at)) {
        pointerInside_ = true;
        flight.mouse(*point, down);
        return;
    }
    if (pointerInside_) pointerLeft(flight);
    // A release off the stage still lets go of a button pressed over it, at the point the
    // pointer would have in the playfield's plane (the controller clamps it to the flight box).
    if (down == false) {
        if (auto point = skerryvale::playfieldPoint(at.x - s.x, at.y - s.y, s.width, s.height))
            flight.mouse(*point, false);
    }
}

void FlightView::pointerLeft(FlightController& flight) {
    pointerInside_ = false;
    flight.pointerLeft();
}

}  // namespace skerryvale
