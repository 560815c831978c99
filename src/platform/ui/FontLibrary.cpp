/*
 * Opens font files for both FreeType and HarfBuzz, picks a font for each character and turns text
 * into positioned glyphs measured in ems. The constructor gives each face a slot in one font list:
 * its own file, else a fontconfig match, else an empty font. shape() looks in the cache first and
 * on a miss has shapeInto() decode the UTF-8, assign slots and shape run by run, which may append
 * fallback fonts to that list. Slots are never removed, so a slot number stored in a glyph stays
 * usable with ftFace() and fontPath(). The cache, scratch buffers and font list are shared without
 * a lock, so calls must not overlap.
 */
#include "platform/ui/FontLibrary.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>
#include <sys/stat.h>

#include <ostream>
#include <unordered_map>

namespace skerryvale::ui {

const char* faceFileName(FaceId face) {
    switch (face) {
        case FaceId::displayBold:
            return "Oxanium-SemiBold";
        case FaceId::display:
            return "Oxanium-Medium";
        case FaceId::body:
            return "BaiJamjuree-Regular";
    }
    // Reached only by a value outside the cases above, which gets the body face's name rather than
    // null.
    return "BaiJamjuree-Regular";
}

// Decodes the code point at s[i] and moves i past it; i must be below s.size(). Malformed input
// gives U+FFFD and moves i by one byte only, so a caller's loop still ends and a good character
// after a broken lead byte is kept. Example: E2 80 A6 starts with cp 2, then 0x80, then 0x2026,
// and i grows by 3.
std::uint32_t decodeUtf8(std::string_view s, std::size_t& i) {
    constexpr std::uint32_t kReplacement = 0xFFFD;
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    int extra;
    std::uint32_t cp;
    if (c < 0x80) {
        ++i;
        return c;
    } else if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        cp = c & 0x07;
    } else {
        // Stray continuation bytes land here, as do lead bytes that could only begin an overlong
        // form or a value past the Unicode range.
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed.
    static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // kMin is indexed by the number of continuation bytes: E0 80 80 decodes to 0, below 0x800, and
    // is refused. ED A0 80 gives 0xD800, a surrogate; its three bytes come out as three
    // replacements over three calls.
    if (cp < kMin[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return cp;
}

namespace {

constexpr std::size_t kCacheLimit = 4096;          // texts
// 8 MiB. Both limits are tested before an insert, so the last text added may carry the total past
// this one.
constexpr std::size_t kCacheByteLimit = 8u << 20;  // and their glyphs, roughly

// One opened file, seen by both libraries. The handles are plain pointers with no destructor, so
// copying or moving a Font does not free them; ~FontLibrary releases them once per slot.
struct Font {
    std::string path;
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    float unitsPerEm = 1000;
    FaceMetrics metrics;
};

// Tests only that the path leads to a regular file; a file that exists but cannot be opened is
// caught by the library calls in open().
bool readableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Mixes the face in first so that one text in two faces normally gets two keys. Collisions are
// allowed: shape() compares face and text within the bucket.
std::uint64_t hashText(FaceId face, std::string_view s) {
    std::uint64_t h = 1469598103934665603ull ^ static_cast<std::uint64_t>(face);
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

}  // namespace

struct FontLibrary::Impl {
    FT_Library ft = nullptr;
    FcConfig* fc = nullptr;
    std::vector<Font> fonts;
    // Slot per face; faces that fell back to the same substitute file share one.
    std::uint16_t faceSlot[kFaceCount] = {};
    bool faceLoaded[kFaceCount] = {};
    std::unordered_map<std::uint32_t, int> fallbackForCodepoint;  // -1: nothing has it
    std::unordered_map<std::string, int> slotForPath;

    struct Entry {
        FaceId face;
        std::string text;
        ShapedText shaped;
    };
    // Entries are held by pointer so that a ShapedText reference survives bucket growth and
    // rehashing; clearing the cache is what ends it.
    std::unordered_map<std::uint64_t, std::vector<std::unique_ptr<Entry>>> cache;
    std::size_t cacheCount = 0, cacheBytes = 0;
    ShapedText ellipsis[kFaceCount];
    bool ellipsisReady[kFaceCount] = {};

    // Scratch space reused by each shapeInto() call, which overwrites it.
    hb_buffer_t* buffer = nullptr;
    std::vector<std::uint32_t> codepoints;
    std::vector<int> fontOfCodepoint;

    // Opens a font file into a new slot (or finds it open); -1 when it cannot be read.
    int open(const std::string& path, int index) {
        // The index is part of the key because one collection file can hold several faces.
        std::string key = path + "#" + std::to_string(index);
        if (auto it = slotForPath.find(key); it != slotForPath.end()) return it->second;
        if (!ft || !readableFile(path)) return -1;
        Font f;
        f.path = path;
        if (FT_New_Face(ft, path.c_str(), index, &f.ft) != 0) return -1;
        if (!FT_IS_SCALABLE(f.ft)) {
            FT_Done_Face(f.ft);
            return -1;
        }
        // HarfBuzz loads the same file and index that FreeType opened, so the glyph numbers it
        // returns are valid for the FT_Face in this slot.
        hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
        if (!blob) {
            FT_Done_Face(f.ft);
            return -1;
        }
        hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(index));
        // The face keeps its own reference to the blob, and the font below keeps one to the face,
        // so dropping the local references leaves f.hb as the sole owner.
        hb_blob_destroy(blob);
        unsigned upem = hb_face_get_upem(face);
        f.hb = hb_font_create(face);
        hb_face_destroy(face);
        if (upem == 0) upem = 1000;
        f.unitsPerEm = static_cast<float>(upem);
        // With the scale set to units per em, HarfBuzz reports positions in font units, and
        // dividing by unitsPerEm gives ems.
        hb_font_set_scale(f.hb, static_cast<int>(upem), static_cast<int>(upem));
        hb_font_extents_t ext{};
        if (hb_font_get_h_extents(f.hb, &ext)) {
            f.metrics.ascent = static_cast<float>(ext.ascender) / f.unitsPerEm;
            // HarfBuzz measures upward, so a descender is normally negative: -200 in a 1000-unit
            // font is stored as 0.2. The underline offset is flipped in the same way.
            f.metrics.descent = static_cast<float>(-ext.descender) / f.unitsPerEm;
            f.metrics.lineGap = static_cast<float>(ext.line_gap) / f.unitsPerEm;
        }
        hb_position_t pos = 0;
        if (hb_ot_metrics_get_position(f.hb, HB_OT_METRICS_TAG_UNDERLINE_OFFSET, &pos))
            f.metrics.underlineOffset = static_cast<float>(-pos) / f.unitsPerEm;
        if (hb_ot_metrics_get_position(f.hb, HB_OT_METRICS_TAG_UNDERLINE_SIZE, &pos) && pos > 0)
            f.metrics.underlineThickness = static_cast<float>(pos) / f.unitsPerEm;
        fonts.push_back(std::move(f));
        int slot = static_cast<int>(fonts.size()) - 1;
        slotForPath.emplace(std::move(key), slot);
        return slot;
    }

    // The best fontconfig match for a pattern string such as "sans-serif:weight=200", or for any
    // font that has the code point when `codepoint` is non-zero.
    int match(const char* pattern, std::uint32_t codepoint) {
        if (!fc) return -1;
        FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
        if (!pat) return -1;
        FcCharSet* cs = nullptr;
        if (codepoint) {
            cs = FcCharSetCreate();
            FcCharSetAddChar(cs, codepoint);
            FcPatternAddCharSet(pat, FC_CHARSET, cs);
        }
        // fontconfig needs both substitution steps, in this order, before a match.
        FcConfigSubstitute(fc, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result;
        FcPattern* found = FcFontMatch(fc, pat, &result);
        int slot = -1;
        if (found) {
            FcChar8* file = nullptr;
            int index = 0;
            FcCharSet* has = nullptr;
            // FcFontMatch returns the nearest font even when it lacks the code point, so coverage
            // is checked on the result.
            bool covers =
                !codepoint || (FcPatternGetCharSet(found, FC_CHARSET, 0, &has) == FcResultMatch &&
                               FcCharSetHasChar(has, codepoint));
            if (covers && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
                // The file string belongs to the found pattern, so open() has to run before that
                // pattern is destroyed. Index stays 0 when the pattern has none.
                FcPatternGetInteger(found, FC_INDEX, 0, &index);
                slot = open(reinterpret_cast<const char*>(file), index);
            }
            FcPatternDestroy(found);
        }
        if (cs) FcCharSetDestroy(cs);
        FcPatternDestroy(pat);
        return slot;
    }

    bool hasGlyph(int slot, std::uint32_t cp) {
        hb_codepoint_t g;
        return hb_font_get_nominal_glyph(fonts[slot].hb, cp, &g) != 0;
    }

    // Remembers failures as well as hits, so a character no font has costs one fontconfig search,
    // not one per text.
    int fallbackFor(std::uint32_t cp) {
        if (auto it = fallbackForCodepoint.find(cp); it != fallbackForCodepoint.end())
            return it->second;
        int slot = match("sans-serif", cp);
        // The opened font has the last word over fontconfig's record of its coverage.
        if (slot >= 0 && !hasGlyph(slot, cp)) slot = -1;
        fallbackForCodepoint.emplace(cp, slot);
        return slot;
    }

    // Works in two passes: first a font for each code point, then shaping of runs that share a
    // font. Fallback fonts are opened only in the first, since opening one can reallocate the font
    // list and the second holds a reference into it.
    void shapeInto(FaceId face, std::string_view text, ShapedText& out) {
        out.glyphs.clear();
        codepoints.clear();
        for (std::size_t i = 0; i < text.size();) codepoints.push_back(decodeUtf8(text, i));
        int primary = faceSlot[static_cast<int>(face)];
        fontOfCodepoint.assign(codepoints.size(), primary);
        for (std::size_t i = 0; i < codepoints.size(); ++i) {
            std::uint32_t cp = codepoints[i];
            if (cp == '\n' || hasGlyph(primary, cp)) continue;
            // Marks and joiners stay with the font of the character they follow.
            if ((cp >= 0x300 && cp <= 0x36F) || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F)) {
                if (i > 0) fontOfCodepoint[i] = fontOfCodepoint[i - 1];
                continue;
            }
            int fb = fallbackFor(cp);
            // With no fallback the character stays with the primary font, which shapes it as its
            // missing glyph.
            if (fb >= 0) fontOfCodepoint[i] = fb;
        }
        std::size_t n = codepoints.size();
        for (std::size_t start = 0; start < n;) {
            if (codepoints[start] == '\n') {
                // A newline becomes a marker glyph of its own and does not reach HarfBuzz.
                out.glyphs.push_back({0, static_cast<std::uint16_t>(primary),
                                      ShapedGlyph::kNewline | ShapedGlyph::kClusterEnd, 0, 0, 0});
                ++start;
                continue;
            }
            // Extends the run up to a newline or a change of font. If only the middle character of
            // three needs a fallback, the runs are [0,1), [1,2) and [2,3).
            std::size_t end = start + 1;
            while (end < n && codepoints[end] != '\n' &&
                   fontOfCodepoint[end] == fontOfCodepoint[start])
                ++end;
            int slot = fontOfCodepoint[start];
            const Font& font = fonts[slot];
            hb_buffer_clear_contents(buffer);
            // Passes the whole text with the run as a window, so HarfBuzz sees the neighbouring
            // characters as context and its cluster values index codepoints directly.
            hb_buffer_add_codepoints(buffer, codepoints.data(), static_cast<int>(n),
                                     static_cast<unsigned>(start), static_cast<int>(end - start));
            hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
            // Clearing the buffer also resets the direction, so it is set again for each run; the
            // guess then fills in only script and language.
            hb_buffer_guess_segment_properties(buffer);
            hb_shape(font.hb, buffer, nullptr, 0);
            unsigned count = 0;
            hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
            hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
            float unit = 1.f / font.unitsPerEm;
            for (unsigned g = 0; g < count; ++g) {
                // Flags come from the first character of the cluster, so a ligature is judged by
                // its first letter.
                std::uint32_t cp = codepoints[info[g].cluster];
                ShapedGlyph sg;
                sg.glyph = info[g].codepoint;
                sg.font = static_cast<std::uint16_t>(slot);
                // An advance of 600 in a 1000-unit font becomes 0.6; callers multiply by the text
                // size.
                sg.advance = static_cast<float>(pos[g].x_advance) * unit;
                sg.xOffset = static_cast<float>(pos[g].x_offset) * unit;
                sg.yOffset = static_cast<float>(pos[g].y_offset) * unit;
                if (cp == ' ' || cp == '\t' || cp == 0x3000) sg.flags |= ShapedGlyph::kSpace;
                if (cp == '-' || cp == 0x2010 || cp == 0x2013 || cp == 0x2014 || cp == '/')
                    sg.flags |= ShapedGlyph::kBreakAfter;
                // A cluster may yield several glyphs, such as a letter and its mark; only the last
                // is flagged, so a line can be cut there without splitting a character.
                if (g + 1 == count || info[g + 1].cluster != info[g].cluster)
                    sg.flags |= ShapedGlyph::kClusterEnd;
                out.glyphs.push_back(sg);
            }
            start = end;
        }
    }
};

FontLibrary::FontLibrary(const std::string& fontDirectory, std::ostream* warnings)
    : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    FT_Init_FreeType(&m.ft);
    m.fc = FcInitLoadConfigAndFonts();
    m.buffer = hb_buffer_create();
    // Indexed by face number, so the order must follow FaceId. The weights are on fontconfig's own
    // scale, not the CSS one.
    static constexpr const char* kSubstitute[kFaceCount] = {
        "sans-serif:weight=200", "sans-serif:weight=100", "sans-serif:weight=80"};
    std::string missing;
    for (int f = 0; f < kFaceCount; ++f) {
        std::string path = fontDirectory + "/" + faceFileName(static_cast<FaceId>(f)) + ".ttf";
        int slot = m.open(path, 0);
        // Recorded before any substitute is tried, so it tells whether the face's own file opened.
        m.faceLoaded[f] = slot >= 0;
        if (slot < 0) {
            slot = m.match(kSubstitute[f], 0);
            if (!missing.empty()) missing += ", ";
            missing += faceFileName(static_cast<FaceId>(f));
        }
        if (slot < 0) slot = m.match("DejaVu Sans", 0);
        if (slot < 0) {
            // Not even a substitute: an empty slot shapes to nothing and draws nothing.
            Font empty;
            // HarfBuzz's shared inert font; the destructor's hb_font_destroy has no effect on it.
            // Its FreeType handle stays null.
            empty.hb = hb_font_get_empty();
            m.fonts.push_back(empty);
            slot = static_cast<int>(m.fonts.size()) - 1;
        }
        m.faceSlot[f] = static_cast<std::uint16_t>(slot);
    }
    if (!missing.empty() && warnings) {
        *warnings << "skerryvale: interface fonts missing in " << fontDirectory << " (" << missing
                  << "); using a fontconfig substitute\n";
    }
}

FontLibrary::~FontLibrary() {
    Impl& m = *impl_;
    for (Font& f : m.fonts) {
        if (f.hb) hb_font_destroy(f.hb);
        // Faces must go before the FreeType library, which would otherwise free them itself.
        if (f.ft) FT_Done_Face(f.ft);
    }
    if (m.buffer) hb_buffer_destroy(m.buffer);
    if (m.fc) FcConfigDestroy(m.fc);
    if (m.ft) FT_Done_FreeType(m.ft);
}

const ShapedText& FontLibrary::shape(FaceId face, std::string_view utf8) {
    Impl& m = *impl_;
    std::uint64_t h = hashText(face, utf8);
    auto& bucket = m.cache[h];
    for (const auto& e : bucket)
        if (e->face == face && e->text == utf8) return e->shaped;
    if (m.cacheCount >= kCacheLimit || m.cacheBytes >= kCacheByteLimit) {
        // A long session shows ever new texts (scores, timers): start the cache afresh rather
        // than let it grow. Callers hold shaped texts only within one layout pass.
        m.cache.clear();
        m.cacheCount = 0;
        m.cacheBytes = 0;
    }
    auto entry = std::make_unique<Impl::Entry>();
    entry->face = face;
    entry->text.assign(utf8);
    m.shapeInto(face, utf8, entry->shaped);
    m.cacheBytes += entry->text.size() + entry->shaped.glyphs.size() * sizeof(ShapedGlyph);
    // Looked up again because clearing the cache above would leave the earlier bucket reference
    // dangling.
    auto& slot = m.cache[h];
    slot.push_back(std::move(entry));
    ++m.cacheCount;
    return slot.back()->shaped;
}

// Shaped once per face and kept outside the cache, so the reference outlives a cache reset.
const ShapedText& FontLibrary::ellipsis(FaceId face) {
    Impl& m = *impl_;
    int f = static_cast<int>(face);
    if (!m.ellipsisReady[f]) {
        m.shapeInto(face, "\xE2\x80\xA6", m.ellipsis[f]);
        m.ellipsisReady[f] = true;
    }
    return m.ellipsis[f];
}

const FaceMetrics& FontLibrary::metrics(FaceId face) const {
    return impl_->fonts[impl_->faceSlot[static_cast<int>(face)]].metrics;
}
bool FontLibrary::faceLoaded(FaceId face) const {
    return impl_->faceLoaded[static_cast<int>(face)];
}
std::uint16_t FontLibrary::faceSlot(FaceId face) const {
    return impl_->faceSlot[static_cast<int>(face)];
}
// Can grow after any shape() or ellipsis() call that opens a fallback font.
int FontLibrary::fontCount() const {
    return static_cast<int>(impl_->fonts.size());
}
const std::string& FontLibrary::fontPath(int slot) const {
    // An index outside the list, negative ones included, throws std::out_of_range.
    return impl_->fonts.at(slot).path;
}
void* FontLibrary::ftFace(int slot) const {
    // An FT_Face still owned by the library, so callers must not free it; null for an empty slot.
    return impl_->fonts.at(slot).ft;
}

}  // namespace skerryvale::ui
