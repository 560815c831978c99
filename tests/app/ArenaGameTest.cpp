// The scene in the real game, on a private X server: once Return has started a run (the frame
// statistics line says the phase is flight), the window shows the flight (the sky, its stars and
// nebula, the fighter at its start on the left), not the cleared backdrop it shows while the
// scene is built, nor the hangar. Then a photo: Escape pauses, the pause card's Photo Mode
// button and the bar's save button (without zenity the photo goes to the pictures folder)
// write a PNG of the window's size that shows the paused scene the right way up.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "GameSession.h"
#include "XvfbDisplay.h"
#include "support/GoldenImage.h"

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

// Where the photo bar's save button shows (its light fill, 0xB8E9FF) in the bottom fifth of a
// picture of the window: the centre of those pixels; none when it does not show.
std::optional<std::pair<int, int>> saveButton(const testing::XwdImage& image) {
    long sx = 0, sy = 0, n = 0;
    for (int y = image.height * 4 / 5; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (testing::near(image.at(x, y), 0xB8E9FF, 10)) sx += x, sy += y, ++n;
        }
    }
    if (n < 200) return std::nullopt;
    return std::pair<int, int>{static_cast<int>(sx / n), static_cast<int>(sy / n)};
}

// The mean difference per channel between the photo and the window (its top four fifths, above
// the photo bar), in blocks of 40 × 40 pixels; `flipped` compares the photo turned upside down.
double blockDifference(const testing::Picture& photo, const testing::XwdImage& window,
                       bool flipped) {
    constexpr int kBlock = 40;
    const int rows = window.height * 4 / 5 / kBlock, columns = window.width / kBlock;
    double total = 0;
    for (int by = 0; by < rows; ++by) {
        for (int bx = 0; bx < columns; ++bx) {
            double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
            for (int y = by * kBlock; y < (by + 1) * kBlock; ++y) {
                for (int x = bx * kBlock; x < (bx + 1) * kBlock; ++x) {
                    const std::uint8_t* p = photo.at(x, flipped ? photo.height - 1 - y : y);
                    const testing::Rgb& q = window.at(x, y);
                    a[0] += p[0], a[1] += p[1], a[2] += p[2];
                    b[0] += q.r, b[1] += q.g, b[2] += q.b;
                }
            }
            for (int c = 0; c < 3; ++c) total += std::fabs(a[c] - b[c]) / (kBlock * kBlock);
        }
    }
    return total / (3.0 * rows * columns);
}

TEST(ArenaGame, AfterReturnThePresentedFramesShowTheSceneAndAPhotoIsItsFrame) {
    SKIP_WITHOUT_TOOLS();
    GameHome home("skerryvale-arena-game");
    const fs::path pictures = home.root() / "Pictures";
    testing::ScopedVariable picturesFolder("XDG_PICTURES_DIR", pictures.string());
    testing::ScopedVariable timing("SKERRYVALE_FRAME_TIMING", "1");
    RunningGame game(SKERRYVALE_GAME_BINARY, 600);
    ASSERT_TRUE(game.waitForWindow()) << game.outcome().output;

    // The frame statistics line every 120 frames names the phase.
    ASSERT_TRUE(testing::typeUntil(
        game, "Return",
        [&] { return game.outcome().output.find("phase=flight") != std::string::npos; }, 300))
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

    if (testing::haveProgram("zenity")) {
        // The photo would wait for zenity's save dialog: the flight alone is checked.
        ASSERT_TRUE(xdotool({"key", "ctrl+q"}));
        EXPECT_TRUE(game.waitForExit(60)) << "the game did not quit";
        GTEST_SKIP() << "zenity is installed: the photo is not taken";
    }
    {
        // Paused, the pause card's Photo Mode button at (558, 372) until the bar shows; then
        // its save button until the photo is written.
        ASSERT_TRUE(xdotool({"key", "Escape"}));
        std::optional<testing::XwdImage> paused;
        std::optional<std::pair<int, int>> save;
        double next = 0;
        ASSERT_TRUE(game.waitFor(
            [&] {
                const auto screen = testing::screenshot();
                if (!screen) return false;
                paused = testing::crop(*screen, *window);
                save = saveButton(*paused);
                if (save) return true;
                if (platform::monotonicSeconds() >= next) {
                    xdotool({"mousemove", std::to_string(window->x + 558),
                             std::to_string(window->y + 372), "click", "1"});
                    next = platform::monotonicSeconds() + 3;
                }
                return false;
            },
            120))
            << "photo mode never showed its bar";
        const fs::path photoFile = pictures / "Skerryvale-Sector1.png";
        testing::Picture photo;
        next = 0;
        const bool saved = game.waitFor(
            [&] {
                if (fs::exists(photoFile) && testing::readPng(photoFile.string(), photo)) {
                    return true;
                }
                if (platform::monotonicSeconds() >= next) {
                    xdotool({"mousemove", std::to_string(window->x + save->first),
                             std::to_string(window->y + save->second), "click", "1"});
                    next = platform::monotonicSeconds() + 5;
                }
                return false;
            },
            120);
        ASSERT_TRUE(saved) << "no photo in " << pictures;
        testing::keepArtefact(*paused, "arena-photo-mode");
        EXPECT_EQ(photo.width, window->width);
        EXPECT_EQ(photo.height, window->height);
        if (photo.width == paused->width && photo.height == paused->height) {
            // The paused scene, drawn again at the window's full size: close to what the window
            // shows block by block, and far closer than the photo upside down.
            const double straight = blockDifference(photo, *paused, false);
            const double upsideDown = blockDifference(photo, *paused, true);
            EXPECT_LT(straight, 8) << "the photo is not the window's scene";
            EXPECT_LT(straight * 2, upsideDown) << "the photo's rows are not top first";
        }
    }

    ASSERT_TRUE(xdotool({"key", "ctrl+q"}));
    EXPECT_TRUE(game.waitForExit(60)) << "the game did not quit";
    EXPECT_TRUE(testing::endedWell(game.outcome())) << game.outcome().output;
}

}  // namespace
}  // namespace skerryvale
