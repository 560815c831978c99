#pragma once

// Draws a screen of the view kit with OpenGL: every shape and glyph of the frame as one instanced
// draw in painting order. Shapes are signed-distance boxes (rounded rectangles, capsules,
// circles; filled or outlined; sharp or blurred for shadows and glows) painted with a colour or a
// gradient ramp; text comes from the glyph atlas. Colours are converted from sRGB and blended in
// linear light when the target is sRGB-encoded, and encoded by the shader otherwise; with
// gamma-encoded blending asked for, an sRGB target is treated like any other (its conversion
// off), so every colour and opacity blends on the encoded values as the designs were drawn.
//
// Only a frame whose drawing changed is converted and uploaded again; an unchanged frame is one
// draw call over the buffers already on the GPU. Use one renderer per screen: it keeps that
// screen's instances (and its own glyph atlas) between frames.

#include <cstdint>
#include <vector>

#include "platform/gl/Objects.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/Screen.h"

namespace skerryvale::ui {

class UiRenderer {
public:
    // Needs a current GL 4.5 context; compiles its program (throws gl::ShaderError on failure).
    explicit UiRenderer(FontLibrary& fonts);

    // Draws the screen's last drawing over the bound draw framebuffer of `width` × `height`
    // pixels (premultiplied alpha over what is there). Our images are stored top row first;
    // `windowRows` draws bottom row first instead, straight into a window's framebuffer.
    void draw(const Screen& screen, int width, int height, bool windowRows = false);

    // Blend on gamma-encoded values whatever the target's encoding (off: by the target).
    void setGammaBlending(bool on) { gammaBlending_ = on; }
    bool gammaBlending() const { return gammaBlending_; }

    // Instances and draw calls of the last draw (for statistics and tests).
    std::size_t instanceCount() const { return instances_.size(); }
    int drawCalls() const { return drawCalls_; }

    struct Instance {
        float xf[4];      // a b c d of local points to pixels
        float xt[4];      // tx ty kind rampRow
        float rect[4];    // quad in local points: x y w h
        float shape[4];   // corner radius, stroke width, stroke mode (0 fill, 1 inside, 2 centred),
                          // blur sigma
        float colour[4];  // linear, premultiplied, opacity applied
        float geom[4];    // atlas uv rectangle, or linear gradient start and end (unit box)
        float radial[4];  // start radius, end radius, axis x, axis y (points)
        float clip[4];    // clip rectangle in pixels (x0 y0 x1 y1); x1 < x0: none
        float misc[4];    // clip radius, pixels per point, margin, unused
        float corner[4];  // corner exponent and extent factor of the shape, then of the clip
    };

    // Converts a drawing into instances (no GL); public for tests.
    void convert(const Screen& screen);
    const std::vector<Instance>& instances() const { return instances_; }

private:
    void upload();
    void drawRange(std::size_t first, std::size_t end, int width, int height, bool encode,
                   bool windowRows);
    void composite(int depth, float opacity, bool encode);

    struct LayerMark {
        std::size_t at;  // instance index where the layer begins or ends
        bool begin;
        float opacity;
    };
    struct Layer {
        gl::Texture colour;
        gl::Framebuffer target;
        int width = 0, height = 0;
    };

    FontLibrary* fonts_;
    GlyphAtlas atlas_;
    gl::Program program_;
    gl::Program compositeProgram_;
    gl::VertexArray emptyVertexArray_;
    std::vector<LayerMark> marks_;
    std::vector<Layer> layers_;
    gl::VertexArray vertexArray_;
    gl::Buffer instanceBuffer_;
    gl::Texture atlasTexture_;
    gl::Texture rampTexture_;
    std::size_t bufferCapacity_ = 0;
    std::vector<Instance> instances_;
    std::vector<float> ramps_;               // RGBA32F texels, 256 per row
    std::vector<std::uint32_t> rampPaints_;  // the paint of each ramp row this frame
    int rampRows_ = 0;
    std::uint64_t convertedRevision_ = ~0ull;
    const Screen* convertedScreen_ = nullptr;
    std::uint64_t convertedDigest_ = 0;
    std::uint32_t atlasGeneration_ = 0;
    int drawCalls_ = 0;
    bool gammaBlending_ = false;
    GLint uTarget_ = -1, uEncode_ = -1, uFlip_ = -1;
    GLint uLayerOpacity_ = -1, uLayerEncode_ = -1;
};

}  // namespace skerryvale::ui
