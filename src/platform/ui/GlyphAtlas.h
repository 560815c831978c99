#pragma once

// Rasterized glyphs packed into one 8-bit coverage image: each glyph at the exact pixel size it
// is drawn at, at a quarter-pixel horizontal phase, optionally blurred (for glows and shadows of
// text: a blur radius r is a Gaussian of standard deviation r / 2). A glyph is rasterized and
// blurred once and then kept; its colour is applied when it is drawn, so a glow that changes
// colour costs nothing here. The image lives on the CPU; the renderer uploads the rows that
// changed.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/ui/FontLibrary.h"

namespace skerryvale::ui {

struct AtlasGlyph {
    std::uint16_t x = 0, y = 0, width = 0, height = 0;  // in the atlas; 0 wide: nothing to draw
    float left = 0, top = 0;  // bitmap offset from the pen position, pixels (top: up from baseline)
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(FontLibrary& fonts, int size = 2048);

    // The glyph at `pixelSize` (exact, in 1/64 pixels), horizontal phase `phase` (0…3 quarter
    // pixels) and blur radius `blur` (whole pixels, 0: sharp). Rasterizes it on first use. When
    // the atlas is full it starts over: `generation()` moves, and every glyph must be asked for
    // again.
    const AtlasGlyph& glyph(std::uint16_t font, std::uint32_t glyph, float pixelSize, int phase,
                            int blur);

    int size() const { return size_; }
    const std::uint8_t* pixels() const { return pixels_.data(); }
    // Rows [dirtyTop, dirtyBottom) changed since the last markClean().
    int dirtyTop() const { return dirtyTop_; }
    int dirtyBottom() const { return dirtyBottom_; }
    void markClean() { dirtyTop_ = size_, dirtyBottom_ = 0; }
    std::uint32_t generation() const { return generation_; }
    // Glyphs rasterized so far (for tests and statistics).
    std::size_t count() const { return map_.size(); }

private:
    void reset();
    bool allocate(int w, int h, int& x, int& y);
    void blurRegion(int x, int y, int w, int h, int blur);

    FontLibrary* fonts_;
    int size_;
    std::vector<std::uint8_t> pixels_;
    std::unordered_map<std::uint64_t, AtlasGlyph> map_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    int dirtyTop_ = 0, dirtyBottom_ = 0;
    std::uint32_t generation_ = 0;
    std::vector<float> blurScratch_;
    std::vector<float> kernel_;
};

}  // namespace skerryvale::ui
