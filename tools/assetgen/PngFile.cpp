/*
 * Writes an 8-bit RGBA buffer to a PNG file through libpng's simplified API, throwing if that
 * fails.
 */
#include "assetgen/PngFile.h"
#include <png.h>
#include <cstdio>
#include <stdexcept>
namespace skerryvale::assetgen {
void writePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(w);
    img.height = static_cast<png_uint_32>(h);
    img.format = PNG_FORMAT_RGBA;
    // A row stride of 0 means tightly packed rows, top first.
    if (!png_image_write_to_file(&img, path.c_str(), 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("png");
}
}
