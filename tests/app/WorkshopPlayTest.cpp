// The workshop played as a player would, in a private X server: a campaign with a strong build
// and autofire clears its first sector; the progression panel's upgrades button opens the
// workshop; one card is bought with the pointer and one with the gamepad's A (a virtual SDL
// gamepad of the game's test build); the return button takes the run on into its next sector.
// What the purchases did is read back from the stored campaign, the phase from the frame
// statistics lines, and screenshots are kept as test artefacts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>

#include "DrivenGame.h"
#include "engine/CampaignCoding.h"

namespace skerryvale {
namespace {

namespace fs = std::filesystem;
using testing::GameHome;
using testing::phaseLines;

void writeSetting(const GameHome& home, const std::string& key, const std::string& bytes) {
    fs::create_directories(home.settingsFolder());
    std::ofstream out(home.setting(key), std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The stored campaign as the game last saved it; none while it cannot be read.
std::optional<Campaign> storedCampaign(const GameHome& home) {
    try {
        return decodeCampaign(testing::readWhole(home.setting("campaign.v1")));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::int64_t levelSum(const Loadout& build) {
    return std::accumulate(build.levels.begin(), build.levels.end(), std::int64_t{0},
                           [](std::int64_t sum, const auto& e) { return sum + e.second; });
}

// The game with the frame statistics on.
class WorkshopPlay : public testing::DrivenGame {
protected:
    WorkshopPlay() : DrivenGame("skerryvale-workshop-play", FrameStatistics::on) {}
};

TEST_F(WorkshopPlay, BuyWithThePointerAndTheGamepadThenFlyOn) {
    const GameHome& home = *home_;

    // Every weapon at its cap on four drones, with autofire: the first sector falls in about
    // twenty seconds of flight. Three credits are banked.
    Campaign start;
    start.seed = 77;
    start.credits = 3;
    for (const char* weapon : {"cannon", "laser", "missiles", "lightning", "plasma"})
        start.build.levels[weapon] = 20;
    start.build.levels["drones"] = 4;
    start.build.levels["rapid"] = 20;
    start.build.levels["reactor"] = 20;
    start.build.levels["shield"] = 10;
    start.entryBuild = start.build;
    writeSetting(home, "campaign.v1", encodeCampaign(start));
    writeSetting(home, "autofire.v1", "true");

    ASSERT_NO_FATAL_FAILURE(startGame());
    testing::RunningGame& game = *game_;

    // The launch panel's button (centred at (1040, 345)) until the run flies.
    ASSERT_TRUE(
        clickUntil(1040, 345, [&] { return phaseLines(game.outcome().output, "flight") >= 1; }))
        << "the launch button never started the run:\n"
        << game.outcome().output;

    // The first sector cleared: the stored campaign is in the second.
    ASSERT_TRUE(game.waitFor(
        [&] {
            const auto c = storedCampaign(home);
            return c && c->wave >= 2;
        },
        300))
        << "the first sector was never cleared";
    look("workshop-play-cleared");

    // The progression panel's upgrades button (32…136 by 641…670) opens the workshop; a click on
    // the first card (at (200, 450) whatever the number of offers) buys it. Until the purchase
    // shows in the stored campaign both are clicked again: in flight the card's place is only
    // the open playfield, and in the workshop the button lies under its backdrop.
    const Campaign cleared = *storedCampaign(home);
    std::int64_t creditsBefore = 0, levelsBefore = 0;
    double next = 0;
    ASSERT_TRUE(game.waitFor(
        [&] {
            if (platform::monotonicSeconds() >= next) {
                if (const auto c = storedCampaign(home)) {
                    creditsBefore = c->credits;
                    levelsBefore = levelSum(c->build);
                }
                clickAt(84, 655);
                game.waitFor([] { return false; }, 1.5);
                look("workshop-play-open");
                clickAt(200, 450);
                next = platform::monotonicSeconds() + 3;
            }
            const auto c = storedCampaign(home);
            return c && levelSum(c->build) > levelSum(cleared.build);
        },
        120))
        << "no card was bought with the pointer:\n"
        << game.outcome().output;
    const Campaign pointerBought = *storedCampaign(home);
    EXPECT_EQ(levelSum(pointerBought.build), levelsBefore + 1);
    EXPECT_EQ(pointerBought.credits, creditsBefore - 1);
    ASSERT_GE(pointerBought.credits, 1) << "a credit is left for the gamepad";

    // With a credit left the workshop offers anew, the focus on its first card: the gamepad's A
    // buys that one.
    game.waitFor([] { return false; }, 1.0);
    look("workshop-play-second-offer");
    ASSERT_TRUE(pad_->tap(game, "a")) << "the game never took the gamepad's press in";
    ASSERT_TRUE(game.waitFor(
        [&] {
            const auto c = storedCampaign(home);
            return c && levelSum(c->build) > levelSum(pointerBought.build);
        },
        30))
        << "the gamepad's A bought nothing:\n"
        << game.outcome().output;
    const Campaign padBought = *storedCampaign(home);
    EXPECT_EQ(levelSum(padBought.build), levelSum(pointerBought.build) + 1);
    EXPECT_EQ(padBought.credits, pointerBought.credits - 1);

    // The return button (centred at (504, 703)) takes the run back into flight in the sector
    // after the cleared one, its credits kept.
    const std::size_t flightLines = phaseLines(game.outcome().output, "flight");
    game.waitFor([] { return false; }, 1.0);
    look("workshop-play-before-return");
    ASSERT_TRUE(clickAt(504, 703));
    ASSERT_TRUE(game.waitFor(
        [&] { return phaseLines(game.outcome().output, "flight") >= flightLines + 2; }, 60))
        << "the flight did not go on after the return button:\n"
        << game.outcome().output;
    look("workshop-play-flying-on");

    ASSERT_NO_FATAL_FAILURE(quit());
    const auto last = storedCampaign(home);
    ASSERT_TRUE(last.has_value());
    EXPECT_GE(last->wave, 2);
    EXPECT_EQ(levelSum(last->build), levelSum(padBought.build));
    EXPECT_GE(last->credits, padBought.credits);
}

}  // namespace
}  // namespace skerryvale
