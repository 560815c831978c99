#pragma once

#include <cstdint>
#include <string_view>

#include "engine/Point.h"

namespace skerryvale {

// An enemy that would cost shields on contact.
struct RamWarning {
    std::int64_t id = 0;
    Point p;
    double radius = 0;
    std::int64_t cost = 0;  // shield charges a ram would spend now
    bool lethal = false;    // a ram now would destroy the fighter
    std::string_view tier;  // "safe", "costly" or "lethal"
    double proximity = 0;   // 1 at contact range, 0 at 220 units beyond it

    friend bool operator==(const RamWarning&, const RamWarning&) = default;
};

}  // namespace skerryvale
