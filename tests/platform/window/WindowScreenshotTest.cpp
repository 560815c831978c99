// The whole way from views to the X server's screen: the real window on a private Xvfb draws a
// small screen of the view kit (a primary button and a title in the game's faces) with the GL
// renderer and swaps; `xwd -root` dumps the screen, and the dump is read and checked pixel by
// pixel. The pointer moved and clicked with xdotool hovers and presses the button through the
// window's events, a key typed arrives with the game's code, and the clipboard's text and a
// copied photo are read (and text written) by another X client.

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "XServerSync.h"
#include "XvfbDisplay.h"
#include "XwdImage.h"
#include "interface/kit/Cabinet.h"
#include "interface/kit/CabinetPrimary.h"
#include "interface/kit/CabinetText.h"
#include "platform/system/ChildProcess.h"
#include "platform/system/Environment.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Stage.h"
#include "platform/ui/gl/UiRenderer.h"
#include "platform/window/DesktopClipboard.h"
#include "platform/window/EventPump.h"
#include "platform/window/GameWindow.h"
#include "platform/window/SdlGamepads.h"
#include "platform/window/SdlSession.h"

namespace skerryvale::platform {
namespace {

using skerryvale::testing::pumpUntil;
using skerryvale::testing::Rgb;
using skerryvale::testing::XvfbDisplay;
using skerryvale::testing::XwdImage;

constexpr std::uint32_t kBackdrop = 0x02050B;
constexpr std::uint32_t kTitleColour = 0x92EFFF;
// The button: 318 × 51 points with its top-left corner at (200, 300) of the 1280 × 720 canvas,
// which the 1280 × 720 window shows one pixel a point.
constexpr int kButtonX = 200, kButtonY = 300, kButtonWidth = 318, kButtonHeight = 51;
// The title's first line starts at (200, 100).
constexpr int kTitleX = 200, kTitleY = 100;

Rgb rgb(std::uint32_t hex) {
    return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
            static_cast<std::uint8_t>(hex)};
}

bool near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string show(const Rgb& c) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

class ScreenOnX : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display_.display()) GTEST_SKIP() << "Xvfb is not installed";
        if (!findProgram("xwd", processSearchPath())) GTEST_SKIP() << "xwd is not installed";
        session_ = std::make_unique<SdlSession>();
        window_ = std::make_unique<GameWindow>();
        pump_ = std::make_unique<EventPump>(window_.get(), &pads_);
        fonts_ = Cabinet::registerFonts(SKERRYVALE_TEST_ASSETS_DIR, nullptr);
        screen_ = std::make_unique<ui::Screen>(*fonts_);
        renderer_ = std::make_unique<ui::UiRenderer>(*fonts_);
        // Mapped and viewable before anything is drawn or typed.
        ASSERT_TRUE(xdotool({"search", "--sync", "--onlyvisible", "--name", "^Skerryvale$"}));
        windowId_ = lastOutput_.substr(0, lastOutput_.find('\n'));
        ASSERT_FALSE(windowId_.empty());
        SDL_GetWindowPosition(window_->sdlWindow(), &windowX_, &windowY_);
    }
    void TearDown() override {
        renderer_.reset();
        screen_.reset();
        fonts_.reset();
        pump_.reset();
        window_.reset();
        session_.reset();
    }

    bool xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        return run(std::move(arguments));
    }

    // Runs a tool to its end while the window keeps answering the X server (the clipboard's
    // requests are served from the event loop); true when it succeeded.
    bool run(std::vector<std::string> arguments, std::string input = {}) {
        ProcessRequest request;
        request.arguments = std::move(arguments);
        request.input = std::move(input);
        // A bound on waiting for a loaded machine, never a measure.
        request.timeoutSeconds = 60;
        request.outputLimit = 64u << 20;
        ChildProcess tool(std::move(request));
        pumpUntil(
            [&] {
                tool.pump();
                SDL_PumpEvents();
            },
            [&] { return tool.finished(); }, 65);
        lastOutput_ = tool.outcome().output;
        return tool.outcome().succeeded();
    }

    // Hands the window's pointer and key events to the screen, keeping the keys for the test.
    void poll() {
        pump_->poll(batch_);
        for (const InputEvent& event : batch_) {
            ui::Interaction& in = screen_->interaction();
            if (const auto* p = std::get_if<PointerEvent>(&event)) {
                const ui::Point at{static_cast<float>(p->x), static_cast<float>(p->y)};
                switch (p->kind) {
                    case PointerEvent::Kind::moved:
                    case PointerEvent::Kind::entered:
                        in.pointerMoved(at, screen_->drawList(), now_);
                        break;
                    case PointerEvent::Kind::pressed:
                        if (p->button == 1) in.pointerPressed(at, screen_->drawList(), now_);
                        break;
                    case PointerEvent::Kind::released:
                        if (p->button == 1) in.pointerReleased(at, screen_->drawList(), now_);
                        break;
                    case PointerEvent::Kind::left:
                        in.pointerLeft();
                        break;
                    case PointerEvent::Kind::scrolled:
                        in.scrolled(at, static_cast<float>(p->scroll), screen_->drawList());
                        break;
                }
                ++pointerEvents_;
            } else if (const auto* k = std::get_if<KeyEvent>(&event)) {
                keys_.push_back(*k);
            }
        }
    }

    // One frame: events, the views, the drawing, the swap; then waits until the X server has
    // taken everything the frame sent it.
    void frame() {
        poll();
        now_ += 1.0 / 60;
        const PixelSize points = window_->pointSize();
        const PixelSize pixels = window_->drawableSize();
        const ui::StageGeometry stage =
            ui::stageFor(static_cast<float>(points.width), static_cast<float>(points.height));
        screen_->update({ui::kCanvasWidth, ui::kCanvasHeight}, stage.canvasToPixels(1), now_, false,
                        [&](ui::Ui& ui) { build(ui); });
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, pixels.width, pixels.height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer_->draw(*screen_, pixels.width, pixels.height, true);
        window_->swap();
        glFinish();
        skerryvale::testing::syncWithXServer(window_->sdlWindow());
    }

    void build(ui::Ui& ui) {
        using namespace ui;
        ui.zstack(Alignment::topLeading(), [&] {
            ui.color(Color::hex(kBackdrop)).frame(kCanvasWidth, kCanvasHeight);
            CabinetText{"SKERRYVALE", 40, kTitleColour, 4, true, true}.view(ui).padding(
                Insets{static_cast<float>(kTitleY), static_cast<float>(kTitleX), 0, 0});
            CabinetPrimary::view(ui, kButton, "LAUNCH", [&] { ++clicks_; })
                .frame(static_cast<float>(kButtonWidth), -1)
                .padding(Insets{static_cast<float>(kButtonY), static_cast<float>(kButtonX), 0, 0});
        });
    }

    // The whole screen as the X server shows it.
    std::optional<XwdImage> screenshot() {
        if (!run({"xwd", "-root", "-silent"})) return std::nullopt;
        return XwdImage::read(lastOutput_);
    }

    // A pixel of the window, in window points, from a screenshot.
    Rgb pixel(const XwdImage& shot, int x, int y) const {
        return shot.at(windowX_ + x, windowY_ + y);
    }

    // Draws frames and takes screenshots until the window's pixel at (x, y) is `colour` (the
    // server may show a frame a moment after it was sent), at most half a minute on a loaded
    // machine.
    XwdImage screenshotShowing(int x, int y, std::uint32_t colour) {
        std::optional<XwdImage> shot;
        pumpUntil(
            [&] {
                frame();
                shot = screenshot();
            },
            [&] { return shot && near(pixel(*shot, x, y), rgb(colour), 2); }, 30);
        if (!shot) {
            ADD_FAILURE() << "no screenshot";
            return {};
        }
        return *shot;
    }

    // Pixels of the rectangle that differ from `around` by more than `by` in some channel.
    int differing(const XwdImage& shot, int x0, int y0, int x1, int y1, std::uint32_t around,
                  int by) const {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) count += near(pixel(shot, x, y), rgb(around), by) ? 0 : 1;
        return count;
    }

    void expectPixel(const XwdImage& shot, int x, int y, std::uint32_t colour, const char* what) {
        const Rgb seen = pixel(shot, x, y);
        EXPECT_TRUE(near(seen, rgb(colour), 2))
            << what << " at (" << x << ", " << y << "): " << show(seen) << ", not "
            << show(rgb(colour));
    }

    // The plain screen: fill, caption, title and backdrop where they belong.
    void expectScreen(const XwdImage& shot, std::uint32_t fill) {
        ASSERT_EQ(shot.width, 1920);
        ASSERT_EQ(shot.height, 1080);
        const int middle = kButtonY + kButtonHeight / 2;
        // The fill left and right of the centred caption, on the button's middle row; the caption
        // (dark on the light fill) between them.
        expectPixel(shot, kButtonX + 16, middle, fill, "fill, left of the caption");
        expectPixel(shot, kButtonX + kButtonWidth - 16, middle, fill, "fill, right of the caption");
        const int caption =
            differing(shot, kButtonX + 40, kButtonY + 12, kButtonX + kButtonWidth - 40,
                      kButtonY + kButtonHeight - 12, fill, 24);
        EXPECT_GT(caption, 60) << "the caption's glyphs inside the button";
        // The inner border is the first column inside the left edge.
        expectPixel(shot, kButtonX, middle, CabinetPrimary::kBorder, "the border");
        // The title: light glyphs in its first 400 × 48 points, none left of it.
        EXPECT_GT(differing(shot, kTitleX, kTitleY, kTitleX + 400, kTitleY + 48, kBackdrop, 40),
                  200)
            << "the title's glyphs";
        EXPECT_EQ(differing(shot, kTitleX - 60, kTitleY, kTitleX - 4, kTitleY + 48, kBackdrop, 2),
                  0)
            << "nothing left of the title";
        // The backdrop well away from the button and its glow, and in the window's corners.
        for (const auto& [x, y] :
             {std::pair{0, 0}, {1279, 719}, {359, 420}, {900, 325}, {359, 250}})
            expectPixel(shot, x, y, kBackdrop, "the backdrop");
        // Outside the window: the X server's own (black) root.
        if (windowX_ > 0) {
            EXPECT_EQ(shot.at(windowX_ - 1, windowY_ + 10), Rgb{});
        }
    }

    static constexpr ui::ViewId kButton = ui::viewId("launch");

    XvfbDisplay display_;
    std::unique_ptr<SdlSession> session_;
    std::unique_ptr<GameWindow> window_;
    SdlGamepads pads_;
    std::unique_ptr<EventPump> pump_;
    std::unique_ptr<ui::FontLibrary> fonts_;
    std::unique_ptr<ui::Screen> screen_;
    std::unique_ptr<ui::UiRenderer> renderer_;
    std::vector<InputEvent> batch_;
    std::vector<KeyEvent> keys_;
    std::string windowId_;
    std::string lastOutput_;
    int windowX_ = 0, windowY_ = 0;
    int clicks_ = 0;
    int pointerEvents_ = 0;
    double now_ = 0;
};

