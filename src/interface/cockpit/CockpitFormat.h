#pragma once

// The cockpit's number texts, formatted in place (no heap): scores and bests are 64-bit values
// and are printed as such, at least six digits wide with leading zeros (10^12 prints in full).

#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "interface/InlineText.h"

namespace skerryvale {

using NumberText = InlineText<32>;

// "%06" with 64 bits: 42 is "000042", 1234567 is "1234567".
inline NumberText scoreText(std::int64_t value) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%06" PRId64, value);
    return NumberText(digits);
}

// "%02": sector 7 is "07", 123 is "123".
inline NumberText sectorText(std::int64_t value) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%02" PRId64, value);
    return NumberText(digits);
}

}  // namespace skerryvale
