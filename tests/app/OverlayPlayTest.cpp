// The overlays used as a player would, in a private X server, with the pointer, the keyboard
// and a virtual gamepad (the game's test build): a run started from a typed seed phrase in the
// challenges overlay, read back from its replay; fire bound to Return in the controls overlay and
// fired with it in flight; photo mode's SAVE PNG… through the save dialog's fallback and COPY
// IMAGE through xclip, left with Escape; the flight log opened, scrolled with the wheel and
// opened again at the top. What the screen showed is read from screenshots (kept as test
// artefacts), what the game did from the files it stored.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "DrivenGame.h"
#include "engine/FlightReplay.h"
#include "engine/KeyBindings.h"

namespace skerryvale {
namespace {

namespace fs = std::filesystem;
using testing::changedPixels;
using testing::phaseLines;
using testing::ScreenRect;
using testing::xdotool;
using testing::XwdImage;

// The width and height a PNG file's header gives; none for anything that is not a PNG.
std::optional<std::pair<int, int>> pngSize(const std::string& bytes) {
    static const std::string kSignature = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 24 || bytes.compare(0, 8, kSignature) != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    auto word = [&](std::size_t at) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
        return static_cast<int>(std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                                std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]});
    };
    return std::pair{word(16), word(20)};
}

// The game with the frame statistics on.
class OverlayPlay : public testing::DrivenGame {
protected:
    OverlayPlay() : DrivenGame("skerryvale-overlay-play", FrameStatistics::on) {}

    // Clicks the launch panel's button (centred at (1040, 345)) until the run flies; the first
    // clicks may come before the scene is ready.
    bool launchWithThePointer() {
        const std::size_t before = phaseLines(game_->outcome().output, "flight");
        return clickUntil(
            1040, 345, [&] { return phaseLines(game_->outcome().output, "flight") > before; }, 120);
    }

    // Left alone, the fighter is lost within the minute; the run's replay is kept then.
    FlightReplay lostRunReplay() {
        EXPECT_TRUE(game_->waitFor([&] { return fs::exists(home_->replayFile()); }, 300))
            << "the run was never lost:\n"
            << game_->outcome().output;
        return decodeReplay(testing::readWhole(home_->replayFile()));
    }
};

// The hangar's "Challenges · Boss Rush" button opens the overlay (its daily LAUNCH button is
// 0x70E7FF; with no runs recorded yet the panel is centred at the height it has then); a click in
// the seed field gives it the keyboard, a phrase is typed and Return launches it. The phrase reads
// as the game reads any text that is not a code: the 32-bit FNV-1a hash of its upper-cased form,
// "ION STORM" -> 0x894375C8 (offset basis 0x811C9DC5, prime 0x01000193, worked through byte by
// byte).
TEST_F(OverlayPlay, ASeedPhraseTypedInTheChallengesStartsItsRun) {
    ASSERT_NO_FATAL_FAILURE(startGame());
    const ScreenRect dailyButton{258, 319, 20, 10};
    ASSERT_TRUE(clickUntil(
        958, 398, [&] { return regionIs(dailyButton, 0x70E7FF, "overlay-play-challenges"); }))
        << "the challenges button never opened the overlay:\n"
        << game_->outcome().output;

    // The caret shows once the field has the keyboard (and the window its text input): typed
    // letters only become text from then on.
    const ScreenRect caret{256, 423, 40, 28};
    const auto unfocused = look("overlay-play-seed-unfocused");
    ASSERT_TRUE(unfocused.has_value());
    ASSERT_TRUE(clickAt(400, 437));
    ASSERT_TRUE(game_->waitFor(
        [&] {
            const auto now = look("overlay-play-seed-focused");
            return now && changedPixels(*unfocused, *now, caret) >= 8;
        },
        60))
        << "the seed field never showed its caret";
    ASSERT_TRUE(xdotool({"type", "--delay", "40", "ion storm"}));
    // The typed text in place of the placeholder.
    ASSERT_TRUE(game_->waitFor(
        [&] {
            const auto now = look("overlay-play-seed-typed");
            return now && changedPixels(*unfocused, *now, {262, 425, 200, 24}) >= 50;
        },
        60))
        << "the typed phrase never showed in the field";
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(
        game_->waitFor([&] { return phaseLines(game_->outcome().output, "flight") >= 1; }, 120))
        << "Return in the seed field never started the run:\n"
        << game_->outcome().output;
    EXPECT_FALSE(regionIs(dailyButton, 0x70E7FF, "overlay-play-seeded-flight"))
        << "the overlay closes when its run starts";

    const FlightReplay replay = lostRunReplay();
    quit();
    EXPECT_EQ(replay.mode, RunMode::customSeed);
    EXPECT_EQ(replay.seed, 0x894375C8u);
    EXPECT_EQ(replay.startSector, 1);
}

