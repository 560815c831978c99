// The pointer's way through the cockpit: the interface's controls take clicks first, the flight
// gets the clicks nothing takes, and every move reaches the flight, also over a button.

#include <gtest/gtest.h>

#include "ControllerFakes.h"
#include "UiTestSupport.h"
#include "interface/cockpit/Cockpit.h"
#include "interface/cockpit/CockpitHeader.h"
#include "interface/cockpit/LaunchPanel.h"
#include "support/ScriptedPlatform.h"

namespace skerryvale {
namespace {

class CockpitPointer : public ::testing::Test {
protected:
    void SetUp() override {
        flight = &rig.ready();
        view.resize(1600, 720, 1);
        cockpit.emplace(*flight, view, ui::support::testFonts());
        flight->attachViews(*cockpit);
        cockpit->update(now);
    }
    // One display frame: the controller's, then the interface's.
    const ReplaySample* frame() {
        now += 1.0 / 60;
        flight->draw(now);
        cockpit->update(now);
        const auto& recording = flight->activeRecording();
        return recording && !recording->samples.empty() ? &recording->samples.back() : nullptr;
    }
    // The centre of a control's region, in window points.
    std::optional<ui::Point> centreOf(ui::ViewId id) {
        for (const ui::HitRegion& r : cockpit->screen().drawList().regions()) {
            if (r.id != id) continue;
            const ui::Point p = r.inverse.inverted().apply({r.size.width / 2, r.size.height / 2});
            return p;  // one pixel a point
        }
        return std::nullopt;
    }
    void send(platform::PointerEvent::Kind kind, ui::Point at, int button) {
        platform::PointerEvent e;
        e.kind = kind;
        e.x = at.x;
        e.y = at.y;
        e.button = button;
        flight->pointer(e, view.pointerStage());
    }
    void click(ui::Point at) {
        using Kind = platform::PointerEvent::Kind;
        send(Kind::moved, at, 0);
        send(Kind::pressed, at, 1);
        send(Kind::released, at, 1);
    }

    testing::ControllerRig rig;
    FlightController* flight = nullptr;
    FlightView view;
    std::optional<Cockpit> cockpit;
    double now = 5;
};

TEST_F(CockpitPointer, TheLaunchButtonStartsACampaignRun) {
    const auto launch = centreOf(launchControlId(LaunchControl::primary));
    ASSERT_TRUE(launch.has_value());
    // The hangar's panel lies right of the middle: (1040, 335) on the canvas, +160 of the bar.
    EXPECT_NEAR(launch->x, 160 + 1040, 1);
    click(*launch);
    frame();
    EXPECT_EQ(flight->game().phase, Phase::flight);
    EXPECT_EQ(flight->game().campaign.wave, 1);
}

TEST_F(CockpitPointer, AButtonTakesItsClickAndTheOpenPlayfieldGetsTheRest) {
    flight->startRun(RunMode::campaign, 1, std::nullopt);
    frame();
    const auto sound = centreOf(headerControls::kSound);
    ASSERT_TRUE(sound.has_value());
    const bool muted = flight->hud().muted;
    click(*sound);
    const ReplaySample* s = frame();
    ASSERT_NE(s, nullptr);
    EXPECT_NE(rig.sound.muted(), muted) << "the sound button toggled the sound";
    EXPECT_FALSE(s->pressed) << "the click did not reach the flight as fire";
    // The move over the button still steered the fighter.
    ASSERT_TRUE(s->px.has_value());

    click({800, 400});
    s = frame();
    EXPECT_TRUE(s->pressed) << "a click on the open playfield fires";
}

TEST_F(CockpitPointer, NothingBelowThePauseBackdropCanBeClicked) {
    flight->startRun(RunMode::campaign, 1, std::nullopt);
    frame();
    flight->pause();
    frame();
    const auto soundRegion = centreOf(headerControls::kSound);
    ASSERT_TRUE(soundRegion.has_value()) << "the header is still drawn";
    const bool muted = rig.sound.muted();
    click(*soundRegion);
    frame();
    EXPECT_EQ(rig.sound.muted(), muted) << "the backdrop took the click";
    EXPECT_EQ(flight->game().phase, Phase::paused);
}

TEST_F(CockpitPointer, AMinimisedWindowDrawsAndHitTestsNothing) {
    const auto launch = centreOf(launchControlId(LaunchControl::primary));
    ASSERT_TRUE(launch.has_value());
    view.resize(0, 0, 1);
    EXPECT_FALSE(cockpit->update(now + 1));
    EXPECT_TRUE(cockpit->hidden());
    click(*launch);  // where the button was: nothing to hit, nothing divided by zero
    frame();
    EXPECT_EQ(flight->game().phase, Phase::hangar);
}

}  // namespace
}  // namespace skerryvale

namespace skerryvale {
namespace {

TEST_F(CockpitPointer, AWindowAtRestDrawsAgainOnlyWhenSomethingChanges) {
    testing::ScriptedClock clock;
    clock.time = now;
    cockpit->setClock(&clock);
    cockpit->update(now);
    EXPECT_FALSE(cockpit->wantsFrame()) << "the hangar at rest";
    // The pointer comes to rest on the sound button: one frame for the hover, then nothing
    // until its tooltip is due, one frame for the tooltip, then nothing again.
    const auto sound = centreOf(headerControls::kSound);
    ASSERT_TRUE(sound.has_value());
    send(platform::PointerEvent::Kind::moved, *sound, 0);
    EXPECT_TRUE(cockpit->wantsFrame());
    cockpit->update(now);
    EXPECT_FALSE(cockpit->wantsFrame());
    // Moving within the button changes nothing drawn.
    send(platform::PointerEvent::Kind::moved, {sound->x + 1, sound->y}, 0);
    EXPECT_FALSE(cockpit->wantsFrame());
    clock.time = now + ui::Interaction::kTooltipDelay / 2;
    EXPECT_FALSE(cockpit->wantsFrame());
    clock.time = now + ui::Interaction::kTooltipDelay + 0.01;
    EXPECT_TRUE(cockpit->wantsFrame()) << "the tooltip is due";
    cockpit->update(clock.time);
    EXPECT_FALSE(cockpit->wantsFrame()) << "and shown";
    // A published change asks for a frame.
    flight->toggleSound();
    EXPECT_TRUE(cockpit->wantsFrame());
}

// A click runs its control between frames. One that opens an overlay from the hangar stops the
// clock, so no frame of the flight follows: the interface itself must ask for the frame that
// shows the overlay, once.
TEST_F(CockpitPointer, AnOverlayOpenedFromTheHangarIsDrawn) {
    const struct {
        ui::ViewId control;
        Overlay opens;
    } cases[] = {
        {launchControlId(LaunchControl::challenges), Overlay::challenges},
        {launchControlId(LaunchControl::controls), Overlay::controls},
        {headerControls::kVersion, Overlay::log},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.opens));
        cockpit->update(now);
        ASSERT_EQ(flight->overlay(), Overlay::none);
        const auto at = centreOf(c.control);
        ASSERT_TRUE(at.has_value());
        click(*at);
        EXPECT_EQ(flight->overlay(), c.opens);
        EXPECT_TRUE(view.isPaused()) << "the flight's frames stay stopped";
        EXPECT_TRUE(cockpit->wantsFrame()) << "the overlay is drawn";
        cockpit->update(now);
        EXPECT_FALSE(cockpit->wantsFrame()) << "and then rests";
        flight->closeChallenges();
        flight->closeControls();
        flight->closeLog();
    }
}

}  // namespace
}  // namespace skerryvale
