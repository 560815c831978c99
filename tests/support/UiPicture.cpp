/*
 * Renders a tree of views offscreen and returns the pixels. Layout works in points, while a
 * scaling transform maps the draw list onto a texture of the scaled size. Without a callback the
 * views are built once; with one, the screen is updated again after it, so what the callback
 * changed can reach the picture.
 */
#include "support/UiPicture.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gl/Objects.h"
#include "platform/ui/gl/UiRenderer.h"

namespace skerryvale::testing {

Picture renderViews(ui::FontLibrary& fonts, int width, int height, float scale,
                    const std::function<void(ui::Ui&)>& body,
                    const std::function<void(ui::Screen&)>& between) {
    using namespace ui;
    // The casts truncate: 101 points at scale 1.5 give 151 pixels, not 152.
    int pw = static_cast<int>(width * scale), ph = static_cast<int>(height * scale);
    gl::Texture target = gl::createTexture2D(GL_SRGB8_ALPHA8, pw, ph, GL_NEAREST);
    gl::Framebuffer fb = gl::createFramebuffer(target);
    glBindFramebuffer(GL_FRAMEBUFFER, fb.get());
    glEnable(GL_FRAMEBUFFER_SRGB);
    Color bg = Color::hex(kUiBackdrop);
    // With GL_FRAMEBUFFER_SRGB enabled the clear encodes its colour to sRGB, so the backdrop is
    // decoded to linear first; otherwise it would be encoded twice and come out too bright.
    auto lin = [](float c) {
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    glClearColor(lin(bg.r), lin(bg.g), lin(bg.b), 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Screen screen(fonts);
    Transform toPixels = Transform::scaling(scale, scale);
    const Size canvas{static_cast<float>(width), static_cast<float>(height)};
    screen.update(canvas, toPixels, 0, false, body);
    if (between) {
        between(screen);
        screen.update(canvas, toPixels, 0.1, false, body);
    }
    UiRenderer renderer(fonts);
    renderer.draw(screen, pw, ph);
    int layers = 0;
    for (const DrawCommand& c : screen.drawList().commands())
        layers += c.kind == DrawKind::layerBegin;
    EXPECT_LE(renderer.drawCalls(), 1 + 2 * layers);
    glFinish();
    Picture p;
    p.width = pw;
    p.height = ph;
    p.rgba = gl::readTextureBytes(target, pw, ph, 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return p;
}

}  // namespace skerryvale::testing
