#pragma once

#include <cstdint>

namespace skerryvale::graphics {

// IEEE 754 binary16 conversions, for the CPU side of passes that store half-float textures.
class HalfFloat {
public:
    // Round to nearest, ties to even (what a write to a half-float target does); overflow
    // gives infinity, NaN stays NaN.
    static std::uint16_t fromFloat(float value);
    // Round toward zero: the largest half not greater in magnitude; magnitudes above the
    // largest finite half give it (65504); infinities and NaN pass through.
    static std::uint16_t fromFloatTowardZero(float value);
    static float toFloat(std::uint16_t half);

    // The value a half-float texel stores for `value`.
    static float quantise(float value) { return toFloat(fromFloat(value)); }
    static float quantiseTowardZero(float value) { return toFloat(fromFloatTowardZero(value)); }
};

}  // namespace skerryvale::graphics
