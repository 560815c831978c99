#pragma once
// A test that plays the game's test build (VirtualPadHook.cpp) as a player would: a private X
// server, a private home, the virtual gamepad with nothing held, and the game's 1280 x 720
// window, whose stage is the whole window, so a point of the design canvas is a point of the
// window. Skipped when the X tools are missing.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "GameSession.h"

namespace skerryvale::testing {

class DrivenGame : public ::testing::Test {
protected:
    // Whether the game writes its frame statistics lines (see phaseLines).
    enum class FrameStatistics { off, on };

    DrivenGame(std::string homeName, FrameStatistics statistics)
        : homeName_(std::move(homeName)), statistics_(statistics) {}

    void SetUp() override {
        if (!haveXTools()) GTEST_SKIP() << kXToolsMissing;
        display_.emplace();
        ASSERT_TRUE(display_->display().has_value()) << "Xvfb did not start";
        home_.emplace(homeName_);
        pad_.emplace(home_->root() / "pad");
        if (statistics_ == FrameStatistics::on) timing_.emplace("SKERRYVALE_FRAME_TIMING", "1");
    }

    // Starts the game and waits for its 1280 x 720 window.
    void startGame() {
        game_.emplace(SKERRYVALE_GAME_BINARY, 600);
        ASSERT_TRUE(game_->waitForWindow()) << game_->outcome().output;
        const auto rect = gameWindowRect();
        ASSERT_TRUE(rect.has_value());
        ASSERT_EQ(rect->width, 1280);
        ASSERT_EQ(rect->height, 720);
        window_ = *rect;
    }

    // Ctrl+Q ends the game, which exits cleanly.
    void quit() {
        ASSERT_TRUE(xdotool({"key", "ctrl+q"}));
        ASSERT_TRUE(game_->waitForExit());
        EXPECT_TRUE(testing::endedWell(game_->outcome())) << game_->outcome().output;
    }

    // A press and release of the pointer at (x, y) of the window.
    bool clickAt(int x, int y) const {
        return xdotool({"mousemove", std::to_string(window_.x + x), std::to_string(window_.y + y),
                        "click", "1"});
    }

    // Clicks (x, y) every `every` seconds until `shown` holds; true when it did within
    // `seconds`.
    template <class Shown>
    bool clickUntil(int x, int y, Shown shown, double seconds = 90, double every = 3) {
        double next = 0;
        return game_->waitFor(
            [&] {
                if (shown()) return true;
                if (platform::monotonicSeconds() >= next) {
                    clickAt(x, y);
                    next = platform::monotonicSeconds() + every;
                }
                return false;
            },
            seconds);
    }

    // The window as the screen shows it now, kept as an artefact under `name`.
    std::optional<XwdImage> look(const std::string& name) const {
        const auto shot = screenshot();
        if (!shot) return std::nullopt;
        XwdImage seen = crop(*shot, window_);
        keepArtefact(seen, name);
        return seen;
    }

    // Whether a region of the window is one fill colour (its median, so text on it does not
    // count), each channel within `tolerance`; the picture is kept under `artefact`.
    bool regionIs(ScreenRect region, std::uint32_t rgb, const std::string& artefact,
                  int tolerance = 20) const {
        const auto seen = look(artefact);
        return seen && near(medianColour(*seen, region), rgb, tolerance);
    }

private:
    std::string homeName_;
    FrameStatistics statistics_;
    std::optional<ScopedVariable> timing_;

protected:
    std::optional<XvfbDisplay> display_;
    std::optional<GameHome> home_;
    std::optional<TestPad> pad_;
    std::optional<RunningGame> game_;
    ScreenRect window_;
};

}  // namespace skerryvale::testing
