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
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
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
// Flying and losing take the game's own time; on a loaded machine its frames come slowly, and
// in the sanitizers' build a few times slower still.
#if defined(SKERRYVALE_SLOW_GAME)
constexpr double kFlightPatience = 840;
#else
constexpr double kFlightPatience = 420;
#endif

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

// How many pixels of `a` and `b` (crops of one size) differ by more than a little in a channel.
std::size_t differingPixels(const testing::XwdImage& a, const testing::XwdImage& b) {
    if (a.width != b.width || a.height != b.height) return a.pixels.size() + b.pixels.size();
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        const testing::Rgb p = a.pixels[i], q = b.pixels[i];
        count += std::abs(p.r - q.r) > 40 || std::abs(p.g - q.g) > 40 || std::abs(p.b - q.b) > 40;
    }
    return count;
}

// The launch panel's line of key hints ("W / ↑/S / ↓ move · SPACE fire"), which names the fire
// key, as the window shows the hangar's panel.
constexpr ScreenRect kKeyHints{880, 500, 320, 18};

// Where the launch panel stands: the hangar's on the right, the retry panel in the middle after
// a run lost in a boss sector; right of the hangar's title, whose letters are near the primary
// button's fill.
constexpr ScreenRect kLaunchPanels{440, 100, 840, 520};

// The top-left corner of the launch panel's primary button (its fill, whatever its caption).
std::optional<testing::Spot> primaryCorner(const testing::XwdImage& image) {
    const ScreenRect area = kLaunchPanels;
    std::optional<testing::Spot> corner;
    for (int y = area.y; y < std::min(image.height, area.y + area.height); ++y) {
        for (int x = area.x; x < std::min(image.width, area.x + area.width); ++x) {
            if (!testing::near(image.at(x, y), kPrimaryFill, 6)) continue;
            if (!corner) corner = testing::Spot{x, y};
            corner->x = std::min(corner->x, x);
        }
    }
    return corner;
}

// A pilot as key events: it keeps to the back of the field, weaves up and down through the
// incoming squadrons, and holds fire, pressing it again every 0.3 s (a press fires at once; fire
// only held, the first sector is seldom cleared before the fighter is rammed). It keys on our
// clock, and the game's own time runs slower than ours once its frames come slower than 20 a
// second (a frame's step is capped at 1/20 s), so how often it turns, in the game's time,
// depends on the frame rate and on how often the test looks in: weaving back and forth across
// the field as well was deadly at some frame rates (in headless runs of the first sector, at 3
// to 60 frames a second with the pilot looking in every 0.15 to 1 s, it lost up to two runs of
// three); keeping to the back lost about one in three hundred. Each look sends its keys in as few
// xdotool calls as it can, so that a slow test process (the sanitizers' build) still presses
// fire often.
class Pilot {
public:
    explicit Pilot(std::string fire) : fire_(std::move(fire)) {}
    ~Pilot() { land(); }

