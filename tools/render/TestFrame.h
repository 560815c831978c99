#pragma once

#include "platform/gl/FullScreenTriangle.h"
#include "platform/gl/Objects.h"

namespace skerryvale::tools {

// A built-in HDR frame for looking at and timing the post chain: gradients, bright points,
// hard edges at several slopes and quads that move with the frame number.
class TestFrame {
public:
    TestFrame();
    // Draws frame `index` into `framebuffer` (width x height, an RGBA16F target).
    void draw(GLuint framebuffer, int width, int height, int index);

private:
    gl::FullScreenTriangle triangle_;
    gl::Program program_;
};

}  // namespace skerryvale::tools
