// The game's pictures: the star-field backdrop, the shield pickup sprite and the lighting room,
// and the encoders that write them (WebP, Radiance HDR).
#pragma once

#include <cstdint>
#include <vector>

namespace skerryvale::assetgen {

struct Image8 {
    int width = 0, height = 0, channels = 0;  // 3 (RGB) or 4 (RGBA, straight alpha)
    std::vector<std::uint8_t> pixels;         // rows top first
};

struct ImageHdr {
    int width = 0, height = 0;
    std::vector<float> rgb;  // linear, rows top first
};

// Deep space at 2560 x 1440 (16:9, so the game's centred 16:9 crop keeps all of it).
Image8 spaceBackdrop();
// The shield pickup, 256 x 256 with alpha.
Image8 shieldSprite();
// A studio-like room in latitude-longitude layout, 512 x 256: dim walls and a few bright panels.
ImageHdr flightRoom();

std::vector<std::uint8_t> encodeWebp(const Image8& image, float quality);  // lossy, RGB only
std::vector<std::uint8_t> encodeWebpLossless(const Image8& image);
// Run-length encoded scanlines for widths of 8 to 32767, flat ones otherwise.
std::vector<std::uint8_t> encodeRadiance(const ImageHdr& image);

}  // namespace skerryvale::assetgen
