/*
 * Reads a scene image back from its GL texture as RGBA bytes and encodes them as PNG. An empty
 * image, a GL error or a runtime error from the encoder gives no photo.
 */
#include "app/ScenePhoto.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/image/PngWriter.h"

namespace skerryvale::app {

std::optional<std::string> scenePhoto(const ui::SceneImage& image) {
    if (!image.valid() || image.width() <= 0 || image.height() <= 0) return std::nullopt;
    // Four bytes a pixel, widened before multiplying so that large sizes do not overflow int: 1920
    // by 1080 needs 8294400 bytes.
    const std::size_t size =
        static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()) * 4;
    std::vector<std::uint8_t> rgba(size);
    // The image is sRGB: its bytes are the encoded colours a PNG holds.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(image.colour(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      static_cast<GLsizei>(rgba.size()), rgba.data());
    if (glGetError() != GL_NO_ERROR) return std::nullopt;
    try {
        const std::vector<std::uint8_t> png =
            platform::PngWriter::encode(image.width(), image.height(), rgba);
        return std::string(png.begin(), png.end());
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

}  // namespace skerryvale::app
