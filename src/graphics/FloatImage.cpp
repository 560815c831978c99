/*
 * Keeps texels in one flat float array, four per texel and row after row, so (x, y) starts at (y *
 * width + x) * 4. Normalised sampling scales to pixels and hands over to samplePixels, which
 * blends four clamped reads, so positions outside the picture repeat its border.
 */
#include "graphics/FloatImage.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace skerryvale::graphics {

FloatImage::FloatImage(int w, int h, Rgba fill) : width(w), height(h) {
    if (w <= 0 || h <= 0) throw std::invalid_argument("image size must be positive");
    texels.resize(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < texels.size(); i += 4) {
        for (int c = 0; c < 4; ++c) texels[i + c] = fill[c];
    }
}

Rgba FloatImage::at(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const float* p = &texels[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Unlike at, this does not clamp: x and y must lie inside the image.
void FloatImage::set(int x, int y, Rgba value) {
    float* p = &texels[(static_cast<std::size_t>(y) * width + x) * 4];
    for (int c = 0; c < 4; ++c) p[c] = value[c];
}

Rgba FloatImage::sample(float u, float v) const {
    return samplePixels(u * width, v * height);
}

Rgba FloatImage::samplePixels(float px, float py) const {
    const float fx = px - 0.5f;
    const float fy = py - 0.5f;
    const float x0f = std::floor(fx);
    const float y0f = std::floor(fy);
    const float ax = fx - x0f;
    const float ay = fy - y0f;
    // Clamping before the cast keeps far-off positions within int range; at then clamps each
    // neighbour. For px = 2.25, fx is 1.75, so x0 is 1 and ax is 0.75.
    const int x0 = static_cast<int>(std::clamp(x0f, -1.0f, float(width)));
    const int y0 = static_cast<int>(std::clamp(y0f, -1.0f, float(height)));
    const Rgba a = at(x0, y0);
    const Rgba b = at(x0 + 1, y0);
    const Rgba c = at(x0, y0 + 1);
    const Rgba d = at(x0 + 1, y0 + 1);
    Rgba out{};
    for (int i = 0; i < 4; ++i) {
        const float top = a[i] * (1.0f - ax) + b[i] * ax;
        const float bottom = c[i] * (1.0f - ax) + d[i] * ax;
        out[i] = top * (1.0f - ay) + bottom * ay;
    }
    return out;
}

}  // namespace skerryvale::graphics
