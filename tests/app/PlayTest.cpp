// The finished game played as a player would, in a private X server with xdotool: real key
// events and pointer clicks, every step checked against what the player would see (screenshots,
// kept in build/tests/artefacts and checked by the colours of the controls that must show) and
// what the game stored.
//
// Positions of controls inside panels are points of the 1280 x 720 design canvas, which a
// 1280 x 720 window shows one to one; buttons with a colour of their own are found by it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "GameSession.h"
#include "XvfbDisplay.h"
#include "engine/CampaignCoding.h"
#include "engine/FlightReplay.h"
#include "engine/KeyBindings.h"
#include "engine/LeaderboardStore.h"
#include "platform/scene/Image.h"

namespace skerryvale {
namespace {

namespace fs = std::filesystem;
using testing::GameHome;
using testing::kPatience;
using testing::RunningGame;
using testing::ScreenRect;
using testing::xdotool;

// The primary button's fill (launch, resume, the photo bar's save).
constexpr std::uint32_t kPrimaryFill = 0xB8E9FF;
// Flying and losing take the game's own time; on a loaded machine its frames come slowly.
constexpr double kFlightPatience = 420;

#define SKIP_WITHOUT_TOOLS()                                                 \
    if (!testing::haveProgram("Xvfb") || !testing::haveProgram("xdotool") || \
        !testing::haveProgram("xwd")) {                                      \
        GTEST_SKIP() << "Xvfb, xdotool or xwd (x11-apps) is not installed";  \
    }                                                                        \
    testing::XvfbDisplay display;                                            \
    ASSERT_TRUE(display.display().has_value()) << "Xvfb did not start"

std::optional<Campaign> savedCampaign(const GameHome& home) {
    try {
        const std::string bytes = testing::readWhole(home.setting("campaign.v1"));
        if (bytes.empty()) return std::nullopt;
        return decodeCampaign(bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<FlightReplay> savedReplay(const GameHome& home) {
    try {
        const std::string bytes = testing::readWhole(home.replayFile());
        if (bytes.empty()) return std::nullopt;
        return decodeReplay(bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The screen as the player sees it, kept as an artefact under `name`.
std::optional<testing::XwdImage> look(const char* name) {
    auto shot = testing::windowShot();
    if (shot) testing::keepArtefact(*shot, std::string("play-") + name);
    return shot;
}

// Waits for a control of colour `rgb` to show in `area` of the window; its centre.
std::optional<testing::Spot> waitForColour(RunningGame& game, ScreenRect area, std::uint32_t rgb,
                                           const char* name) {
    std::optional<testing::Spot> spot;
    game.waitFor(
        [&] {
            const auto shot = testing::windowShot();
            if (shot) spot = testing::findColour(*shot, area, rgb, 6);
            return spot.has_value();
        },
        kPatience);
    look(name);
    return spot;
}

// The scripted pilot of the headless runner, as key events: fire held and tapped every 0.3 s,
// weaving up and down and drifting back and forth.
class Pilot {
public:
    explicit Pilot(std::string fire) : fire_(std::move(fire)) {}
    ~Pilot() { land(); }

    void fly() {
        const double t = platform::monotonicSeconds() - (start_ ? *start_ : 0);
        if (!start_) start_ = platform::monotonicSeconds();
        hold(vertical_, std::sin(1.3 * t) > 0 ? "s" : "w");
        hold(horizontal_, std::sin(0.7 * t) > 0 ? "d" : "a");
        if (!fireHeld_ || t >= nextTap_) {
            if (fireHeld_) xdotool({"keyup", fire_});
            xdotool({"keydown", fire_});
            fireHeld_ = true;
            nextTap_ = t + 0.3;
        }
    }
    void land() {
        hold(vertical_, "");
        hold(horizontal_, "");
        if (fireHeld_) xdotool({"keyup", fire_});
        fireHeld_ = false;
        start_.reset();
    }

private:
    static void hold(std::string& held, const std::string& key) {
        if (held == key) return;
        if (!held.empty()) xdotool({"keyup", held});
        if (!key.empty()) xdotool({"keydown", key});
        held = key;
    }

    std::string fire_;
    std::string vertical_, horizontal_;
    bool fireHeld_ = false;
    double nextTap_ = 0;
    std::optional<double> start_;
};

// A campaign from the first launch to its replay: launched with the pointer, flown with a key
// of the player's choosing until a sector is cleared, an upgrade bought in the workshop, paused,
// photo mode entered and left, the run lost and the game quit from its menu; then started again,
// with the campaign, the bindings and the replay read back, and the replay watched at 2x to its
// end.
TEST(Play, ACampaignFromItsLaunchToItsReplay) {
    SKIP_WITHOUT_TOOLS();
    GameHome home("skerryvale-play-campaign");

    {
        RunningGame game(SKERRYVALE_GAME_BINARY);
        ASSERT_TRUE(game.waitForWindow()) << game.outcome().output;

        // Fire moved from Space to F in Controls & Autofire… (the FIRE row's key button).
        ASSERT_TRUE(xdotool({"key", "F10", "Right", "Down", "Down", "Down", "Return"}));
        // The overlay's key buttons, FIRE's among them.
        ASSERT_TRUE(waitForColour(game, {790, 420, 140, 26}, 0x13273B, "controls").has_value())
            << "no Controls & Autofire overlay";
        ASSERT_TRUE(testing::clickWindow(860, 433));
        ASSERT_TRUE(xdotool({"key", "f"}));
        ASSERT_TRUE(game.waitFor(
            [&] {
                const std::string bytes = testing::readWhole(home.setting("keyBindings.v1"));
                return !bytes.empty() && KeyBindings::decode(bytes).matches(GameAction::fire, 3);
            },
            kPatience))
            << "the new fire key was not stored";
        look("controls-rebound");
        // Escape until the overlay is gone (its key buttons with it) before the hangar is looked
        // at: on a software rasteriser under load the frames come slowly, and an Escape that
        // meets the FIRE button waiting for a key again only ends that wait.
        double nextEscape = 0;
        ASSERT_TRUE(game.waitFor(
            [&] {
                if (platform::monotonicSeconds() >= nextEscape) {
                    xdotool({"key", "Escape"});
                    nextEscape = platform::monotonicSeconds() + 4;
                }
                const auto shot = testing::windowShot();
                return shot && !testing::findColour(*shot, {790, 420, 140, 26}, 0x13273B, 6);
            },
            kPatience))
            << "Escape did not close Controls & Autofire";

        // The launch panel's primary button, on the right of the hangar.
        const auto launch = waitForColour(game, {700, 100, 580, 520}, kPrimaryFill, "hangar");
        ASSERT_TRUE(launch.has_value()) << "no LAUNCH FIGHTER button";
        ASSERT_TRUE(testing::clickWindow(launch->x, launch->y));
        ASSERT_TRUE(game.waitFor([&] { return savedCampaign(home).has_value(); }, kPatience))
            << "the click launched no run";

        // Fly with F until the first sector is cleared (the campaign is saved every 3 s) with a
        // credit to spend. A run lost on the way (its campaign waits at its checkpoint) is
        // retried: Escape leaves a workshop the loss may have opened, Return retries.
        Pilot pilot("f");
        int retries = 0;
        const bool cleared = game.waitFor(
            [&] {
                const auto campaign = savedCampaign(home);
                if (campaign && campaign->workshop == std::optional<bool>(true)) {
                    pilot.land();
                    ++retries;
                    xdotool({"key", "Escape"});
                    xdotool({"key", "Return"});
                    game.waitFor(
                        [&] {
                            const auto again = savedCampaign(home);
                            return again && again->workshop != std::optional<bool>(true);
                        },
                        kPatience);
                    return false;
                }
                pilot.fly();
                return campaign && campaign->wave >= 2 && campaign->credits >= 1;
            },
            kFlightPatience);
        pilot.land();
        look("sector-cleared");
        ASSERT_TRUE(cleared) << "sector 1 was never cleared with a credit to spend (" << retries
                             << " retries)";

        // The workshop: U opens it, 1 buys the first card, and the flight goes on.
        const Campaign before = *savedCampaign(home);
        ASSERT_TRUE(xdotool({"key", "u"}));
        look("workshop");
        ASSERT_TRUE(xdotool({"key", "1"}));
        ASSERT_TRUE(game.waitFor(
            [&] {
                const auto campaign = savedCampaign(home);
                return campaign && campaign->credits < before.credits;
            },
            kPatience))
            << "no card was bought";
        const Campaign bought = *savedCampaign(home);
        EXPECT_NE(bought.build, before.build);
        // With credits to spare the workshop offers the next cards; U leaves it, and the flight
        // continues.
        if (bought.credits >= 1) {
            ASSERT_TRUE(xdotool({"key", "u"}));
        }
        game.waitFor(
            [&] {
                pilot.fly();
                return false;
            },
            2);
        pilot.land();

        // Paused: the pause menu's primary button in the middle of the window.
        ASSERT_TRUE(xdotool({"key", "Escape"}));
        EXPECT_TRUE(waitForColour(game, {440, 200, 400, 320}, kPrimaryFill, "paused").has_value())
            << "no pause menu";

        // Photo mode from the Flight menu, and its picture saved.
        ASSERT_TRUE(
            xdotool({"key", "F10", "Right", "Down", "Down", "Down", "Down", "Down", "Return"}));
        EXPECT_TRUE(
            waitForColour(game, {0, 560, 1280, 160}, kPrimaryFill, "photo-mode").has_value())
            << "no photo bar";
        ASSERT_TRUE(xdotool({"key", "Escape"}));  // leaves photo mode, still paused
        ASSERT_TRUE(xdotool({"key", "Return"}));  // resumes

        // Left alone, the fighter is rammed until the run is lost; the replay is kept.
        ASSERT_TRUE(game.waitFor([&] { return savedReplay(home).has_value(); }, kFlightPatience))
            << "the run was never lost";
        look("lost");

        // Skerryvale ▸ Quit Skerryvale: the last row of the first menu.
        ASSERT_TRUE(xdotool({"key", "F10", "Up", "Return"}));
        ASSERT_TRUE(game.waitForExit()) << "Quit Skerryvale did not quit";
        EXPECT_TRUE(game.outcome().succeeded()) << game.outcome().output;
    }

    const std::string campaignBytes = testing::readWhole(home.setting("campaign.v1"));
    const std::string bindingBytes = testing::readWhole(home.setting("keyBindings.v1"));
    const auto replay = savedReplay(home);
    ASSERT_TRUE(replay.has_value());
    EXPECT_EQ(replay->mode, RunMode::campaign);
    // Fire was held with F: the recording shows it.
    std::size_t firing = 0;
    for (const ReplaySample& sample : replay->samples) firing += sample.held ? 1 : 0;
    EXPECT_GT(firing, 60u) << "the rebound F key never fired";

    {
        testing::ScopedVariable timing("SKERRYVALE_FRAME_TIMING", "1");
        RunningGame game(SKERRYVALE_GAME_BINARY);
        ASSERT_TRUE(game.waitForWindow()) << game.outcome().output;
        // Read back, not replaced: the stored campaign and bindings are as the last run left
        // them, and the launch panel offers the replay.
        EXPECT_EQ(testing::readWhole(home.setting("campaign.v1")), campaignBytes);
        EXPECT_EQ(testing::readWhole(home.setting("keyBindings.v1")), bindingBytes);
        const auto launch = waitForColour(game, {700, 100, 580, 520}, kPrimaryFill, "restarted");
        ASSERT_TRUE(launch.has_value()) << "no launch panel";

        // The launch panel's "Watch Replay", below and right of its primary button.
        ASSERT_TRUE(testing::clickWindow(launch->x + 81, launch->y + 97));
        ASSERT_TRUE(game.waitFor(
            [&] { return game.outcome().output.find("phase=flight") != std::string::npos; },
            kPatience))
            << "the replay did not start";
        ASSERT_TRUE(xdotool({"key", "space"}));  // 2x
        look("replay");
        // To its end: the frames after it are no longer in flight.
        const auto flightLines = [&] {
            std::size_t lines = 0, at = 0;
            const std::string& out = game.outcome().output;
            while ((at = out.find("phase=flight", at)) != std::string::npos) ++lines, ++at;
            return lines;
        };
        ASSERT_TRUE(game.waitFor(
            [&] {
                const std::string& out = game.outcome().output;
                const auto last = out.rfind("Skerryvale phase=");
                return last != std::string::npos &&
                       out.compare(last, 23, "Skerryvale phase=flight") != 0;
            },
            kFlightPatience))
            << "the replay never ended";
        look("replay-ended");
        // At 2x each frame plays two recorded frames: the replay took about half as many
        // presented frames (120 a statistics line) as it has samples.
        EXPECT_LT(flightLines() * 120, replay->samples.size() * 3 / 4 + 240)
            << "the replay did not play at 2x";

        ASSERT_TRUE(xdotool({"key", "ctrl+q"}));
        ASSERT_TRUE(game.waitForExit());
        EXPECT_TRUE(game.outcome().succeeded()) << game.outcome().output;
    }
}

// Opens Flight ▸ Challenges & Boss Rush… (leaving a workshop a loss may have opened first) and
// waits for the overlay's orange LAUNCH BOSS RUSH button.
std::optional<testing::Spot> openChallenges(RunningGame& game, const char* name) {
    xdotool({"key", "Escape"});  // out of a workshop; nothing in the hangar or after a loss
    xdotool({"key", "F10", "Right", "Down", "Down", "Return"});
    return waitForColour(game, {780, 310, 260, 45}, 0xFFB985, name);
}

// Waits until a run is lost, which keeps its replay: a new one, other than `before`.
std::optional<FlightReplay> waitForLoss(RunningGame& game, const GameHome& home,
                                        const std::optional<FlightReplay>& before) {
    std::optional<FlightReplay> replay;
    game.waitFor(
        [&] {
            replay = savedReplay(home);
            return replay && (!before || !(*replay == *before));
        },
        kFlightPatience);
    if (replay && before && *replay == *before) replay.reset();
    return replay;
}

std::vector<ChallengeEntry> savedLeaderboard(const GameHome& home) {
    try {
        return decodeLeaderboard(testing::readWhole(home.setting("leaderboard.v1")));
    } catch (const std::exception&) {
        return {};
    }
}

// From the challenges overlay: a boss rush, flown until it is lost (the leaderboard keeps it and
// its replay says what it was), and a practice run from sector 30.
TEST(Play, ABossRushAndAPracticeRunFromTheOverlay) {
    SKIP_WITHOUT_TOOLS();
    GameHome home("skerryvale-play-challenges");
    RunningGame game(SKERRYVALE_GAME_BINARY);
    ASSERT_TRUE(game.waitForWindow()) << game.outcome().output;

    // The boss rush.
    auto bossRush = openChallenges(game, "challenges");
    ASSERT_TRUE(bossRush.has_value()) << "no challenges overlay";
    ASSERT_TRUE(testing::clickWindow(bossRush->x, bossRush->y));
    auto replay = waitForLoss(game, home, std::nullopt);
    look("boss-rush-lost");
    ASSERT_TRUE(replay.has_value()) << "the boss rush was never lost";
    EXPECT_EQ(replay->mode, RunMode::bossRush);
    EXPECT_TRUE(replay->bossRush);
    auto board = savedLeaderboard(home);
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].mode, RunMode::bossRush);

    ASSERT_TRUE(openChallenges(game, "challenges-again").has_value());
    // Practice from sector 30: + until it stops there, then FLY SECTOR.
    ASSERT_TRUE(testing::clickWindow(892, 436, 40));
    look("practice-30");
    const auto fly = waitForColour(game, {915, 418, 120, 38}, 0x98FFAE, "fly-sector");
    ASSERT_TRUE(fly.has_value());
    ASSERT_TRUE(testing::clickWindow(fly->x, fly->y));
    // Sector 30 is a dreadnought's: the boss bar shows across the top of the flight. Its
    // fighter flies the practice build, strong enough to hold out; a practice run keeps no
    // campaign and no leaderboard entry.
    const auto bossBar = [&] {
        const auto shot = testing::windowShot();
        if (!shot) return false;
        int orange = 0;
        for (int y = 125; y < 141; ++y) {
            for (int x = 358; x < 921; ++x) {
                const testing::Rgb p = shot->at(x, y);
                if (p.r > 180 && p.g > 60 && p.g < 200 && p.b < 150 && p.r > p.g + 40) ++orange;
            }
        }
        return orange > 400;
    };
    EXPECT_TRUE(game.waitFor(bossBar, kPatience)) << "no dreadnought in the practice run";
    look("practice-flight");
    EXPECT_FALSE(fs::exists(home.setting("campaign.v1"))) << "a practice run saved a campaign";
    EXPECT_EQ(savedLeaderboard(home).size(), 1u) << "practice runs stay off the leaderboard";

    ASSERT_TRUE(xdotool({"key", "ctrl+q"}));
    ASSERT_TRUE(game.waitForExit());
    EXPECT_TRUE(game.outcome().succeeded()) << game.outcome().output;
}

}  // namespace
}  // namespace skerryvale
