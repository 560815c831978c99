// The cockpit's views laid out with the game's fonts from a real controller: where the cards,
// bars and panels lie on the canvas in the regular and the compact layout, which controls a
// screen offers with which titles and focus indices, and where the gamepad's focus is drawn.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ControllerFakes.h"
#include "UiTestSupport.h"
#include "interface/cockpit/Cockpit.h"
#include "interface/cockpit/CockpitHeader.h"
#include "interface/cockpit/CockpitPanels.h"
#include "interface/cockpit/LaunchPanel.h"
#include "interface/cockpit/ReplayBanner.h"
#include "interface/cockpit/StatusArea.h"

namespace skerryvale {
namespace {

using Kind = platform::PointerEvent::Kind;

// Runs a real controller and cockpit without a window and reads the results back from the draw
// list. A test calls `show` first, since the cockpit does not exist before it, then changes the
// flight and calls `frame` so that the list reflects the change. Positions are converted to canvas
// points, so the same expected numbers can be used at any window size.
class CockpitLayout : public ::testing::Test {
protected:
    void SetUp() override { flight = &rig.ready(); }
    // The cockpit in a window of `width` × `height` points at one pixel a point.
    void show(float width = 1280, float height = 720) {
        // The size is set before the cockpit is built from this view, so its very first frame
        // already uses the right layout.
        view.resize(width, height, 1);
        // The cockpit is built and attached once. A second `show` only resizes, so a test can go
        // from the regular to the compact layout with the same flight still running.
        if (!cockpit) {
            cockpit.emplace(*flight, view, ui::support::testFonts());
            flight->attachViews(*cockpit);
        }
        frame();
    }
    void frame() {
        // Controller and cockpit get the same time, one sixtieth of a second on from the last
        // frame. The flight draws first, so the cockpit's update follows the state of this frame.
        now += 1.0 / 60;
        flight->draw(now);
        cockpit->update(now);
    }
    // The canvas rectangle (in window points: the stage's origin and scale applied) of the first
    // shape drawn at this size.
    std::optional<ui::Rect> shapeOfSize(float width, float height) const {
        // The transform holds window positions, so the stage's origin is taken off and the rest
        // divided by its scale. In an 800 x 450 window the scale is 0.625, and a shape at 20 lies
        // at 20 / 0.625 = 32 on the canvas. The command's size is in canvas points already and is
        // returned as it is.
        const ui::StageGeometry& g = view.stage();
        for (const ui::DrawCommand& c : cockpit->screen().drawList().commands()) {
            if (c.kind != ui::DrawKind::shape || c.tinted) continue;
            if (std::fabs(c.size.width - width) > 0.01f ||
                std::fabs(c.size.height - height) > 0.01f)
                continue;
            return ui::Rect{(c.transform.tx - g.stage.x) / g.scale,
                            (c.transform.ty - g.stage.y) / g.scale, c.size.width, c.size.height};
        }
        // An empty result means no shape has this size, which tests also use to show that a card
        // is gone or has another height.
        return std::nullopt;
    }
    // The region of a control, in canvas points.
    std::optional<ui::Rect> controlRect(ui::ViewId id) const {
        // A region keeps the transform from the window to the control, so it is inverted to find
        // where the control's own origin lies. Here the size does need scaling: with `t.a` and the
        // stage's scale both 0.625, a region 82 wide comes back as 82.
        const ui::StageGeometry& g = view.stage();
        for (const ui::HitRegion& r : cockpit->screen().drawList().regions()) {
            if (r.id != id) continue;
            const ui::Transform t = r.inverse.inverted();
            const ui::Point a = t.apply({0, 0});
            return ui::Rect{(a.x - g.stage.x) / g.scale, (a.y - g.stage.y) / g.scale,
                            r.size.width * t.a / g.scale, r.size.height * t.d / g.scale};
        }
        // Empty when the control has no region in the last frame, as with a button the current
        // screen does not offer.
        return std::nullopt;
    }
    // The focus rings drawn: outlines in the gamepad's focus colour, in canvas points.
    std::vector<ui::Rect> focusRings() const {
        std::vector<ui::Rect> rings;
        const ui::StageGeometry& g = view.stage();
        for (const ui::DrawCommand& c : cockpit->screen().drawList().commands()) {
            // A stroke width above zero marks an outline; filled shapes are passed over.
            if (c.kind != ui::DrawKind::shape || c.strokeWidth <= 0 || c.tinted) continue;
            const ui::Color colour = cockpit->screen().tree().paint(c.paint).stops[0].color;
            // The expected colour borrows the alpha found, so the comparison is on red, green and
            // blue alone. Alpha has its own limit: a stroke of the same colour at 0.85 is not
            // counted as a ring.
            if (colour.a < 0.9f || !(colour == ui::Color::hex(kPadFocusColour, colour.a))) continue;
            rings.push_back({(c.transform.tx - g.stage.x) / g.scale,
                             (c.transform.ty - g.stage.y) / g.scale, c.size.width, c.size.height});
        }
        return rings;
    }
    // Goes the opposite way to the lookups above: the middle of a canvas rectangle is scaled and
    // shifted into window points. Move, press and release then reach the controller at that one
    // position, the move without a button.
    void click(const ui::Rect& canvasRect) {
        const ui::StageGeometry& g = view.stage();
        platform::PointerEvent e;
        e.x = g.stage.x + (canvasRect.midX()) * g.scale;
        e.y = g.stage.y + (canvasRect.midY()) * g.scale;
        for (Kind k : {Kind::moved, Kind::pressed, Kind::released}) {
            e.kind = k;
            e.button = k == Kind::moved ? 0 : 1;
            flight->pointer(e, view.pointerStage());
        }
    }

