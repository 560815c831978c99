/*
 * Keeps one target time that beginFrame() hands out and framePresented() advances, so the two are
 * called in turn, once a frame. Until the first beginFrame() there is no target and
 * framePresented() does nothing.
 */
#include "platform/system/FramePacer.h"

#include <cmath>

namespace skerryvale::platform {

FramePacer::FramePacer(MonotonicClock& clock, double interval)
    : clock_(clock), interval_(kDefaultInterval) {
    setInterval(interval);
}

void FramePacer::setInterval(double seconds) {
    interval_ =
        std::isfinite(seconds) && seconds >= 0.001 && seconds <= 0.1 ? seconds : kDefaultInterval;
}

double FramePacer::beginFrame() {
    if (!started_) {
        target_ = clock_.now() + interval_;
        started_ = true;
    }
    return target_;
}

void FramePacer::framePresented() {
    if (!started_) return;
    const double now = clock_.now();
    if (now < target_) {
        clock_.sleepUntil(target_);
        target_ += interval_;
        return;
    }
    // A quarter interval late still counts as on time; beyond that, whole missed slots are
    // skipped.
    const double missed = std::floor((now - target_ + interval_ / 4) / interval_);
    // With a 10 ms interval, 2 ms late gives floor(0.45) = 0 and moves the target 10 ms; 25 ms
    // late gives floor(2.75) = 2 and moves it 30 ms, 5 ms ahead of now.
    target_ += interval_ * (1 + missed);
}

}  // namespace skerryvale::platform