    void fly() {
        if (!start_) start_ = platform::monotonicSeconds();
        const double t = platform::monotonicSeconds() - *start_;
        std::vector<std::string> keys;
        hold(keys, vertical_, std::sin(1.3 * t) > 0 ? "s" : "w");
        hold(keys, horizontal_, "a");
        const bool tap = !fireHeld_ || t >= nextTap_;
        if (tap && fireHeld_) keys.insert(keys.end(), {"keyup", fire_});
        if (!keys.empty()) xdotool(keys);
        if (tap) {
            // Pressed again by a call of its own: one xdotool call sends its events together,
            // and SDL's X11 backend takes a release followed within 2 ms by a press of the same
            // key for an auto-repeat, never a new press.
            xdotool({"keydown", fire_});
            fireHeld_ = true;
            nextTap_ = t + 0.3;
        }
    }
    void land() {
        std::vector<std::string> keys;
        hold(keys, vertical_, "");
        hold(keys, horizontal_, "");
        if (fireHeld_) keys.insert(keys.end(), {"keyup", fire_});
        if (!keys.empty()) xdotool(keys);
        fireHeld_ = false;
        nextTap_ = 0;
        start_.reset();
    }

private:
    // Adds the key events that let go of `held` and hold `key` instead.
    static void hold(std::vector<std::string>& keys, std::string& held, const std::string& key) {
        if (held == key) return;
        if (!held.empty()) keys.insert(keys.end(), {"keyup", held});
        if (!key.empty()) keys.insert(keys.end(), {"keydown", key});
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
    // The launch panel's key hints once fire is on F, to be found again after the restart.
    std::optional<testing::XwdImage> fHints;
    // Where the hangar's panel has its primary button.
    testing::Spot hangarCorner{};
    const fs::path photo = home.root() / "pictures" / "sector-photo.png";
    fs::create_directories(photo.parent_path());
    testing::writeTool(home.root() / "tools", "zenity", "echo '" + photo.string() + "'");
    const char* searchPath = ::getenv("PATH");
    testing::ScopedVariable tools("PATH", (home.root() / "tools").string() + ":" +
                                              (searchPath != nullptr ? searchPath : "/usr/bin"));

    {
        RunningGame game(SKERRYVALE_GAME_BINARY);
        ASSERT_TRUE(game.waitForWindow()) << game.outcome().output;

        // The hangar's key hints name Space as the fire key.
        ASSERT_TRUE(waitForColour(game, {700, 100, 580, 520}, kPrimaryFill, "first-start"));
        const auto firstShot = testing::windowShot();
        ASSERT_TRUE(firstShot.has_value());
        const auto firstCorner = primaryCorner(*firstShot);
        ASSERT_TRUE(firstCorner.has_value());
        hangarCorner = *firstCorner;
        const testing::XwdImage spaceHints = testing::crop(*firstShot, kKeyHints);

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
        // Escape, again until the overlay has gone (an Escape that meets the FIRE button
        // waiting for a key again only ends that wait; in the hangar it does nothing). Then the
        // launch panel's primary button, on the right of the hangar (beside the overlay's key
        // buttons, which a frame still showing the overlay would offer); its key hints now name
        // F (they differ from the first ones in a good part of their pixels).
        double nextEscape = 0;
        std::optional<testing::Spot> launch;
        game.waitFor(
            [&] {
                if (platform::monotonicSeconds() >= nextEscape) {
                    xdotool({"key", "Escape"});
                    nextEscape = platform::monotonicSeconds() + 4;
                }
                const auto shot = testing::windowShot();
                if (shot)
                    launch = testing::findColour(*shot, {940, 100, 340, 520}, kPrimaryFill, 6);
                return launch.has_value();
            },
            kPatience);
        look("hangar");
        ASSERT_TRUE(launch.has_value()) << "no LAUNCH FIGHTER button";
        ASSERT_TRUE(game.waitFor(
            [&] {
                const auto shot = testing::windowShot();
                if (!shot) return false;
                fHints = testing::crop(*shot, kKeyHints);
                return differingPixels(*fHints, spaceHints) > fHints->pixels.size() / 50;
            },
            kPatience))
            << "the key hints did not change with the fire key";
        ASSERT_TRUE(testing::clickWindow(launch->x, launch->y));
        ASSERT_TRUE(game.waitFor([&] { return savedCampaign(home).has_value(); }, kPatience))
            << "the click launched no run";

        // Fly with F until the first sector is cleared (the campaign is saved every 3 s) with a
        // credit to spend. A run lost on the way (its campaign waits at its checkpoint) is
        // retried: Escape leaves a workshop the loss may have opened, Return retries.
        Pilot pilot("f");
        int retries = 0;
        const double flightStart = platform::monotonicSeconds();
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
        std::printf("sector 1 cleared with a credit to spend after %d retries, in %.0f s\n",
                    retries, platform::monotonicSeconds() - flightStart);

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

        // Photo mode from the Flight menu, and its picture saved where the save dialog (a
        // stand-in for zenity answering with a chosen path) says.
        ASSERT_TRUE(
            xdotool({"key", "F10", "Right", "Down", "Down", "Down", "Down", "Down", "Return"}));
        const auto save = waitForColour(game, {0, 560, 1280, 160}, kPrimaryFill, "photo-mode");
        ASSERT_TRUE(save.has_value()) << "no photo bar";
        ASSERT_TRUE(testing::clickWindow(save->x, save->y));
        ASSERT_TRUE(game.waitFor([&] { return fs::exists(photo); }, kPatience))
            << "no photo was saved";
        look("photo-saved");
        const std::string png = testing::readWhole(photo);
        const auto picture = scene::decodeImage(
            std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
        ASSERT_TRUE(picture.has_value()) << "the photo is no image";
        EXPECT_EQ(picture->width * 9, picture->height * 16) << "the photo is not the 16:9 field";
        // The picture is the field the window shows above the bar: the same median colour.
        testing::XwdImage photoPixels;
        photoPixels.width = picture->width;
        photoPixels.height = picture->height;
        for (std::size_t i = 0; i + 3 < picture->pixels.size(); i += 4) {
            photoPixels.pixels.push_back(
                {picture->pixels[i], picture->pixels[i + 1], picture->pixels[i + 2]});
        }
        const auto shown = testing::windowShot();
        ASSERT_TRUE(shown.has_value());
        const testing::Rgb field = testing::medianColour(*shown, {0, 0, 1280, 560});
        const testing::Rgb kept =
            testing::medianColour(photoPixels, {0, 0, picture->width, picture->height * 560 / 720});
        EXPECT_TRUE(testing::near(
            kept, static_cast<std::uint32_t>((field.r << 16) | (field.g << 8) | field.b), 12))
            << "the photo's median " << int(kept.r) << "," << int(kept.g) << "," << int(kept.b)
            << " is not the field's " << int(field.r) << "," << int(field.g) << "," << int(field.b);
        ASSERT_TRUE(xdotool({"key", "Escape"}));  // leaves photo mode, still paused
        ASSERT_TRUE(xdotool({"key", "Return"}));  // resumes

        // Flown from the back of the field into the squadrons without firing, the fighter is
        // rammed until the run is lost; the replay is kept.
        ASSERT_TRUE(xdotool({"keydown", "d"}));
        const bool lost =
            game.waitFor([&] { return savedReplay(home).has_value(); }, kFlightPatience);
        xdotool({"keyup", "d"});
        ASSERT_TRUE(lost) << "the run was never lost";
        look("lost");

        // Skerryvale ▸ Quit Skerryvale: the last row of the first menu.
        ASSERT_TRUE(xdotool({"key", "F10", "Up", "Return"}));
        ASSERT_TRUE(game.waitForExit()) << "Quit Skerryvale did not quit";
        EXPECT_TRUE(testing::endedWell(game.outcome())) << game.outcome().output;
    }

    const std::string campaignBytes = testing::readWhole(home.setting("campaign.v1"));
    const std::string bindingBytes = testing::readWhole(home.setting("keyBindings.v1"));
    const auto replay = savedReplay(home);
    ASSERT_TRUE(replay.has_value());
    EXPECT_EQ(replay->mode, RunMode::campaign);
    // Fire was held with F and pressed again every 0.3 s of the pilot's flight: the recording
    // shows both.
    std::size_t firing = 0, presses = 0;
    for (const ReplaySample& sample : replay->samples) {
        firing += sample.held ? 1 : 0;
        presses += sample.pressed ? 1 : 0;
    }
    EXPECT_GT(firing, 60u) << "the rebound F key never fired";
    EXPECT_GT(presses, 5u) << "the rebound F key was never pressed again";

    {
        testing::ScopedVariable timing("SKERRYVALE_FRAME_TIMING", "1");
        RunningGame game(SKERRYVALE_GAME_BINARY);
        ASSERT_TRUE(game.waitForWindow()) << game.outcome().output;
        // Read back, not replaced: the stored campaign and bindings are as the last run left
        // them, and the launch panel offers the replay.
        EXPECT_EQ(testing::readWhole(home.setting("campaign.v1")), campaignBytes);
        EXPECT_EQ(testing::readWhole(home.setting("keyBindings.v1")), bindingBytes);
        // The hangar's panel on the right, or the retry panel in the middle after a boss sector.
        const auto launch = waitForColour(game, kLaunchPanels, kPrimaryFill, "restarted");
        ASSERT_TRUE(launch.has_value()) << "no launch panel";
        // The bindings in use are the stored ones: the key hints name F, as before the restart
        // (the panel is the hangar's or, when the run was lost in a boss sector, the retry
        // panel in the middle of the window: the hints stand as far below its primary button).
        EXPECT_TRUE(game.waitFor(
            [&] {
                const auto shot = testing::windowShot();
                const auto corner = shot ? primaryCorner(*shot) : std::nullopt;
                if (!corner) return false;
                ScreenRect hints = kKeyHints;
                hints.x += corner->x - hangarCorner.x;
                hints.y += corner->y - hangarCorner.y;
                return differingPixels(testing::crop(*shot, hints), *fHints) <=
                       fHints->pixels.size() / 200;
            },
            kPatience))
            << "the key hints do not name the stored fire key";

        // The launch panel's "Watch Replay", below and right of its primary button. The replay
        // shows in the frame statistics, a line every 120 presented frames: as slow to come as
        // the flight's own frames.
        ASSERT_TRUE(testing::clickWindow(launch->x + 81, launch->y + 97));
        ASSERT_TRUE(game.waitFor(
            [&] { return game.outcome().output.find("phase=flight") != std::string::npos; },
            kFlightPatience))
            << "the replay did not start";
        ASSERT_TRUE(xdotool({"key", "space"}));  // 2x
        look("replay");
        // To its end: the frames after it are no longer in flight, or (a run lost in a boss
        // sector comes back to the retry panel, which the game does not redraw while nothing
        // moves, so no statistics line may follow) the launch panel shows again.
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
                if (last != std::string::npos &&
                    out.compare(last, 23, "Skerryvale phase=flight") != 0) {
                    return true;
                }
                // The button's fill, not a few shots of a like colour.
                const auto shot = testing::windowShot();
                return shot && testing::findColour(*shot, kLaunchPanels, kPrimaryFill, 6, 4000);
            },
            kFlightPatience))
            << "the replay never ended";
        look("replay-ended");
        // At 2x each frame plays two recorded frames: the replay took about half as many
        // presented frames (120 a statistics line) as it has samples.
        EXPECT_LT(flightLines() * 120, replay->samples.size() * 3 / 4 + 240)
            << "the replay did not play at 2x";

