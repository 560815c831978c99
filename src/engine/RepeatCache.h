#pragma once

// The result of a pure function for the last argument it was asked for. Ships spawned together
// share their age, so consecutive ships in a pass often ask for the very same sine; a cache hit
// returns the value the function itself gave for that argument. Arguments are compared by
// their bits (so +0 and -0 stay apart), which makes every result exactly the function's own.

#include <bit>
#include <cstdint>

namespace skerryvale {

class RepeatCache {
public:
    template <class Function>
    double operator()(double x, Function&& f) {
        const auto bits = std::bit_cast<std::uint64_t>(x);
        if (!filled_ || bits != bits_) {
            bits_ = bits;
            value_ = f(x);
            filled_ = true;
        }
        return value_;
    }

private:
    std::uint64_t bits_ = 0;
    double value_ = 0;
    bool filled_ = false;
};

}  // namespace skerryvale
