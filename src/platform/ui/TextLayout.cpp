/*
 * Turns shaped glyphs, whose advances are multiples of the font size, into placed lines and a box
 * size. layOut breaks the text into ranges, searches for a smaller scale if the style allows one
 * and the text does not fit, cuts the last line if there are still too many, then places glyphs
 * and aligns lines. The ranges in `breaks` index the shaped text, while those in `lines` index the
 * output glyphs, which can include an ellipsis. Measuring and laying out share this path, so they
 * agree on where lines break.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace skerryvale::ui {
namespace {

// Widths are sums of floats: measuring a text and then laying it out at exactly that width must
// not wrap it, so comparisons allow a hair of slack.
constexpr float kSlack = 1e-3f;

// A line before placement: glyph range of the shaped text, content width, and whether the
// paragraph was cut after it (the `ellipsis` flag).
using Range = TextLine;

// A character shaped into several glyphs gets its tracking once, on the glyph that ends the
// cluster.
float trackingOf(const ShapedGlyph& g, float tracking) {
    return (g.flags & ShapedGlyph::kClusterEnd) ? tracking : 0.f;
}

// Width of [first, end) without trailing spaces and without the tracking after the last
// character.
float contentWidth(const std::vector<ShapedGlyph>& gs, std::uint32_t first, std::uint32_t& end,
                   float size, float tracking) {
    // `end` is a reference, so the caller's range loses its trailing spaces too.
    while (end > first && (gs[end - 1].flags & (ShapedGlyph::kSpace | ShapedGlyph::kNewline)))
        --end;
    float w = 0;
    for (std::uint32_t i = first; i < end; ++i)
        w += gs[i].advance * size + trackingOf(gs[i], tracking);
    if (end > first) w -= trackingOf(gs[end - 1], tracking);
    return w;
}

// Fills each line greedily and remembers the latest place where it could break. When a glyph
// overflows, the line ends at that place, or between characters if there is none. A line always
// takes at least one glyph or newline, so the outer loop moves on even at width 0.
void breakLines(const std::vector<ShapedGlyph>& gs, float size, float tracking, float maxWidth,
                std::vector<Range>& lines) {
    lines.clear();
    const auto n = static_cast<std::uint32_t>(gs.size());
    std::uint32_t s = 0;
    bool endedByNewline = false;
    while (s < n) {
        float w = 0;
        std::uint32_t e = n, next = n;
        std::uint32_t breakEnd = 0, breakNext = 0;  // best break so far; breakEnd > s when valid
        bool hasContent = false;
        endedByNewline = false;
        for (std::uint32_t i = s; i < n; ++i) {
            const ShapedGlyph& g = gs[i];
            if (g.flags & ShapedGlyph::kNewline) {
                e = i;
                next = i + 1;
                endedByNewline = true;
                break;
            }
            float adv = g.advance * size + trackingOf(g, tracking);
            if (g.flags & ShapedGlyph::kSpace) {
                // Spaces before the first visible glyph offer no break, which would leave a line
                // with nothing on it.
                if (hasContent) {
                    breakEnd = i;
                    breakNext = i;
                }
                // A space adds to the width but is not tested against the limit, so only the next
                // visible glyph can cause a wrap.
                w += adv;
                continue;
            }
            // The glyph's own tracking is left out, because it would not count if this glyph ended
            // the line.
            float content = w + adv - trackingOf(g, tracking);
            if (hasContent && content > maxWidth + kSlack) {
                if (breakEnd > s) {
                    e = breakEnd;
                    next = breakNext;
                } else {
                    // One word wider than the line: break it between characters.
                    e = i;
                    while (e > s + 1 && !(gs[e - 1].flags & ShapedGlyph::kClusterEnd)) --e;
                    next = e;
                }
                break;
            }
            w += adv;
            hasContent = true;
            // Here the glyph itself stays on the line and the next line starts right after it.
            if (g.flags & ShapedGlyph::kBreakAfter) {
                breakEnd = i + 1;
                breakNext = i + 1;
            }
        }
        std::uint32_t end = e;
        float width = contentWidth(gs, s, end, size, tracking);
        lines.push_back({s, end - s, 0, 0, width, false});
        s = next;
        // Spaces that follow a newline are kept, as they are the indent of a new paragraph.
        if (!endedByNewline) {
            // A wrapped line's following spaces hang at its end.
            while (s < n && (gs[s].flags & ShapedGlyph::kSpace)) ++s;
        }
    }
    // A text that ends in a newline has an empty line after it: "a" plus a newline gives two
    // lines, while an empty text gives none.
    if (endedByNewline) lines.push_back({n, 0, 0, 0, 0, false});
}

// A line can be too wide even after breaking, when a single character is wider than the limit.
bool fits(const std::vector<Range>& lines, int limit, float maxWidth) {
    if (limit > 0 && static_cast<int>(lines.size()) > limit) return false;
    for (const Range& r : lines)
        if (r.width > maxWidth + kSlack) return false;
    return true;
}

}  // namespace

namespace {

void layOut(FontLibrary& fonts, const ShapedText& text, const TextStyle& style, float width,
            TextLayout& out, bool emitGlyphs) {
    out.glyphs.clear();
    out.lines.clear();
    out.size = {};
    out.scale = 1;
    out.firstBaseline = out.lastBaseline = 0;
    // NaN fails the comparison with itself, so NaN and negative widths both mean no wrapping.
    float maxWidth = (width == width && width >= 0) ? width : kInfinity;
    const std::vector<ShapedGlyph>& gs = text.glyphs;
    std::vector<Range>& lines = out.breaks;
    float size = std::isfinite(style.size) ? std::max(style.size, 0.f) : 0.f;
    float tracking = std::isfinite(style.tracking) ? style.tracking : 0.f;

    float scale = 1;
    breakLines(gs, size, tracking, maxWidth, lines);
    float minScale =
        std::clamp(std::isfinite(style.minimumScale) ? style.minimumScale : 1.f, 0.01f, 1.f);
    if (minScale < 1 && !fits(lines, style.lineLimit, maxWidth)) {
        // `lo` is tried first: if even the smallest scale fails, it is used anyway and the line
        // limit below cuts the text.
        float lo = minScale, hi = 1;
        breakLines(gs, size * lo, tracking * lo, maxWidth, lines);
        if (fits(lines, style.lineLimit, maxWidth)) {
            for (int k = 0; k < 12; ++k) {
                // Each step halves the interval while `lo` remains a scale that fits. From 0.5 to
                // 1 the first try is 0.75, and 12 steps leave a gap of about 0.0001.
                float mid = 0.5f * (lo + hi);
                breakLines(gs, size * mid, tracking * mid, maxWidth, lines);
                if (fits(lines, style.lineLimit, maxWidth))
                    lo = mid;
                else
                    hi = mid;
            }
        }
        scale = lo;
        // The ranges still hold the last scale tried, which may have failed, so they are rebuilt
        // for the chosen one.
        breakLines(gs, size * scale, tracking * scale, maxWidth, lines);
    }
    // From here on both values include the scale, and the sums below must not apply it again.
    size *= scale;
    tracking *= scale;
    out.scale = scale;
    out.pointSize = size;

    const ShapedText* ellipsis = nullptr;
    if (style.lineLimit > 0 && static_cast<int>(lines.size()) > style.lineLimit) {
        // Keep the limit's lines; the last runs on to its paragraph's end and is cut to fit with
        // an ellipsis.
        lines.resize(static_cast<std::size_t>(style.lineLimit));
        Range& last = lines.back();
        ellipsis = &fonts.ellipsis(style.face);
        float ew = 0;
        for (const ShapedGlyph& g : ellipsis->glyphs)
            ew += g.advance * size + trackingOf(g, tracking);
        // Room is negative when the ellipsis alone is wider than the box; the first glyph with a
        // positive total advance then ends the loop.
        float room = maxWidth - ew;
        std::uint32_t e = last.first;
        float w = 0;
        for (std::uint32_t i = last.first; i < gs.size(); ++i) {
            if (gs[i].flags & ShapedGlyph::kNewline) break;
            w += gs[i].advance * size + trackingOf(gs[i], tracking);
            if (w > room + kSlack) break;
            e = i + 1;
        }
        // Trailing spaces are trimmed so that the ellipsis follows the last word directly. The
        // returned width is ignored because the ellipsis still has to be added.
        std::uint32_t end = e;
        contentWidth(gs, last.first, end, size, tracking);
        last.count = end - last.first;
        last.ellipsis = true;
    }

    const FaceMetrics& m = fonts.metrics(style.face);
    float lineHeight = m.lineHeight() * size;
    // Line spacing stays in full points and does not shrink with the scale.
    float spacing = std::isfinite(style.lineSpacing) ? style.lineSpacing : 0.f;
    float boxWidth = 0;
    for (const Range& r : lines) {
        float w = r.width;
        if (r.ellipsis) {
            // The width is summed again with the tracking between text and ellipsis included, but
            // without that after the ellipsis.
            w = 0;
            for (std::uint32_t i = r.first; i < r.first + r.count; ++i)
                w += gs[i].advance * size + trackingOf(gs[i], tracking);
            for (const ShapedGlyph& g : ellipsis->glyphs)
                w += g.advance * size + trackingOf(g, tracking);
            if (!ellipsis->glyphs.empty()) w -= trackingOf(ellipsis->glyphs.back(), tracking);
        }
        boxWidth = std::max(boxWidth, w);
        TextLine line;
        line.first = static_cast<std::uint32_t>(out.glyphs.size());
        line.width = w;
        // With a scaled ascent of 10, a line height of 15 and a spacing of 2, the baselines are at
        // 10, 27 and 44.
        line.baseline =
            m.ascent * size + static_cast<float>(out.lines.size()) * (lineHeight + spacing);
        line.ellipsis = r.ellipsis;
        float pen = 0;
        // When only measuring, a line keeps its width and baseline but has a glyph count of 0.
        if (!emitGlyphs) {
            out.lines.push_back(line);
            continue;
        }
        auto emit = [&](const ShapedGlyph& g) {
            // Baselines are measured downward from the top, so a positive yOffset is subtracted to
            // raise the glyph.
            out.glyphs.push_back(
                {g.glyph, g.font, pen + g.xOffset * size, line.baseline - g.yOffset * size});
            pen += g.advance * size + trackingOf(g, tracking);
        };
        for (std::uint32_t i = r.first; i < r.first + r.count; ++i) emit(gs[i]);
        if (r.ellipsis)
            for (const ShapedGlyph& g : ellipsis->glyphs) emit(g);
        line.count = static_cast<std::uint32_t>(out.glyphs.size()) - line.first;
        out.lines.push_back(line);
    }
    // Alignment needs the widest line, hence this second pass: a centred line of 60 in a box of
    // 100 moves right by 20.
    for (TextLine& line : out.lines) {
        float free = boxWidth - line.width;
        line.x = style.alignment == HAlign::center     ? free * 0.5f
                 : style.alignment == HAlign::trailing ? free
                                                       : 0.f;
        if (emitGlyphs)
            for (std::uint32_t i = line.first; i < line.first + line.count; ++i)
                out.glyphs[i].x += line.x;
    }
    auto n = static_cast<float>(out.lines.size());
    // Spacing counts only between lines: three lines of 15 with a spacing of 2 make 49.
    out.size = {boxWidth, out.lines.empty() ? 0.f : n * lineHeight + (n - 1) * spacing};
    if (!out.lines.empty()) {
        out.firstBaseline = out.lines.front().baseline;
        out.lastBaseline = out.lines.back().baseline;
    }
}

}  // namespace

void layoutText(FontLibrary& fonts, const ShapedText& text, const TextStyle& style, float width,
                TextLayout& out) {
    layOut(fonts, text, style, width, out, true);
}

Size measureText(FontLibrary& fonts, const ShapedText& text, const TextStyle& style, float width,
                 TextLayout& scratch) {
    layOut(fonts, text, style, width, scratch, false);
    return scratch.size;
}

}  // namespace skerryvale::ui
