#pragma once
// The game's backdrop colour: what the window shows before the first frame and around the stage,
// and the base of the interface's dark shades. Kept apart from the window (no SDL here) so the
// views use the same figure.

#include <cstdint>

namespace skerryvale::platform {

// sRGB 0x030813.
inline constexpr std::uint32_t kBackdropColor = 0x030813;

// A channel of an 0xRRGGBB colour as 0 ... 1 (shift 16 red, 8 green, 0 blue).
constexpr float colorChannel(std::uint32_t rgb, int shift) {
    return static_cast<float>((rgb >> shift) & 0xFFu) / 255.0f;
}

}  // namespace skerryvale::platform
