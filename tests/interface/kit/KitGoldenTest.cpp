#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "interface/kit/CabinetLine.h"
#include "interface/kit/CabinetPrimary.h"
#include "interface/kit/CabinetText.h"
#include "platform/gl/Objects.h"
#include "platform/ui/gl/UiRenderer.h"
#include "support/GlTest.h"
#include "support/GoldenImage.h"
#include "support/UiPicture.h"

namespace skerryvale {
namespace {

using namespace ui;
using ui::support::testFonts;

using testing::expectPixel;
using testing::Picture;

Picture render(int width, int height, float scale, const std::function<void(Ui&)>& body,
               std::function<void(Screen&)> between = {}) {
    return testing::renderViews(testFonts(), width, height, scale, body, between);
}

void expectGolden(const std::string& name, const Picture& actual) {
    testing::expectGolden(SKERRYVALE_GOLDEN_DIR, name, actual);
}

constexpr std::uint32_t kBackdrop = testing::kUiBackdrop;

using KitGolden = testing::GlTest;

TEST_F(KitGolden, LineFractions) {
    // Lines 400 wide, 8 high, 12 apart: fractions 0, 0.5, 1, -0.5, 1.7 and not-a-number.
    const double fractions[] = {0, 0.5, 1, -0.5, 1.7, NAN};
    Picture p = render(420, 110, 1, [&](Ui& ui) {
        ui.vstack(10, HAlign::leading,
                  [&] {
                      for (double f : fractions)
                          CabinetLine{f, 8, 0x4B9CE2, 0x92EFFF, 0x1E3346}.view(ui);
                  })
            .padding(10)
            .frame(420, 110, Alignment::topLeading());
    });
    auto rowY = [](int k) { return 10 + k * 18 + 4; };
    const std::uint32_t track = 0x1E3346;
    // 0: only the track.
    expectPixel(p, 110, rowY(0), track, 2, "fraction 0");
    // 0.5: the gradient spans the left half: its middle (x 100 of 200, t = 100.5 / 200) is
    // half-way between the end colours in sRGB, (75 + 146) / 2, (156 + 239) / 2, (226 + 255) / 2;
    // the right half is track.
    expectPixel(p, 110, rowY(1), 0x6EC5F0, 3, "fraction 0.5, middle of the fill");
    expectPixel(p, 310, rowY(1), track, 2, "fraction 0.5, right half");
    // 1 and 1.7: filled to the right end; at x 390 (t = 380.5 / 400) the colour is near `to`.
    for (int k : {2, 4}) {
        expectPixel(p, 210, rowY(k), 0x6EC5F0, 3, "full, middle");
        expectPixel(p, 390, rowY(k), 0x8FEBFE, 3, "full, near the right end");
    }
    // -0.5 and not-a-number: only the track.
    expectPixel(p, 110, rowY(3), track, 2, "fraction -0.5");
    expectPixel(p, 110, rowY(5), track, 2, "fraction NaN");
    // Capsule ends: the corner pixel of the track is background, not track.
    expectPixel(p, 10, rowY(0) - 4, kBackdrop, 12, "rounded end");
    expectGolden("cabinet-line", p);
}

TEST_F(KitGolden, PrimaryPlainAndHovered) {
    // The button's label is drawn in the game's faces; a substitute font changes every glyph.
    if (!ui::support::gameFontsInstalled())
        GTEST_SKIP() << "scripts/setup has not fetched the fonts";
    const ViewId id = viewId("primary");
    auto body = [&](Ui& ui) {
        CabinetPrimary::view(ui, id, "LAUNCH CAMPAIGN", [] {})
            .frame(318, -1)
            .padding(24)
            .frame(366, 99, Alignment::topLeading());
    };
    Picture plain = render(366, 99, 1, body);
    Picture hovered = render(366, 99, 1, body, [&](Screen& s) {
        s.interaction().pointerMoved({100, 50}, s.drawList(), 0.05);
    });
    // Inside the fill, left of the caption: the fill colour.
    expectPixel(plain, 40, 49, CabinetPrimary::kFill, 2, "plain fill");
    expectPixel(hovered, 40, 49, CabinetPrimary::kHoverFill, 2, "hovered fill");
    // The inner border: the first pixel column inside the edge is the border colour.
    expectPixel(plain, 24, 49, CabinetPrimary::kBorder, 3, "border");
    // The glow: just outside the left edge, the backdrop is lifted towards blue.
    const std::uint8_t* glow = plain.at(20, 49);
    EXPECT_GT(glow[2], (kBackdrop & 0xFF) + 3);
    expectPixel(plain, 2, 2, kBackdrop, 2, "far from the button");
    expectGolden("cabinet-primary", plain);
    expectGolden("cabinet-primary-hovered", hovered);
}

TEST_F(KitGolden, GroupOpacityCompositesTheGroupFirst) {
    // Two overlapping white squares at half opacity over the backdrop, in linear light:
    // one layer of white at 0.5 gives 0.5 + 0.5 x backdrop = sRGB 188 per channel, inside the
    // overlap too; at 0.5 on each part the overlap is 0.5 + 0.5 x 0.5003 = 0.750, sRGB 225.
    auto squares = [](Ui& ui, bool group) {
        View v = ui.zstack(Alignment::topLeading(), [&] {
            ui.color(Color::hex(0xFFFFFF)).frame(40, 40);
            ui.color(Color::hex(0xFFFFFF)).frame(40, 40).offset(20, 0);
        });
        if (group)
            v.groupOpacity(0.5f);
        else
            v.opacity(0.5f);
    };
    Picture grouped = render(100, 50, 1, [&](Ui& ui) {
        ui.vstack(0, HAlign::leading, [&] { squares(ui, true); }).padding(5);
    });
    Picture parts = render(100, 50, 1, [&](Ui& ui) {
        ui.vstack(0, HAlign::leading, [&] { squares(ui, false); }).padding(5);
    });
    expectPixel(grouped, 10, 20, 0xBCBCBC, 2, "group, one square");
    expectPixel(grouped, 35, 20, 0xBCBCBC, 2, "group, overlap");
    expectPixel(grouped, 62, 20, 0xBCBCBC, 2, "group, other square");
    expectPixel(grouped, 80, 20, kBackdrop, 1, "group, outside");
    expectPixel(parts, 10, 20, 0xBCBCBC, 2, "parts, one square");
    expectPixel(parts, 35, 20, 0xE1E1E1, 2, "parts, overlap");
}

TEST_F(KitGolden, ScanLinesCountUpFromTheBottomEdge) {
    // A band 10 high: lines 1 high whose top edges are at y = 10 - 1 - 3k, i.e. rows 9, 6, 3 and 0
    // of the band (rows 14, 11, 8 and 5 of the picture with the padding of 5).
    Picture p = render(50, 20, 1, [&](Ui& ui) {
        ui.fill(Shape::rect(), Paint::lines(Color::hex(0xFFFFFF), 1, 3)).frame(40, 10).padding(5);
    });
    for (int y = 5; y < 15; ++y) {
        bool line = y == 14 || y == 11 || y == 8 || y == 5;
        expectPixel(p, 20, y, line ? 0xFFFFFF : kBackdrop, 2, line ? "line" : "between lines");
    }
}

TEST_F(KitGolden, DiagonalGradientRunsFromCornerToCornerOfAWideBox) {
    // Black to white from the top-leading to the bottom-trailing corner of a 200 x 100 box,
    // mixed in sRGB. Measured in points, a pixel centre (x, y) lies at
    // t = (200 x + 100 y) / (200^2 + 100^2) along the gradient: the top-right pixel at
    // (199.5, 0.5) is at 0.799 (sRGB 204), the bottom-left one at (0.5, 99.5) at 0.201 (51),
    // the centre at 0.5 (128). Bands square to the unit square would put both far corners at 0.5.
    Picture p = render(200, 100, 1, [&](Ui& ui) {
        ui.fill(Shape::rect(),
                Paint::linear(Color::hex(0x000000), Color::hex(0xFFFFFF), Point{0, 0}, Point{1, 1}))
            .frame(200, 100);
    });
    expectPixel(p, 199, 0, 0xCCCCCC, 3, "top-right corner");
    expectPixel(p, 0, 99, 0x333333, 3, "bottom-left corner");
    expectPixel(p, 100, 50, 0x808080, 3, "centre");
    expectPixel(p, 0, 0, 0x000000, 2, "start corner");
    expectPixel(p, 199, 99, 0xFFFFFF, 3, "end corner");
}

TEST_F(KitGolden, ARendererDrawsANewScreenMadeWhereAnOldOneWas) {
    // A screen made in the storage of one the renderer drew before, with as many drawings: the
    // renderer must not take it for the old one and draw the old drawing again.
    UiRenderer renderer(testFonts());
    gl::Texture target = gl::createTexture2D(GL_SRGB8_ALPHA8, 20, 20, GL_NEAREST);
    gl::Framebuffer fb = gl::createFramebuffer(target);
    glBindFramebuffer(GL_FRAMEBUFFER, fb.get());
    alignas(Screen) static unsigned char storage[sizeof(Screen)];
    auto drawSquare = [&](std::uint32_t rgb) {
        Screen* screen = new (storage) Screen(testFonts());
        screen->update({20, 20}, Transform{}, 0, false,
                       [&](Ui& ui) { ui.color(Color::hex(rgb)).frame(20, 20); });
        renderer.draw(*screen, 20, 20);
        glFinish();
        Picture p;
        p.width = p.height = 20;
        p.rgba = gl::readTextureBytes(target, 20, 20, 4);
        screen->~Screen();
        return p;
    };
    expectPixel(drawSquare(0xFF0000), 10, 10, 0xFF0000, 2, "the first screen");
    expectPixel(drawSquare(0x0000FF), 10, 10, 0x0000FF, 2, "the one made in its place");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Columns [first, last] that hold ink (differ from the backdrop) in rows [y0, y1).
std::pair<int, int> inkColumns(const Picture& p, int y0, int y1) {
    int first = p.width, last = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < p.width; ++x) {
            const std::uint8_t* px = p.at(x, y);
            if (px[0] > 40 || px[1] > 40 || px[2] > 50) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    return {first, last};
}

TEST_F(KitGolden, TextFacesAndTracking) {
    if (!ui::support::gameFontsInstalled())
        GTEST_SKIP() << "scripts/setup has not fetched the fonts";
    // One row per face, then the display face again with tracking 4 (11 characters: 10 gaps).
    const CabinetText rows[] = {
        {"SECTOR 07 OK", 22, 0xEEF6FF, 0, true, true},
        {"SECTOR 07 OK", 22, 0xEEF6FF, 0, true, false},
        {"SECTOR 07 OK", 22, 0xEEF6FF, 0, false, false},
        {"SECTOR 07 OK", 22, 0xEEF6FF, 4, true, false},
    };
    Picture p = render(400, 4 * 40 + 20, 1, [&](Ui& ui) {
        ui.vstack(0, HAlign::leading,
                  [&] {
                      for (const CabinetText& t : rows)
                          t.view(ui).frame(-1, 40, Alignment::leading());
                  })
            .padding(10)
            .frame(400, 180, Alignment::topLeading());
    });
    auto bold = inkColumns(p, 10, 50), medium = inkColumns(p, 50, 90),
         body = inkColumns(p, 90, 130), tracked = inkColumns(p, 130, 170);
    // The semi-bold face lays down more ink than the medium one; tracking 4 adds 11 gaps x 4 =
    // 44 points to the medium face's width (the space after the last character is not drawn).
    auto ink = [&](int y0, int y1) {
        long sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < p.width; ++x) sum += p.at(x, y)[0];
        return sum;
    };
    EXPECT_GT(ink(10, 50), ink(50, 90) * 21 / 20);
    EXPECT_GT(body.second, body.first);
    EXPECT_GT(bold.second, bold.first);
    EXPECT_NEAR((tracked.second - tracked.first) - (medium.second - medium.first), 44, 2);
    EXPECT_EQ(tracked.first, medium.first);
    expectGolden("cabinet-text", p);
}

}  // namespace
}  // namespace skerryvale
