#pragma once

#include <cstdint>
#include <vector>

#include "graphics/FloatImage.h"

namespace skerryvale::graphics {

// The edge anti-aliasing and filmic output worked on the CPU, pass by pass, as the GPU passes
// do it: colour edges, blending weights (with the two lookup tables), and neighbourhood
// blending fused with the tone map. Positions are pixel centres in the top-left pixel space.
class EdgeAntialiasingReference {
public:
    static constexpr float kThreshold = 0.1f;      // edge threshold, in HDR units
    static constexpr float kLocalContrast = 0.5f;  // an edge below this share of the largest
                                                   // delta around the pixel is dropped
    static constexpr int kSearchSteps = 8;
    static constexpr float kContinueThreshold = 0.8281f;
    static constexpr float kBlendFloor = 0.00001f;
    static constexpr float kGamma = 2.2f;

    // Builds the tables' CPU forms from SmaaTables.
    EdgeAntialiasingReference();

    // Edges: red = left edge, green = top edge (0 or 1); blue, alpha 0.
    static FloatImage colorEdges(const FloatImage& hdr);
    // Weights: red, green for the top edge; blue, alpha for the left edge (half floats).
    FloatImage blendingWeights(const FloatImage& edges) const;
    // The colour that goes into the tone map, per pixel (rgb; alpha unused).
    static FloatImage neighborhood(const FloatImage& hdr, const FloatImage& weights);
    // The whole chain's output: 8-bit sRGB RGBA, alpha 255, rows top first.
    static std::vector<std::uint8_t> present(const FloatImage& film);

    std::vector<std::uint8_t> run(const FloatImage& hdr) const;

    static float colorDelta(Rgba a, Rgba b);
    // One edge search from position `start` (pixels) along x (or y when vertical), toward
    // `direction`; returns the end coordinate along the search axis.
    float searchEdge(const FloatImage& edges, float startX, float startY, bool vertical,
                     int direction) const;

private:
    FloatImage area_;                   // 160 x 560, red and green in 0 .. 1
    std::vector<std::uint8_t> search_;  // lengths 0 .. 2
};

}  // namespace skerryvale::graphics