TEST_F(ScreenOnX, TheDrawnScreenReachesTheXServer) {
    const XwdImage shot =
        screenshotShowing(kButtonX + 16, kButtonY + kButtonHeight / 2, CabinetPrimary::kFill);
    expectScreen(shot, CabinetPrimary::kFill);
    EXPECT_EQ(clicks_, 0);
}

TEST_F(ScreenOnX, ThePointerHoversAndClicksTheButton) {
    const int middle = kButtonY + kButtonHeight / 2;
    screenshotShowing(kButtonX + 16, middle, CabinetPrimary::kFill);

    // Over the button (right of its caption): the lighter fill, the rest unchanged.
    ASSERT_TRUE(xdotool({"mousemove", "--window", windowId_, "--sync", "490", "320"}));
    const XwdImage hovered = screenshotShowing(kButtonX + 16, middle, CabinetPrimary::kHoverFill);
    expectScreen(hovered, CabinetPrimary::kHoverFill);
    EXPECT_EQ(clicks_, 0) << "hovering is not clicking";

    // A click runs the button's action once.
    ASSERT_TRUE(xdotool({"click", "--window", windowId_, "1"}));
    pumpUntil([&] { frame(); }, [&] { return clicks_ > 0; }, 30);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(clicks_, 1);

    // Off the window: the pointer leaves and the button is plain again.
    ASSERT_TRUE(xdotool({"mousemove", "--sync", "5", "5"}));
    const XwdImage left = screenshotShowing(kButtonX + 16, middle, CabinetPrimary::kFill);
    expectScreen(left, CabinetPrimary::kFill);

    // Pressing off the button and releasing on it is no click.
    ASSERT_TRUE(xdotool({"mousemove", "--window", windowId_, "--sync", "900", "600"}));
    ASSERT_TRUE(xdotool({"mousedown", "--window", windowId_, "1"}));
    ASSERT_TRUE(xdotool({"mousemove", "--window", windowId_, "--sync", "490", "320"}));
    ASSERT_TRUE(xdotool({"mouseup", "--window", windowId_, "1"}));
    const int before = pointerEvents_;
    pumpUntil([&] { frame(); }, [&] { return pointerEvents_ > before + 2; }, 30);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(clicks_, 1);
}

