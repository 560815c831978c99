/*
 * Recognises an image format by its leading bytes and decodes it into one tightly packed RGBA
 * buffer. Each decoder follows the same order: read the header, check the size, allocate, then
 * decode. That way a header claiming huge dimensions is refused before pixel memory is reserved
 * for it.
 */
#include "platform/scene/Image.h"

#include <png.h>
#include <stb_image.h>
#include <webp/decode.h>

#include <climits>
#include <cstring>

namespace skerryvale::scene {
namespace {

// The sides are checked before the product, which therefore stays small in 64 bits. 16384 × 1024
// is exactly the pixel limit and passes; 16384 × 1025 does not.
bool sizeAllowed(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= maxImageSide && height <= maxImageSide &&
           width * height <= maxImagePixels;
}

// The length comes from strlen, so a signature containing a zero byte would be cut short.
bool startsWith(std::span<const std::uint8_t> bytes, const char* signature) {
    std::size_t n = std::strlen(signature);
    return bytes.size() >= n && std::memcmp(bytes.data(), signature, n) == 0;
}

std::optional<Image> decodePNG(std::span<const std::uint8_t> bytes) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        png_image_free(&png);
        return std::nullopt;
    }
    // Reading the header has already allocated libpng state, so refusing the image here must free
    // it.
    if (!sizeAllowed(png.width, png.height)) {
        png_image_free(&png);
        return std::nullopt;
    }
    // Must be set before PNG_IMAGE_SIZE, which works out the buffer size from the format. It also
    // makes libpng convert other colour types to 8-bit RGBA.
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    png_image_free(&png);
    return image;
}

std::optional<Image> decodeWebP(std::span<const std::uint8_t> bytes) {
    int width = 0, height = 0;
    if (!WebPGetInfo(bytes.data(), bytes.size(), &width, &height) || !sizeAllowed(width, height)) {
        return std::nullopt;
    }
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), image.pixels.data(), image.pixels.size(),
                            width * 4)) {
        return std::nullopt;
    }
    return image;
}

std::optional<Image> decodeHDR(std::span<const std::uint8_t> bytes) {
    // stb_image takes the length as an int, so a larger buffer could not be passed on intact.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, components = 0;
    if (!stbi_is_hdr_from_memory(bytes.data(), length) ||
        !stbi_info_from_memory(bytes.data(), length, &width, &height, &components) ||
        !sizeAllowed(width, height)) {
        return std::nullopt;
    }
    // Asking for 4 components makes stb_image fill in the alpha, giving four floats or 16 bytes
    // per pixel. The result belongs to stb_image, so it is copied and then released with
    // stbi_image_free.
    float* data = stbi_loadf_from_memory(bytes.data(), length, &width, &height, &components, 4);
    if (data == nullptr) return std::nullopt;
    Image image;
    image.format = Image::Format::rgba32f;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 16);
    std::memcpy(image.pixels.data(), data, image.pixels.size());
    stbi_image_free(data);
    return image;
}

}  // namespace

std::optional<Image> decodeImage(std::span<const std::uint8_t> bytes) {
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n")) return decodePNG(bytes);
    // RIFF is a container shared with other formats, such as WAV, so the type at byte 8 decides.
    // Both tags together need 12 bytes.
    if (startsWith(bytes, "RIFF") && bytes.size() >= 12 &&
        std::memcmp(bytes.data() + 8, "WEBP", 4) == 0) {
        return decodeWebP(bytes);
    }
    if (startsWith(bytes, "#?RADIANCE") || startsWith(bytes, "#?RGBE")) return decodeHDR(bytes);
    return std::nullopt;
}

}  // namespace skerryvale::scene