// The hangar's Controls button opens the overlay; a click on FIRE's key waits for a key (the
// button turns 0xFFD28A) and Return becomes fire's key, stored at once; the gamepad's B closes
// the overlay. In flight Return then fires rather than doing what it does on the menus.
TEST_F(OverlayPlay, FireBoundToReturnFiresInFlight) {
    ASSERT_NO_FATAL_FAILURE(startGame());
    // The controls overlay's close button (0x19364B), where the hangar shows only the dimmed
    // backdrop.
    const ScreenRect closeButton{858, 76, 12, 8};
    ASSERT_TRUE(clickUntil(
        1040, 443, [&] { return regionIs(closeButton, 0x19364B, "overlay-play-controls"); }))
        << "the controls button never opened the overlay:\n"
        << game_->outcome().output;

    ASSERT_TRUE(clickAt(860, 433));
    ASSERT_TRUE(game_->waitFor(
        [&] {
            return regionIs({794, 426, 8, 14}, 0xFFD28A, "overlay-play-waiting");
        },
        60))
        << "FIRE's key never waited for a key";
    ASSERT_TRUE(xdotool({"key", "Return"}));
    const auto storedFire = [&]() -> std::optional<KeyCode> {
        try {
            const KeyBindings stored =
                KeyBindings::decode(testing::readWhole(home_->setting("keyBindings.v1")));
            const auto fire = stored.primary.find(GameAction::fire);
            if (fire == stored.primary.end()) return std::nullopt;
            return fire->second;
        } catch (const std::exception&) {
            return std::nullopt;  // not stored yet
        }
    };
    ASSERT_TRUE(game_->waitFor([&] { return storedFire() == keycode::returnKey; }, 60))
        << "Return was never stored as fire's key";
    ASSERT_TRUE(pad_->holdUntil(*game_, "b", [&] {
        return !regionIs(closeButton, 0x19364B, "overlay-play-controls-closed");
    })) << "the gamepad's B did not close the controls";

    ASSERT_TRUE(launchWithThePointer()) << game_->outcome().output;
    // Return held through two whole windows of 120 frames.
    const std::size_t before = phaseLines(game_->outcome().output, "flight");
    ASSERT_TRUE(xdotool({"keydown", "Return"}));
    const bool flew = game_->waitFor(
        [&] { return phaseLines(game_->outcome().output, "flight") >= before + 2; }, 120);
    xdotool({"keyup", "Return"});
    ASSERT_TRUE(flew) << "the flight stopped while Return was held:\n" << game_->outcome().output;

    const FlightReplay replay = lostRunReplay();
    quit();
    std::size_t pressed = 0, held = 0;
    for (const ReplaySample& s : replay.samples) {
        pressed += s.pressed;
        held += s.held;
    }
    EXPECT_GE(pressed, 1u) << "Return's press fired";
    // A sample a frame, and Return held over at least one whole window of 120 frames.
    EXPECT_GE(held, 60u) << "and held fire through the frames it was held";
    const auto stored = KeyBindings::decode(testing::readWhole(home_->setting("keyBindings.v1")));
    EXPECT_EQ(stored.label(GameAction::fire), KeyBindings::keyName(keycode::returnKey));
}

