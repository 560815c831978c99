#include "platform/system/FramePacer.h"

#include <time.h>

#include <cerrno>
#include <cmath>

#include "platform/system/ChildProcess.h"

namespace skerryvale::platform {

double SystemMonotonicClock::now() {
    return monotonicSeconds();
}

void SystemMonotonicClock::sleepUntil(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    timespec until{};
    until.tv_sec = static_cast<time_t>(seconds);
    until.tv_nsec = static_cast<long>((seconds - static_cast<double>(until.tv_sec)) * 1e9);
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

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
    target_ += interval_ * (1 + missed);
}

}  // namespace skerryvale::platform