        // The stored campaign goes on: its launch continues from the kept sector with the
        // bought card, and saves that (a fresh campaign would start sector 1 without it).
        const Campaign stored = decodeCampaign(campaignBytes);
        const auto again = waitForColour(game, kLaunchPanels, kPrimaryFill, "continue");
        ASSERT_TRUE(again.has_value()) << "no launch panel after the replay";
        ASSERT_TRUE(testing::clickWindow(again->x, again->y));
        // The flight saves its campaign every 3 s of its own time, which in the real scene on a
        // software renderer is many seconds of ours. A click the panel was not yet taking (the
        // button still showing a while later) is given again.
        double clickAgainAt = platform::monotonicSeconds() + 20;
        ASSERT_TRUE(game.waitFor(
            [&] {
                if (testing::readWhole(home.setting("campaign.v1")) != campaignBytes) return true;
                if (platform::monotonicSeconds() >= clickAgainAt) {
                    clickAgainAt = platform::monotonicSeconds() + 20;
                    const auto shot = testing::windowShot();
                    if (shot && testing::findColour(*shot, {again->x - 20, again->y - 5, 40, 10},
                                                    kPrimaryFill, 6)) {
                        testing::clickWindow(again->x, again->y);
                    }
                }
                return false;
            },
            kFlightPatience))
            << "the launch saved nothing";
        look("continued");
        const auto continued = savedCampaign(home);
        ASSERT_TRUE(continued.has_value());
        EXPECT_EQ(continued->wave, stored.wave);
        EXPECT_EQ(continued->build, stored.build);

