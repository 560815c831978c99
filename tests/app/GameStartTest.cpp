// The whole game: started in its own X server with silent sound, Return starts a campaign run,
// Ctrl+Q saves it and quits; the flight keys fly the run, and the frame statistics line is
// written on request.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "GameSession.h"
#include "XvfbDisplay.h"
#include "engine/CampaignCoding.h"
#include "engine/FlightReplay.h"
#include "platform/system/ChildProcess.h"
#include "platform/system/Environment.h"
#include "platform/system/SystemClocks.h"

namespace skerryvale {
namespace {

namespace fs = std::filesystem;

using testing::GameHome;
using testing::haveProgram;
using testing::xdotool;

// The saved campaign, or none while there is none. The store replaces the file whole, so a file
// that is there is complete.
std::optional<Campaign> savedCampaign(const GameHome& home) {
    std::ifstream in(home.setting("campaign.v1"), std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return decodeCampaign(bytes);
}

// The frame statistics lines in the game's standard error, each checked against the line's
// format as it is written; a line still being written is left for later.
struct FrameLines {
    std::vector<std::string> phases;
    std::vector<std::string> malformed;
};

FrameLines frameLines(std::string_view errors) {
    static const std::regex format(
        R"(Skerryvale phase=(hangar|flight|paused|workshop|dying|lost) presentedFPS=\d+\.\d )"
        R"(p95MS=\d+\.\d\d maxMS=\d+\.\d\d longIntervals=\d+ cpuP95MS=\d+\.\d\d)");
    FrameLines lines;
    std::size_t start = 0;
    for (std::size_t end = errors.find('\n'); end != std::string_view::npos;
         start = end + 1, end = errors.find('\n', start)) {
        const std::string line(errors.substr(start, end - start));
        if (line.rfind("Skerryvale phase=", 0) != 0) continue;  // a library's own warning
        std::smatch match;
        if (std::regex_match(line, match, format)) {
            lines.phases.push_back(match[1].str());
        } else {
            lines.malformed.push_back(line);
        }
    }
    return lines;
}

// Sends Return until the run starts, which saves the campaign at once; the first may come
// before the scene has arrived, and Return in flight does nothing, so repeating is harmless.
bool returnUntilStarted(platform::ChildProcess& game, const GameHome& home) {
    double nextReturn = 0;
    const bool started = testing::pumpUntil(
        [&] {
            game.pump();
            if (platform::monotonicSeconds() >= nextReturn) {
                xdotool({"key", "Return"});
                nextReturn = platform::monotonicSeconds() + 2;
            }
        },
        [&] { return game.finished() || fs::exists(home.setting("campaign.v1")); }, 60);
    return started && !game.finished();
}

TEST(Game, ReturnStartsACampaignAndControlQSavesIt) {
    if (!haveProgram("Xvfb") || !haveProgram("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    testing::XvfbDisplay display;
    if (!display.display()) GTEST_SKIP() << "Xvfb did not start";

    GameHome home("skerryvale-game");

    platform::ProcessRequest request;
    request.arguments = {SKERRYVALE_GAME_BINARY};
    // A bound for a stuck game, past every wait below on a loaded machine.
    request.timeoutSeconds = 300;
    request.captureErrors = true;
    platform::ChildProcess game(std::move(request));

    ASSERT_TRUE(xdotool({"search", "--sync", "--onlyvisible", "--name", "^Skerryvale$"}, 20))
        << "the window never appeared";
    ASSERT_FALSE(game.finished());
    ASSERT_TRUE(returnUntilStarted(game, home)) << "Return never started a run";
    ASSERT_TRUE(xdotool({"key", "ctrl+q"}));
    ASSERT_TRUE(testing::pumpUntil([&] { game.pump(); }, [&] { return game.finished(); }, 20))
        << "the game did not quit";
    EXPECT_TRUE(testing::endedWell(game.outcome()))
        << "exit code " << game.outcome().exitCode << "\n"
        << game.outcome().output;

    const fs::path saved = home.setting("campaign.v1");
    ASSERT_TRUE(fs::exists(saved)) << "no saved campaign";
    const std::optional<Campaign> campaign = savedCampaign(home);
    ASSERT_TRUE(campaign.has_value());
    EXPECT_EQ(campaign->wave, 1);
    EXPECT_EQ(campaign->workshop, std::optional<bool>(false));
    EXPECT_EQ(fs::status(saved).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// The run is recorded frame by frame, and a lost run's recording is kept as the last replay:
// its samples show what the keys did. Left alone after the keys, the fighter is rammed until it
// is lost (about half a minute into a fresh campaign).
TEST(Game, FlightKeysFlyTheRunAndTheFrameLineIsWritten) {
    if (!haveProgram("Xvfb") || !haveProgram("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    testing::XvfbDisplay display;
    if (!display.display()) GTEST_SKIP() << "Xvfb did not start";
    GameHome home("skerryvale-flight");
    testing::ScopedVariable timing("SKERRYVALE_FRAME_TIMING", "1");

    platform::ProcessRequest request;
    request.arguments = {SKERRYVALE_GAME_BINARY};
    request.captureErrors = true;
    // The window draws the real scene: on a software rasteriser under load a frame can take a
    // few tenths of a second, and the run below needs about 900 of them.
    request.timeoutSeconds = 1200;
    platform::ChildProcess game(std::move(request));
    const auto pump = [&] { game.pump(); };
    const auto flightLines = [&] {
        const std::vector<std::string> phases = frameLines(game.outcome().output).phases;
        return std::count(phases.begin(), phases.end(), "flight");
    };

    ASSERT_TRUE(xdotool({"search", "--sync", "--onlyvisible", "--name", "^Skerryvale$"}, 30))
        << "the window never appeared";
    ASSERT_FALSE(game.finished());

    ASSERT_TRUE(returnUntilStarted(game, home)) << "Return never started a run:\n"
                                                << game.outcome().output;

    // Every 120 presented frames make a line: a first one with nothing held, then D and fire
    // held through two more, so that one whole window of 120 frames flies with both.
    ASSERT_TRUE(testing::pumpUntil(
        pump, [&] { return game.finished() || flightLines() >= 1; }, 240))
        << "no frame line in flight:\n"
        << game.outcome().output;
    const auto before = flightLines();
    ASSERT_TRUE(xdotool({"keydown", "d"}));
    ASSERT_TRUE(xdotool({"keydown", "space"}));
    const bool held = testing::pumpUntil(
        pump, [&] { return game.finished() || flightLines() >= before + 2; }, 360);
    xdotool({"keyup", "space"});
    xdotool({"keyup", "d"});
    ASSERT_TRUE(held) << "no frame line while the keys were held";

    const fs::path replayFile = home.replayFile();
    ASSERT_TRUE(testing::pumpUntil(
        pump, [&] { return game.finished() || fs::exists(replayFile); }, 600))
        << "the run was never lost";
    ASSERT_TRUE(xdotool({"key", "ctrl+q"}));
    ASSERT_TRUE(testing::pumpUntil(
        pump, [&] { return game.finished(); }, 30))
        << "the game did not quit";
    EXPECT_TRUE(testing::endedWell(game.outcome()))
        << "exit code " << game.outcome().exitCode << "\n"
        << game.outcome().output;

    const FrameLines written = frameLines(game.outcome().output);
    EXPECT_GE(std::count(written.phases.begin(), written.phases.end(), "flight"), 2);
    EXPECT_TRUE(written.malformed.empty()) << written.malformed.front();

    std::ifstream in(replayFile, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const FlightReplay replay = decodeReplay(bytes);
    ASSERT_GE(replay.samples.size(), 150u);
    // The first frames, before any key: nothing held, no steering.
    for (std::size_t i = 0; i < 30; ++i) {
        EXPECT_FALSE(replay.samples[i].held) << i;
        EXPECT_EQ(replay.samples[i].ax, 0) << i;
    }
    std::size_t steered = 0, firing = 0, presses = 0;
    for (const ReplaySample& sample : replay.samples) {
        if (sample.ax > 0) ++steered;
        if (sample.held) ++firing;
        if (sample.pressed) ++presses;
    }
    EXPECT_GE(steered, 100u) << "D held steers right";
    EXPECT_GE(firing, 100u) << "Space held fires";
    EXPECT_GE(presses, 1u) << "pressing Space fires at once";

    const std::optional<Campaign> quit = savedCampaign(home);
    ASSERT_TRUE(quit.has_value());
    EXPECT_EQ(quit->workshop, std::optional<bool>(true)) << "a lost run waits at its checkpoint";
}

}  // namespace
}  // namespace skerryvale
