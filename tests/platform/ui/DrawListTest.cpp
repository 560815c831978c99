/*
 * Checks the commands, clips and pointer regions that a screen records after laying out a small
 * view tree. Each test builds views through the Ui callback and then inspects the finished draw
 * list, so no pixels are compared. The order of commands matters as much as their content: layers
 * must enclose their parts, and a shadow must come before the shape that casts it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"

namespace skerryvale::ui {
namespace {

using support::layOut;
using support::testFonts;

// Keeps the kinds in list order, so one comparison covers the number of commands and their
// nesting.
std::vector<DrawKind> kinds(const Screen& s) {
    std::vector<DrawKind> k;
    for (const DrawCommand& c : s.drawList().commands()) k.push_back(c.kind);
    return k;
}

TEST(DrawList, GroupOpacityMakesALayerOnlyWhenItMatters) {
    using K = DrawKind;
    struct Case {
        const char* name;
        float parent, group;
        std::vector<DrawKind> expected;
        // Compared only where a layer or a shape is recorded; in the other rows the 0 is never
        // looked at.
        float layerOpacity, partOpacity;
    };
    const Case cases[] = {
        {"half: a layer at 0.5, parts at 1",
         1,
         0.5f,
         {K::layerBegin, K::shape, K::shape, K::layerEnd},
         0.5f,
         1},
        {"under a per-part opacity: the layer takes both",
         0.5f,
         0.5f,
         {K::layerBegin, K::shape, K::shape, K::layerEnd},
         0.25f,
         1},
        {"opaque: no layer", 1, 1, {K::shape, K::shape}, 0, 1},
        {"invisible: nothing", 1, 0, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen(testFonts());
        layOut(screen, [&](Ui& ui) {
            ui.zstack(Alignment::center(),
                      [&] {
                          ui.color(Color::hex(0xFF0000)).frame(10, 10);
                          ui.color(Color::hex(0x00FF00)).frame(10, 10);
                      })
                .groupOpacity(c.group)
                .opacity(c.parent);
        });
        // This check comes first because the loop below looks only at commands that exist and
        // would pass on an empty list.
        EXPECT_EQ(kinds(screen), c.expected);
        for (const DrawCommand& d : screen.drawList().commands()) {
            if (d.kind == K::layerBegin) {
                EXPECT_FLOAT_EQ(d.opacity, c.layerOpacity);
            }
            if (d.kind == K::shape) {
                EXPECT_FLOAT_EQ(d.opacity, c.partOpacity);
            }
        }
    }
}

TEST(DrawList, ShadowsComeFirstTintedAndOffset) {
    Screen screen(testFonts());
    layOut(screen, [&](Ui& ui) {
        ui.fill(Shape::rounded(6), Color::hex(0x101421))
            .frame(80, 30)
            .shadow(Color::hex(0, 0.33f), 25, 0, 15);
    });
    const auto& cmds = screen.drawList().commands();
    // Exactly one shadow and one shape, in that order, so the shape is painted over its shadow.
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_TRUE(cmds[0].tinted);
    EXPECT_FLOAT_EQ(cmds[0].blur, 25);
    // Taking the difference leaves out where layout placed the shape, so only the shadow's
    // downward offset of 15 remains.
    EXPECT_FLOAT_EQ(cmds[0].transform.ty - cmds[1].transform.ty, 15);
    EXPECT_EQ(cmds[0].tint, Color::hex(0, 0.33f));
    EXPECT_FALSE(cmds[1].tinted);
    // Only the shape itself takes pointer input, not its shadow.
    EXPECT_EQ(screen.drawList().regions().size(), 1u);
}

}  // namespace
}  // namespace skerryvale::ui

namespace skerryvale::ui {
namespace {

TEST(DrawList, AClippedViewCastsItsShadowPastTheClip) {
    // A card clipped to a rounded rectangle with a glow of radius 20: its blurred copy may reach
    // 3 sigma = 30 points past the card on every side, at 2 pixels a point; the card itself
    // stays inside its clip.
    Screen screen(testFonts());
    screen.update({400, 300}, Transform::scaling(2, 2), 0, false, [](Ui& ui) {
        ui.color(Color::hex(0x080E1D))
            .frame(100, 60)
            .clip(Shape::rounded(18))
            .shadow(Color::hex(0x70E7FF, 0.17f), 20)
            .position(200, 150);
    });
    const DrawList& list = screen.drawList();
    ASSERT_EQ(list.commands().size(), 2u);
    const DrawCommand& glow = list.commands()[0];
    const DrawCommand& card = list.commands()[1];
    ASSERT_TRUE(glow.tinted);
    ASSERT_FALSE(card.tinted);
    // A command holds an index into clips(), not the clip itself.
    const Rect cardClip = list.clips()[static_cast<std::size_t>(card.clip)].rect;
    // The card is 100 by 60 points centred on (200, 150), so its corner is at (150, 120). Doubled
    // to pixels this gives 300, 240, 200, 120.
    EXPECT_EQ(cardClip, (Rect{300, 240, 200, 120}));
    const DrawClip& glowClip = list.clips()[static_cast<std::size_t>(glow.clip)];
    // The 30 points are 60 pixels on each side: the corner moves from (300, 240) to (240, 180),
    // and both width and height grow by 120.
    EXPECT_EQ(glowClip.rect, (Rect{240, 180, 320, 240}));
    // The corner radius of 18 points is 36 pixels and grows by the same 60, which keeps the wider
    // clip's corners concentric with the card's.
    EXPECT_FLOAT_EQ(glowClip.radius, 36 + 60);
}

TEST(DrawList, AClearShadowDrawsNothing) {
    Screen screen(testFonts());
    support::layOut(screen, [](Ui& ui) {
        TextStyle st;
        st.size = 30;
        ui.text("GLOW", st).shadow(Color::clear(), 9);
    });
    // Only the text's own command is left; a fully transparent shadow must not cost a blurred copy
    // that nobody could see.
    ASSERT_EQ(screen.drawList().commands().size(), 1u);
    EXPECT_FALSE(screen.drawList().commands()[0].tinted);
}

}  // namespace
}  // namespace skerryvale::ui
