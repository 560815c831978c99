#include "interface/FrameStep.h"

namespace skerryvale {

double frameDelta(double lastTime, double targetTime) {
    if (lastTime == 0) return kFirstFrameDelta;
    const double dt = targetTime - lastTime;
    return dt > 0 ? dt : 0;  // also 0 for not a number
}

}  // namespace skerryvale
