#pragma once

#include <cstdint>

namespace skerryvale::audio {

// The 32-bit linear congruential generator behind the noise table and the reverb's impulse:
// the state steps before each value, and a value lies in [-1, 1).
class NoiseGenerator {
public:
    explicit NoiseGenerator(std::uint32_t seed) : state_(seed) {}

    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state_;
};

}  // namespace skerryvale::audio
