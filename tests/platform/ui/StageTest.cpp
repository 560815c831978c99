/*
 * Checks how a window is fitted with a 16:9 stage, how windows without a usable size are handled,
 * and how canvas points land on display pixels. stageFor takes the largest 16:9 rectangle that
 * fits and centres it, with a scale of stage width over 1280. The geometry it returns then builds
 * the transform that the last test applies to a corner of the canvas.
 */
#include <gtest/gtest.h>

#include "platform/ui/Stage.h"

namespace skerryvale::ui {
namespace {

struct StageCase {
    float windowW, windowH;
    Rect stage;
    float scale;
    // Follows the window's height and not the stage's: 700 x 600 has a stage only 393.75 high and
    // still is not compact.
    bool compact;
};

TEST(Stage, LetterboxAndCompactLayout) {
    const StageCase cases[] = {
        {1280, 720, {0, 0, 1280, 720}, 1.0f, false},
        {800, 450, {0, 0, 800, 450}, 0.625f, true},      // the minimum window
        {1600, 720, {160, 0, 1280, 720}, 1.0f, false},   // bars of 160 left and right
        {1280, 900, {0, 90, 1280, 720}, 1.0f, false},    // bars of 90 above and below
        {1440, 900, {0, 45, 1440, 810}, 1.125f, false},  // full screen
        {700, 600, {0, 103.125f, 700, 393.75f}, 0.546875f, false},
        {2000, 500, {555.5556f, 0, 888.8889f, 500}, 0.6944444f, true},   // 500 high: compact
        {2000, 501, {554.6667f, 0, 890.6667f, 501}, 0.6958333f, false},  // 501 high: not
    };
    for (const StageCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.windowW << " x " << c.windowH);
        StageGeometry g = stageFor(c.windowW, c.windowH);
        EXPECT_NEAR(g.stage.x, c.stage.x, 1e-3);
        EXPECT_NEAR(g.stage.y, c.stage.y, 1e-3);
        EXPECT_NEAR(g.stage.width, c.stage.width, 1e-3);
        EXPECT_NEAR(g.stage.height, c.stage.height, 1e-3);
        EXPECT_NEAR(g.scale, c.scale, 1e-6);
        EXPECT_EQ(g.compact, c.compact);
    }
}

TEST(Stage, DegenerateWindowGivesEmptyStage) {
    const float bad[][2] = {{0, 0}, {-5, 300}, {NAN, 720}, {1280, INFINITY}};
    for (const auto& b : bad) {
        StageGeometry g = stageFor(b[0], b[1]);
        // The negated form passes when either side is zero or negative, and also for NaN, since a
        // comparison with NaN is false.
        EXPECT_FALSE(g.stage.width > 0 && g.stage.height > 0) << b[0] << " x " << b[1];
        EXPECT_TRUE(std::isfinite(g.scale));
    }
}

TEST(Stage, CanvasMapsOntoStagePixels) {
    StageGeometry g = stageFor(1600, 720);
    Transform t = g.canvasToPixels(2);  // a 2x display
    // The canvas's far corner: at scale 1 it lands at 160 + 1280 = 1440 points across, and the 2x
    // display doubles that to 2880 pixels.
    Point p = t.apply({1280, 720});
    EXPECT_FLOAT_EQ(p.x, (160 + 1280) * 2);
    EXPECT_FLOAT_EQ(p.y, 720 * 2);
}

}  // namespace
}  // namespace skerryvale::ui