// Paused, the Photo Mode button brings up the photo bar (its SAVE PNG… button is 0xB8E9FF).
// Without a working zenity the photo goes to the pictures folder under the sector's name, a PNG
// of the scene image's size (the whole 1280 x 720 window at one pixel a point); COPY IMAGE hands
// the same kind of PNG to xclip; Escape leaves photo mode for the pause menu.
TEST_F(OverlayPlay, PhotoModeSavesThroughTheFallbackAndCopiesThenEscapeLeaves) {
    if (!testing::haveProgram("xclip")) GTEST_SKIP() << "xclip is not installed";
    // A zenity that cannot show its window.
    const fs::path tools = home_->root() / "tools";
    testing::writeTool(tools, "zenity", "exit 5");
    const char* path = ::getenv("PATH");
    testing::ScopedVariable searchPath("PATH",
                                       tools.string() + ":" + (path ? path : "/usr/bin:/bin"));
    const fs::path pictures = home_->root() / "pictures";
    testing::ScopedVariable picturesFolder("XDG_PICTURES_DIR", pictures.string());
    ASSERT_NO_FATAL_FAILURE(startGame());
    ASSERT_TRUE(launchWithThePointer()) << game_->outcome().output;

    // The pause menu's RESUME FLIGHT button, just inside its left edge.
    const ScreenRect resumeButton{488, 303, 20, 10};
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(
        game_->waitFor([&] { return regionIs(resumeButton, 0xB8E9FF, "overlay-play-paused"); }, 60))
        << "Escape did not pause";
    const ScreenRect saveButton{578, 656, 10, 8};
    ASSERT_TRUE(clickUntil(558, 372, [&] {
        return regionIs(saveButton, 0xB8E9FF, "overlay-play-photo-mode");
    })) << "the Photo Mode button never showed the photo bar";

    ASSERT_TRUE(clickAt(623, 668));
    const fs::path photo = pictures / "Skerryvale-Sector1.png";
    std::optional<std::pair<int, int>> saved;
    ASSERT_TRUE(game_->waitFor(
        [&] {
            saved = pngSize(testing::readWhole(photo));
            return saved.has_value();
        },
        60))
        << "no photo in " << pictures << ":\n"
        << game_->outcome().output;
    EXPECT_EQ(*saved, (std::pair{1280, 720}));
    look("overlay-play-photo-saved");

    ASSERT_TRUE(clickAt(736, 668));
    std::optional<std::pair<int, int>> copied;
    ASSERT_TRUE(game_->waitFor(
        [&] {
            std::string clipboard;
            if (!testing::runTool({"xclip", "-selection", "clipboard", "-t", "image/png", "-o"}, 10,
                                  &clipboard, false))
                return false;
            copied = pngSize(clipboard);
            return copied.has_value();
        },
        60))
        << "COPY IMAGE left no PNG on the clipboard:\n"
        << game_->outcome().output;
    EXPECT_EQ(*copied, (std::pair{1280, 720}));

    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(game_->waitFor(
        [&] { return regionIs(resumeButton, 0xB8E9FF, "overlay-play-photo-left"); }, 60))
        << "Escape did not leave photo mode for the pause menu";
    EXPECT_FALSE(regionIs(saveButton, 0xB8E9FF, "overlay-play-photo-left"));
    quit();
    EXPECT_TRUE(fs::exists(photo));
}

// The flight log's close button (0x19364B), where the hangar shows only the dimmed backdrop.
constexpr ScreenRect kLogClose{866, 70, 10, 8};

// While the flight log shows, the top of its scroll bar thumb: the first bright pixel down the
// bar's column (the track is 0x091526, the thumb about 0x606974); none otherwise.
std::optional<int> thumbTop(const XwdImage& seen) {
    if (!testing::near(testing::medianColour(seen, kLogClose), 0x19364B, 20)) return std::nullopt;
    for (int y = 112; y < 690; ++y) {
        if (seen.at(946, y).r > 0x40) return y;
    }
    return std::nullopt;
}

// The version in the header opens the flight log; five notches of the wheel over it move its
// content and its thumb down while the header stays; the gamepad's A closes it, and opened again
// it starts at the top.
TEST_F(OverlayPlay, TheFlightLogScrollsWithTheWheelAndOpensAtTheTop) {
    ASSERT_NO_FATAL_FAILURE(startGame());
    std::optional<int> top;
    std::optional<XwdImage> opened;
    ASSERT_TRUE(clickUntil(339, 34, [&] {
        opened = look("overlay-play-log");
        top = opened ? thumbTop(*opened) : std::nullopt;
        return top.has_value();
    })) << "the version never opened the flight log";

    ASSERT_TRUE(xdotool({"mousemove", std::to_string(window_.x + 640),
                         std::to_string(window_.y + 400), "click", "--repeat", "5", "5"}));
    std::optional<XwdImage> scrolled;
    ASSERT_TRUE(game_->waitFor(
        [&] {
            scrolled = look("overlay-play-log-scrolled");
            const auto now = scrolled ? thumbTop(*scrolled) : std::nullopt;
            return now && *now > *top + 10;
        },
        60))
        << "the wheel did not scroll the log";
    // The heading of the first entry has moved, the panel's header not.
    EXPECT_GT(changedPixels(*opened, *scrolled, {330, 150, 480, 40}), 100);
    EXPECT_EQ(changedPixels(*opened, *scrolled, {330, 55, 200, 55}), 0);

    ASSERT_TRUE(pad_->holdUntil(*game_, "a", [&] {
        const auto now = look("overlay-play-log-closed");
        return now && !testing::near(testing::medianColour(*now, kLogClose), 0x19364B, 20);
    })) << "the gamepad's A did not close the log";
    std::optional<int> again;
    ASSERT_TRUE(clickUntil(339, 34, [&] {
        const auto now = look("overlay-play-log-again");
        again = now ? thumbTop(*now) : std::nullopt;
        return again.has_value();
    })) << "the version never opened the log again";
    EXPECT_EQ(*again, *top);
    quit();
}

}  // namespace
}  // namespace skerryvale
