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
        {1280, 720, 2, {2240, 1260}},  // a 2x screen renders at 1.75
        {1280, 720, 1.5f, {1920, 1080}},
        {1600, 720, 1, {1280, 720}},  // the bars are not rendered
        {700, 600, 1, {700, 394}},    // 393.75 rounds up
        {800, 450, 1, {800, 450}},
        {0, 0, 1, {1, 1}},  // a minimised window: never an empty target
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << row.width << " x " << row.height << " @" << row.pixelsPerPoint);
        FlightView view;
        view.resize(row.width, row.height, row.pixelsPerPoint);
        EXPECT_EQ(view.sceneSize(), row.scene);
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

// The pointer steers a flight through the stage: read back from the run's recording, where each
// frame notes the steering point (kept inside the flight box x 64…960, y 90…690), or none.
class PointerSteering : public ::testing::Test {
protected:
    void SetUp() override {
        rig.ready();
        rig.flight->startRun(RunMode::campaign, 1, std::nullopt);
    }
    void send(platform::PointerEvent::Kind kind, ui::Point at, int button = 0) {
        platform::PointerEvent e;
        e.kind = kind;
        e.x = at.x;
        e.y = at.y;
        e.button = button;
        rig.flight->pointer(e, view.pointerStage());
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

TEST_F(PointerSteering, MovesMapThroughTheLetterboxedStage) {
    using Kind = platform::PointerEvent::Kind;
    struct Row {
        float width, height;
        ui::Point at;
        std::optional<Point> target;
    };
    const Row rows[] = {
        {1280, 720, {0, 0}, Point{64, 90}},         // (0, 0), kept in the flight box
        {1280, 720, {1280, 720}, Point{960, 690}},  // the corner (1600, 900), kept in it
        {1600, 720, {560, 300}, Point{500, 375}},   // bars of 160 at the sides
        {1600, 720, {100, 360}, std::nullopt},      // on the bar: the pointer left the view
        {1280, 900, {640, 378}, Point{800, 360}},   // bars of 90 above and below
        {1280, 900, {640, 50}, std::nullopt},
        {1440, 900, {720, 450}, Point{800, 450}},  // full screen: 1440 x 810 from y 45
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << row.width << " x " << row.height << " at " << row.at.x << "," << row.at.y);
        view.resize(row.width, row.height, 1);
        const ui::Rect& stage = view.stage().stage;
        send(Kind::moved, {stage.midX(), stage.midY()});  // first over the stage
        frame();
        send(Kind::moved, row.at);
        const ReplaySample& s = frame();
        ASSERT_EQ(s.px.has_value(), row.target.has_value());
        if (row.target) {
            EXPECT_NEAR(*s.px, row.target->x, 1e-9);
            EXPECT_NEAR(*s.py, row.target->y, 1e-9);
        }
    }
}

TEST_F(PointerSteering, HeldThePointerKeepsSteeringOffTheStageAndAReleaseThereLetsGo) {
    using Kind = platform::PointerEvent::Kind;
    view.resize(1600, 720, 1);
    send(Kind::pressed, {560, 300}, 1);
    ReplaySample s = frame();
    EXPECT_TRUE(s.pressed);
    EXPECT_TRUE(s.held);
    send(Kind::moved, {10, 300});  // onto the bar, the button still held
    s = frame();
    ASSERT_TRUE(s.px.has_value()) << "steering goes on while the button is held";
    EXPECT_TRUE(s.held);
    send(Kind::released, {10, 300}, 1);  // released off the stage
    s = frame();
    EXPECT_FALSE(s.held);
    // A click on the bar is not the flight's.
    send(Kind::pressed, {10, 300}, 1);
    s = frame();
    EXPECT_FALSE(s.pressed);
}

TEST_F(PointerSteering, AStageWithoutAreaTakesNothing) {
    using Kind = platform::PointerEvent::Kind;
    view.resize(0, 0, 1);
    send(Kind::pressed, {0, 0}, 1);
    const ReplaySample& s = frame();
    EXPECT_FALSE(s.pressed);
    EXPECT_FALSE(s.px.has_value());
}

}  // namespace
}  // namespace skerryvale
