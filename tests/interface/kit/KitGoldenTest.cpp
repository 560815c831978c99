#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "interface/kit/CabinetLine.h"
#include "interface/kit/CabinetPrimary.h"
#include "interface/kit/CabinetText.h"
#include "platform/gl/Objects.h"
#include "platform/image/PngWriter.h"
#include "platform/ui/gl/UiRenderer.h"
#include "support/GlTest.h"

namespace skerryvale {
namespace {

using namespace ui;
using ui::support::testFonts;

constexpr std::uint32_t kBackdrop = 0x02050B;

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

// Draws `body` on a canvas of width x height points at `scale` pixels per point into an sRGB
// target cleared to the letterbox colour, and reads it back (rows top first).
Picture render(int width, int height, float scale, const std::function<void(Ui&)>& body,
               std::function<void(Screen&)> between = {}) {
    int pw = static_cast<int>(width * scale), ph = static_cast<int>(height * scale);
    gl::Texture target = gl::createTexture2D(GL_SRGB8_ALPHA8, pw, ph, GL_NEAREST);
    gl::Framebuffer fb = gl::createFramebuffer(target);
    glBindFramebuffer(GL_FRAMEBUFFER, fb.get());
    glEnable(GL_FRAMEBUFFER_SRGB);
    Color bg = Color::hex(kBackdrop);
    auto lin = [](float c) {
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    glClearColor(lin(bg.r), lin(bg.g), lin(bg.b), 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Screen screen(testFonts());
    Transform toPixels = Transform::scaling(scale, scale);
    screen.update({static_cast<float>(width), static_cast<float>(height)}, toPixels, 0, false,
                  body);
    if (between) {
        between(screen);
        screen.update({static_cast<float>(width), static_cast<float>(height)}, toPixels, 0.1, false,
                      body);
    }
    UiRenderer renderer(testFonts());
    renderer.draw(screen, pw, ph);
    // One draw call, and two more (a break and the composite) per group layer.
    int layers = 0;
    for (const DrawCommand& c : screen.drawList().commands())
        layers += c.kind == DrawKind::layerBegin;
    EXPECT_LE(renderer.drawCalls(), 1 + 2 * layers);
    glFinish();
    Picture p;
    p.width = pw;
    p.height = ph;
    p.rgba = gl::readTextureBytes(target, pw, ph, 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return p;
}

bool readPng(const std::string& path, Picture& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// Compares with the golden image of `name`; a missing or different golden gets the actual image
// written beside it (NAME.actual.png) for review. SKERRYVALE_UPDATE_GOLDEN=1 rewrites goldens.
void expectGolden(const std::string& name, const Picture& actual) {
    const std::string dir = SKERRYVALE_GOLDEN_DIR;
    const std::string golden = dir + "/" + name + ".png";
    const std::string written = dir + "/" + name + ".actual.png";
    const char* update = std::getenv("SKERRYVALE_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        platform::PngWriter::write(golden, actual.width, actual.height, actual.rgba);
        return;
    }
    Picture want;
    if (!readPng(golden, want) || want.width != actual.width || want.height != actual.height) {
        platform::PngWriter::write(written, actual.width, actual.height, actual.rgba);
        ADD_FAILURE() << "no golden image " << golden << " of this size; wrote " << written;
        return;
    }
    // Drivers differ in the last bits of rasterization: allow small channel differences, and a
    // few larger ones along glyph edges.
    std::size_t bad = 0;
    int worst = 0;
    for (std::size_t i = 0; i < want.rgba.size(); ++i) {
        int d = std::abs(static_cast<int>(want.rgba[i]) - static_cast<int>(actual.rgba[i]));
        worst = std::max(worst, d);
        if (d > 6) ++bad;
    }
    if (bad > want.rgba.size() / 500 || worst > 96) {
        platform::PngWriter::write(written, actual.width, actual.height, actual.rgba);
        ADD_FAILURE() << name << ": " << bad << " channels differ by more than 6 (worst " << worst
                      << "); wrote " << written;
    } else {
        std::filesystem::remove(written);
    }
}

// Expects the pixel at (x, y) to be the sRGB colour `rgb` within `tolerance` per channel.
void expectPixel(const Picture& p, int x, int y, std::uint32_t rgb, int tolerance,
                 const char* what) {
    const std::uint8_t* px = p.at(x, y);
    int want[3] = {static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                   static_cast<int>(rgb & 0xFF)};
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(px[c], want[c], tolerance)
            << what << " at (" << x << ", " << y << ") channel " << c;
}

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
