// The shell of the real game in a private X server: the window as it opens and letterboxed at
// other shapes, the menu bar driven with keys and the pointer, the About panel, and quitting by
// every way out, each of which saves and leaves whole files behind.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "GameSession.h"
#include "WindowManagerRequest.h"
#include "XvfbDisplay.h"
#include "engine/CampaignCoding.h"

namespace skerryvale {
namespace {

namespace fs = std::filesystem;
using testing::GameHome;
using testing::RunningGame;
using testing::xdotool;

// The files the settings store left: every one a whole value (no temporary file beside them),
// the campaign readable.
void expectWholeSettings(const GameHome& home) {
    for (const auto& entry : fs::directory_iterator(home.settingsFolder())) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
        EXPECT_NE(name.front(), '.') << name;
    }
    const std::string saved = testing::readWhole(home.setting("campaign.v1"));
    EXPECT_NO_THROW((void)decodeCampaign(saved)) << saved;
}

TEST(ShellGame, TheWindowOpensCentredAtItsSize) {
    SKIP_WITHOUT_TOOLS();
    GameHome home("skerryvale-shell-window");
    RunningGame game(SKERRYVALE_GAME_BINARY);
    ASSERT_TRUE(game.waitForWindow()) << game.outcome().output;
    const auto rect = testing::gameWindowRect();
    ASSERT_TRUE(rect.has_value());
    EXPECT_EQ(rect->width, 1280);
    EXPECT_EQ(rect->height, 720);
    // Centred on the 1920 x 1080 screen.
    EXPECT_EQ(rect->x, (1920 - 1280) / 2);
    EXPECT_EQ(rect->y, (1080 - 720) / 2);
    ASSERT_TRUE(xdotool({"key", "ctrl+q"}));
    ASSERT_TRUE(game.waitForExit());
    EXPECT_TRUE(testing::endedWell(game.outcome())) << game.outcome().output;
}

// A window kept at another shape shows the whole 16:9 stage, centred, at the largest scale that
// fits, between bars of the letterbox colour: the hangar's launch button moves by the bars' size
// and keeps its own.
TEST(ShellGame, AWindowOfAnotherShapeLetterboxesTheStage) {
    SKIP_WITHOUT_TOOLS();
    GameHome home("skerryvale-shell-letterbox");
    RunningGame game(SKERRYVALE_GAME_BINARY);
    ASSERT_TRUE(game.waitForWindow()) << game.outcome().output;
    const auto id = testing::gameWindowId();
    ASSERT_TRUE(id.has_value());

    // The launch panel's primary button: the pixels of its colour around its place on the
    // 1280 x 720 canvas (x 880 to 1200, y 320 to 372; the hangar's title has a light blue of its
    // own), with the stage moved by (dx, dy); their centre and count as the window shows them.
    struct Seen {
        testing::Spot centre;
        int pixels = 0;
        bool operator==(const Seen& other) const {
            return centre.x == other.centre.x && centre.y == other.centre.y &&
                   pixels == other.pixels;
        }
    };
    std::optional<testing::XwdImage> shot;
    const auto look = [&](int width, int height, int dx, int dy) -> std::optional<Seen> {
        const auto rect = testing::gameWindowRect();
        if (!rect || rect->width != width || rect->height != height) return std::nullopt;
        shot = testing::windowShot();
        if (!shot || shot->width != width || shot->height != height) return std::nullopt;
        const testing::ScreenRect area{860 + dx, 300 + dy, 360, 90};
        const auto spot = testing::findColour(*shot, area, 0xB8E9FF, 6);
        if (!spot) return std::nullopt;
        int count = 0;
        for (int y = area.y; y < area.y + area.height; ++y) {
            for (int x = area.x; x < area.x + area.width; ++x) {
                count += testing::near(shot->at(x, y), 0xB8E9FF, 6);
            }
        }
        return Seen{*spot, count};
    };
    // Once the hangar has come in: the same in two looks one after the other.
    std::optional<Seen> first, previous;
    ASSERT_TRUE(game.waitFor(
        [&] {
            first = look(1280, 720, 0, 0);
            const bool steady = first && previous && *first == *previous;
            previous = first;
            return steady;
        },
        testing::kPatience))
        << "no launch button";
    if (shot) testing::keepArtefact(*shot, "shell-letterbox-16x9");

    struct Row {
        int width, height, dx, dy;
        testing::ScreenRect bars[2];
    };
    // 1280 x 960: bars of 120 above and below; 1600 x 720: bars of 160 left and right.
    const Row rows[] = {
        {1280, 960, 0, 120, {{0, 0, 1280, 110}, {0, 850, 1280, 110}}},
        {1600, 720, 160, 0, {{0, 0, 150, 720}, {1450, 0, 150, 720}}},
    };
    // At the screen's corner, so the taller window is wholly on the 1920 x 1080 screen.
    ASSERT_TRUE(xdotool({"windowmove", std::to_string(*id), "0", "0"}));
    for (const Row& row : rows) {
        const std::string size = std::to_string(row.width) + "x" + std::to_string(row.height);
        SCOPED_TRACE(size);
        // The game answers a size of another shape with the nearest 16:9 one; asked for the
        // same size again, as a window manager that insists would, it keeps it.
        const auto ask = [&] {
            return xdotool({"windowsize", std::to_string(*id), std::to_string(row.width),
                            std::to_string(row.height)});
        };
        ASSERT_TRUE(ask());
        // Refitted, and drawn at rest at that size (the same launch button in two looks), so
        // the game has seen its own size before the second request.
        std::optional<testing::Spot> refitted;
        EXPECT_TRUE(game.waitFor(
            [&] {
                const auto rect = testing::gameWindowRect();
                if (!rect || std::abs(rect->width * 9 - rect->height * 16) > 16) return false;
                const auto now = testing::windowShot();
                if (!now || now->width != rect->width || now->height != rect->height) {
                    return false;
                }
                const auto spot = testing::findColour(
                    *now, {rect->width / 2, 0, rect->width / 2, rect->height * 3 / 5}, 0xB8E9FF, 6);
                const bool steady =
                    spot && refitted && spot->x == refitted->x && spot->y == refitted->y;
                refitted = spot;
                return steady;
            },
            testing::kPatience))
            << "the game did not refit the window to 16:9";
        ASSERT_TRUE(ask());

        // Drawn anew at the kept size: the button where the bars put it.
        std::optional<Seen> seen;
        const bool moved = game.waitFor(
            [&] {
                seen = look(row.width, row.height, row.dx, row.dy);
                return seen && std::abs(seen->centre.x - (first->centre.x + row.dx)) <= 2 &&
                       std::abs(seen->centre.y - (first->centre.y + row.dy)) <= 2;
            },
            testing::kPatience);
        if (shot) testing::keepArtefact(*shot, "shell-letterbox-" + size);
        ASSERT_TRUE(moved) << "the launch button is not where the bars put it: "
                           << (seen ? std::to_string(seen->centre.x) + "," +
                                          std::to_string(seen->centre.y)
                                    : std::string("not seen"));
        EXPECT_NEAR(seen->pixels, first->pixels, first->pixels / 20) << "not at one scale";
        // The bars are the letterbox colour, 0x02050B.
        for (const testing::ScreenRect& bar : row.bars) {
            const testing::Rgb colour = testing::medianColour(*shot, bar);
            EXPECT_TRUE(testing::near(colour, 0x02050B, 2))
                << "the bar at " << bar.x << "," << bar.y << " is " << int(colour.r) << ","
                << int(colour.g) << "," << int(colour.b);
        }
    }

    ASSERT_TRUE(xdotool({"key", "ctrl+q"}));
    ASSERT_TRUE(game.waitForExit());
    EXPECT_TRUE(testing::endedWell(game.outcome())) << game.outcome().output;
}

// SIGTERM and SIGINT end the game as closing its window does: it saves and exits normally.
TEST(ShellGame, SignalsSaveAndQuit) {
    SKIP_WITHOUT_TOOLS();
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        GameHome home("skerryvale-shell-signal");
        RunningGame game(SKERRYVALE_GAME_BINARY);
        ASSERT_TRUE(game.waitForWindow()) << game.outcome().output;
        ASSERT_TRUE(testing::returnUntilCampaign(game, home)) << game.outcome().output;
        const pid_t pid = RunningGame::windowPid();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(pid, signal), 0);
        ASSERT_TRUE(game.waitForExit()) << "the game did not end";
        EXPECT_TRUE(testing::endedWell(game.outcome()))
            << "status " << game.outcome().exitCode << ", signal " << game.outcome().signal << "\n"
            << game.outcome().output;
        expectWholeSettings(home);
    }
}

