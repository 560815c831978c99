#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"

namespace skerryvale::ui {
namespace {

using support::layOut;
using support::testFonts;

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
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_TRUE(cmds[0].tinted);
    EXPECT_FLOAT_EQ(cmds[0].blur, 25);
    EXPECT_FLOAT_EQ(cmds[0].transform.ty - cmds[1].transform.ty, 15);
    EXPECT_EQ(cmds[0].tint, Color::hex(0, 0.33f));
    EXPECT_FALSE(cmds[1].tinted);
    // Only the shape itself takes pointer input, not its shadow.
    EXPECT_EQ(screen.drawList().regions().size(), 1u);
}

}  // namespace
}  // namespace skerryvale::ui
