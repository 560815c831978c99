#pragma once

#include <array>
#include <cstdint>

namespace skerryvale::graphics {

using Rgb = std::array<float, 3>;

// The ACES filmic curve with exposure that maps the HDR frame to the display, shared by the
// GPU pass and its CPU reference.
struct FilmicToneMap {
    static constexpr float kExposure = 1.15f / 0.6f;
    // Linear sRGB to the ACES working space and back, by rows.
    static constexpr std::array<Rgb, 3> kInput = {{{0.59719f, 0.35458f, 0.04823f},
                                                   {0.07600f, 0.90834f, 0.01566f},
                                                   {0.02840f, 0.13383f, 0.83777f}}};
    static constexpr std::array<Rgb, 3> kOutput = {{{1.60475f, -0.53108f, -0.07367f},
                                                    {-0.10208f, 1.10813f, -0.00605f},
                                                    {-0.00327f, -0.07276f, 1.07602f}}};
    // v -> (v (v + a) - b) / (v (c v + d) + e)
    static constexpr float kA = 0.0245786f;
    static constexpr float kB = 0.000090537f;
    static constexpr float kC = 0.983729f;
    static constexpr float kD = 0.432951f;
    static constexpr float kE = 0.238081f;

    // Linear HDR colour to linear display colour in [0, 1].
    static Rgb apply(Rgb film);

    // Linear [0, 1] to an 8-bit sRGB code (the standard transfer function, rounded).
    static std::uint8_t toSrgbByte(float linear);
};

}  // namespace skerryvale::graphics
