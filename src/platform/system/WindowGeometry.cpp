/*
 * Computes the drawing size from window points and reshapes a resized window to 16:9.
 */
#include "platform/system/WindowGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Numerics.h"

namespace skerryvale::platform {

PixelSize renderSize(PixelSize points, double pixelScale) {
    // A non-finite, zero or negative scale counts as 1. A scale of 2 is capped, so 1280×720 points
    // become 2240×1260 pixels.
    const double scale = std::isfinite(pixelScale) && pixelScale > 0
                             ? std::min(pixelScale, kMaximumPixelScale)
                             : 1.0;
    return PixelSize{std::max(roundTo<int>(points.width * scale), 1),
                     std::max(roundTo<int>(points.height * scale), 1)};
}

PixelSize keepSixteenByNine(PixelSize before, PixelSize size, PixelSize minimum) {
    const double widthChange =
        before.width > 0 ? std::abs(size.width - before.width) / double(before.width) : 1.0;
    const double heightChange =
        before.height > 0 ? std::abs(size.height - before.height) / double(before.height) : 0.0;
    PixelSize fitted = size;
    // From 1280×720 to 1280×900 the height changed by 0.25 and the width by 0, so the width
    // becomes 1600. A tie, or an earlier size of zero, lets the width lead.
    if (widthChange >= heightChange) {
        fitted.height = roundTo<int>(size.width * 9.0 / 16.0);
    } else {
        fitted.width = roundTo<int>(size.height * 16.0 / 9.0);
    }
    if (fitted.width < minimum.width || fitted.height < minimum.height) {
        // Grow to the smallest 16:9 size that fits the minimum.
        const double scale = std::max(minimum.width / 16.0, minimum.height / 9.0);
        // For a minimum of 800×600 the scale is 66.67, giving 1067×600.
        fitted = PixelSize{roundTo<int>(16.0 * scale), roundTo<int>(9.0 * scale)};
    }
    return fitted;
}

}  // namespace skerryvale::platform
