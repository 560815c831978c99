/*
 * Converts between float and half by working on the raw bits: the sign is moved across unchanged,
 * and the magnitude is sorted by range into infinity or NaN, overflow, subnormal and normal. The
 * two encoders differ in what they do with the bits shifted out: one rounds on them, the other
 * drops them.
 */
#include "graphics/HalfFloat.h"

#include <cstring>

namespace skerryvale::graphics {

namespace {

std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    // memcpy reads the bits without breaking the aliasing rules.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float floatOf(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

std::uint16_t HalfFloat::fromFloat(float value) {
    const std::uint32_t bits = bitsOf(value);
    const std::uint16_t sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000u);
    const std::uint32_t magnitude = bits & 0x7FFFFFFFu;
    if (magnitude >= 0x7F800000u) {  // infinity or NaN (NaN keeps a quiet payload bit)
        return static_cast<std::uint16_t>(sign | 0x7C00u | (magnitude > 0x7F800000u ? 0x200u : 0u));
    }
    // 0x477FF000 is 65520, midway between 65504 and the next step, 65536; the tie goes to
    // infinity.
    if (magnitude >= 0x477FF000u) return static_cast<std::uint16_t>(sign | 0x7C00u);  // rounds up
    if (magnitude < 0x38800000u) {
        // Subnormal half (or zero): multiples of 2^-24, rounded to nearest even.
        if (magnitude < 0x33000000u) return sign;  // below half the smallest subnormal
        const std::uint32_t exponent = magnitude >> 23;
        const std::uint32_t mantissa = (magnitude & 0x7FFFFFu) | 0x800000u;
        const std::uint32_t shift = 126u - exponent;  // 14 .. 24
        std::uint32_t half = mantissa >> shift;
        const std::uint32_t rest = mantissa & ((1u << shift) - 1u);
        const std::uint32_t halfway = 1u << (shift - 1u);
        // A carry out of the mantissa is right here: 0x3FF + 1 gives 0x400, the smallest normal
        // half.
        if (rest > halfway || (rest == halfway && (half & 1u) != 0u)) ++half;
        return static_cast<std::uint16_t>(sign | half);
    }
    // 1.0f is 0x3F800000; less 0x38000000 and shifted by 13 it gives 0x3C00.
    std::uint32_t half = ((magnitude - 0x38000000u) >> 13);  // rebias the exponent by 112
    const std::uint32_t rest = magnitude & 0x1FFFu;
    if (rest > 0x1000u || (rest == 0x1000u && (half & 1u) != 0u)) ++half;
    return static_cast<std::uint16_t>(sign | half);
}

std::uint16_t HalfFloat::fromFloatTowardZero(float value) {
    const std::uint32_t bits = bitsOf(value);
    const std::uint16_t sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000u);
    const std::uint32_t magnitude = bits & 0x7FFFFFFFu;
    if (magnitude >= 0x7F800000u) return fromFloat(value);
    // From 65504 up, finite values stop at 0x7BFF, the largest finite half.
    if (magnitude >= 0x477FE000u) return static_cast<std::uint16_t>(sign | 0x7BFFu);
    if (magnitude < 0x38800000u) {
        // Below 2^-24, the smallest subnormal, truncation leaves only the signed zero.
        if (magnitude < 0x33800000u) return sign;
        const std::uint32_t exponent = magnitude >> 23;
        const std::uint32_t mantissa = (magnitude & 0x7FFFFFu) | 0x800000u;
        return static_cast<std::uint16_t>(sign | (mantissa >> (126u - exponent)));
    }
    return static_cast<std::uint16_t>(sign | ((magnitude - 0x38000000u) >> 13));
}

float HalfFloat::toFloat(std::uint16_t half) {
    const std::uint32_t sign = static_cast<std::uint32_t>(half & 0x8000u) << 16;
    const std::uint32_t exponent = (half >> 10) & 0x1Fu;
    const std::uint32_t mantissa = half & 0x3FFu;
    if (exponent == 0x1Fu) return floatOf(sign | 0x7F800000u | (mantissa << 13));
    if (exponent == 0) {
        // Subnormal: mantissa · 2^-24, exact in float.
        const float magnitude = static_cast<float>(mantissa) * 5.9604644775390625e-8f;
        // Negating the float, not the mantissa, keeps -0 for 0x8000.
        return sign != 0 ? -magnitude : magnitude;
    }
    // Exponent 15 becomes 127, so 0x3C00 turns back into 1.0f.
    return floatOf(sign | ((exponent + 112u) << 23) | (mantissa << 13));
}

}  // namespace skerryvale::graphics
