// The cockpit played as a player would, in a private X server: the launch panel's button
// clicked with the pointer starts a run, the pointer fires, Escape pauses (the pause menu shows),
// the gamepad's menu button resumes (a virtual SDL gamepad of the game's test build), and
// Ctrl+Q quits. What the screen showed is read from screenshots (kept as test artefacts), what
// the run did from the replay it left.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DrivenGame.h"
#include "engine/CampaignCoding.h"
#include "engine/FlightReplay.h"

namespace skerryvale {
namespace {

namespace fs = std::filesystem;
using testing::xdotool;

// The game with no frame statistics: what the run did is read from its replay.
class CockpitPlay : public testing::DrivenGame {
protected:
    CockpitPlay() : DrivenGame("skerryvale-cockpit-play", FrameStatistics::off) {}

    // Whether the pause menu's primary button (0xB8E9FF) shows: the left of the RESUME FLIGHT
    // button, just inside its edge, on the card centred at (640, 335).
    bool resumeButtonShows(const std::string& artefact) const {
        return regionIs({488, 303, 20, 10}, 0xB8E9FF, artefact, 24);
    }
};

TEST_F(CockpitPlay, LaunchFirePauseResumeWithTheGamepadAndQuit) {
    ASSERT_NO_FATAL_FAILURE(startGame());
    const testing::GameHome& home = *home_;
    testing::RunningGame& game = *game_;
    testing::TestPad& pad = *pad_;

    // The hangar's launch button, centred at (1040, 345): clicked until the run starts, which
    // saves the campaign at once (the first click may come before the scene is ready).
    ASSERT_TRUE(clickUntil(
        1040, 345, [&] { return fs::exists(home.setting("campaign.v1")); }, 60, 2))
        << "the launch button never started a run:\n"
        << game.outcome().output;
    EXPECT_FALSE(resumeButtonShows("cockpit-play-flight")) << "no menu in flight";

    // Fire with the pointer over the open playfield: pressed and held for a second, and for ten
    // passes of the game's loop however slowly its frames come.
    ASSERT_TRUE(
        xdotool({"mousemove", std::to_string(window_.x + 500), std::to_string(window_.y + 420)}));
    const auto before = pad.lastPass();
    ASSERT_TRUE(before.has_value()) << "the test build's loop tells no passes";
    const double pressedAt = platform::monotonicSeconds();
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    ASSERT_TRUE(game.waitFor(
        [&] {
            const auto pass = pad.lastPass();
            return platform::monotonicSeconds() >= pressedAt + 1.0 && pass &&
                   pass->number >= before->number + 10;
        },
        testing::kPatience))
        << "the game's loop stopped while fire was held";
    ASSERT_TRUE(xdotool({"mouseup", "1"}));

    // Escape pauses: the pause menu shows its resume button.
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(game.waitFor([&] { return resumeButtonShows("cockpit-play-paused"); }, 20))
        << "Escape did not bring up the pause menu";

    // The gamepad's menu button resumes: the menu goes.
    ASSERT_TRUE(pad.tap(game, "start")) << "the game never took the gamepad's press in";
    ASSERT_TRUE(game.waitFor([&] { return !resumeButtonShows("cockpit-play-resumed"); }, 20))
        << "the gamepad's menu button did not resume the flight";
    // And it stays resumed: one press acts once.
    game.waitFor([] { return false; }, 1.0);
    EXPECT_FALSE(resumeButtonShows("cockpit-play-resumed-later"));

    // Left alone, the fighter is lost within the minute; the run's replay is kept then.
    // (The run's clock follows the frames: on a loaded software rasteriser drawing the real
    // scene it runs at a fraction of the wall clock's pace.)
    ASSERT_TRUE(game.waitFor([&] { return fs::exists(home.replayFile()); }, 480))
        << "the run was never lost";
    ASSERT_NO_FATAL_FAILURE(quit());

    const FlightReplay replay = decodeReplay(testing::readWhole(home.replayFile()));
    std::size_t pressed = 0, held = 0, steered = 0;
    for (const ReplaySample& s : replay.samples) {
        pressed += s.pressed;
        held += s.held;
        steered += s.px.has_value();
    }
    EXPECT_GE(pressed, 1u) << "the pointer's press fired";
    // However slowly the frames come here (a software rasteriser under load), the hold spans
    // ten passes of the loop, a frame each in flight.
    EXPECT_GE(held, 5u) << "and held fire for its second";
    EXPECT_GE(steered, 5u) << "the pointer steered";
}

}  // namespace
}  // namespace skerryvale
