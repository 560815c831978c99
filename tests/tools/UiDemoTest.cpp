// The view kit's demo screen in a window: its controls sit inside bordered panels, and a click on
// one reaches it (a panel's border draws, it never takes the pointer).

#include <gtest/gtest.h>

#include "UiDemo.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Stage.h"

namespace skerryvale::tools {
namespace {

using namespace ui;

const HitRegion* regionOf(const Screen& screen, ViewId id) {
    for (const HitRegion& r : screen.drawList().regions())
        if (r.id == id) return &r;
    return nullptr;
}

// The centre of a region, in the output pixels it was hit-tested in.
Point centreOf(const HitRegion& r) {
    return r.inverse.inverted().apply({r.size.width / 2, r.size.height / 2});
}

TEST(UiDemo, ItsButtonsTakeClicksInAWindow) {
    FontLibrary fonts(SKERRYVALE_TEST_FONTS_DIR, nullptr);
    Screen screen(fonts);
    UiDemoState state;
    // A 1600 × 900 window at 1.25 pixels a point, as the demo lays its canvas into it.
    const StageGeometry stage = stageFor(1600, 900);
    const Transform toPixels = stage.canvasToPixels(1.25f);
    const auto frame = [&](double now) {
        screen.update({kCanvasWidth, kCanvasHeight}, toPixels, now, false,
                      [&](Ui& u) { buildUiDemo(u, state); });
    };
    frame(0);

    const ViewId primary = viewId("demo.primary");
    const HitRegion* button = regionOf(screen, primary);
    ASSERT_NE(button, nullptr);
    const Point centre = centreOf(*button);
    const HitRegion* hit = screen.drawList().hitTest(centre);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->id, primary);  // not the panel's border over it

    Interaction& in = screen.interaction();
    in.pointerMoved(centre, screen.drawList(), 0.1);
    EXPECT_TRUE(in.hovered(primary));
    in.pointerPressed(centre, screen.drawList(), 0.15);
    in.pointerReleased(centre, screen.drawList(), 0.2);
    frame(0.25);
    EXPECT_EQ(state.clicks, 1);

    // The disabled button beside it takes the pointer and does nothing.
    const HitRegion* disabled = regionOf(screen, viewId("demo.disabled"));
    ASSERT_NE(disabled, nullptr);
    const Point off = centreOf(*disabled);
    in.pointerPressed(off, screen.drawList(), 0.3);
    in.pointerReleased(off, screen.drawList(), 0.35);
    frame(0.4);
    EXPECT_EQ(state.clicks, 1);
}

}  // namespace
}  // namespace skerryvale::tools