        ASSERT_TRUE(xdotool({"key", "ctrl+q"}));
        ASSERT_TRUE(game.waitForExit());
        EXPECT_TRUE(testing::endedWell(game.outcome())) << game.outcome().output;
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
// its replay says what it was), and a practice run from sector 30; then, the game started again,
// a challenge from a typed seed code, whose entry joins the boss rush's read back from the
// stored leaderboard.
TEST(Play, ABossRushAPracticeRunAndATypedSeedFromTheOverlay) {
    SKIP_WITHOUT_TOOLS();
    GameHome home("skerryvale-play-challenges");
    std::optional<RunningGame> first(std::in_place, SKERRYVALE_GAME_BINARY);
    RunningGame& game = *first;
    ASSERT_TRUE(game.waitForWindow()) << game.outcome().output;
    // The flight's systems ready: the launch panel's button lit (until then it says they are
    // being prepared, and the overlay's launches start nothing).
    ASSERT_TRUE(waitForColour(game, kLaunchPanels, kPrimaryFill, "ready").has_value())
        << "the flight's systems were never ready";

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
    EXPECT_TRUE(testing::endedWell(game.outcome())) << game.outcome().output;
    first.reset();

    // Started again: a seed code typed into the overlay's field and launched with its button.
    RunningGame again(SKERRYVALE_GAME_BINARY);
    ASSERT_TRUE(again.waitForWindow()) << again.outcome().output;
    ASSERT_TRUE(waitForColour(again, kLaunchPanels, kPrimaryFill, "ready-again").has_value())
        << "the flight's systems were never ready";
    ASSERT_TRUE(openChallenges(again, "challenges-restarted").has_value());
    // Letters typed before the field has the keyboard are not text: wait for its caret first
    // (the field's start changes from the unfocused look: the caret shows, the hint goes).
    const auto unfocused = testing::windowShot();
    ASSERT_TRUE(unfocused.has_value());
    const auto focusShows = [&](const testing::XwdImage& shot) {
        return testing::changedPixels(*unfocused, shot, {256, 423, 40, 28}) >= 8;
    };
    ASSERT_TRUE(testing::clickWindow(408, 437));
    ASSERT_TRUE(again.waitFor(
        [&] {
            const auto shot = testing::windowShot();
            return shot && focusShows(*shot);
        },
        kPatience))
        << "the seed field never showed its caret";
    ASSERT_TRUE(xdotool({"type", "--delay", "60", "SV-0000BEEF"}));
    // The typed code shows in the field: light text over its dark fill.
    const bool typed = again.waitFor(
        [&] {
            const auto shot = testing::windowShot();
            if (!shot) return false;
            int light = 0;
            for (int y = 422; y < 452; ++y) {
                for (int x = 262; x < 400; ++x) light += shot->at(x, y).r > 200 ? 1 : 0;
            }
            return light > 80;
        },
        kPatience);
    look("seed-typed");
    ASSERT_TRUE(typed) << "the typed code does not show";
    const auto launchSeed = waitForColour(again, {560, 415, 150, 45}, kPrimaryFill, "seed-button");
    ASSERT_TRUE(launchSeed.has_value()) << "no LAUNCH SEED button";
    const auto beforeSeeded = savedReplay(home);
    ASSERT_TRUE(testing::clickWindow(launchSeed->x, launchSeed->y));
    const auto seeded = waitForLoss(again, home, beforeSeeded);
    look("seeded-lost");
    ASSERT_TRUE(seeded.has_value()) << "the seeded run was never lost";
    EXPECT_EQ(seeded->mode, RunMode::customSeed);
    EXPECT_EQ(seeded->seed, 0xBEEFu);
    // The leaderboard the first start kept was read back: the boss rush's entry is still there,
    // as it was, beside the seeded run's.
    const auto both = savedLeaderboard(home);
    ASSERT_EQ(both.size(), 2u);
    const ChallengeEntry* kept = nullptr;
    const ChallengeEntry* added = nullptr;
    for (const ChallengeEntry& entry : both) {
        if (entry == board[0]) kept = &entry;
        if (entry.mode == RunMode::customSeed) added = &entry;
    }
    EXPECT_NE(kept, nullptr) << "the boss rush's entry was lost";
    ASSERT_NE(added, nullptr) << "no entry for the seeded run";
    EXPECT_EQ(added->seedCode, "SV-0000BEEF");

    ASSERT_TRUE(xdotool({"key", "ctrl+q"}));
    ASSERT_TRUE(again.waitForExit());
    EXPECT_TRUE(testing::endedWell(again.outcome())) << again.outcome().output;
}

}  // namespace
}  // namespace skerryvale
