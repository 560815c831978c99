#pragma once
// Decoded bitmaps: PNG and WebP as 8-bit RGBA (sRGB-encoded, straight alpha), Radiance .hdr as
// 32-bit float RGBA (linear). Everything is decoded at load time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace skerryvale::scene {

struct Image {
    enum class Format { rgba8, rgba32f };

    int width = 0;
    int height = 0;
    Format format = Format::rgba8;
    std::vector<std::uint8_t> pixels;  // rows top to bottom, tightly packed

    std::size_t bytesPerPixel() const { return format == Format::rgba8 ? 4 : 16; }
};

// The largest image we decode, in pixels (and per side): a bigger one is refused, never
// allocated.
inline constexpr std::int64_t maxImagePixels = std::int64_t{1} << 24;
inline constexpr int maxImageSide = 16384;

// Decodes PNG, WebP or Radiance HDR bytes, told apart by their signature. Returns nothing for
// anything else, for a damaged file and for an image above the size limits.
std::optional<Image> decodeImage(std::span<const std::uint8_t> bytes);

}  // namespace skerryvale::scene
