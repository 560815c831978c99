#pragma once

#include <stdexcept>
#include <string>

namespace skerryvale::gl {

// No OpenGL 4.5 core context could be made; what() says why, in one line.
class ContextUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An OpenGL 4.5 core context without a window, on EGL's surfaceless platform (Mesa's llvmpipe
// on machines without a GPU). It is current on the creating thread for its whole life; draw into
// framebuffer objects. For tests and headless tools.
class HeadlessContext {
public:
    // Throws ContextUnavailable when EGL, the surfaceless platform or GL 4.5 core is missing.
    HeadlessContext();
    ~HeadlessContext();
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    // The driver's GL_RENDERER text, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    std::string renderer() const;

private:
    void* display_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace skerryvale::gl
