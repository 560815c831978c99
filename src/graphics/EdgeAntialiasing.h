#pragma once

#include <cstdint>
#include <span>

#include "platform/gl/FullScreenTriangle.h"
#include "platform/gl/Objects.h"

namespace skerryvale::graphics {

// The last stage of a frame: SMAA 1x (orthogonal edges only) on the HDR frame, with the
// neighbourhood blend fused with the ACES filmic tone map, into an sRGB target. Three passes:
// colour edges, blending weights, neighbourhood and filmic output. Needs a current GL 4.5
// context for its whole life.
class EdgeAntialiasing {
public:
    // `areaRgba` is the area table as an RGBA8 picture (160 x 560, red and green used),
    // `searchRgba` the search table (SmaaTables::kSearchWidth x kSearchHeight, red used), both
    // rows top first as stored in their image files. Throws std::invalid_argument for a table
    // of the wrong size and gl::ShaderError when a program does not build.
    //
    // Where the driver lets a fragment set its stencil value (GL_ARB_shader_stencil_export) the
    // edge pass also marks the pixels that may blend and writes every pixel's plain tone-mapped
    // colour into the target; the last pass then runs the blend only on the marked pixels.
    // `useStencilExport` false keeps the one-pass last pass everywhere. The results are the
    // same.
    EdgeAntialiasing(std::span<const std::uint8_t> areaRgba,
                     std::span<const std::uint8_t> searchRgba, bool useStencilExport = true);

    // All three passes from `input` (RGBA16F, width x height) into `target`, an SRGB8_ALPHA8
    // texture of the same size (the sRGB encoding is done on write). Leaves the framebuffer
    // binding at 0 and sRGB writes off.
    void encode(GLuint input, int width, int height, GLuint target);

    // The passes one by one (encode runs them in this order), for timing. With stencil export
    // the edge pass already writes `target` wherever the last pass does not blend.
    void detectEdges(GLuint input, int width, int height, GLuint target);
    void computeWeights();
    void present(GLuint input, GLuint target);

    // The bare form for the benchmark: edges of every pixel without marks, weights without
    // early exits, the blend into a half-float intermediate and the tone map as a pass of its
    // own.
    void detectEdgesPlain(GLuint input, int width, int height);
    void computeWeightsPlain();
    void presentPlain(GLuint input, GLuint target);

    // Makes `edges` and `weights` for a new size; true when it had to.
    bool ensureTargets(int width, int height);
    bool usesStencilExport() const { return stencilExport_; }

    const gl::Texture& edges() const { return edges_; }
    const gl::Texture& weights() const { return weights_; }
    // The plain form's blended, not yet tone-mapped colour (after presentPlain).
    const gl::Texture& film() const { return film_; }

private:
    void drawPass(GLuint framebuffer, GLuint program);
    GLuint presentTarget(GLuint texture);

    gl::FullScreenTriangle triangle_;
    gl::Sampler linear_;
    gl::Sampler nearest_;
    bool stencilExport_ = false;
    gl::Program detect_;
    gl::Program contrast_;  // the stencil-export form's second edge draw
    gl::Program weigh_;
    gl::Program present_;
    gl::Program weighPlain_;
    gl::Program blendPlain_;
    gl::Program toneMapPlain_;
    gl::Program detectPlain_;
    gl::Texture area_;
    gl::Texture search_;
    gl::Texture edges_;
    gl::Texture weights_;
    gl::Texture film_;          // the plain form's intermediate
    gl::Renderbuffer stencil_;  // marks the pixels with an edge candidate, and those that may blend
    gl::Framebuffer edgesTarget_;
    gl::Framebuffer weightsTarget_;
    gl::Framebuffer filmTarget_;
    gl::Framebuffer presentTarget_;         // the caller's texture with our stencil
    gl::Framebuffer edgesAndOutputTarget_;  // edges, the caller's texture, our stencil
    int width_ = 0;
    int height_ = 0;
};

}  // namespace skerryvale::graphics
