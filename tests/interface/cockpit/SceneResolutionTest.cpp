// The share of the scene image rendered: down a step after a window of 30 slow frames, back up
// after holding its size while keeping up, with a failed try making the next wait longer; and
// the flight view's render size following it while photos keep the full size.

#include <gtest/gtest.h>

#include <limits>

#include "interface/cockpit/FlightView.h"
#include "interface/cockpit/SceneResolution.h"

namespace skerryvale {
namespace {

// A period of 1/128 s keeps the ratios exact (1.25 periods is 0.009765625 s), and a window of
// 30 frames of 3 periods (0.703125 s) short of the second of work that closes a window early.
constexpr double kPeriod = 1.0 / 128;

void frames(SceneResolution& r, int count, double periods) {
    for (int i = 0; i < count; ++i) r.presented(periods * kPeriod, kPeriod);
}

TEST(SceneResolution, AWindowsMedianAboveOneAndAQuarterPeriodsStepsDown) {
    struct Row {
        const char* name;
        int slow;       // frames of 3 periods in the window, first
        double others;  // periods of the window's other frames
        std::size_t level;
    } rows[] = {
        {"every frame fast", 0, 0.5, 0},
        {"every frame slow", 30, 0.0, 1},
        {"exactly 1.25 periods is not slow", 0, 1.25, 0},
        {"just above 1.25 periods", 0, 1.252, 1},
        {"14 slow frames: the median is fast", 14, 0.5, 0},
        {"16 slow frames: the median is slow", 16, 0.5, 1},
        {"between keeping up and slow: held", 0, 1.2, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SceneResolution r;
        for (int i = 0; i < 30; ++i) {
            EXPECT_EQ(r.level(), 0u) << "decided before the window was full";
            r.presented((i < row.slow ? 3 : row.others) * kPeriod, kPeriod);
        }
        EXPECT_EQ(r.level(), row.level);
        EXPECT_EQ(r.scale(), row.level == 0 ? 1.0 : 0.75);
    }
}

TEST(SceneResolution, FramesOfAThirdOfASecondCloseTheirWindowOnceTheyAddUpToASecond) {
    SceneResolution r;
    frames(r, 3, 40);  // 40 periods: 0.3125 s a frame, 0.9375 s in all
    EXPECT_EQ(r.level(), 0u);
    frames(r, 1, 40);  // 1.25 s
    EXPECT_EQ(r.level(), 1u);
    // Two frames of a second each are not yet enough to judge: the third decides.
    frames(r, 2, 128);
    EXPECT_EQ(r.level(), 1u);
    frames(r, 1, 128);
    EXPECT_EQ(r.level(), 2u);
}

TEST(SceneResolution, StepsDownToHalfAndNoFurther) {
    SceneResolution r;
    frames(r, 30, 3);
    EXPECT_EQ(r.scale(), 0.75);
    frames(r, 30, 3);
    EXPECT_EQ(r.scale(), 0.5);
    frames(r, 300, 3);
    EXPECT_EQ(r.scale(), 0.5);
}

TEST(SceneResolution, TriesALargerSizeAfterFourWindowsKeepingUpAndWaitsTwiceAsLongAfterAFailedTry) {
    SceneResolution r;
    frames(r, 30, 3);
    ASSERT_EQ(r.level(), 1u);
    frames(r, 119, 0.5);  // three windows and 29 frames
    EXPECT_EQ(r.level(), 1u);
    frames(r, 1, 0.5);  // the fourth window
    EXPECT_EQ(r.level(), 0u);

    // The larger size is slow at once: back down, and now eight windows before the next try.
    frames(r, 30, 3);
    ASSERT_EQ(r.level(), 1u);
    frames(r, 7 * 30, 0.5);
    EXPECT_EQ(r.level(), 1u);
    frames(r, 30, 0.5);
    EXPECT_EQ(r.level(), 0u);

    // A size that held for a window before turning slow is no failed try: still eight.
    frames(r, 30, 0.5);
    frames(r, 30, 3);
    ASSERT_EQ(r.level(), 1u);
    frames(r, 7 * 30, 0.5);
    EXPECT_EQ(r.level(), 1u);
    frames(r, 30, 0.5);
    EXPECT_EQ(r.level(), 0u);
}

TEST(SceneResolution, ValuesThatAreNotTimesAreIgnored) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    SceneResolution r;
    frames(r, 29, 3);
    for (double work : {nan, inf, -1.0, 0.0}) r.presented(work, kPeriod);
    for (double period : {nan, inf, -1.0, 0.0}) r.presented(3 * kPeriod, period);
    EXPECT_EQ(r.level(), 0u);
    frames(r, 1, 3);
    EXPECT_EQ(r.level(), 1u);
}

TEST(SceneResolution, TheFlightViewRendersAtItsShareAndPhotosKeepTheFullSize) {
    FlightView view;
    view.resize(1280, 720, 1);
    view.frameDrawn();
    EXPECT_EQ(view.renderSize(), (PixelExtent{1280, 720}));
    for (int i = 0; i < 30; ++i) view.framePresented(3 * kPeriod, kPeriod);
    EXPECT_EQ(view.renderSize(), (PixelExtent{960, 540}));
    EXPECT_TRUE(view.wantsFrame()) << "a paused view draws once at its new size";
    view.frameDrawn();
    for (int i = 0; i < 30; ++i) view.framePresented(3 * kPeriod, kPeriod);
    EXPECT_EQ(view.renderSize(), (PixelExtent{640, 360}));
    EXPECT_EQ(view.sceneSize(), (PixelExtent{1280, 720}));
    view.frameDrawn();
    for (int i = 0; i < 30; ++i) view.framePresented(3 * kPeriod, kPeriod);
    EXPECT_FALSE(view.wantsFrame()) << "no new size, no frame asked for";

    // A 2x screen: the capped 1.75 pixels a point, then its share (700 x 600 gives a 700 x 394
    // stage at 1, 1225 x 689 at 1.75, and half of that 612.5 x 344.53 rounds to 613 x 345).
    view.resize(700, 600, 2);
    EXPECT_EQ(view.sceneSize(), (PixelExtent{1225, 689}));
    EXPECT_EQ(view.renderSize(), (PixelExtent{613, 345}));
}

}  // namespace
}  // namespace skerryvale
