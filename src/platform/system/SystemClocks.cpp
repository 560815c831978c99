/*
 * Reads the monotonic and wall clocks as seconds and sleeps until a monotonic time. Deadlines for
 * sleepUntil must be based on monotonicSeconds, since wall time counts from another origin.
 */
#include "platform/system/SystemClocks.h"

#include <time.h>

#include <cerrno>
#include <chrono>
#include <cmath>

namespace skerryvale::platform {

double monotonicSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double utcSeconds() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

std::int64_t systemUtcSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

double SystemMonotonicClock::now() {
    return monotonicSeconds();
}

void SystemMonotonicClock::sleepUntil(double seconds) {
    // Written as a negation so that NaN is turned away too, along with infinities and times at or
    // before zero.
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    timespec until{};
    until.tv_sec = static_cast<time_t>(seconds);
    until.tv_nsec = static_cast<long>((seconds - static_cast<double>(until.tv_sec)) * 1e9);
    // clock_nanosleep rejects a nanosecond field of a full second or more, so the excess is
    // carried.
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    // The deadline is absolute, so restarting after a signal does not lengthen the sleep.
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

Date SystemWallClock::now() const {
    return Date{utcSeconds()};
}

}  // namespace skerryvale::platform
