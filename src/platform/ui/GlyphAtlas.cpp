/*
 * Turns a font slot, glyph index, size, phase and blur into a cached box of coverage bytes. On a
 * miss, glyph() has FreeType render the outline, takes room from allocate(), copies the bitmap in,
 * lets blurRegion() spread it and records the box in map_. Boxes sit on horizontal shelves filled
 * left to right and are not freed singly: when room runs out, reset() drops them together, so
 * references and positions handed out before no longer hold.
 */
#include "platform/ui/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace skerryvale::ui {
namespace {

// Empty pixels kept to the right of and below each box, so neighbouring glyphs don't touch.
constexpr int kPad = 1;
constexpr int kMaxBlur = 24;

std::uint64_t keyOf(std::uint16_t font, std::uint32_t glyph, std::int32_t size64, int phase,
                    int blur) {
    std::uint64_t k = glyph;
    k = k * 0x9E3779B97F4A7C15ull ^ font;
    k = k * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(size64);
    // Blur stays below 64 (at most kMaxBlur), so phase and blur share one number without overlap:
    // phase 3 with blur 24 gives 216.
    k = k * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(phase * 64 + blur);
    return k;
}

}  // namespace

GlyphAtlas::GlyphAtlas(FontLibrary& fonts, int size) : fonts_(&fonts), size_(std::max(64, size)) {
    pixels_.assign(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_), 0);
    map_.reserve(4096);
    reset();
}

void GlyphAtlas::reset() {
    // The zeros matter: glyph() writes only the inner bitmap and counts on the blur margin around
    // it being empty.
    std::fill(pixels_.begin(), pixels_.end(), 0);
    map_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    dirtyTop_ = 0;
    // The whole image was cleared, so the full height is marked as changed.
    dirtyBottom_ = size_;
    ++generation_;
}

