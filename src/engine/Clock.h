#pragma once

#include <cstdint>

namespace skerryvale {

// A moment in UTC, as seconds since 1970-01-01 00:00:00 UTC. Stored documents write dates as
// seconds since 2001-01-01 00:00:00 UTC; the conversions are here so every reader agrees.
struct Date {
    static constexpr double kReferenceDateSince1970 = 978307200.0;

    double secondsSince1970 = 0;

    constexpr double secondsSinceReferenceDate() const {
        return secondsSince1970 - kReferenceDateSince1970;
    }
    static constexpr Date fromReferenceSeconds(double seconds) {
        return Date{seconds + kReferenceDateSince1970};
    }
    friend constexpr bool operator==(Date, Date) = default;
};

// Where the engine learns the date: the fresh campaign's seed and today's challenge seeds.
// The engine never reads a clock of its own, so tests pin the day.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Date now() const = 0;
};

// A clock that always tells the same date; for tests, tools and replays.
class FixedClock final : public Clock {
public:
    explicit FixedClock(Date date = {}) : date_(date) {}
    Date now() const override { return date_; }
    void set(Date date) { date_ = date; }

private:
    Date date_;
};

}  // namespace skerryvale
