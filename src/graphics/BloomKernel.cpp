/*
 * Computes on the CPU the numbers behind the bloom shaders: level weights, level sizes and blur
 * kernels. make() takes the discrete weights from gaussianWeights() and folds neighbours into
 * pairs; nothing here keeps state or calls GL.
 */
#include "graphics/BloomKernel.h"

#include <cmath>
#include <stdexcept>

namespace skerryvale::graphics {

std::array<float, BloomConstants::kLevels> BloomConstants::levelWeights() {
    constexpr std::array<float, kLevels> factors = {1.0f, 0.8f, 0.6f, 0.4f, 0.2f};
    std::array<float, kLevels> weights{};
    for (int i = 0; i < kLevels; ++i) {
        const float f = factors[static_cast<std::size_t>(i)];
        // Mixes each factor with its mirror 1.2 - f: 1.0 becomes 0.76 + 0.048 = 0.808, 0.2 becomes
        // 0.392, and 0.6 stays put.
        weights[static_cast<std::size_t>(i)] = f * (1.0f - 0.24f) + (1.2f - f) * 0.24f;
    }
    return weights;
}

std::array<std::array<int, 2>, BloomConstants::kLevels> BloomConstants::levelSizes(int width,
                                                                                   int height) {
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("bloom target size must be positive");
    std::array<std::array<int, 2>, kLevels> sizes{};
    for (auto& size : sizes) {
        width = width / 2 + width % 2;  // (width + 1) / 2 without overflow at the top of int
        height = height / 2 + height % 2;
        // Rounding up keeps each side at 1 or more: 5 gives 3, 2, 1, 1, 1.
        size = {width, height};
    }
    return sizes;
}

// Weights are not normalised: with both sides counted, six taps sum to about 0.995.
std::vector<double> BloomKernel::gaussianWeights(int tapCount) {
    const double sigma = tapCount / 3.0;
    std::vector<double> w(static_cast<std::size_t>(tapCount));
    for (int i = 0; i < tapCount; ++i) {
        w[static_cast<std::size_t>(i)] =
            std::exp(-0.5 * double(i) * double(i) / (sigma * sigma)) * 0.39894 / sigma;
    }
    return w;
}

BloomKernel BloomKernel::make(int tapCount) {
    if (tapCount < 2 || tapCount % 2 != 0) throw std::invalid_argument("tap count must be even");
    const std::vector<double> w = gaussianWeights(tapCount);
    BloomKernel kernel;
    kernel.tapCount = tapCount;
    kernel.centerWeight = static_cast<float>(w[0]);
    for (int i = 1; i < tapCount; i += 2) {
        const double a = w[static_cast<std::size_t>(i)];
        // The count is even, so the last tap has no partner and its pair lands exactly on texel i.
        const double b = i + 1 < tapCount ? w[static_cast<std::size_t>(i + 1)] : 0.0;
        // A linear fetch at the weighted mean returns both taps in proportion: 0.3 at 1 and 0.1 at
        // 2 give offset 1.25, weight 0.4.
        kernel.pairs.push_back(
            {static_cast<float>((a * i + b * (i + 1)) / (a + b)), static_cast<float>(a + b)});
    }
    return kernel;
}

}  // namespace skerryvale::graphics
