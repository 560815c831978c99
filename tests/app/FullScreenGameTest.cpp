// Full screen under a real window manager (openbox) in a private X server: F11, Ctrl+Super+F
// and the View menu's item enter and leave it, the window's drawing fills the new size, leaving
// gives back the size the window had before, and the game keeps up when the window manager
// itself puts the window in or out of full screen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "GameSession.h"
#include "WindowManagerRequest.h"
#include "XvfbDisplay.h"

namespace skerryvale {
namespace {

using testing::kPatience;
using testing::RunningGame;
using testing::ScreenRect;
using testing::xdotool;

// The window manager of the test, on the private display; it manages every window mapped
// after it is ready.
class WindowManager {
public:
    WindowManager() {
        platform::ProcessRequest request;
        request.arguments = {"openbox", "--sm-disable"};
        request.captureOutput = false;
        wm_ = std::make_unique<platform::ChildProcess>(std::move(request));
        // An EWMH window manager answers for the desktops once it runs.
        ready_ = testing::pumpUntil(
            [&] { wm_->pump(); },
            [&] {
                return wm_->finished() || testing::runTool({"xdotool", "get_num_desktops"}, 5);
            },
            20);
        ready_ = ready_ && !wm_->finished();
    }
    bool ready() const { return ready_; }

private:
    std::unique_ptr<platform::ChildProcess> wm_;
    bool ready_ = false;
};

std::optional<unsigned long> gameWindowId() {
    std::string output;
    if (!testing::runTool({"xdotool", "search", "--onlyvisible", "--name", "^Skerryvale$"}, 10,
                          &output, false)) {
        return std::nullopt;
    }
    return std::strtoul(output.c_str(), nullptr, 10);
}

bool sized(const std::optional<ScreenRect>& rect, int width, int height) {
    return rect && rect->width == width && rect->height == height;
}

TEST(FullScreenGame, EntersAndLeavesUnderAWindowManager) {
    if (!testing::haveProgram("Xvfb") || !testing::haveProgram("xdotool") ||
        !testing::haveProgram("xwd")) {
        GTEST_SKIP() << "Xvfb, xdotool or xwd (x11-apps) is not installed";
    }
    if (!testing::haveProgram("openbox")) GTEST_SKIP() << "openbox is not installed";
    testing::XvfbDisplay display;
    ASSERT_TRUE(display.display().has_value()) << "Xvfb did not start";
    WindowManager manager;
    ASSERT_TRUE(manager.ready()) << "openbox did not start";
    testing::GameHome home("skerryvale-fullscreen");
    RunningGame game(SKERRYVALE_GAME_BINARY);
    ASSERT_TRUE(game.waitForWindow()) << game.outcome().output;
    const auto id = gameWindowId();
    ASSERT_TRUE(id.has_value());

    // The window manager keeps the minimum size; a 16:9 size of the player's is kept.
    ASSERT_TRUE(xdotool({"windowsize", std::to_string(*id), "500", "300"}));
    EXPECT_TRUE(game.waitFor([] { return sized(testing::gameWindowRect(), 800, 450); }, kPatience))
        << "the minimum size was not kept";
    ASSERT_TRUE(xdotool({"windowsize", std::to_string(*id), "960", "540"}));
    ASSERT_TRUE(game.waitFor([] { return sized(testing::gameWindowRect(), 960, 540); }, kPatience));

    const auto fills = [&](const char* how) {
        const bool full =
            game.waitFor([] { return sized(testing::gameWindowRect(), 1920, 1080); }, kPatience);
        if (!full) return false;
        // The menu bar, opened in full screen, runs across the new width.
        xdotool({"key", "F10"});
        std::optional<testing::XwdImage> shot;
        const bool barAcross = game.waitFor(
            [&] {
                shot = testing::screenshot();
                return shot &&
                       testing::near(testing::medianColour(*shot, {1800, 4, 100, 18}), 0x07111F, 6);
            },
            kPatience);
        if (shot) testing::keepArtefact(*shot, std::string("fullscreen-") + how);
        xdotool({"key", "Escape"});
        return barAcross;
    };
    const auto back = [&] {
        return game.waitFor([] { return sized(testing::gameWindowRect(), 960, 540); }, kPatience);
    };

    ASSERT_TRUE(xdotool({"key", "F11"}));
    EXPECT_TRUE(fills("f11")) << "F11 did not fill the screen";
    ASSERT_TRUE(xdotool({"key", "F11"}));
    EXPECT_TRUE(back()) << "F11 did not give back the old size";

    ASSERT_TRUE(xdotool({"key", "ctrl+super+f"}));
    EXPECT_TRUE(fills("ctrl-super-f")) << "Ctrl+Super+F did not fill the screen";
    ASSERT_TRUE(xdotool({"key", "ctrl+super+f"}));
    EXPECT_TRUE(back()) << "Ctrl+Super+F did not give back the old size";

    // View ▸ Enter Full Screen: F10 opens the first menu; Left goes round to View.
    ASSERT_TRUE(xdotool({"key", "F10", "Left", "Return"}));
    EXPECT_TRUE(fills("menu")) << "the menu item did not fill the screen";
    ASSERT_TRUE(xdotool({"key", "F10", "Left", "Return"}));
    EXPECT_TRUE(back()) << "Exit Full Screen did not give back the old size";

    // The window manager puts the window in full screen; the game follows, so F11 then leaves.
    ASSERT_TRUE(testing::askForFullScreen(*id, true));
    EXPECT_TRUE(fills("window-manager")) << "the window manager's full screen did not fill";
    ASSERT_TRUE(xdotool({"key", "F11"}));
    EXPECT_TRUE(back()) << "F11 after the window manager's full screen did not leave it";
    // And out of it: F11 then enters again.
    ASSERT_TRUE(xdotool({"key", "F11"}));
    ASSERT_TRUE(
        game.waitFor([] { return sized(testing::gameWindowRect(), 1920, 1080); }, kPatience));
    ASSERT_TRUE(testing::askForFullScreen(*id, false));
    EXPECT_TRUE(back()) << "the window manager did not take the window out of full screen";
    ASSERT_TRUE(xdotool({"key", "F11"}));
    EXPECT_TRUE(
        game.waitFor([] { return sized(testing::gameWindowRect(), 1920, 1080); }, kPatience))
        << "F11 after the window manager left full screen did not enter it";

    ASSERT_TRUE(xdotool({"key", "ctrl+q"}));
    ASSERT_TRUE(game.waitForExit());
    EXPECT_TRUE(game.outcome().succeeded()) << game.outcome().output;
}

// Ctrl+H and "Hide Skerryvale" minimise the window; the window manager brings it back.
TEST(FullScreenGame, HideMinimisesTheWindow) {
    if (!testing::haveProgram("Xvfb") || !testing::haveProgram("xdotool")) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    if (!testing::haveProgram("openbox")) GTEST_SKIP() << "openbox is not installed";
    testing::XvfbDisplay display;
    ASSERT_TRUE(display.display().has_value()) << "Xvfb did not start";
    WindowManager manager;
    ASSERT_TRUE(manager.ready()) << "openbox did not start";
    testing::GameHome home("skerryvale-hide");
    RunningGame game(SKERRYVALE_GAME_BINARY);
    ASSERT_TRUE(game.waitForWindow()) << game.outcome().output;
    const auto id = gameWindowId();
    ASSERT_TRUE(id.has_value());
    const auto shown = [] { return testing::gameWindowRect().has_value(); };

    ASSERT_TRUE(xdotool({"key", "ctrl+h"}));
    EXPECT_TRUE(game.waitFor([&] { return !shown(); }, kPatience))
        << "Ctrl+H left the window shown";
    ASSERT_TRUE(xdotool({"windowactivate", std::to_string(*id)}));
    ASSERT_TRUE(game.waitFor(shown, kPatience)) << "the window did not come back";
    // F10, then Down to "Hide Skerryvale" (below the separator), Return.
    ASSERT_TRUE(xdotool({"key", "F10", "Down", "Return"}));
    EXPECT_TRUE(game.waitFor([&] { return !shown(); }, kPatience)) << "the menu item left it shown";
    ASSERT_TRUE(xdotool({"windowactivate", std::to_string(*id)}));
    ASSERT_TRUE(game.waitFor(shown, kPatience));

    ASSERT_TRUE(xdotool({"key", "ctrl+q"}));
    ASSERT_TRUE(game.waitForExit());
    EXPECT_TRUE(game.outcome().succeeded()) << game.outcome().output;
}

}  // namespace
}  // namespace skerryvale
