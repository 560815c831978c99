// The scene in the real game, on a private X server: once Return has started a run (the frame
// statistics line says the phase is flight), the window shows the flight (the sky, its stars and
// nebula, the fighter at its start on the left), not the cleared backdrop it shows while the
// scene is built, nor the hangar.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "GameSession.h"
#include "XvfbDisplay.h"

namespace skerryvale {
namespace {

namespace fs = std::filesystem;
using testing::GameHome;
using testing::RunningGame;
using testing::xdotool;

// What a picture of the window holds, on every second pixel of every second row.
struct SceneStatistics {
    double nearBackdrop = 1;  // share of pixels within 8 of the backdrop colour 0x030813
    std::size_t colours = 0;  // distinct colours at 6 bits a channel
    int brightQuarters = 0;   // quarters of the window holding 5 or more bright pixels
    int fighter = 0;          // bright pixels around the fighter's start, (260, 450) of the field
    int stand = 0;            // bright pixels around the hangar's stand, (825, 440) of the field

    // A cleared backdrop, with or without a bar of text at the top, meets none of these; the
    // hangar shows its fighter on its stand in the middle.
    bool showsTheFlight() const {
        return nearBackdrop < 0.8 && colours >= 200 && brightQuarters == 4 && fighter >= 25 &&
               stand < 10;
    }
};

// Bright pixels (a channel at 180 or more) within `reach` of a playfield point.
int brightAround(const testing::XwdImage& image, double fieldX, double fieldY, double reach) {
    const int cx = static_cast<int>(image.width * fieldX / 1600);
    const int cy = static_cast<int>(image.height * fieldY / 900);
    const int r = static_cast<int>(image.height * reach / 900);
    int n = 0;
    for (int y = std::max(0, cy - r); y < std::min(image.height, cy + r); ++y) {
        for (int x = std::max(0, cx - r); x < std::min(image.width, cx + r); ++x) {
            const testing::Rgb& p = image.at(x, y);
            if (std::max({p.r, p.g, p.b}) >= 180) ++n;
        }
    }
    return n;
}

SceneStatistics statisticsOf(const testing::XwdImage& image) {
    SceneStatistics s;
    std::size_t total = 0, near = 0;
    std::set<int> colours;
    int bright[4] = {0, 0, 0, 0};
    for (int y = 0; y < image.height; y += 2) {
        for (int x = 0; x < image.width; x += 2) {
            const testing::Rgb& p = image.at(x, y);
            ++total;
            if (testing::near(p, 0x030813, 8)) ++near;
            colours.insert((p.r >> 2) << 12 | (p.g >> 2) << 6 | (p.b >> 2));
            if (std::max({p.r, p.g, p.b}) >= 180) {
                ++bright[(2 * x >= image.width ? 1 : 0) + (2 * y >= image.height ? 2 : 0)];
            }
        }
    }
    if (total == 0) return s;
    s.nearBackdrop = static_cast<double>(near) / static_cast<double>(total);
    s.colours = colours.size();
    for (int n : bright) s.brightQuarters += n >= 5 ? 1 : 0;
    s.fighter = brightAround(image, 260, 450, 50);
    s.stand = brightAround(image, 825, 440, 40);
    return s;
}

TEST(ArenaGame, AfterReturnThePresentedFramesShowTheScene) {
    if (!testing::haveProgram("Xvfb") || !testing::haveProgram("xdotool") ||
        !testing::haveProgram("xwd")) {
        GTEST_SKIP() << "Xvfb, xdotool or xwd (x11-apps) is not installed";
    }
    testing::XvfbDisplay display;
    ASSERT_TRUE(display.display().has_value()) << "Xvfb did not start";
    GameHome home("skerryvale-arena-game");
    testing::ScopedVariable timing("SKERRYVALE_FRAME_TIMING", "1");
    RunningGame game(SKERRYVALE_GAME_BINARY, 600);
    ASSERT_TRUE(game.waitForWindow()) << game.outcome().output;

    double next = 0;
    ASSERT_TRUE(game.waitFor(
        [&] {
            if (platform::monotonicSeconds() >= next) {
                xdotool({"key", "Return"});
                next = platform::monotonicSeconds() + 2;
            }
            // The frame statistics line every 120 frames names the phase.
            return game.outcome().output.find("phase=flight") != std::string::npos;
        },
        300))
        << "Return never started a run:\n"
        << game.outcome().output;
    const auto window = testing::gameWindowRect();
    ASSERT_TRUE(window.has_value());

    // The fighter blinks while it is immune after the launch: screenshots are taken until one
    // shows it (and the answer kept, as waitFor asks once more at the end).
    std::optional<testing::XwdImage> shot;
    SceneStatistics seen;
    bool found = false;
    const bool shown = game.waitFor(
        [&] {
            if (found) return true;
            const auto screen = testing::screenshot();
            if (!screen) return false;
            shot = testing::crop(*screen, *window);
            seen = statisticsOf(*shot);
            found = seen.showsTheFlight();
            return found;
        },
        120);
    if (shot) testing::keepArtefact(*shot, "arena-flight");
    EXPECT_TRUE(shown) << "near the backdrop " << seen.nearBackdrop << ", " << seen.colours
                       << " colours, bright pixels in " << seen.brightQuarters << " quarters and "
                       << seen.fighter << " at the fighter's start";
    ASSERT_TRUE(xdotool({"key", "ctrl+q"}));
    EXPECT_TRUE(game.waitForExit(60)) << "the game did not quit";
    EXPECT_TRUE(game.outcome().succeeded()) << game.outcome().output;
}

}  // namespace
}  // namespace skerryvale
