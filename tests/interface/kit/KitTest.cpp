/*
 * Checks the cabinet widgets by what they hand to the renderer rather than by pixels: each drawing
 * test lays a view out in a Screen, then reads the draw commands, paints or node frames that the
 * layout left behind. The button test also feeds pointer events between layouts, so state carries
 * from one frame to the next there. The text and version tests need no screen at all.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "interface/kit/Cabinet.h"
#include "interface/kit/CabinetLine.h"
#include "interface/kit/CabinetPrimary.h"
#include "interface/kit/CabinetText.h"

namespace skerryvale {
namespace {

using namespace ui;
using ui::support::testFonts;

TEST(CabinetText, FaceFollowsDisplayAndBold) {
    struct Case {
        bool display, bold;
        FaceId face;
        const char* file;
    };
    const Case cases[] = {
        {true, true, FaceId::displayBold, "Oxanium-SemiBold"},
        {true, false, FaceId::display, "Oxanium-Medium"},
        {false, false, FaceId::body, "BaiJamjuree-Regular"},
        {false, true, FaceId::body, "BaiJamjuree-Regular"},  // bold means nothing for body text
    };
    for (const Case& c : cases) {
        CabinetText t{"REPLAY", 12, 0x98FFAE, 2, c.display, c.bold};
        EXPECT_EQ(t.face(), c.face);
        // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(faceFileName(t.face()), c.file);
        TextStyle s = t.style();
        EXPECT_FLOAT_EQ(s.size, 12);
        EXPECT_FLOAT_EQ(s.tracking, 2);
        EXPECT_EQ(s.color, Color::hex(0x98FFAE));
        // Channels are the plain byte over 255 (0x98 gives 152 / 255, about 0.596), with no
        // conversion to linear light.
        EXPECT_FLOAT_EQ(s.color.r, 0x98 / 255.f);
        EXPECT_FLOAT_EQ(s.color.a, 1);
    }
}

TEST(CabinetLine, FractionIsClampedWhenDrawn) {
    struct Case {
        double fraction;
        float filled;
    };
    // NaN compares false with both bounds, so an ordinary clamp would let it through; it has to
    // come out as 0, while the infinities go to the nearer end.
    const Case cases[] = {{-0.5, 0}, {0, 0},   {0.5, 0.5f},   {1, 1},
                          {1.7, 1},  {NAN, 0}, {INFINITY, 1}, {-INFINITY, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        CabinetLine line{c.fraction, 3, 0x4B9CE2, 0x92EFFF, 0x1E3346};
        EXPECT_FLOAT_EQ(line.filled(), c.filled);
        // Drawn in a 400-wide container: the track spans it, the fill covers the share.
        Screen screen(testFonts());
        support::layOut(screen, [&](Ui& ui) {
            ui.vstack(0, HAlign::leading, [&] {
                  line.view(ui);
              }).frame(400, -1, Alignment::topLeading());
        });
        const auto& cmds = screen.drawList().commands();
        // A fill of zero width still has its command, so the track is at index 0 and the fill at
        // index 1 for every fraction. The assertion ends the test before a shorter list could be
        // indexed.
        ASSERT_EQ(cmds.size(), 2u);
        EXPECT_FLOAT_EQ(cmds[0].size.width, 400);
        EXPECT_FLOAT_EQ(cmds[0].size.height, 3);
        EXPECT_EQ(cmds[0].shape.kind, ShapeKind::capsule);
        EXPECT_FLOAT_EQ(cmds[1].size.width, 400 * c.filled);
        EXPECT_FLOAT_EQ(cmds[1].size.height, 3);
        EXPECT_FLOAT_EQ(cmds[1].transform.tx, 0);  // from the left edge
        // The gradient runs across the fill's own box, from `from` to `to`.
        const Paint& p = screen.tree().paint(cmds[1].paint);
        EXPECT_EQ(p.kind, PaintKind::linear);
        EXPECT_EQ(p.at(0), Color::hex(0x4B9CE2));
        EXPECT_EQ(p.at(1), Color::hex(0x92EFFF));
        // Gradient points are fractions of the shape's own box: at fraction 0.5 an end of 1 lies
        // at x 200, the end of the fill, not at 400.
        EXPECT_FLOAT_EQ(p.start.x, 0);
        EXPECT_FLOAT_EQ(p.end.x, 1);
    }
}

// The fill of the primary button as last drawn.
Color primaryFill(const Screen& screen) {
    // Takes the first shape that is neither tinted nor stroked, so it depends on the fill being
    // drawn before any other such shape. With no match the result is a default Color.
    for (const DrawCommand& c : screen.drawList().commands())
        if (c.kind == DrawKind::shape && !c.tinted && c.strokeWidth == 0)
            return screen.tree().paint(c.paint).stops[0].color;
    return {};
}

TEST(CabinetPrimary, SizeHoverAndClick) {
    Screen screen(testFonts());
    const ViewId id = viewId("launch");
    int clicks = 0;
    bool enabled = true;
    std::int32_t button = -1;
    // Each call rebuilds the view, so a pointer event shows in the drawing only after the next
    // call.
    auto frame = [&](double now) {
        support::layOut(
            screen,
            [&](Ui& ui) {
                ui.vstack(0, HAlign::leading,
                          [&] {
                              button = CabinetPrimary::view(
                                           ui, id, "LAUNCH", [&] { ++clicks; }, enabled)
                                           .node();
                          })
                    .frame(318, -1, Alignment::topLeading())
                    .offset(100, 100);
            },
            now);
    };
    frame(0);
    // With the offset the button covers x 100 to 418 and y 100 to 151, which decides which of the
    // points below are inside.
    const Rect r = screen.tree().node(button).frame;
    EXPECT_FLOAT_EQ(r.width, 318);  // all the width offered
    EXPECT_FLOAT_EQ(r.height, 51);
    EXPECT_EQ(primaryFill(screen), Color::hex(0xB8E9FF));

    Interaction& in = screen.interaction();
    const DrawList& list = screen.drawList();
    in.pointerMoved({200, 125}, list, 0.1);  // over the button (moved by 100, 100)
    frame(0.1);
    EXPECT_EQ(primaryFill(screen), Color::hex(0xD9F4FF));
    in.pointerMoved({200, 300}, list, 0.2);  // away: back at once, no transition
    frame(0.2);
    EXPECT_EQ(primaryFill(screen), Color::hex(0xB8E9FF));

    // A click is a press and a release inside; pressing inside and releasing outside is not.
    EXPECT_TRUE(in.pointerPressed({150, 110}, list, 0.3));
    in.pointerReleased({160, 140}, list, 0.3);
    // Laying out before counting keeps the check independent of whether the action runs at the
    // release or in the next frame.
    frame(0.3);
    EXPECT_EQ(clicks, 1);
    frame(0.35);
    EXPECT_EQ(clicks, 1);  // once per click
    in.pointerPressed({150, 110}, list, 0.4);
    in.pointerReleased({150, 400}, list, 0.4);
    frame(0.4);
    EXPECT_EQ(clicks, 1);
    // Outside the button the press belongs to the layer beneath.
    EXPECT_FALSE(in.pointerPressed({50, 50}, list, 0.5));
    in.pointerReleased({50, 50}, list, 0.5);

    // Disabled: no hover, no click.
    enabled = false;
    // The view reads the flag only while being built, so this layout must come before the pointer
    // events.
    frame(0.6);
    in.pointerMoved({200, 125}, list, 0.6);
    in.pointerPressed({200, 125}, list, 0.6);
    in.pointerReleased({200, 125}, list, 0.6);
    frame(0.7);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(in.hovered(id));
}

TEST(Cabinet, CompactFlagIsInheritedBelowWhereItIsSet) {
    Screen screen(testFonts());
    // Each starts as the opposite of what is expected, so a body that never ran would fail the
    // test.
    bool outside = true, inside = false, after = true;
    support::layOut(screen, [&](Ui& ui) {
        outside = compactCabinet(ui);
        withCompactCabinet(ui, true, [&] { inside = compactCabinet(ui); });
        after = compactCabinet(ui);
    });
    EXPECT_FALSE(outside);
    EXPECT_TRUE(inside);
    EXPECT_FALSE(after);
}

TEST(Cabinet, VersionComesFromTheProject) {
    auto v = Cabinet::appVersion();
    // Stops here when there is no version, since the next line dereferences the optional.
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, SKERRYVALE_PROJECT_VERSION);
}

}  // namespace
}  // namespace skerryvale
