#pragma once
// Colours of the scene: extended linear sRGB, components above 1 glow.

#include <cmath>
#include <cstdint>

namespace skerryvale::scene {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(const Color&, const Color&) = default;

    // One sRGB-encoded channel (0…1) through the standard transfer function into linear light.
    static double linearFromSRGB(double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    // sRGB-encoded components (0…1), alpha 1, as linear sRGB.
    static Color fromSRGB(double r, double g, double b) {
        return {static_cast<float>(linearFromSRGB(r)), static_cast<float>(linearFromSRGB(g)),
                static_cast<float>(linearFromSRGB(b)), 1};
    }
    // A 24-bit 0xRRGGBB sRGB colour, alpha 1, as linear sRGB.
    static Color fromSRGB(std::uint32_t rgb) {
        auto channel = [rgb](int shift) {
            return static_cast<float>(linearFromSRGB(((rgb >> shift) & 0xFFu) / 255.0));
        };
        return {channel(16), channel(8), channel(0), 1};
    }
};

}  // namespace skerryvale::scene
