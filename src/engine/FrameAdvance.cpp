#include "engine/FrameAdvance.h"

#include <algorithm>
#include <cmath>

namespace skerryvale {

double liveFrameDelta(double dt) {
    return dt > 0 ? std::min(dt, kMaxFrameDelta) : 0;  // also 0 for not a number
}

int subStepCount(double dt) {
    // Rounding up, never to nearest: a frame a little longer than 1/60 s needs a third step to
    // keep each one within 1/120 s.
    if (!(dt > 0)) return 0;
    return static_cast<int>(std::ceil(std::min(dt, kMaxSampleDelta) / kSubStep));
}

bool advanceFrame(Combat& game, double dt, const Control& control) {
    const double d = std::isnan(dt) ? 0.0 : std::clamp(dt, 0.0, kMaxSampleDelta);
    if (game.phase == Phase::flight) {
        const int n = subStepCount(d);
        if (n < 1) return false;
        const double h = d / n;
        Control input = control;
        for (int i = 0; i < n && game.phase == Phase::flight; ++i) {
            game.step(h, input);
            input.pressed = false;
        }
        return false;
    }
    if (game.phase == Phase::dying) return game.runDeathClock(d);
    return false;
}

}  // namespace skerryvale
