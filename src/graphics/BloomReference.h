#pragma once

#include <array>

#include "graphics/BloomKernel.h"
#include "graphics/FloatImage.h"

namespace skerryvale::graphics {

// The bloom worked on the CPU, pass by pass, exactly as the GPU passes do it (linear, clamping
// samples; every intermediate stored as half floats). For tests and for the benchmark's check.
class BloomReference {
public:
    BloomReference();

    // Bright pass: the HDR frame sampled at each pixel centre of the half-size target;
    // non-finite channels become 0; the colour (alpha too) times the threshold curve.
    static FloatImage brightPass(const FloatImage& hdr, int width, int height);
    static float threshold(float luminance);  // smoothstep(2.8, 2.81, luminance)

    // One blur direction of `level` from `source` into a target of the given size.
    FloatImage blur(const FloatImage& source, int level, int width, int height,
                    bool vertical) const;

    static FloatImage combine(const std::array<FloatImage, BloomConstants::kLevels>& levels,
                              float strength);

    // The HDR frame plus the glow stretched over it (colour and alpha).
    static FloatImage addBack(const FloatImage& hdr, const FloatImage& glow);

    struct Result {
        FloatImage bright;
        std::array<FloatImage, BloomConstants::kLevels> horizontal;
        std::array<FloatImage, BloomConstants::kLevels> vertical;
        FloatImage glow;  // the combined levels, level-0 size
        FloatImage hdr;   // the frame with the glow added
    };
    Result run(const FloatImage& hdr, float strength) const;

    const std::array<BloomKernel, BloomConstants::kLevels>& kernels() const { return kernels_; }

private:
    std::array<BloomKernel, BloomConstants::kLevels> kernels_;
};

}  // namespace skerryvale::graphics
