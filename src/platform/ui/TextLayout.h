#pragma once

// Line breaking and placement of shaped text: wrapping at an offered width, tracking, extra line
// spacing, line limits with truncation, scale-to-fit and per-line alignment.

#include <cstdint>
#include <vector>

#include "platform/ui/FontLibrary.h"
#include "platform/ui/Geometry.h"

namespace skerryvale::ui {

struct TextStyle {
    FaceId face = FaceId::body;
    float size = 12;
    Color color = Color::hex(0xFFFFFF);
    // Extra space after every character, in points (may be negative). The space after the last
    // character of a line is not part of the line's width, so tracked text stays centred.
    float tracking = 0;
    float lineSpacing = 0;   // extra points between lines
    int lineLimit = 0;       // 0: no limit; otherwise at most this many lines, the last truncated
    float minimumScale = 1;  // the text may shrink down to this factor to fit its limit and width
    HAlign alignment = HAlign::leading;  // of the lines within the text's width
    bool underline = false;
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct TextLine {
    std::uint32_t first = 0, count = 0;  // glyph range in TextLayout::glyphs
    float x = 0;                         // left edge of the line within the text box
    float baseline = 0;                  // from the top of the text box
    float width = 0;
    bool ellipsis = false;  // the line ends in an ellipsis that is in the glyph range
};

struct PlacedGlyph {
    std::uint32_t glyph = 0;
    std::uint16_t font = 0;
    float x = 0, y = 0;  // pen position of the glyph's origin on its baseline, in the text box
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;
    Size size;
    float scale = 1;  // the scale-to-fit factor that was applied
    float firstBaseline = 0, lastBaseline = 0;
    float pointSize = 0;           // the style's size times `scale`
    std::vector<TextLine> breaks;  // working storage of the line breaker
};

// Lays out `text` in `style` for an offered width (infinity: no wrapping). Reuses the vectors of
// `out`, so a steady caller allocates nothing.
void layoutText(FontLibrary& fonts, const ShapedText& text, const TextStyle& style, float width,
                TextLayout& out);

// Only the size and baselines the text would take at an offered width (`scratch` then holds its
// lines without glyphs).
Size measureText(FontLibrary& fonts, const ShapedText& text, const TextStyle& style, float width,
                 TextLayout& scratch);

}  // namespace skerryvale::ui
