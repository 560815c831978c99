/*
 * Computes the bloom of an HDR frame in plain C++: run() thresholds the frame into the level-0
 * size, blurs it through the levels, sums the levels and adds that sum to the frame. Each level is
 * blurred horizontally, then vertically, and its vertical result is the source of the next level,
 * so the levels must be worked in rising order. Images of different sizes meet by sampling at the
 * target's pixel centres, (x + 0.5) / width. The kernels built in the constructor are the only
 * state.
 */
#include "graphics/BloomReference.h"

#include <algorithm>
#include <cstring>

#include "graphics/HalfFloat.h"

namespace skerryvale::graphics {

namespace {

Rgba quantised(Rgba v) {
    for (float& c : v) c = HalfFloat::quantise(c);
    return v;
}

// A channel whose exponent bits are all ones (infinity or NaN) becomes 0; tested on the bits.
float finiteOrZero(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // The mask leaves out the sign bit, so both infinities are caught, and a bit test still holds
    // where the compiler is allowed to assume there are no NaNs.
    return (bits & 0x7F800000u) == 0x7F800000u ? 0.0f : v;
}

}  // namespace

BloomReference::BloomReference() {
    for (int k = 0; k < BloomConstants::kLevels; ++k) {
        kernels_[static_cast<std::size_t>(k)] =
            BloomKernel::make(BloomConstants::kTapCounts[static_cast<std::size_t>(k)]);
    }
}

// A luminance of 2.8 gives 0, 2.805 gives t = 0.5 and so 0.25 * 2 = 0.5, and 2.81 gives 1.
float BloomReference::threshold(float luminance) {
    const float t = std::clamp((luminance - BloomConstants::kThresholdLow) /
                                   (BloomConstants::kThresholdHigh - BloomConstants::kThresholdLow),
                               0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

FloatImage BloomReference::brightPass(const FloatImage& hdr, int width, int height) {
    FloatImage out(width, height);
    const auto& w = BloomConstants::kLuminance;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgba c = hdr.sample((x + 0.5f) / width, (y + 0.5f) / height);
            // Must come before the luminance: a single NaN channel would make k NaN, and with it
            // all four channels, which the blurs would then spread over their whole width.
            for (float& v : c) v = finiteOrZero(v);
            const float luminance = c[0] * w[0] + c[1] * w[1] + c[2] * w[2];
            const float k = threshold(luminance);
            out.set(x, y, quantised({c[0] * k, c[1] * k, c[2] * k, c[3] * k}));
        }
    }
    return out;
}

// The step is one texel of the target, not of the source: in the horizontal pass of a later level
// the source is the previous, larger level. `level` only picks the kernel.
FloatImage BloomReference::blur(const FloatImage& source, int level, int width, int height,
                                bool vertical) const {
    const BloomKernel& kernel = kernels_[static_cast<std::size_t>(level)];
    const float stepX = vertical ? 0.0f : 1.0f / width;
    const float stepY = vertical ? 1.0f / height : 0.0f;
    FloatImage out(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float u = (x + 0.5f) / width;
            const float v = (y + 0.5f) / height;
            const Rgba c = source.sample(u, v);
            float sum[3] = {c[0] * kernel.centerWeight, c[1] * kernel.centerWeight,
                            c[2] * kernel.centerWeight};
            // The Gaussian is symmetric, so one weight serves the two mirrored fetches.
            for (const BloomKernel::Pair& pair : kernel.pairs) {
                const float ox = stepX * pair.offset;
                const float oy = stepY * pair.offset;
                const Rgba a = source.sample(u + ox, v + oy);
                const Rgba b = source.sample(u - ox, v - oy);
                for (int i = 0; i < 3; ++i) sum[i] += (a[i] + b[i]) * pair.weight;
            }
            // The alpha is a filler, since combine() reads only the three colour channels.
            out.set(x, y, quantised({sum[0], sum[1], sum[2], 1.0f}));
        }
    }
    return out;
}

FloatImage BloomReference::combine(const std::array<FloatImage, BloomConstants::kLevels>& levels,
                                   float strength) {
    const auto weights = BloomConstants::levelWeights();
    const int width = levels[0].width;
    const int height = levels[0].height;
    // The level weights add up to 3, so at strength 1 levels that all hold a flat 1.0 come out as
    // 3 * 3 = 9.
    const float scale = BloomConstants::kStrengthScale * strength;
    FloatImage out(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float u = (x + 0.5f) / width;
            const float v = (y + 0.5f) / height;
            float sum[3] = {0, 0, 0};
            for (int k = 0; k < BloomConstants::kLevels; ++k) {
                const Rgba s = levels[static_cast<std::size_t>(k)].sample(u, v);
                for (int i = 0; i < 3; ++i) sum[i] += s[i] * weights[static_cast<std::size_t>(k)];
            }
            const Rgba glow = {scale * sum[0], scale * sum[1], scale * sum[2], 0.0f};
            // The strongest channel becomes the alpha: a glow of (0.2, 0.5, 0.1) carries 0.5,
            // which addBack() adds to the frame's alpha without a clamp.
            out.set(x, y,
                    quantised({glow[0], glow[1], glow[2], std::max({glow[0], glow[1], glow[2]})}));
        }
    }
    return out;
}

FloatImage BloomReference::addBack(const FloatImage& hdr, const FloatImage& glow) {
    FloatImage out = hdr;
    for (int y = 0; y < hdr.height; ++y) {
        for (int x = 0; x < hdr.width; ++x) {
            const Rgba g = glow.sample((x + 0.5f) / hdr.width, (y + 0.5f) / hdr.height);
            const Rgba h = hdr.at(x, y);
            out.set(x, y, quantised({h[0] + g[0], h[1] + g[1], h[2] + g[2], h[3] + g[3]}));
        }
    }
    return out;
}

BloomReference::Result BloomReference::run(const FloatImage& hdr, float strength) const {
    // A 1920 x 1080 frame gives 960 x 540, 480 x 270, 240 x 135, 120 x 68 and 60 x 34.
    const auto sizes = BloomConstants::levelSizes(hdr.width, hdr.height);
    Result r;
    r.bright = brightPass(hdr, sizes[0][0], sizes[0][1]);
    for (int k = 0; k < BloomConstants::kLevels; ++k) {
        const auto [w, h] = sizes[static_cast<std::size_t>(k)];
        const FloatImage& source = k == 0 ? r.bright : r.vertical[static_cast<std::size_t>(k - 1)];
        r.horizontal[static_cast<std::size_t>(k)] = blur(source, k, w, h, false);
        r.vertical[static_cast<std::size_t>(k)] =
            blur(r.horizontal[static_cast<std::size_t>(k)], k, w, h, true);
    }
    r.glow = combine(r.vertical, strength);
    r.hdr = addBack(hdr, r.glow);
    return r;
}

}  // namespace skerryvale::graphics