// Closing the window as a window manager's close button does ends the game the same way: it
// saves and exits normally.
TEST(ShellGame, ClosingTheWindowSavesAndQuits) {
    SKIP_WITHOUT_TOOLS();
    GameHome home("skerryvale-shell-close");
    RunningGame game(SKERRYVALE_GAME_BINARY);
    ASSERT_TRUE(game.waitForWindow()) << game.outcome().output;
    ASSERT_TRUE(testing::returnUntilCampaign(game, home)) << game.outcome().output;
    const auto window = testing::gameWindowId();
    ASSERT_TRUE(window.has_value());
    ASSERT_TRUE(testing::askToClose(*window));
    ASSERT_TRUE(game.waitForExit()) << "closing the window did not end the game";
    EXPECT_TRUE(testing::endedWell(game.outcome()))
        << "status " << game.outcome().exitCode << ", signal " << game.outcome().signal << "\n"
        << game.outcome().output;
    expectWholeSettings(home);
}

// F10 and a lone Alt open the bar, Escape closes it, the pointer picks the menus, and the
// keyboard reaches "Quit Skerryvale", which saves and quits.
TEST(ShellGame, TheMenuBarWithKeysAndPointer) {
    SKIP_WITHOUT_TOOLS();
    GameHome home("skerryvale-shell-menu");
    RunningGame game(SKERRYVALE_GAME_BINARY);
    ASSERT_TRUE(game.waitForWindow()) << game.outcome().output;
    ASSERT_TRUE(testing::returnUntilCampaign(game, home)) << game.outcome().output;
    const auto window = testing::gameWindowRect();
    ASSERT_TRUE(window.has_value());

    // The dropdown's panel, a dark blue card below the bar, in window points.
    const testing::ScreenRect dropdown{window->x + 40, window->y + 40, 200, 60};
    const auto panelShows = [&](bool shown, const char* artefact) {
        std::optional<testing::XwdImage> shot;
        const bool seen = game.waitFor(
            [&] {
                shot = testing::screenshot();
                if (!shot) return false;
                const bool isPanel =
                    testing::near(testing::medianColour(*shot, dropdown), 0x0A1728, 8);
                return isPanel == shown;
            },
            testing::kPatience);
        if (shot) testing::keepArtefact(testing::crop(*shot, *window), artefact);
        return seen;
    };
    ASSERT_TRUE(panelShows(false, "shell-menu-closed"));
    ASSERT_TRUE(xdotool({"key", "F10"}));
    EXPECT_TRUE(panelShows(true, "shell-menu-f10")) << "F10 opened no menu";
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(panelShows(false, "shell-menu-escape")) << "Escape left the menu open";
    ASSERT_TRUE(xdotool({"key", "alt"}));
    EXPECT_TRUE(panelShows(true, "shell-menu-alt")) << "Alt opened no menu";
    // A click well below the bar closes it.
    ASSERT_TRUE(xdotool({"mousemove", std::to_string(window->x + 900),
                         std::to_string(window->y + 600), "click", "1"}));
    EXPECT_TRUE(panelShows(false, "shell-menu-click-outside")) << "a click outside left it";

    // The keyboard's way to Quit: the application menu, up from its first row to the last.
    ASSERT_TRUE(xdotool({"key", "F10"}));
    ASSERT_TRUE(panelShows(true, "shell-menu-quit"));
    ASSERT_TRUE(xdotool({"key", "Up", "Return"}));
    ASSERT_TRUE(game.waitForExit()) << "Quit Skerryvale did not quit";
    EXPECT_TRUE(testing::endedWell(game.outcome())) << game.outcome().output;
    expectWholeSettings(home);
}

