/*
 * Blits a frame into another framebuffer upside down, scaling it when the sizes differ.
 */
#include "platform/gl/WindowPresent.h"

namespace skerryvale::gl {

void presentUpright(GLuint source, int width, int height, GLuint target, int targetWidth,
                    int targetHeight) {
    glDisable(GL_FRAMEBUFFER_SRGB);
    // The scissor box would clip the blit.
    glDisable(GL_SCISSOR_TEST);
    const GLenum filter = width == targetWidth && height == targetHeight ? GL_NEAREST : GL_LINEAR;
    // The target's y runs from targetHeight down to 0, so source row 0 lands at the top.
    glBlitNamedFramebuffer(source, target, 0, 0, width, height, 0, targetHeight, targetWidth, 0,
                           GL_COLOR_BUFFER_BIT, filter);
}

}  // namespace skerryvale::gl
