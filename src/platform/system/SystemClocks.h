#pragma once
// The system's two clocks, each read in this one place: the monotonic clock (CLOCK_MONOTONIC),
// which times frames, pacing, the audio's music clock and child-process deadlines and never
// jumps; and the wall clock (UTC), which only dates things: the campaign's seed, the day's
// challenges, recordings and set-aside files.

#include <cstdint>

#include "engine/Clock.h"

namespace skerryvale::platform {

// Seconds of the monotonic clock, from an unspecified origin.
double monotonicSeconds();
// Seconds since 1970-01-01 00:00:00 UTC, with their fraction.
double utcSeconds();
// Whole seconds since 1970-01-01 00:00:00 UTC.
std::int64_t systemUtcSeconds();

// The monotonic clock as a service, and sleeping on it.
class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    virtual double now() = 0;                     // seconds
    virtual void sleepUntil(double seconds) = 0;  // returns at once for a time already past
};

class SystemMonotonicClock final : public MonotonicClock {
public:
    double now() override;
    void sleepUntil(double seconds) override;
};

// The wall clock as the engine's calendar.
class SystemWallClock final : public Clock {
public:
    Date now() const override;
};

}  // namespace skerryvale::platform
