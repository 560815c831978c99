/*
 * Brings up EGL without a window system, makes a desktop GL 4.5 core context current on the
 * calling thread, and takes it down again. The constructor works in a fixed order: display,
 * initialisation, API, configuration, context, version check. A step that fails throws
 * ContextUnavailable, and what was made up to then is undone on the way out. The destructor gives
 * up the context but not the display.
 */
#include "platform/gl/HeadlessContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdio>

#include "platform/gl/DebugOutput.h"

namespace skerryvale::gl {

namespace {

// eglGetError returns the error of the latest EGL call on this thread and resets it, so this has
// to run straight after the call that failed. A message longer than the array is cut short, not
// overrun.
[[noreturn]] void fail(const char* what) {
    char message[160];
    std::snprintf(message, sizeof message, "no OpenGL 4.5 core context: %s (EGL error 0x%04X)",
                  what, static_cast<unsigned>(eglGetError()));
    throw ContextUnavailable(message);
}

EGLDisplay surfacelessDisplay() {
    if (!epoxy_has_egl()) throw ContextUnavailable("no OpenGL 4.5 core context: EGL is missing");
    // No display exists yet, so the client extensions are asked for, which EGL reports under
    // EGL_NO_DISPLAY.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        throw ContextUnavailable(
            "no OpenGL 4.5 core context: EGL has no surfaceless platform "
            "(EGL_MESA_platform_surfaceless)");
    }
    EGLDisplay display = EGL_NO_DISPLAY;
    // The EXT entry point belongs to this extension; without it the EGL 1.5 core function does the
    // same job. Their attribute lists differ in element type, but null suits both.
    if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base")) {
        display =
            eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    } else {
        display =
            eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    if (display == EGL_NO_DISPLAY) fail("the surfaceless display cannot be opened");
    return display;
}

}  // namespace

HeadlessContext::HeadlessContext() {
    EGLDisplay display = surfacelessDisplay();
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display, &major, &minor)) fail("EGL does not initialise");
    display_ = display;
    // From here on the display is initialised, so every exit by exception must pass through the
    // cleanup below.
    try {
        if (!epoxy_has_egl_extension(display, "EGL_KHR_surfaceless_context")) {
            throw ContextUnavailable(
                "no OpenGL 4.5 core context: EGL lacks EGL_KHR_surfaceless_context");
        }
        // The API is per-thread state that starts as OpenGL ES; eglCreateContext makes a context
        // for whichever one is bound.
        if (!eglBindAPI(EGL_OPENGL_API)) fail("EGL offers no desktop OpenGL");

        // Nothing is drawn to an EGL surface, so any configuration that renders desktop GL
        // serves (EGL_SURFACE_TYPE 0: the default would demand window surfaces).
        EGLConfig config = EGL_NO_CONFIG_KHR;
        if (!epoxy_has_egl_extension(display, "EGL_KHR_no_config_context")) {
            const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                               EGL_SURFACE_TYPE, 0, EGL_NONE};
            EGLint count = 0;
            // eglChooseConfig also succeeds when nothing matches and then reports a count of 0, so
            // both results are tested.
            if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
                fail("no EGL configuration renders desktop OpenGL");
            }
        }
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                            4,
                                            EGL_CONTEXT_MINOR_VERSION,
                                            5,
                                            EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                            EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
#ifndef NDEBUG
                                            EGL_CONTEXT_OPENGL_DEBUG,
                                            EGL_TRUE,
#endif
                                            EGL_NONE};
        EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
        if (context == EGL_NO_CONTEXT) fail("the driver cannot make a 4.5 core context");
        // Stored before it is made current, so the catch block can destroy it if a later step
        // fails.
        context_ = context;
        if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
            fail("the context cannot be made current");
        }
        // The version is major * 10 + minor and needs a current context: 4.5 gives 45, and 33
        // would be reported as "3.3".
        if (epoxy_gl_version() < 45) {
            throw ContextUnavailable("no OpenGL 4.5 core context: the driver offers only " +
                                     std::to_string(epoxy_gl_version() / 10) + "." +
                                     std::to_string(epoxy_gl_version() % 10));
        }
        installDebugOutput();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the cleanup is
        // done here. The context is unbound first because EGL puts off destroying one that is
        // still current.
        if (context_ != nullptr) {
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, static_cast<EGLContext>(context_));
        }
        eglTerminate(display);
        throw;
    }
}

HeadlessContext::~HeadlessContext() {
    EGLDisplay display = static_cast<EGLDisplay>(display_);
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, static_cast<EGLContext>(context_));
    // The display stays initialised: EGL shares one per process, and a later context reuses it.
    eglReleaseThread();
}

// Needs the context current on the calling thread; a null answer from GL becomes an empty string.
std::string HeadlessContext::renderer() const {
    const GLubyte* text = glGetString(GL_RENDERER);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace skerryvale::gl