TEST_F(ScreenOnX, ATypedKeyArrivesWhileTheScreenIsShown) {
    screenshotShowing(kButtonX + 16, kButtonY + kButtonHeight / 2, CabinetPrimary::kFill);
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", windowId_}));
    for (int i = 0; i < 3; ++i) frame();
    keys_.clear();
    ASSERT_TRUE(xdotool({"key", "--window", windowId_, "Return", "space"}));
    pumpUntil([&] { frame(); }, [&] { return keys_.size() >= 4; }, 30);
    std::string seen;
    for (const KeyEvent& key : keys_) {
        seen += key.down ? '+' : '-';
        seen += std::to_string(key.code);
        seen += key.repeat ? "r " : " ";
    }
    // Return is 36, the space bar 49.
    EXPECT_EQ(seen, "+36 -36 +49 -49 ");
    EXPECT_EQ(clicks_, 0) << "keys do not press the button";
}

TEST_F(ScreenOnX, AnotherClientReadsAndWritesTheClipboardsText) {
    if (!findProgram("xclip", processSearchPath())) GTEST_SKIP() << "xclip is not installed";
    ProcessEnvironment environment;
    DesktopClipboard clipboard(environment, nullptr);
    const std::string ours = "SV-0000BEEF \xE2\x80\x94 sector 12";
    ASSERT_TRUE(clipboard.setText(ours));
    // xclip asks the window for the text; the window answers from its event loop.
    ASSERT_TRUE(run({"xclip", "-selection", "clipboard", "-o"}));
    EXPECT_EQ(lastOutput_, ours);

    // Text another client put on the clipboard reaches us. xclip forks a child to serve it and
    // its parent exits before the child has taken the clipboard over, so for a while after it
    // ends we may still own the clipboard (and read our own text back), and each read of
    // another client's text waits at most a second for its answer: on a loaded machine that
    // takes a while, so the deadline is generous.
    const std::string theirs = "Skerryvale daily, \"seed\" -x 'SV-1A2B3C4D'";
    ASSERT_TRUE(run({"xclip", "-selection", "clipboard", "-i"}, theirs));
    std::optional<std::string> read;
    pumpUntil([&] { read = clipboard.text(); }, [&] { return read == theirs; }, 60);
    EXPECT_EQ(read, std::optional<std::string>(theirs));
}

TEST_F(ScreenOnX, APhotoCopiedToTheClipboardIsThereForOtherClients) {
    if (!findProgram("xclip", processSearchPath())) GTEST_SKIP() << "xclip is not installed";
    ProcessEnvironment environment;
    DesktopClipboard clipboard(environment, nullptr);
    // The PNG signature and bytes of every value, zeros included: copied as they are.
    std::string png = "\x89PNG\r\n\x1a\n";
    for (int i = 0; i < 3 * 256; ++i) png += static_cast<char>(i % 256);
    std::optional<bool> copied;
    clipboard.copyPng(png, [&](bool ok) { copied = ok; });
    pumpUntil([&] { clipboard.pump(); }, [&] { return copied.has_value(); }, 30);
    ASSERT_EQ(copied, std::optional<bool>(true));
    ASSERT_TRUE(run({"xclip", "-selection", "clipboard", "-target", "image/png", "-o"}));
    EXPECT_EQ(lastOutput_, png);
}

}  // namespace
}  // namespace skerryvale::platform
