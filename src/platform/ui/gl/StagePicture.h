#pragma once

// The window's picture under the interface: the scene image, an offscreen target the 3-D scene
// renders into (kept between frames, so that the interface can be drawn again over the last
// image while the game is paused), and the painting of the window from it: the letterbox colour
// everywhere, the scene image scaled onto the stage. The interface is then drawn over the stage.
//
// Every colour here is a gamma-encoded sRGB value written as it is (GL_FRAMEBUFFER_SRGB off), as
// the scene's output and the interface are.

#include <epoxy/gl.h>

#include "platform/gl/Objects.h"
#include "platform/ui/Geometry.h"

namespace skerryvale::ui {

class SceneImage {
public:
    // Holds an image of `width` × `height` pixels (each at least 1) from now on; the image and
    // its depth are made anew only when the size changes. Throws std::runtime_error when the
    // driver cannot make the target.
    void resize(int width, int height);

    bool valid() const { return static_cast<bool>(framebuffer_); }
    int width() const { return width_; }
    int height() const { return height_; }
    // The framebuffer to render the scene into: an sRGB colour image (rows stored top first)
    // with a 32-bit float depth and 8-bit stencil buffer of the same size.
    GLuint framebuffer() const { return framebuffer_.get(); }
    GLuint colour() const { return colour_.get(); }

    // Fills the image with one colour and clears its depth (to 0) and stencil.
    void clear(Color colour);

private:
    gl::Texture colour_;
    gl::Renderbuffer depth_;
    gl::Framebuffer framebuffer_;
    int width_ = 0;
    int height_ = 0;
};

// The stage's rectangle in whole pixels: its edges at the nearest pixel boundaries.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // y down
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};
PixelRect pixelRect(const Rect& stagePoints, float pixelsPerPoint);

// Paints `target` (`width` × `height` pixels): the letterbox colour over all of it, then the
// scene image scaled into `stage` when there is one, and leaves `target` bound for drawing (the
// interface goes over it). `windowRows`: the target is a window's framebuffer, whose row 0 is
// the bottom of the screen (our images keep their top row first).
void paintStage(GLuint target, int width, int height, const PixelRect& stage,
                const SceneImage* scene, Color letterbox, bool windowRows);

}  // namespace skerryvale::ui
