#pragma once
// Sizes of the game window: the drawing size with its pixel-density cap, and keeping 16:9.

namespace skerryvale::platform {

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// High-density screens render at most 1.75 pixels a point.
inline constexpr double kMaximumPixelScale = 1.75;

// The size to render at for a window of `points` whose screen has `pixelScale` pixels a point:
// each side × min(scale, 1.75), rounded half away from zero, at least 1.
PixelSize renderSize(PixelSize points, double pixelScale);

// The size nearest `size` with a 16:9 shape and at least `minimum`, keeping the side the player
// changed more since `before` (both in points).
PixelSize keepSixteenByNine(PixelSize before, PixelSize size, PixelSize minimum);

}  // namespace skerryvale::platform
