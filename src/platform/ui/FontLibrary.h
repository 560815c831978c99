#pragma once

// The interface's faces: loaded from the game's font folder with FreeType, shaped with HarfBuzz
// (kerning and the faces' own positioning), and backed by fontconfig for characters a face lacks.
// Shaping works in font units scaled to 1 point, so the layout of a text does not depend on the
// pixel scale it is later rasterized at.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace skerryvale::ui {

// The three faces the interface names.
enum class FaceId : std::uint8_t { displayBold, display, body };
inline constexpr int kFaceCount = 3;

// The file name (without ".ttf") each face is looked up under in the font folder.
const char* faceFileName(FaceId face);

struct ShapedGlyph {
    static constexpr std::uint8_t kSpace = 1;    // a break opportunity; not counted at a line end
    static constexpr std::uint8_t kNewline = 2;  // a hard line break; draws nothing
    static constexpr std::uint8_t kBreakAfter = 4;  // a break opportunity after this glyph (hyphen)
    static constexpr std::uint8_t kClusterEnd =
        8;  // last glyph of its character; tracking goes here

    std::uint32_t glyph = 0;
    std::uint16_t font = 0;  // the font slot (the face itself or a fallback)
    std::uint8_t flags = 0;
    float advance = 0;               // points per point of size
    float xOffset = 0, yOffset = 0;  // points per point of size; y up, as fonts have it
};

struct ShapedText {
    std::vector<ShapedGlyph> glyphs;
};

struct FaceMetrics {                                   // points per point of size
    float ascent = 0.8f, descent = 0.2f, lineGap = 0;  // descent positive, below the baseline
    float underlineOffset = 0.1f, underlineThickness = 0.05f;  // offset below the baseline
    float lineHeight() const { return ascent + descent + lineGap; }
};

class FontLibrary {
public:
    // Loads the three faces from `fontDirectory`. A missing or unreadable face is replaced by the
    // closest fontconfig match, and one line saying so goes to `warnings` (if given), once.
    FontLibrary(const std::string& fontDirectory, std::ostream* warnings);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Shapes UTF-8 text in a face (invalid bytes become U+FFFD). The result is cached per face and
    // text; the reference stays valid until the library is destroyed.
    const ShapedText& shape(FaceId face, std::string_view utf8);
    const FaceMetrics& metrics(FaceId face) const;
    // Advance of U+2026 in the face, points per point of size (for truncation).
    const ShapedText& ellipsis(FaceId face);

    // True when the face came from the font folder rather than a substitute.
    bool faceLoaded(FaceId face) const;
    // The font slot of a face (slot numbers index fontPath/ftFace).
    std::uint16_t faceSlot(FaceId face) const;
    int fontCount() const;
    const std::string& fontPath(int slot) const;
    // The FreeType face of a slot, for rasterizing (FT_Face as an opaque pointer).
    void* ftFace(int slot) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Decodes one UTF-8 code point at `i`, advancing it; malformed input gives U+FFFD.
std::uint32_t decodeUtf8(std::string_view s, std::size_t& i);

}  // namespace skerryvale::ui
