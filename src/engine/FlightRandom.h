#pragma once

#include <cstdint>

namespace skerryvale {

// The run's one random source: a 32-bit linear congruential generator. Every random decision of
// a run is one draw of it, in an order fixed by the rules, so a seed replays exactly.
struct FlightRandom {
    std::uint32_t seed = 1;

    // seed = seed x 1664525 + 1013904223 (mod 2^32); returns the new state.
    constexpr std::uint32_t next() {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    }
    // The next state / 2^32, in [0, 1).
    constexpr double unit() { return static_cast<double>(next()) / 4294967296.0; }
    // lo + (hi - lo) x unit.
    constexpr double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    // Succeeds when the draw is below p.
    constexpr bool chance(double p) { return unit() < p; }
    // One side when the draw is above one half.
    constexpr bool coin() { return unit() > 0.5; }

    friend constexpr bool operator==(FlightRandom, FlightRandom) = default;
};

}  // namespace skerryvale