TEST(ShellGame, AboutShowsTheVersionPanel) {
    SKIP_WITHOUT_TOOLS();
    GameHome home("skerryvale-shell-about");
    RunningGame game(SKERRYVALE_GAME_BINARY);
    ASSERT_TRUE(game.waitForWindow()) << game.outcome().output;
    const auto window = testing::gameWindowRect();
    ASSERT_TRUE(window.has_value());
    // F10 opens the application menu on "About Skerryvale"; Return chooses it.
    ASSERT_TRUE(xdotool({"key", "F10", "Return"}));
    // The card's face in the middle of the window, left and right of its texts.
    const testing::ScreenRect card{window->x + 640 - 170, window->y + 360 - 20, 40, 40};
    std::optional<testing::XwdImage> shot;
    EXPECT_TRUE(game.waitFor(
        [&] {
            shot = testing::screenshot();
            return shot && testing::near(testing::medianColour(*shot, card), 0x0A1728, 8);
        },
        testing::kPatience))
        << "no About panel";
    if (shot) testing::keepArtefact(testing::crop(*shot, *window), "shell-about");
    ASSERT_TRUE(xdotool({"key", "ctrl+q"}));
    ASSERT_TRUE(game.waitForExit());
    EXPECT_TRUE(testing::endedWell(game.outcome())) << game.outcome().output;
}

}  // namespace
}  // namespace skerryvale
