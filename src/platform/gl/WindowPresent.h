#pragma once

#include <epoxy/gl.h>

namespace skerryvale::gl {

// Our frames are stored top row first (see FullScreenTriangle); a window's framebuffer has its
// row 0 at the bottom of the screen. This copy is the one place where a frame is turned the
// other way up: `source` (width x height) onto `target` (framebuffer 0 for the window) scaled
// to targetWidth x targetHeight. sRGB bytes are copied as they are (GL_FRAMEBUFFER_SRGB off).
void presentUpright(GLuint source, int width, int height, GLuint target, int targetWidth,
                    int targetHeight);

}  // namespace skerryvale::gl
