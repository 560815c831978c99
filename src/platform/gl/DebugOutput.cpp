/*
 * In builds without NDEBUG, has the driver pass its messages to a callback that prints the more
 * severe ones.
 */
#include "platform/gl/DebugOutput.h"

#include <epoxy/gl.h>

#include <cstdio>

namespace skerryvale::gl {

#ifndef NDEBUG
namespace {

void GLAPIENTRY report(GLenum /*source*/, GLenum type, GLuint id, GLenum severity, GLsizei length,
                       const GLchar* message, const void* /*user*/) {
    if (severity != GL_DEBUG_SEVERITY_HIGH && severity != GL_DEBUG_SEVERITY_MEDIUM) return;
    std::fprintf(stderr, "GL %s 0x%X (%u): %.*s\n",
                 type == GL_DEBUG_TYPE_ERROR ? "error" : "warning", type, id,
                 static_cast<int>(length), message);
}

}  // namespace

void installDebugOutput() {
    // Debug output is core from OpenGL 4.3; an older context needs the extension, else nothing is
    // installed.
    if (epoxy_gl_version() < 43 && !epoxy_has_gl_extension("GL_KHR_debug")) return;
    glEnable(GL_DEBUG_OUTPUT);
    // Makes the callback run inside the GL call that caused the message, so a breakpoint there
    // shows the caller.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(report, nullptr);
}
#else
void installDebugOutput() {}
#endif

}  // namespace skerryvale::gl
