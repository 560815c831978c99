#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace skerryvale::gl {

// Owns one GL object name and deletes it with the matching call when it goes; movable, never
// copied. Name 0 means "owns nothing".
template <class Deleter>
class Object {
public:
    Object() = default;
    explicit Object(GLuint name) : name_(name) {}
    ~Object() { reset(); }

    Object(Object&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
    Object& operator=(Object&& other) noexcept {
        if (this != &other) {
            reset();
            name_ = std::exchange(other.name_, 0);
        }
        return *this;
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    GLuint get() const { return name_; }
    explicit operator bool() const { return name_ != 0; }

    void reset() {
        if (name_ != 0) Deleter{}(name_);
        name_ = 0;
    }

private:
    GLuint name_ = 0;
};

struct BufferDeleter {
    void operator()(GLuint name) const { glDeleteBuffers(1, &name); }
};
struct TextureDeleter {
    void operator()(GLuint name) const { glDeleteTextures(1, &name); }
};
struct FramebufferDeleter {
    void operator()(GLuint name) const { glDeleteFramebuffers(1, &name); }
};
struct VertexArrayDeleter {
    void operator()(GLuint name) const { glDeleteVertexArrays(1, &name); }
};
struct RenderbufferDeleter {
    void operator()(GLuint name) const { glDeleteRenderbuffers(1, &name); }
};
struct SamplerDeleter {
    void operator()(GLuint name) const { glDeleteSamplers(1, &name); }
};
struct QueryDeleter {
    void operator()(GLuint name) const { glDeleteQueries(1, &name); }
};
struct ProgramDeleter {
    void operator()(GLuint name) const { glDeleteProgram(name); }
};
struct ShaderDeleter {
    void operator()(GLuint name) const { glDeleteShader(name); }
};

using Buffer = Object<BufferDeleter>;
using Texture = Object<TextureDeleter>;
using Framebuffer = Object<FramebufferDeleter>;
using VertexArray = Object<VertexArrayDeleter>;
using Renderbuffer = Object<RenderbufferDeleter>;
using Sampler = Object<SamplerDeleter>;
using Query = Object<QueryDeleter>;
using Program = Object<ProgramDeleter>;
using Shader = Object<ShaderDeleter>;

// Fresh objects through the direct-state-access entry points of GL 4.5.
Buffer createBuffer();
VertexArray createVertexArray();
Sampler createSampler();

// An immutable 2-D texture of one level, clamped to its edge, with the given filter.
Texture createTexture2D(GLenum internalFormat, int width, int height, GLenum filter = GL_LINEAR);

// A framebuffer drawing into colour attachment 0 of `colour`; throws std::runtime_error when the
// driver reports it incomplete.
Framebuffer createFramebuffer(const Texture& colour);

// Reads level 0 of a texture back: 32-bit floats or bytes, `channels` (1 to 4: R, RG, RGB, RGBA)
// per texel, rows in stored order (top row first, see FullScreenTriangle).
std::vector<float> readTextureFloats(const Texture& texture, int width, int height, int channels);
std::vector<std::uint8_t> readTextureBytes(const Texture& texture, int width, int height,
                                           int channels);

}  // namespace skerryvale::gl
