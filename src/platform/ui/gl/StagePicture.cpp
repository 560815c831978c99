/*
 * Keeps the offscreen target for the 3-D scene and puts its picture into the window. The steps of
 * a frame are resize(), rendering into framebuffer(), pixelRect() to turn the stage from points
 * into whole pixels, then paintStage() to clear the bars and blit the image between them. Both
 * clears and the blit obey the scissor test, so its state matters at each step.
 */
#include "platform/ui/gl/StagePicture.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace skerryvale::ui {

// The new texture, depth buffer and framebuffer are built in locals and moved into the members
// only once the framebuffer is complete. A throw therefore leaves the earlier image and its
// recorded size as they were.
void SceneImage::resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (valid() && width == width_ && height == height_) return;
    gl::Texture colour = gl::createTexture2D(GL_SRGB8_ALPHA8, width, height, GL_LINEAR);
    GLuint depthName = 0;
    glCreateRenderbuffers(1, &depthName);
    gl::Renderbuffer depth(depthName);
    glNamedRenderbufferStorage(depth.get(), GL_DEPTH32F_STENCIL8, width, height);
    GLuint fbName = 0;
    glCreateFramebuffers(1, &fbName);
    gl::Framebuffer framebuffer(fbName);
    glNamedFramebufferTexture(framebuffer.get(), GL_COLOR_ATTACHMENT0, colour.get(), 0);
    glNamedFramebufferRenderbuffer(framebuffer.get(), GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                   depth.get());
    if (glCheckNamedFramebufferStatus(framebuffer.get(), GL_FRAMEBUFFER) !=
        GL_FRAMEBUFFER_COMPLETE) {
        throw std::runtime_error("the scene image cannot be made at this size");
    }
    colour_ = std::move(colour);
    depth_ = std::move(depth);
    framebuffer_ = std::move(framebuffer);
    width_ = width;
    height_ = height;
}

void SceneImage::clear(Color colour) {
    if (!valid()) return;
    // The attachment is GL_SRGB8_ALPHA8, so with this switch on the clear would encode an already
    // encoded colour again.
    glDisable(GL_FRAMEBUFFER_SRGB);
    glDisable(GL_SCISSOR_TEST);
    const float value[4] = {colour.r, colour.g, colour.b, colour.a};
    glClearNamedFramebufferfv(framebuffer_.get(), GL_COLOR, 0, value);
    glClearNamedFramebufferfi(framebuffer_.get(), GL_DEPTH_STENCIL, 0, 0.0f, 0);
}

PixelRect pixelRect(const Rect& stage, float pixelsPerPoint) {
    auto edge = [&](float points) {
        const float v = std::round(points * pixelsPerPoint);
        // The clamp comes before the cast because converting a float outside int's range is
        // undefined; NaN and infinity become 0.
        return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1e8f, 1e8f)) : 0;
    };
    return {edge(stage.x), edge(stage.y), edge(stage.x + stage.width),
            edge(stage.y + stage.height)};
}

void paintStage(GLuint target, int width, int height, const PixelRect& stage,
                const SceneImage* scene, Color letterbox, bool windowRows) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    if (width <= 0 || height <= 0) return;
    glDisable(GL_FRAMEBUFFER_SRGB);
    const float value[4] = {letterbox.r, letterbox.g, letterbox.b, 1.0f};
    const bool hasScene = scene != nullptr && scene->valid() && !stage.empty();
    // The scene image covers the stage: only the bars around it need the letterbox colour.
    const PixelRect s = hasScene ? stage : PixelRect{};
    // Takes corners with y down and trims them to the target. In a window 1080 high, a bar from y
    // 0 to 60 gets scissor row 1020.
    auto bar = [&](int x0, int y0, int x1, int y1) {
        x0 = std::max(x0, 0), y0 = std::max(y0, 0);
        x1 = std::min(x1, width), y1 = std::min(y1, height);
        if (x1 <= x0 || y1 <= y0) return;
        glScissor(x0, windowRows ? height - y1 : y0, x1 - x0, y1 - y0);
        glClearNamedFramebufferfv(target, GL_COLOR, 0, value);
    };
    glEnable(GL_SCISSOR_TEST);
    bar(0, 0, width, s.y0);        // above the stage
    // Without a scene `s` is all zeros, so this bar alone covers the whole target and the other
    // three are empty.
    bar(0, s.y1, width, height);   // below it
    bar(0, s.y0, s.x0, s.y1);      // left of it
    bar(s.x1, s.y0, width, s.y1);  // right of it
    glDisable(GL_SCISSOR_TEST);
    if (!hasScene) return;
    // Window rows count up from the bottom: the stage's top edge lands at height - y0.
    const int dy0 = windowRows ? height - stage.y0 : stage.y0;
    const int dy1 = windowRows ? height - stage.y1 : stage.y1;
    const bool sameSize = stage.width() == scene->width() && stage.height() == scene->height();
    // In a window dy0 is greater than dy1, and the reversed range makes the blit turn the image
    // over.
    glBlitNamedFramebuffer(scene->framebuffer(), target, 0, 0, scene->width(), scene->height(),
                           stage.x0, dy0, stage.x1, dy1, GL_COLOR_BUFFER_BIT,
                           sameSize ? GL_NEAREST : GL_LINEAR);
}

}  // namespace skerryvale::ui