// Places a w by h box on the current shelf, or opens a new shelf below when the row is full. On
// failure the shelf position may already have moved; glyph() answers a failure with reset().
bool GlyphAtlas::allocate(int w, int h, int& x, int& y) {
    if (w + kPad > size_ || h + kPad > size_) return false;
    if (shelfX_ + w + kPad > size_) {
        shelfY_ += shelfHeight_ + kPad;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + kPad > size_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + kPad;
    // The tallest box so far sets where the next shelf starts, so a taller glyph may still join a
    // shelf that is already open.
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

// A blur radius of r pixels is a Gaussian of standard deviation r / 2, applied along rows and
// then along columns; the kernel reaches 3 sigma (the glyph's box has 2 r of room on each side).
void GlyphAtlas::blurRegion(int x, int y, int w, int h, int blur) {
    const double sigma = blur * 0.5;
    const int reach = static_cast<int>(std::ceil(3 * sigma));
    kernel_.resize(static_cast<std::size_t>(reach) + 1);
    double total = 0;
    for (int k = 0; k <= reach; ++k) {
        kernel_[static_cast<std::size_t>(k)] =
            static_cast<float>(std::exp(-0.5 * k * k / (sigma * sigma)));
        // The kernel stores one half only, so entries other than the centre count twice. Dividing
        // by this total makes the weights sum to 1 and keeps the overall coverage.
        total += (k == 0 ? 1.0 : 2.0) * kernel_[static_cast<std::size_t>(k)];
    }
    for (float& v : kernel_) v = static_cast<float>(v / total);

    const auto cell = [&](int r, int c) -> std::uint8_t& {
        return pixels_[static_cast<std::size_t>(y + r) * size_ + static_cast<std::size_t>(x + c)];
    };
    blurScratch_.assign(static_cast<std::size_t>(w) * h, 0.f);
    const auto at = [&](int r, int c) -> float& {
        return blurScratch_[static_cast<std::size_t>(r) * w + c];
    };
    // Rows: atlas bytes into the scratch.
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            float sum = 0;
            for (int k = -reach; k <= reach; ++k) {
                const int cc = c + k;
                // Samples outside the box count as zero; reading them would pull neighbouring
                // glyphs into the blur.
                if (cc >= 0 && cc < w) sum += kernel_[std::abs(k)] * cell(r, cc);
            }
            at(r, c) = sum;
        }
    // Columns: the scratch back into the atlas.
    for (int c = 0; c < w; ++c)
        for (int r = 0; r < h; ++r) {
            float sum = 0;
            for (int k = -reach; k <= reach; ++k) {
                const int rr = r + k;
                if (rr >= 0 && rr < h) sum += kernel_[std::abs(k)] * at(rr, c);
            }
            cell(r, c) = static_cast<std::uint8_t>(std::clamp(std::lround(sum), 0l, 255l));
        }
}

const AtlasGlyph& GlyphAtlas::glyph(std::uint16_t font, std::uint32_t glyph, float pixelSize,
                                    int phase, int blur) {
    static const AtlasGlyph kNothing{};
    // The negated tests reject NaN too. Such sizes are not cached.
    if (!(pixelSize > 0.5f) || !(pixelSize < 2048)) return kNothing;
    phase = std::clamp(phase, 0, 3);
    blur = std::clamp(blur, 0, kMaxBlur);
    auto size64 = static_cast<std::int32_t>(std::lround(pixelSize * 64));
    std::uint64_t key = keyOf(font, glyph, size64, phase, blur);
    if (auto it = map_.find(key); it != map_.end()) return it->second;

    AtlasGlyph out;
    auto* face = static_cast<FT_Face>(font < fonts_->fontCount() ? fonts_->ftFace(font) : nullptr);
    if (face && FT_Set_Char_Size(face, 0, size64, 72, 72) == 0) {
        // FreeType offsets are in 1/64 pixel, so phase 3 moves the outline by 48/64, or 0.75
        // pixel.
        FT_Vector delta{phase * 16, 0};
        FT_Set_Transform(face, nullptr, &delta);
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bm = face->glyph->bitmap;
            int bw = static_cast<int>(bm.width), bh = static_cast<int>(bm.rows);
            int spread = blur * 2;  // room for the blur's tail
            int w = bw + 2 * spread, h = bh + 2 * spread;
            int x = 0, y = 0;
            // A box too large even for an empty atlas must not trigger reset(), which would
            // discard the cached glyphs for nothing.
            bool fits = w + kPad <= size_ && h + kPad <= size_;  // could fit an empty atlas
            if (bw > 0 && bh > 0 && fits) {
                if (!allocate(w, h, x, y)) {
                    reset();
                    if (!allocate(w, h, x, y)) return kNothing;
                }
                for (int r = 0; r < bh; ++r) {
                    const unsigned char* src =
                        bm.buffer + static_cast<std::ptrdiff_t>(r) * bm.pitch;
                    std::uint8_t* dst =
                        &pixels_[static_cast<std::size_t>(y + spread + r) * size_ + x + spread];
                    std::copy(src, src + bw, dst);
                }
                if (blur > 0) blurRegion(x, y, w, h, blur);
                dirtyTop_ = std::min(dirtyTop_, y);
                dirtyBottom_ = std::max(dirtyBottom_, y + h);
                out.x = static_cast<std::uint16_t>(x);
                out.y = static_cast<std::uint16_t>(y);
                out.width = static_cast<std::uint16_t>(w);
                out.height = static_cast<std::uint16_t>(h);
                // The box starts `spread` pixels before the bitmap: with blur 4, a bitmap left of
                // 2 becomes -6 and a top of 10 becomes 18.
                out.left = static_cast<float>(face->glyph->bitmap_left - spread);
                out.top = static_cast<float>(face->glyph->bitmap_top + spread);
            }
        }
        // The transform stays on the shared face until replaced, so it is cleared for the face's
        // next user.
        FT_Set_Transform(face, nullptr, nullptr);
    }
    // Blank glyphs and failed loads are stored as well, with width 0, so they are not tried again
    // until a reset. Inserting last puts the entry into the map that follows any reset() above.
    return map_.emplace(key, out).first->second;
}

}  // namespace skerryvale::ui
