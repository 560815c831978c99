#include <gtest/gtest.h>

#include <sstream>

#include "UiTestSupport.h"
#include "platform/ui/GlyphAtlas.h"

namespace skerryvale::ui {
namespace {

using support::testFonts;

// Width of a text set in one line without tracking, from the font's own advances.
float naturalWidth(FaceId face, std::string_view s, float size) {
    float w = 0;
    for (const ShapedGlyph& g : testFonts().shape(face, s).glyphs) w += g.advance * size;
    return w;
}

TextLayout layOutText(std::string_view s, const TextStyle& style, float width) {
    TextLayout out;
    layoutText(testFonts(), testFonts().shape(style.face, s), style, width, out);
    return out;
}

TEST(Text, GameFacesAreLoaded) {
    if (!support::gameFontsInstalled()) GTEST_SKIP() << "scripts/setup has not fetched the fonts";
    for (FaceId f : {FaceId::displayBold, FaceId::display, FaceId::body})
        EXPECT_TRUE(testFonts().faceLoaded(f)) << faceFileName(f);
    EXPECT_NE(testFonts().faceSlot(FaceId::display), testFonts().faceSlot(FaceId::displayBold));
}

TEST(Text, KerningAppliesBetweenPairs) {
    if (!support::gameFontsInstalled()) GTEST_SKIP() << "scripts/setup has not fetched the fonts";
    // The faces carry pair kerning: a kerned pair is narrower than its letters set apart.
    for (FaceId f : {FaceId::display, FaceId::body}) {
        float pair = naturalWidth(f, "AV", 100);
        float apart = naturalWidth(f, "A", 100) + naturalWidth(f, "V", 100);
        EXPECT_LT(pair, apart - 0.5f) << faceFileName(f);
    }
}

TEST(Text, TrackingWrappingAndLines) {
    const float size = 20;
    const float a = naturalWidth(FaceId::body, "alpha", size);
    const float b = naturalWidth(FaceId::body, "beta", size);
    const float space = naturalWidth(FaceId::body, " ", size);
    const float lineHeight = testFonts().metrics(FaceId::body).lineHeight() * size;
    struct Case {
        const char* name;
        const char* text;
        float tracking, lineSpacing, width;
        std::size_t lines;
        float boxWidth, boxHeight;
    };
    const Case cases[] = {
        // One line at its natural width; tracking adds after every character but the last.
        {"natural", "alpha beta", 0, 0, kInfinity, 1, a + space + b, lineHeight},
        {"tracking 2", "alpha beta", 2, 0, kInfinity, 1, a + space + b + 9 * 2, lineHeight},
        {"negative tracking", "alpha", -1.5f, 0, kInfinity, 1, a - 4 * 1.5f, lineHeight},
        // Offered exactly its natural width it stays on one line; a hair less wraps it at the
        // space, which hangs at the end of the first line.
        {"exact width", "alpha beta", 0, 0, a + space + b, 1, a + space + b, lineHeight},
        {"wraps at the space", "alpha beta", 0, 0, a + space + b - 1, 2, a, 2 * lineHeight},
        {"line spacing", "alpha beta", 0, 6, a + 1, 2, a, 2 * lineHeight + 6},
        {"hard break", "alpha\nbeta", 0, 0, kInfinity, 2, a, 2 * lineHeight},
        {"empty", "", 0, 0, kInfinity, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextStyle st;
        st.face = FaceId::body;
        st.size = size;
        st.tracking = c.tracking;
        st.lineSpacing = c.lineSpacing;
        TextLayout t = layOutText(c.text, st, c.width);
        EXPECT_EQ(t.lines.size(), c.lines);
        EXPECT_NEAR(t.size.width, c.boxWidth, 1e-3);
        EXPECT_NEAR(t.size.height, c.boxHeight, 1e-3);
    }
}

TEST(Text, WordWiderThanTheLineBreaksBetweenCharacters) {
    TextStyle st;
    st.face = FaceId::display;
    st.size = 30;
    const float w = naturalWidth(FaceId::display, "W", 30);
    TextLayout t = layOutText("WWWWW", st, 2 * w + 0.5f);
    ASSERT_EQ(t.lines.size(), 3u);  // WW / WW / W
    EXPECT_EQ(t.lines[0].count, 2u);
    EXPECT_EQ(t.lines[2].count, 1u);
    // Even a width of nothing keeps one character per line instead of looping.
    TextLayout narrow = layOutText("WWW", st, 0);
    EXPECT_EQ(narrow.lines.size(), 3u);
}

TEST(Text, LineLimitTruncatesWithEllipsis) {
    TextStyle st;
    st.face = FaceId::body;
    st.size = 16;
    st.lineLimit = 1;
    const float width = naturalWidth(FaceId::body, "alpha beta", 16);
    TextLayout t = layOutText("alpha beta gamma delta", st, width);
    ASSERT_EQ(t.lines.size(), 1u);
    EXPECT_TRUE(t.lines[0].ellipsis);
    EXPECT_LE(t.size.width, width + 1e-3);
    const ShapedText& dots = testFonts().ellipsis(FaceId::body);
    ASSERT_FALSE(dots.glyphs.empty());
    EXPECT_EQ(t.glyphs.back().glyph, dots.glyphs.back().glyph);
}

TEST(Text, ScaleToFitShrinksDownToTheMinimum) {
    TextStyle st;
    st.face = FaceId::display;
    st.size = 20;
    st.lineLimit = 1;
    st.minimumScale = 0.8f;
    const float natural = naturalWidth(FaceId::display, "SECTOR 12", 20);
    // 90 % of the width: shrinks to about 0.9 and fits untruncated.
    TextLayout t = layOutText("SECTOR 12", st, natural * 0.9f);
    EXPECT_NEAR(t.scale, 0.9f, 0.002f);
    ASSERT_EQ(t.lines.size(), 1u);
    EXPECT_FALSE(t.lines[0].ellipsis);
    // Half the width: stops at 0.8 and truncates.
    TextLayout half = layOutText("SECTOR 12", st, natural * 0.5f);
    EXPECT_FLOAT_EQ(half.scale, 0.8f);
    EXPECT_TRUE(half.lines[0].ellipsis);
    // Room enough: no scaling.
    EXPECT_FLOAT_EQ(layOutText("SECTOR 12", st, natural + 1).scale, 1.0f);
}

TEST(Text, MultiLineTextIsCentredLineByLine) {
    TextStyle st;
    st.face = FaceId::body;
    st.size = 15;
    st.alignment = HAlign::center;
    const float a = naturalWidth(FaceId::body, "alpha", 15);
    const float b = naturalWidth(FaceId::body, "be", 15);
    TextLayout t = layOutText("alpha\nbe", st, kInfinity);
    ASSERT_EQ(t.lines.size(), 2u);
    EXPECT_NEAR(t.lines[0].x, 0, 1e-4);
    EXPECT_NEAR(t.lines[1].x, (a - b) / 2, 1e-3);
}

TEST(Text, SymbolsComeFromAFallbackFont) {
    // The interface's symbols are not in the game faces; fontconfig finds them elsewhere.
    for (const char* symbol : {"\u26F6", "\u2442", "\u2316", "\u27D0", "\u27E1"}) {
        const ShapedText& s = testFonts().shape(FaceId::display, symbol);
        ASSERT_EQ(s.glyphs.size(), 1u) << symbol;
        EXPECT_NE(s.glyphs[0].glyph, 0u) << symbol;
        EXPECT_NE(s.glyphs[0].font, testFonts().faceSlot(FaceId::display)) << symbol;
        EXPECT_GT(s.glyphs[0].advance, 0) << symbol;
    }
}

TEST(Text, MalformedUtf8IsReplacedNotFatal) {
    const char* inputs[] = {"\xFF\xFE", "ab\xE2\x82", "\xC0\xAF", "\xED\xA0\x80",
                            "ok\xF4\x90\x80\x80"};
    for (const char* in : inputs) {
        const ShapedText& s = testFonts().shape(FaceId::body, in);
        EXPECT_FALSE(s.glyphs.empty());
    }
    std::size_t i = 0;
    EXPECT_EQ(decodeUtf8("\xE2\x9B\xB6", i), 0x26F6u);
    EXPECT_EQ(i, 3u);
    i = 0;
    EXPECT_EQ(decodeUtf8("\xC0\xAF", i), 0xFFFDu);  // overlong '/'
    EXPECT_EQ(i, 1u);
}

TEST(Text, MissingFontFolderFallsBackAndWarnsOnce) {
    std::ostringstream warnings;
    FontLibrary fonts("/nonexistent/fonts", &warnings);
    EXPECT_FALSE(fonts.faceLoaded(FaceId::body));
    std::string said = warnings.str();
    EXPECT_NE(said.find("BaiJamjuree-Regular"), std::string::npos);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    // Still sets text with the substitute.
    EXPECT_FALSE(fonts.shape(FaceId::body, "Prepare for launch").glyphs.empty());
}

TEST(Text, BaselineAlignmentInARow) {
    Screen screen(testFonts());
    std::int32_t big = -1, small = -1;
    const ViewTree& tree = support::layOut(screen, [&](Ui& ui) {
        ui.hstack(4, VAlign::firstBaseline, [&] {
            TextStyle a;
            a.face = FaceId::display;
            a.size = 25;
            big = ui.text("012345", a).node();
            TextStyle b;
            b.size = 9;
            small = ui.text("SCORE", b).node();
        });
    });
    const Node& nb = tree.node(big);
    const Node& ns = tree.node(small);
    EXPECT_NEAR(nb.frame.y + nb.firstBaseline, ns.frame.y + ns.firstBaseline, 1e-3);
    EXPECT_GT(ns.frame.y, nb.frame.y);
}

}  // namespace
}  // namespace skerryvale::ui

namespace skerryvale::ui {
namespace {

TEST(GlyphAtlas, PacksReusesAndRefusesWhatCannotFit) {
    GlyphAtlas atlas(support::testFonts(), 256);
    const ShapedText& s = support::testFonts().shape(FaceId::display, "AB");
    ASSERT_EQ(s.glyphs.size(), 2u);
    const ShapedGlyph& a = s.glyphs[0];
    AtlasGlyph first = atlas.glyph(a.font, a.glyph, 20, 0, 0);
    EXPECT_GT(first.width, 0);
    EXPECT_GT(first.height, 0);
    EXPECT_EQ(atlas.count(), 1u);
    // The same glyph at the same size and phase is not rasterized again; another phase or blur is
    // another entry, and a blurred one is larger by its spread.
    atlas.glyph(a.font, a.glyph, 20, 0, 0);
    EXPECT_EQ(atlas.count(), 1u);
    AtlasGlyph blurred = atlas.glyph(a.font, a.glyph, 20, 0, 6);
    EXPECT_EQ(blurred.width, first.width + 24);
    atlas.glyph(a.font, a.glyph, 20, 2, 0);
    EXPECT_EQ(atlas.count(), 3u);
    // Too big for the whole atlas: nothing to draw, and the atlas is not thrown away for it.
    std::uint32_t generation = atlas.generation();
    AtlasGlyph huge = atlas.glyph(a.font, a.glyph, 1000, 0, 0);
    EXPECT_EQ(huge.width, 0);
    EXPECT_EQ(atlas.generation(), generation);
    // Sizes that make no sense draw nothing.
    EXPECT_EQ(atlas.glyph(a.font, a.glyph, NAN, 0, 0).width, 0);
    EXPECT_EQ(atlas.glyph(a.font, a.glyph, -3, 0, 0).width, 0);
    EXPECT_EQ(atlas.glyph(999, a.glyph, 20, 0, 0).width, 0);  // no such font slot
    // Filling it starts it over.
    for (int size = 30; size < 120 && atlas.generation() == generation; ++size)
        atlas.glyph(a.font, a.glyph, static_cast<float>(size), 0, 0);
    EXPECT_NE(atlas.generation(), generation);
}

}  // namespace
}  // namespace skerryvale::ui

namespace skerryvale::ui {
namespace {

// The variance of a glyph bitmap's coverage across its columns (pixels squared).
double columnVariance(const GlyphAtlas& atlas, const AtlasGlyph& g) {
    double total = 0, first = 0, second = 0;
    for (int r = 0; r < g.height; ++r)
        for (int c = 0; c < g.width; ++c) {
            const double v =
                atlas.pixels()[static_cast<std::size_t>(g.y + r) * atlas.size() + g.x + c];
            total += v;
            first += v * c;
            second += v * c * c;
        }
    const double mean = first / total;
    return second / total - mean * mean;
}

TEST(GlyphAtlas, ABlurRadiusIsAGaussianOfHalfItsSize) {
    // Blurring adds the kernel's variance to the glyph's: a radius of r pixels spreads the
    // coverage by sigma^2 = (r / 2)^2 along each axis, and keeps the glyph's ink.
    GlyphAtlas atlas(support::testFonts(), 1024);
    const ShapedText& s = support::testFonts().shape(FaceId::display, "I");
    ASSERT_EQ(s.glyphs.size(), 1u);
    const ShapedGlyph& i = s.glyphs[0];
    const AtlasGlyph sharp = atlas.glyph(i.font, i.glyph, 40, 0, 0);
    const double sharpVariance = columnVariance(atlas, sharp);
    for (int radius : {4, 9, 16}) {
        SCOPED_TRACE(radius);
        const AtlasGlyph blurred = atlas.glyph(i.font, i.glyph, 40, 0, radius);
        const double sigma = radius / 2.0;
        EXPECT_NEAR(columnVariance(atlas, blurred) - sharpVariance, sigma * sigma,
                    0.08 * sigma * sigma);
    }
    // Once made it is kept: asking again, as every frame of a glowing text does, adds nothing.
    const std::size_t count = atlas.count();
    for (int frame = 0; frame < 3; ++frame) atlas.glyph(i.font, i.glyph, 40, 0, 9);
    EXPECT_EQ(atlas.count(), count);
}

}  // namespace
}  // namespace skerryvale::ui
