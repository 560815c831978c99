// A plain CPU rasteriser for the contact sheet: depth-buffered triangles, the scene's three
// lights approximated with a simple physically based shading, emission on top.
#pragma once

#include <cstdint>
#include <vector>

#include "assetgen/Model.h"

namespace skerryvale::assetgen {

class Canvas {
public:
    Canvas(int width, int height);

    // Draws every node of the model. view maps model space to the canvas: x to the right and y
    // downwards in pixels, z towards the viewer (larger is nearer). The view's rotation part also
    // turns normals into view space, so keep it a rotation times a uniform scale.
    void draw(const Model& model, const Transform& view);
    void fillBackground(unsigned top, unsigned bottom);
    // Adds light of the sRGB colour `rgb` times `strength`, falling off as a Gaussian of the
    // given radius (in pixels) around (x, y).
    void addGlow(double x, double y, double radius, unsigned rgb, double strength);

    // Tone-mapped 8-bit RGBA, rows top first; `down` averages down x down pixel blocks.
    std::vector<std::uint8_t> rgba(int down) const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_, height_;
    std::vector<float> colour_;  // linear rgb
    std::vector<float> depth_;
};

}  // namespace skerryvale::assetgen
