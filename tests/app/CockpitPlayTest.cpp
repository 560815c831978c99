// The cockpit played as a player would, in a private X server: the launch panel's button
// clicked with the pointer starts a run, the pointer fires, Escape pauses (the pause menu shows),
// the gamepad's menu button resumes (a virtual SDL gamepad of the game's test build), and
// Ctrl+Q quits. What the screen showed is read from screenshots (kept as test artefacts), what
// the run did from the replay it left.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GameSession.h"
#include "XvfbDisplay.h"
#include "engine/CampaignCoding.h"
#include "engine/FlightReplay.h"

namespace skerryvale {
namespace {

namespace fs = std::filesystem;
using testing::GameHome;
using testing::RunningGame;
using testing::ScreenRect;
using testing::xdotool;

// A point of the 1280 x 720 design canvas on the screen, for a window of that size (its stage is
// the whole window).
std::vector<std::string> screenPoint(const ScreenRect& window, int x, int y) {
    return {std::to_string(window.x + x), std::to_string(window.y + y)};
}

// Whether the pause menu's primary button (0xB8E9FF) shows: the left of the RESUME FLIGHT
// button, just inside its edge, on the card centred at (640, 335).
bool resumeButtonShows(const ScreenRect& window, const std::string& artefact) {
    const auto shot = testing::screenshot();
    if (!shot) return false;
    const testing::XwdImage seen = testing::crop(*shot, window);
    testing::keepArtefact(seen, artefact);
    return testing::near(testing::medianColour(seen, {488, 303, 20, 10}), 0xB8E9FF, 24);
}

TEST(CockpitPlay, LaunchFirePauseResumeWithTheGamepadAndQuit) {
    if (!testing::haveProgram("Xvfb") || !testing::haveProgram("xdotool") ||
        !testing::haveProgram("xwd")) {
        GTEST_SKIP() << "Xvfb, xdotool or xwd (x11-apps) is not installed";
    }
    testing::XvfbDisplay display;
    ASSERT_TRUE(display.display().has_value()) << "Xvfb did not start";
    GameHome home("skerryvale-cockpit-play");
    testing::TestPad pad(home.root() / "pad");
    RunningGame game(SKERRYVALE_GAME_BINARY, 600);
    ASSERT_TRUE(game.waitForWindow()) << game.outcome().output;
    const auto window = testing::gameWindowRect();
    ASSERT_TRUE(window.has_value());
    ASSERT_EQ(window->width, 1280);
    ASSERT_EQ(window->height, 720);

    // The hangar's launch button, centred at (1040, 345): clicked until the run starts, which
    // saves the campaign at once (the first click may come before the scene is ready).
    double next = 0;
    ASSERT_TRUE(game.waitFor(
        [&] {
            if (platform::monotonicSeconds() >= next) {
                std::vector<std::string> click{"mousemove"};
                for (const std::string& v : screenPoint(*window, 1040, 345)) click.push_back(v);
                click.insert(click.end(), {"click", "1"});
                xdotool(click);
                next = platform::monotonicSeconds() + 2;
            }
            return fs::exists(home.setting("campaign.v1"));
        },
        60))
        << "the launch button never started a run:\n"
        << game.outcome().output;
    EXPECT_FALSE(resumeButtonShows(*window, "cockpit-play-flight")) << "no menu in flight";

    // Fire with the pointer over the open playfield: pressed and held for a second, and for ten
    // passes of the game's loop however slowly its frames come.
    std::vector<std::string> move{"mousemove"};
    for (const std::string& v : screenPoint(*window, 500, 420)) move.push_back(v);
    ASSERT_TRUE(xdotool(move));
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
    ASSERT_TRUE(game.waitFor([&] { return resumeButtonShows(*window, "cockpit-play-paused"); }, 20))
        << "Escape did not bring up the pause menu";

    // The gamepad's menu button resumes: the menu goes.
    ASSERT_TRUE(pad.tap(game, "start")) << "the game never took the gamepad's press in";
    ASSERT_TRUE(
        game.waitFor([&] { return !resumeButtonShows(*window, "cockpit-play-resumed"); }, 20))
        << "the gamepad's menu button did not resume the flight";
    // And it stays resumed: one press acts once.
    game.waitFor([] { return false; }, 1.0);
    EXPECT_FALSE(resumeButtonShows(*window, "cockpit-play-resumed-later"));

    // Left alone, the fighter is lost within the minute; the run's replay is kept then.
    ASSERT_TRUE(game.waitFor([&] { return fs::exists(home.replayFile()); }, 240))
        << "the run was never lost";
    ASSERT_TRUE(xdotool({"key", "ctrl+q"}));
    ASSERT_TRUE(game.waitForExit());
    EXPECT_TRUE(game.outcome().succeeded()) << game.outcome().output;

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
