// Full screen under a real window manager (openbox) in a private X server: F11, Ctrl+Super+F
// and the View menu's item enter and leave it, the window's drawing fills the new size, leaving
// gives back the size the window had before, and the game keeps up when the window manager
// itself puts the window in or out of full screen.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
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

// The window manager of the test, on the private display. It is ready once it has run its
// start-up command, which openbox runs once it has started (it answers for the desktops early in
// its start, before it is done). The keys wait for the window's focus besides (waitForFocus).
class WindowManager {
public:
    WindowManager()
        : started_(std::filesystem::temp_directory_path() /
                   ("skerryvale-openbox-" + std::to_string(::getpid()))) {
        std::error_code ignored;
        std::filesystem::remove(started_, ignored);
        platform::ProcessRequest request;
        request.arguments = {"openbox", "--sm-disable", "--startup", "touch " + started_.string()};
        request.captureOutput = false;
        wm_ = std::make_unique<platform::ChildProcess>(std::move(request));
        ready_ = testing::pumpUntil(
            [&] { wm_->pump(); },
            [&] { return wm_->finished() || std::filesystem::exists(started_); }, kPatience);
        ready_ = ready_ && !wm_->finished();
    }
    ~WindowManager() {
        std::error_code ignored;
        std::filesystem::remove(started_, ignored);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    bool ready() const { return ready_; }

private:
    std::filesystem::path started_;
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

// Whether the window holds the keyboard focus. Under a window manager the keys xdotool types
// go to the focused window, and the manager gives the focus a moment after it maps a window
// (or brings a minimised one back): a key typed before then is lost.
bool focused(unsigned long id) {
    std::string output;
    return testing::runTool({"xdotool", "getwindowfocus"}, 10, &output, false) &&
           std::strtoul(output.c_str(), nullptr, 10) == id;
}

// Waits until the game's window is shown and has the focus, asking the window manager to
// activate it again every few seconds (as a player would click it) in case the first request
// came while the window was still being mapped.
bool waitForFocus(RunningGame& game, unsigned long id) {
    double next = 0;
    return game.waitFor(
        [&] {
            if (testing::gameWindowRect().has_value() && focused(id)) return true;
            if (platform::monotonicSeconds() >= next) {
                xdotool({"windowactivate", std::to_string(id)});
                next = platform::monotonicSeconds() + 3;
            }
            return false;
        },
        kPatience);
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
    ASSERT_TRUE(waitForFocus(game, *id)) << "the window never had the focus";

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
    const auto full = [] { return sized(testing::gameWindowRect(), 1920, 1080); };
    const auto windowed = [] { return sized(testing::gameWindowRect(), 960, 540); };
    const auto back = [&] { return game.waitFor(windowed, kPatience); };

    ASSERT_TRUE(xdotool({"key", "F11"}));
    EXPECT_TRUE(fills("f11")) << "F11 did not fill the screen";
    ASSERT_TRUE(xdotool({"key", "F11"}));
    EXPECT_TRUE(back()) << "F11 did not give back the old size";

    EXPECT_TRUE(testing::typeShortcut(game, "ctrl+super", "f", full))
        << "Ctrl+Super+F did not fill the screen";
    EXPECT_TRUE(fills("ctrl-super-f")) << "Ctrl+Super+F did not fill the screen";
    EXPECT_TRUE(testing::typeShortcut(game, "ctrl+super", "f", windowed))
        << "Ctrl+Super+F did not give back the old size";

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

    ASSERT_TRUE(testing::typeShortcut(game, "ctrl", "q", [&] { return game.finished(); }))
        << "Ctrl+Q did not quit:\n"
        << game.outcome().output;
    EXPECT_TRUE(testing::endedWell(game.outcome())) << game.outcome().output;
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
    ASSERT_TRUE(waitForFocus(game, *id)) << "the window never had the focus";
    const auto shown = [] { return testing::gameWindowRect().has_value(); };

    EXPECT_TRUE(testing::typeShortcut(game, "ctrl", "h", [&] { return !shown(); }))
        << "Ctrl+H left the window shown";
    // Activated, the window comes back; the next keys wait for its focus.
    ASSERT_TRUE(waitForFocus(game, *id)) << "the window did not come back";
    // F10, then Down to "Hide Skerryvale" (below the separator), Return.
    ASSERT_TRUE(xdotool({"key", "F10", "Down", "Return"}));
    EXPECT_TRUE(game.waitFor([&] { return !shown(); }, kPatience)) << "the menu item left it shown";
    ASSERT_TRUE(waitForFocus(game, *id)) << "the window did not come back";

    ASSERT_TRUE(testing::typeShortcut(game, "ctrl", "q", [&] { return game.finished(); }))
        << "Ctrl+Q did not quit:\n"
        << game.outcome().output;
    EXPECT_TRUE(testing::endedWell(game.outcome())) << game.outcome().output;
}

}  // namespace
}  // namespace skerryvale
