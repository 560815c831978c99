#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace skerryvale::platform {

// Writes 8-bit RGBA pictures as PNG: rows top first, 4 bytes per pixel, no padding. The same
// pixels always give the same bytes (no time stamp or other varying chunk), so generated assets
// are reproducible. Errors (a wrong buffer size, an unwritable file) throw std::runtime_error.
class PngWriter {
public:
    static std::vector<std::uint8_t> encode(int width, int height,
                                            std::span<const std::uint8_t> rgba);

    // Replaces `path` whole or not at all: the bytes go to a temporary file beside it, are
    // synced, and then renamed over it.
    static void write(const std::filesystem::path& path, int width, int height,
                      std::span<const std::uint8_t> rgba);
};

}  // namespace skerryvale::platform
