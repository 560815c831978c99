// The flight view: the scene image's size, the pointer's way from window points through the
// letterboxed stage into the playfield, and the pointer leaving the stage.

#include <gtest/gtest.h>

#include "ControllerFakes.h"
#include "interface/cockpit/FlightView.h"

namespace skerryvale {
namespace {

TEST(FlightView, SceneImageIsTheStageAtTheCappedPixelScale) {
    struct Row {
        float width, height, pixelsPerPoint;
        PixelExtent scene;
    };
    const Row rows[] = {
        {1280, 720, 1, {1280, 720}},
        {1280, 720, 2, {2240, 1260}},   // a 2x screen renders at 1.75
        {1280, 720, 1.5f, {1920, 1080}},
        {1600, 720, 1, {1280, 720}},    // the bars are not rendered
        {700, 600, 1, {700, 394}},      // 393.75 rounds up
        {800, 450, 1, {800, 450}},
        {0, 0, 1, {1, 1}},              // a minimised window: never an empty target
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.width << " x " << row.height << " @"
                                          << row.pixelsPerPoint);
        FlightView view;
        view.resize(row.width, row.height, row.pixelsPerPoint);
        EXPECT_EQ(view.sceneSize(), row.scene);
    }
}

TEST(FlightView, PointerMapsThroughTheLetterboxedStage) {
    struct Row {
        float width, height;
        ui::Point at;
        std::optional<Point> playfield;
    };
    const Row rows[] = {
        {1280, 720, {0, 0}, Point{0, 0}},
        {1280, 720, {1280, 720}, Point{1600, 900}},  // the bottom-right corner
        {1600, 720, {160, 0}, Point{0, 0}},          // bars of 160 at the sides
        {1600, 720, {1440, 720}, Point{1600, 900}},
        {1600, 720, {800, 360}, Point{800, 450}},
        {1600, 720, {100, 360}, std::nullopt},  // on the bar
        {1280, 900, {640, 90}, Point{800, 0}},  // bars of 90 above and below
        {1280, 900, {640, 50}, std::nullopt},
        {1440, 900, {720, 450}, Point{800, 450}},  // full screen: 1440 x 810 at y 45
        {0, 0, {0, 0}, std::nullopt},              // no stage
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.width << " x " << row.height << " at "
                                          << row.at.x << "," << row.at.y);
        FlightView view;
        view.resize(row.width, row.height, 1);
        const std::optional<Point> got = view.playfieldPoint(row.at);
        ASSERT_EQ(got.has_value(), row.playfield.has_value());
        if (got) {
            EXPECT_NEAR(got->x, row.playfield->x, 1e-9);
            EXPECT_NEAR(got->y, row.playfield->y, 1e-9);
        }
    }
}

TEST(FlightView, AResizeAsksForOneFrameOfAPausedView) {
    FlightView view;
    view.resize(1280, 720, 1);
    view.frameDrawn();
    EXPECT_TRUE(view.isPaused());
    EXPECT_FALSE(view.wantsFrame());
    view.resize(1280, 720, 1);  // no change
    EXPECT_FALSE(view.wantsFrame());
    view.resize(1000, 720, 1);
    EXPECT_TRUE(view.wantsFrame());
    view.frameDrawn();
    EXPECT_FALSE(view.wantsFrame());
}

// The pointer steers a flight: read back from the run's recording, where each frame notes the
// steering point (or none).
class PointerSteering : public ::testing::Test {
protected:
    void SetUp() override {
        rig.ready();
        rig.flight->startRun(RunMode::campaign, 1, std::nullopt);
        view.resize(1600, 720, 1);
    }
    const ReplaySample& frame() {
        time += 1.0 / 60;
        rig.flight->draw(time);
        return rig.flight->activeRecording()->samples.back();
    }
    testing::ControllerRig rig;
    FlightView view;
    double time = 10;
};

TEST_F(PointerSteering, AMoveOverTheStageSteersAndLeavingTheStageLetsGo) {
    FlightController& flight = *rig.flight;
    view.pointer(flight, {800, 360}, std::nullopt);  // the stage's middle
    ReplaySample s = frame();
    ASSERT_TRUE(s.px && s.py);
    EXPECT_DOUBLE_EQ(*s.px, 800);
    EXPECT_DOUBLE_EQ(*s.py, 450);
    view.pointer(flight, {100, 360}, std::nullopt);  // onto the bar: the pointer left the view
    s = frame();
    EXPECT_FALSE(s.px.has_value());
}

TEST_F(PointerSteering, HeldThePointerKeepsSteeringOffTheStageAndAReleaseThereLetsGo) {
    FlightController& flight = *rig.flight;
    view.pointer(flight, {400, 200}, true);
    ReplaySample s = frame();
    EXPECT_TRUE(s.pressed);
    EXPECT_TRUE(s.held);
    view.pointer(flight, {10, 200}, std::nullopt);  // off the stage, the button still held
    s = frame();
    ASSERT_TRUE(s.px.has_value());
    EXPECT_TRUE(s.held);
    view.pointer(flight, {10, 200}, false);  // released off the stage
    s = frame();
    EXPECT_FALSE(s.held);
}

}  // namespace
}  // namespace skerryvale
