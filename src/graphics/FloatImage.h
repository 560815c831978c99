#pragma once

#include <array>
#include <vector>

namespace skerryvale::graphics {

using Rgba = std::array<float, 4>;

// A picture of 32-bit float RGBA texels, rows top first: what the CPU side of the passes reads
// and writes, and what is uploaded to or read back from the GPU.
struct FloatImage {
    int width = 0;
    int height = 0;
    std::vector<float> texels;  // width * height * 4

    FloatImage() = default;
    FloatImage(int w, int h, Rgba fill = {0, 0, 0, 0});

    Rgba at(int x, int y) const;  // clamped to the edge, like a clamping sampler
    void set(int x, int y, Rgba value);

    // Bilinear sample at normalised (u, v), (0, 0) the top-left corner, clamped to the edge:
    // what a linear, clamping sampler returns.
    Rgba sample(float u, float v) const;
    // The same at a position in pixels ((x + 0.5, y + 0.5) is texel (x, y) exactly).
    Rgba samplePixels(float px, float py) const;
};

}  // namespace skerryvale::graphics
