/*
 * Gathers the arena's art in one local bundle, so a throw at any step hands the caller nothing
 * half filled; only the backdrop passes through the crop, whose empty result becomes an exception.
 */
#include "graphics/ArenaAssets.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace skerryvale::graphics {

std::optional<scene::Image> cropToWide(const scene::Image& image) {
    const std::int64_t w = image.width;
    const std::int64_t h = image.height;
    if (w <= 0 || h <= 0) return std::nullopt;
    std::int64_t x = 0, y = 0, cw = w, ch = h;
    // 1920×1200 gives a band of 1080 and y = 60; 2560×1080 gives 1440, too tall, so the other
    // branch takes cw = 1920 and x = 320.
    const std::int64_t band = w * 9 / 16;
    if (band <= h) {
        ch = band;
        y = (h - band) / 2;
    } else {
        // Wider than 16:9: a band of the full width would be taller than the picture.
        cw = h * 16 / 9;
        x = (w - cw) / 2;
    }
    // A picture one pixel wide arrives with ch = 0, since 1 * 9 / 16 rounds down.
    if (cw <= 0 || ch <= 0) return std::nullopt;
    const std::size_t pixel = image.bytesPerPixel();
    // The row copies read by width and height alone, so a shorter pixel buffer must be refused
    // first.
    if (image.pixels.size() < static_cast<std::size_t>(w * h) * pixel) return std::nullopt;
    scene::Image out;
    out.width = static_cast<int>(cw);
    out.height = static_cast<int>(ch);
    out.format = image.format;
    out.pixels.resize(static_cast<std::size_t>(cw * ch) * pixel);
    const std::size_t row = static_cast<std::size_t>(cw) * pixel;
    for (std::int64_t r = 0; r < ch; ++r) {
        // Source rows lie w pixels apart but output rows cw, hence one copy per row.
        const std::size_t from = (static_cast<std::size_t>((y + r) * w + x)) * pixel;
        std::memcpy(out.pixels.data() + static_cast<std::size_t>(r) * row,
                    image.pixels.data() + from, row);
    }
    return out;
}

ArenaAssets ArenaAssets::load(const scene::Art& art) {
    ArenaAssets assets;
    assets.fittings.emplace(art);
    std::optional<scene::Image> backdrop = cropToWide(art.image(kBackdrop));
    if (!backdrop) {
        throw scene::AssetError(scene::AssetError::undecodable,
                                std::string("Cannot decode ") + kBackdrop);
    }
    assets.backdrop = std::make_shared<const scene::Image>(std::move(*backdrop));
    for (Hull hull : kAllHulls)
        assets.hulls[static_cast<std::size_t>(hull)] = HullAsset::load(art, hull);
    assets.environment = std::make_shared<const scene::Image>(art.image(kEnvironment));
    return assets;
}

}  // namespace skerryvale::graphics
