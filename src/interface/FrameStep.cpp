#include "interface/FrameStep.h"

#include <algorithm>
#include <cmath>

namespace skerryvale {

double frameDelta(double lastTime, double targetTime) {
    if (lastTime == 0) return kFirstFrameDelta;
    const double dt = targetTime - lastTime;
    return dt > 0 ? dt : 0;  // also 0 for not a number
}

namespace {

double clampedOr0(double value, double low, double high) {
    return std::isnan(value) ? 0 : std::clamp(value, low, high);
}

}  // namespace

Control playbackControl(const ReplaySample& sample) {
    Control c;
    c.axis = Point{clampedOr0(sample.ax, -1, 1), clampedOr0(sample.ay, -1, 1)};
    if (sample.px && sample.py && !std::isnan(*sample.px) && !std::isnan(*sample.py)) {
        c.target = Point{std::clamp(*sample.px, 0.0, kFieldWidth),
                         std::clamp(*sample.py, 0.0, kFieldHeight)};
    }
    c.held = sample.held;
    c.pressed = sample.pressed;
    return c;
}

}  // namespace skerryvale
