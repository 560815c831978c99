#pragma once

#include <array>
#include <vector>

namespace skerryvale::graphics {

// The fixed numbers of the bloom, shared by the GPU passes and their CPU reference.
struct BloomConstants {
    static constexpr int kLevels = 5;
    // Discrete Gaussian taps per side of each blur level (sigma = taps / 3).
    static constexpr std::array<int, kLevels> kTapCounts = {6, 10, 14, 18, 22};
    // Luminance below kThresholdLow adds nothing, from kThresholdHigh on the pixel passes whole.
    static constexpr float kThresholdLow = 2.8f;
    static constexpr float kThresholdHigh = 2.81f;
    static constexpr std::array<float, 3> kLuminance = {0.2126f, 0.7152f, 0.0722f};
    // The sum of the levels is scaled by kStrengthScale times the frame's strength.
    static constexpr float kStrengthScale = 3.0f;

    // Weight of each level in the sum: mix(f, 1.2 - f, 0.24) of the factors 1.0, 0.8 ... 0.2
    // (0.808, 0.704, 0.6, 0.496, 0.392).
    static std::array<float, kLevels> levelWeights();

    // Level sizes for an HDR target of width x height: each half the one before, rounded up.
    static std::array<std::array<int, 2>, kLevels> levelSizes(int width, int height);
};

// One blur level: a centre weight and pairs of taps, each pair one linear fetch at a fractional
// offset that weighs two neighbouring texels as the two discrete taps would.
struct BloomKernel {
    struct Pair {
        float offset;  // in texels of the level
        float weight;
    };
    int tapCount = 0;
    float centerWeight = 0.0f;
    std::vector<Pair> pairs;

    // The kernel of n discrete taps per side (n even): Gaussian weights with sigma n / 3, in
    // double precision, not renormalised; n / 2 pairs.
    static BloomKernel make(int tapCount);
    // The discrete weights w[0 .. n-1] the pairs stand for.
    static std::vector<double> gaussianWeights(int tapCount);
};

}  // namespace skerryvale::graphics