    // Members are destroyed in reverse order, so the cockpit goes before the view it was built
    // with and before the rig. Keep it declared after them.
    testing::ControllerRig rig;
    FlightController* flight = nullptr;
    FlightView view;
    std::optional<Cockpit> cockpit;
    double now = 3;
};

// The assertion leaves this helper only, before the empty value is read; the calling test carries
// on after the failure.
void expectRect(const std::optional<ui::Rect>& got, ui::Rect want, const char* what) {
    ASSERT_TRUE(got.has_value()) << what;
    EXPECT_NEAR(got->x, want.x, 0.05) << what;
    EXPECT_NEAR(got->y, want.y, 0.05) << what;
    EXPECT_NEAR(got->width, want.width, 0.05) << what;
    EXPECT_NEAR(got->height, want.height, 0.05) << what;
}

// Checks the card's place and the widths of its rows in the hangar, then starts and pauses a
// flight on the same cockpit to see the card move and its buttons change.
TEST_F(CockpitLayout, TheLaunchCardInTheHangarAndOverAPausedFlight) {
    show();
    // The hangar's card: 368 x 478 centred at (1040, 335).
    expectRect(shapeOfSize(368, 478), {1040 - 184, 335 - 239, 368, 478}, "hangar card");
    // The primary button spans the card's inner width: 318 from x 881.
    const auto primary = controlRect(launchControlId(LaunchControl::primary));
    ASSERT_TRUE(primary.has_value());
    EXPECT_NEAR(primary->x, 856 + 25, 0.05);
    EXPECT_NEAR(primary->width, 318, 0.05);
    EXPECT_NEAR(primary->height, 51, 0.05);
    // Without a replay the controls button fills its row alone.
    EXPECT_NEAR(controlRect(launchControlId(LaunchControl::controls))->width, 318, 0.05);
    // Challenges and practice share theirs: (318 - 8) / 2 each.
    EXPECT_NEAR(controlRect(launchControlId(LaunchControl::challenges))->width, 155, 0.05);

    flight->startRun(RunMode::campaign, 1, std::nullopt);
    frame();
    flight->pause();
    frame();
    // Paused: centred at (640, 335) and as high as its content, no longer 478.
    EXPECT_FALSE(shapeOfSize(368, 478).has_value());
    // The same control id serves the launch button in the hangar and the resume button here, so
    // its middle shows where the card has moved.
    const auto resume = controlRect(launchControlId(LaunchControl::primary));
    ASSERT_TRUE(resume.has_value());
    EXPECT_NEAR(resume->midX(), 640, 0.05);
    EXPECT_FALSE(controlRect(launchControlId(LaunchControl::challenges)).has_value());
    EXPECT_TRUE(controlRect(launchControlId(LaunchControl::photo)).has_value());
}

TEST_F(CockpitLayout, TheCompactHangarCardFollowsItsContent) {
    show(800, 450);
    EXPECT_TRUE(cockpit->compact());
    // Shape sizes are in canvas points, so the smaller window alone would not hide a card of 368 x
    // 478; the card itself must have another height.
    EXPECT_FALSE(shapeOfSize(368, 478).has_value());
    EXPECT_TRUE(controlRect(launchControlId(LaunchControl::primary)).has_value());
}

// Calls the functions that choose the items directly, with made-up facts, so no cockpit is shown
// and nothing is drawn.
TEST_F(CockpitLayout, TheLaunchItemsOfEachScreen) {
    struct Row {
        const char* name;
        Phase phase;
        bool hasReplay;
        bool autofire;
        std::string titles;  // "title@index" in drawing order; -1 where the pad has no index
    };
    // A replay adds its item at index 4, after the controls, and moves no other index. Quitting
    // has no index in the hangar but is the last one, 3, when paused.
    const Row rows[] = {
        {"hangar", Phase::hangar, false, false,
         "LAUNCH FIGHTER@0 Challenges · Boss Rush@1 Practice S1@2 Controls@3 "
         "Quit & start over@-1"},
        {"hangar with a replay and autofire", Phase::hangar, true, true,
         "LAUNCH FIGHTER@0 Challenges · Boss Rush@1 Practice S1@2 Controls · Auto ON@3 "
         "Watch Replay@4 Quit & start over@-1"},
        {"paused", Phase::paused, false, false,
         "RESUME FLIGHT@0 Photo Mode@1 Controls@2 Quit & start over@3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScreenFacts facts;
        facts.flightSystemsReady = true;
        facts.hasReplay = row.hasReplay;
        facts.autofire = row.autofire;
        const ScreenItems items = screenItems(ScreenState{row.phase, Overlay::none, false}, facts);
        const LaunchItems launch = launchItems(row.phase, items);
        std::string got;
        for (int i = 0; i < launch.count; ++i) {
            const LaunchItem& item = launch.items[static_cast<std::size_t>(i)];
            if (!got.empty()) got += ' ';
            got += std::string(item.title) + "@" + std::to_string(item.padIndex);
        }
        EXPECT_EQ(got, row.titles);
    }
    EXPECT_EQ(launchTitle(Phase::paused), "Flight paused");
    EXPECT_EQ(launchTitle(Phase::lost), "Ready for another attempt");
    EXPECT_EQ(launchTitle(Phase::hangar), "Prepare for launch");
}

TEST_F(CockpitLayout, TheGamepadFocusIsDrawnOnEveryItemOfThePauseMenu) {
    show();
    flight->startRun(RunMode::campaign, 1, std::nullopt);
    frame();
    flight->pause();
    // The order is the pad's: position 0 to 3 in this array must be the control that has that
    // focus index in the pause menu.
    const LaunchControl controls[] = {LaunchControl::primary, LaunchControl::photo,
                                      LaunchControl::controlsPaused, LaunchControl::quit};
    for (int focus = 0; focus < 4; ++focus) {
        SCOPED_TRACE(focus);
        flight->setPadFocusIndex(focus);
        frame();
        const auto rings = focusRings();
        // Exactly one ring also proves that the ring of the previous index is gone.
        ASSERT_EQ(rings.size(), 1u) << "one item focused";
        const auto control = controlRect(launchControlId(controls[focus]));
        ASSERT_TRUE(control.has_value());
        // Only the middles are compared, so a ring may be larger than its button.
        EXPECT_NEAR(rings[0].midX(), control->midX(), 0.5);
        EXPECT_NEAR(rings[0].midY(), control->midY(), 0.5);
    }
    // The reset dialog's two buttons show it as well.
    flight->requestReset();
    for (int focus = 0; focus < 2; ++focus) {
        flight->setPadFocusIndex(focus);
        frame();
        const auto rings = focusRings();
        ASSERT_EQ(rings.size(), 1u) << "dialog focus " << focus;
        // In the dialog, index 0 is the reset and index 1 keeps the campaign.
        const auto control = controlRect(focus == 0 ? resetControls::kReset : resetControls::kKeep);
        ASSERT_TRUE(control.has_value());
        EXPECT_NEAR(rings[0].midY(), control->midY(), 0.5) << focus;
    }
}

TEST_F(CockpitLayout, KeepMyCampaignClosesTheDialogAndTheFlightStaysPaused) {
    show();
    flight->startRun(RunMode::campaign, 1, std::nullopt);
    frame();
    // The reset is requested in a flight that is still running, and the test never pauses it
    // itself. The paused phase checked at the end therefore comes from the request.
    flight->requestReset();
    frame();
    EXPECT_TRUE(cockpit->composition().shows(CockpitLayer::resetDialog));
    // A click on the scrim beside the card changes nothing.
    click({40, 650, 10, 10});
    // Another frame runs after the click, so the overlay is checked once the controller has had
    // its chance to react.
    frame();
    EXPECT_EQ(flight->overlay(), Overlay::reset);
    // The button's rectangle comes from the frame just drawn, so the click follows the layout
    // instead of a fixed position.
    const auto keep = controlRect(resetControls::kKeep);
    ASSERT_TRUE(keep.has_value());
    click(*keep);
    frame();
    EXPECT_EQ(flight->overlay(), Overlay::none);
    EXPECT_EQ(flight->game().phase, Phase::paused);
    EXPECT_TRUE(rig.surface.paused) << "the clock does not run";
}

TEST_F(CockpitLayout, StatusBarsInTheRegularAndTheCompactLayout) {
    // The controller is ready from `SetUp`, so practice can start before there is a cockpit, and
    // the first frame shown already has the boss.
    flight->startPractice(3);  // a dreadnought from the start: the boss bar shows
    show();
    // Regular: the hull-evolution line 240 wide at x 32, the boss line 563 wide at x 358.
    const auto evolution = shapeOfSize(240, 3);
    ASSERT_TRUE(evolution.has_value());
    EXPECT_NEAR(evolution->x, 32, 0.05);
    const auto boss = shapeOfSize(563, 5);
    ASSERT_TRUE(boss.has_value());
    EXPECT_NEAR(boss->x, 358, 0.05);
    // 358 + 563 / 2 = 639.5, half a point left of the canvas's middle.
    EXPECT_NEAR(boss->midX(), 639.5, 0.05);
    // Compact: 370 wide at x 32, and the boss line 716 wide from x 435.
    show(800, 450);
    // The resize keeps the practice flight going, so both bars are still there. The first ends at
    // 32 + 370 = 402, short of the boss line at 435.
    const auto evolutionCompact = shapeOfSize(370, 3);
    ASSERT_TRUE(evolutionCompact.has_value());
    EXPECT_NEAR(evolutionCompact->x, 32, 0.05);
    const auto bossCompact = shapeOfSize(716, 5);
    ASSERT_TRUE(bossCompact.has_value());
    EXPECT_NEAR(bossCompact->x, 435, 0.05);
}

// The expected point fits a factor of 0.8 in both directions: 800 becomes 640, and 450 becomes
// 360, less the lift of 12 makes 348.
TEST_F(CockpitLayout, TheRamLabelSitsOverItsPointLiftedTwelvePoints) {
    const ui::Point centre = ramLabelCentre(Point{800, 450});
    EXPECT_FLOAT_EQ(centre.x, 640);
    EXPECT_FLOAT_EQ(centre.y, 348);
}

// The flag selects one of two fixed placements, and the widths change in opposite directions: the
// rack grows from 710 to 1042 while the progression shrinks from 490 to 165. Change them as a
// pair.
TEST_F(CockpitLayout, InstrumentPlacements) {
    EXPECT_FLOAT_EQ(rackPlacement(false).width, 710);
    EXPECT_EQ(rackPlacement(false).offset, (ui::Point{540, -20}));
    EXPECT_FLOAT_EQ(rackPlacement(true).width, 1042);
    EXPECT_EQ(rackPlacement(true).offset, (ui::Point{210, -20}));
    EXPECT_FLOAT_EQ(progressionPlacement(false).width, 490);
    EXPECT_EQ(progressionPlacement(false).offset, (ui::Point{32, -24}));
    EXPECT_FLOAT_EQ(progressionPlacement(true).width, 165);
    EXPECT_EQ(progressionPlacement(true).offset, (ui::Point{28, -22}));
}

TEST_F(CockpitLayout, HeaderButtonFaces) {
    struct Row {
        Phase phase;
        const char* glyph;
        const char* help;
        bool enabled;
    };
    // The button works only in flight and when paused, and only the paused phase swaps its face to
    // resuming. Elsewhere it keeps the pause face but is disabled. Glyphs are spelled as UTF-8
    // bytes, so the source file's encoding does not matter.
    const Row rows[] = {
        {Phase::hangar, "\xE2\x85\xA1", "Pause game", false},
        {Phase::flight, "\xE2\x85\xA1", "Pause game", true},
        {Phase::paused, "\xE2\x96\xB7", "Resume game", true},
        {Phase::workshop, "\xE2\x85\xA1", "Pause game", false},
        {Phase::dying, "\xE2\x85\xA1", "Pause game", false},
        {Phase::lost, "\xE2\x85\xA1", "Pause game", false},
    };
    for (const Row& row : rows) {
        const RoundButtonFace face = pauseButton(row.phase);
        EXPECT_EQ(face.glyph, row.glyph) << static_cast<int>(row.phase);
        EXPECT_EQ(face.help, row.help) << static_cast<int>(row.phase);
        EXPECT_EQ(face.enabled, row.enabled) << static_cast<int>(row.phase);
    }
    // The argument is the present state, while the help names what a press will do: with the sound
    // on it offers to mute. The full-screen button follows the same rule.
    EXPECT_EQ(soundButton(false).glyph, "\xE2\x99\xAB");
    EXPECT_EQ(soundButton(false).help, "Mute sound");
    EXPECT_EQ(soundButton(true).glyph, "\xE2\x99\xAA");
    EXPECT_EQ(soundButton(true).help, "Enable sound");
    EXPECT_EQ(fullScreenButton(false).help, "Play fullscreen");
    EXPECT_EQ(fullScreenButton(true).help, "Exit fullscreen");
}

TEST_F(CockpitLayout, TheHeaderShowsTheHullStageAndLeavesTheBestOutWhenCompact) {
    show();
    EXPECT_EQ(cockpit->texts().hullName, "INTERCEPTOR");
    EXPECT_TRUE(controlRect(headerControls::kPause).has_value());
    EXPECT_NEAR(controlRect(headerControls::kPause)->width, 38, 0.05);
    show(800, 450);
    // The button is wider on the canvas to make up for the smaller scale: 82 x 0.625 is 51.25
    // window points, where 38 would shrink to 23.75.
    EXPECT_NEAR(controlRect(headerControls::kPause)->width, 82, 0.05);
}

// The banner names the speed now running and the toggle the speed a press leads to, so the two
// differ at 1 and at 2. A speed of 3 also leads back to 1.
TEST_F(CockpitLayout, ReplayBannerTexts) {
    EXPECT_EQ(replaySpeedText(1), "REPLAY \xC2\xB7 1\xC3\x97");
    EXPECT_EQ(replaySpeedText(2), "REPLAY \xC2\xB7 2\xC3\x97");
    EXPECT_EQ(replayToggleText(1), "2\xC3\x97 SPEED");
    EXPECT_EQ(replayToggleText(2), "1\xC3\x97 SPEED");
    EXPECT_EQ(replayToggleText(3), "1\xC3\x97 SPEED");
}

}  // namespace
}  // namespace skerryvale
