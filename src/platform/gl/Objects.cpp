/*
 * Makes GL objects through direct state access, which leaves the binding points alone, and copies
 * textures back into vectors. A raw name goes into its owning wrapper before any later check can
 * throw, so a failure still deletes the object. The two readbacks share the channel mapping and
 * the size check, and both leave the context's pack alignment at 1. A current context is needed
 * throughout.
 */
#include "platform/gl/Objects.h"

#include <cstdio>
#include <stdexcept>

namespace skerryvale::gl {

// glCreateBuffers makes the object itself, not just a name, so the named-buffer calls work on it
// without a first bind.
Buffer createBuffer() {
    GLuint name = 0;
    glCreateBuffers(1, &name);
    return Buffer(name);
}

VertexArray createVertexArray() {
    GLuint name = 0;
    glCreateVertexArrays(1, &name);
    return VertexArray(name);
}

Sampler createSampler() {
    GLuint name = 0;
    glCreateSamplers(1, &name);
    return Sampler(name);
}

Texture createTexture2D(GLenum internalFormat, int width, int height, GLenum filter) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("texture size must be positive");
    GLuint name = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &name);
    Texture texture(name);
    // Immutable storage fixes size and format for good, so a resize needs a new texture. The
    // format must be a sized one such as GL_RGBA8.
    glTextureStorage2D(name, 1, internalFormat, width, height);
    glTextureParameteri(name, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
    glTextureParameteri(name, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
    glTextureParameteri(name, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTextureParameteri(name, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// The texture is attached, not owned: the caller keeps it alive as long as the framebuffer is
// used.
Framebuffer createFramebuffer(const Texture& colour) {
    GLuint name = 0;
    glCreateFramebuffers(1, &name);
    Framebuffer framebuffer(name);
    glNamedFramebufferTexture(name, GL_COLOR_ATTACHMENT0, colour.get(), 0);
    const GLenum status = glCheckNamedFramebufferStatus(name, GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        char message[80];
        std::snprintf(message, sizeof message, "framebuffer incomplete (status 0x%04X)", status);
        throw std::runtime_error(message);
    }
    return framebuffer;
}

namespace {

GLenum pixelFormat(int channels) {
    switch (channels) {
        case 1:
            return GL_RED;
        case 2:
            return GL_RG;
        case 3:
            return GL_RGB;
        case 4:
            return GL_RGBA;
        default:
            throw std::invalid_argument("a texel has 1 to 4 channels");
    }
}

std::size_t texelCount(int width, int height, int channels) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("texture size must be positive");
    // Each factor is widened before multiplying, as int would overflow: 32768 x 32768 x 4 is
    // 4294967296.
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
           static_cast<std::size_t>(channels);
}

}  // namespace

std::vector<float> readTextureFloats(const Texture& texture, int width, int height, int channels) {
    const GLenum format = pixelFormat(channels);
    std::vector<float> values(texelCount(width, height, channels));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The buffer size goes along so that GL reports an error instead of writing past the vector
    // when the texture is larger than the caller said.
    glGetTextureImage(texture.get(), 0, format, GL_FLOAT,
                      static_cast<GLsizei>(values.size() * sizeof(float)), values.data());
    return values;
}

std::vector<std::uint8_t> readTextureBytes(const Texture& texture, int width, int height,
                                           int channels) {
    const GLenum format = pixelFormat(channels);
    std::vector<std::uint8_t> values(texelCount(width, height, channels));
    // Rows must follow each other without padding. Under the default alignment of 4, a one-channel
    // row 3 texels wide would take 4 bytes, not the 3 counted here.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(texture.get(), 0, format, GL_UNSIGNED_BYTE,
                      static_cast<GLsizei>(values.size()), values.data());
    return values;
}

}  // namespace skerryvale::gl
