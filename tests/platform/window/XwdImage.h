#pragma once
// Reads the X window dump format that `xwd` writes: a header of 25 big-endian 32-bit fields, the
// window's name, a colour table, then the pixels row by row. Only true- and direct-colour Z
// pixmaps of 8 to 32 bits a pixel are understood (what any X server of this century hands out);
// anything else, and any file whose sizes do not add up, is refused.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace skerryvale::testing {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct XwdImage {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;  // rows top first

    const Rgb& at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }

    static std::optional<XwdImage> read(std::string_view file) {
        constexpr std::size_t kFields = 25;
        if (file.size() < kFields * 4) return std::nullopt;
        auto field = [&](std::size_t i) {
            const auto* p = reinterpret_cast<const unsigned char*>(file.data()) + i * 4;
            return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                   std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
        };
        const std::uint64_t headerSize = field(0), version = field(1), format = field(2);
        const std::uint64_t width = field(4), height = field(5), byteOrder = field(7);
        const std::uint64_t bitsPerPixel = field(11), bytesPerLine = field(12);
        const std::uint32_t visualClass = field(13);
        const std::uint32_t masks[3] = {field(14), field(15), field(16)};
        const std::uint64_t colours = field(19);
        constexpr std::uint32_t kZPixmap = 2, kTrueColor = 4, kDirectColor = 5;
        if (version != 7 || format != kZPixmap || headerSize < kFields * 4) return std::nullopt;
        if (visualClass != kTrueColor && visualClass != kDirectColor) return std::nullopt;
        if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
            return std::nullopt;
        if (width == 0 || height == 0 || width > 1 << 15 || height > 1 << 15) return std::nullopt;
        if (bytesPerLine < width * bitsPerPixel / 8) return std::nullopt;
        for (std::uint32_t mask : masks)
            if (mask == 0) return std::nullopt;
        const std::uint64_t start = headerSize + colours * 12;  // each colour: 12 bytes
        if (start > file.size() || (file.size() - start) / bytesPerLine < height)
            return std::nullopt;

        XwdImage image;
        image.width = static_cast<int>(width);
        image.height = static_cast<int>(height);
        image.pixels.resize(width * height);
        const std::size_t bytes = bitsPerPixel / 8;
        for (std::uint64_t y = 0; y < height; ++y) {
            const auto* row =
                reinterpret_cast<const unsigned char*>(file.data()) + start + y * bytesPerLine;
            for (std::uint64_t x = 0; x < width; ++x) {
                const unsigned char* p = row + x * bytes;
                std::uint32_t value = 0;
                for (std::size_t k = 0; k < bytes; ++k) {
                    // byte order 0: least significant byte first.
                    const std::size_t shift = byteOrder == 0 ? k : bytes - 1 - k;
                    value |= std::uint32_t{p[k]} << (8 * shift);
                }
                std::uint8_t channel[3];
                for (int c = 0; c < 3; ++c) channel[c] = scaled(value, masks[c]);
                image.pixels[y * width + x] = {channel[0], channel[1], channel[2]};
            }
        }
        return image;
    }

private:
    // The bits of `value` under `mask`, scaled to 0…255.
    static std::uint8_t scaled(std::uint32_t value, std::uint32_t mask) {
        int shift = 0;
        while (((mask >> shift) & 1u) == 0) ++shift;
        const std::uint64_t top = mask >> shift;
        const std::uint64_t bits = (value & mask) >> shift;
        return static_cast<std::uint8_t>((bits * 255u + top / 2) / top);
    }
};

}  // namespace skerryvale::testing
