// The real window on a private X server: its shape, its GL context, a drawn frame read back,
// keys, text and the pointer typed by xdotool, the 16:9 shape kept on resize, and the clipboard.

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "XvfbDisplay.h"
#include "platform/system/ChildProcess.h"
#include "platform/system/Environment.h"
#include "platform/system/FramePacer.h"
#include "platform/window/DesktopClipboard.h"
#include "platform/window/EventPump.h"
#include "platform/window/GameWindow.h"
#include "platform/window/SdlGamepads.h"
#include "platform/window/SdlSession.h"
#include "support/AllocationCounter.h"

namespace skerryvale::platform {
namespace {

using skerryvale::testing::pumpUntil;
using skerryvale::testing::XvfbDisplay;

// Gives each test its own X display, SDL session, window and pump, all opened anew. The helpers
// send real input through xdotool, and the pump then hands it back as game events.
class WindowOnX : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here leaves the pointers below null. TearDown still runs after a skip, and
        // resetting a null pointer does nothing.
        if (!display_.display()) GTEST_SKIP() << "Xvfb is not installed";
        // The order matters: the session comes before the window, and the pump last because it is
        // given the window's address.
        session_ = std::make_unique<SdlSession>();
        window_ = std::make_unique<GameWindow>();
        pump_ = std::make_unique<EventPump>(window_.get(), &pads_);
        // Opening the window causes events of its own, which must not be counted as a test's
        // input.
        drain();
    }
    void TearDown() override {
        // Taken down in reverse, so that the pump never holds the address of a window that is
        // gone.
        pump_.reset();
        window_.reset();
        session_.reset();
    }

    // Runs xdotool with these arguments to its end; true when it succeeded.
    bool xdotool(std::vector<std::string> arguments) {
        // The program's name goes in front, so callers list only what follows it.
        arguments.insert(arguments.begin(), "xdotool");
        ProcessRequest request;
        request.arguments = std::move(arguments);
        // Shorter than the 15 seconds of the wait below, so a hanging tool meets its own limit
        // before the wait gives up.
        request.timeoutSeconds = 10;
        ChildProcess tool(std::move(request));
        // The child makes progress only while it is pumped, so the wait has to pump it each time
        // round.
        pumpUntil([&] { tool.pump(); }, [&] { return tool.finished(); }, 15);
        // Kept even when the tool failed; windowId reads it after a search that succeeded.
        lastOutput_ = tool.outcome().output;
        return tool.outcome().succeeded();
    }

    // The X window id of our window, found by its title.
    std::string windowId() {
        // The anchors ask for the whole title, so a window that merely contains the name does not
        // match.
        if (!xdotool({"search", "--name", "^Skerryvale$"})) return {};
        // The search prints one id a line and the first is taken. Without a line break, find gives
        // npos and substr returns the whole output.
        return lastOutput_.substr(0, lastOutput_.find('\n'));
    }

    // Throws away what is pending. X delivers late, so one poll could miss events still on their
    // way; five polls with pauses of 10 ms give them about 50 ms to arrive.
    void drain() {
        std::vector<InputEvent> events;
        for (int i = 0; i < 5; ++i) {
            pump_->poll(events);
            SDL_Delay(10);
        }
    }

    // Collects events until `enough` says so (or a few seconds pass).
    template <typename Enough>
    std::vector<InputEvent> collect(Enough enough) {
        std::vector<InputEvent> all;
        std::vector<InputEvent> batch;
        pumpUntil(
            [&] {
                pump_->poll(batch);
                // The batch must hold the events of this poll alone; if earlier ones stayed in it,
                // they would be added again each time round.
                all.insert(all.end(), batch.begin(), batch.end());
            },
            [&] { return enough(all); }, 5);
        // On a timeout the events so far are still returned, so it is the caller's own checks that
        // fail and show what arrived.
        return all;
    }

    // Declared first and so destroyed last: the display has to outlast everything that is
    // connected to it.
    XvfbDisplay display_;
    std::unique_ptr<SdlSession> session_;
    std::unique_ptr<GameWindow> window_;
    // A plain member whose address the pump keeps, which is why it is declared before the pump.
    SdlGamepads pads_;
    std::unique_ptr<EventPump> pump_;
    std::string lastOutput_;
};

TEST_F(WindowOnX, OpensAt1280By720WithAGl45CoreContext) {
    EXPECT_STREQ(SDL_GetWindowTitle(window_->sdlWindow()), "Skerryvale");
    EXPECT_EQ(window_->pointSize(), (PixelSize{1280, 720}));
    int minWidth = 0, minHeight = 0;
    SDL_GetWindowMinimumSize(window_->sdlWindow(), &minWidth, &minHeight);
    EXPECT_EQ(minWidth, 800);
    EXPECT_EQ(minHeight, 450);
    // X reports one pixel a point: the render size is the drawable itself.
    EXPECT_EQ(window_->drawableSize(), (PixelSize{1280, 720}));
    EXPECT_EQ(window_->renderSize(), (PixelSize{1280, 720}));

    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    // Joins the version into one number, 4.5 being 45, so that a later one such as 4.6 passes too.
    EXPECT_GE(major * 10 + minor, 45);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
    EXPECT_GT(window_->refreshInterval(), 0.0);
    EXPECT_FALSE(window_->fullScreen());
}

TEST_F(WindowOnX, ADrawnFrameReachesTheScreen) {
    // A dark blue frame with a red block in its middle, drawn with scissored clears.
    glDisable(GL_SCISSOR_TEST);
    // Each channel is a whole number of 255ths, so it can be read back as exactly that byte.
    glClearColor(3 / 255.0f, 8 / 255.0f, 19 / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // Clears obey the scissor box, so the second one fills only columns 320 to 959 and rows 180 to
    // 539.
    glScissor(320, 180, 640, 360);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Left on, the box would also confine later clears to the block.
    glDisable(GL_SCISSOR_TEST);

    // Read the window's framebuffer as it is about to be presented. GL rows count from the
    // bottom.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    struct Row {
        int x, y;
        std::array<unsigned, 3> rgb;
    };
    // The points lie on both sides of the edges: 320,180 and 959,539 are the block's first and
    // last pixels, while 319, 960 and row 540 are just outside it.
    const Row rows[] = {
        {10, 10, {3, 8, 19}},    {1270, 710, {3, 8, 19}}, {640, 360, {255, 0, 0}},
        {320, 180, {255, 0, 0}}, {959, 539, {255, 0, 0}}, {319, 360, {3, 8, 19}},
        {960, 360, {3, 8, 19}},  {640, 540, {3, 8, 19}},
    };
    for (const Row& row : rows) {
        std::array<unsigned char, 4> pixel{};
        glReadPixels(row.x, row.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        EXPECT_EQ(pixel[0], row.rgb[0]) << row.x << "," << row.y;
        EXPECT_EQ(pixel[1], row.rgb[1]) << row.x << "," << row.y;
        EXPECT_EQ(pixel[2], row.rgb[2]) << row.x << "," << row.y;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Swapping comes after the reading, because the back buffer's contents are undefined once it
    // has been presented.
    window_->swap();
}

TEST_F(WindowOnX, FramesFollowTheDisplaysCadence) {
    // Xvfb's swap never waits for a display, so the pacer does the waiting: every target lies a
    // whole number of intervals after the first, and each is later than the one before.
    SystemMonotonicClock clock;
    FramePacer pacer(clock, window_->refreshInterval());
    const double interval = pacer.interval();
    // Serves as the origin from which all later targets are measured.
    const double first = pacer.beginFrame();
    double previous = first;
    for (int frame = 0; frame < 8; ++frame) {
        glClear(GL_COLOR_BUFFER_BIT);
        window_->swap();
        pacer.framePresented();
        const double target = pacer.beginFrame();
        // For example, with an interval of 1/60 s a target 0.05 s after the first is slot 3. Slots
        // may be skipped on a slow machine; only a target between two slots fails.
        const double slots = (target - first) / interval;
        EXPECT_NEAR(slots, std::round(slots), 1e-6) << frame;
        // The rounding check alone would accept the same slot again, or an earlier one.
        EXPECT_GT(target, previous) << frame;
        previous = target;
    }
}

TEST_F(WindowOnX, ASteadyFramesInputAndPacingAllocateNothing) {
    SystemMonotonicClock clock;
    FramePacer pacer(clock, window_->refreshInterval());
    std::vector<InputEvent> events;
    // The room is made before counting starts, so that storing the events does not need to grow
    // the vector.
    events.reserve(256);
    // Events that arrive while the frame runs: pointer motion and key presses.
    for (int i = 0; i < 16; ++i) {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        // It has to be the real window's id, or the events would be dropped as belonging to
        // another window.
        motion.motion.windowID = window_->id();
        motion.motion.x = 10 + i;
        SDL_PushEvent(&motion);
    }
    std::size_t seen = 0;
    // Counting begins only here, after the clock, the pacer, the vector and the queued events have
    // been set up.
    skerryvale::testing::AllocationScope scope;
    for (int frame = 0; frame < 4; ++frame) {
        pump_->poll(events);
        // The sum relies on each poll replacing the vector's contents.
        seen += events.size();
        pacer.beginFrame();
        pacer.framePresented();
    }
    EXPECT_EQ(scope.count(), 0u);
    // Shows that the frames really handled the input and did not pass by having nothing to do. It
    // is a lower bound because the display may add events of its own.
    EXPECT_GE(seen, 16u);
}

TEST_F(WindowOnX, TypedKeysArriveWithTheGamesCodes) {
    const std::string id = windowId();
    ASSERT_FALSE(id.empty());
    // Keys go to the window that has the focus, and --sync waits until the focus has really moved.
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", id}));
    // Removes the events that the change of focus brought.
    drain();
    ASSERT_TRUE(xdotool({"key", "--window", id, "--delay", "30", "w", "Escape", "ctrl+q", "Up"}));
    const auto events = collect([](const std::vector<InputEvent>& all) {
        int ups = 0;
        for (const auto& e : all) {
            const auto* key = std::get_if<KeyEvent>(&e);
            // Code 126 is the up arrow, the last key sent. Once it is released, the keys before it
            // have arrived too.
            ups += key != nullptr && !key->down && key->code == 126 ? 1 : 0;
        }
        return ups > 0;
    });
    std::string seen;
    for (const auto& e : events) {
        const auto* key = std::get_if<KeyEvent>(&e);
        // Only the Control held with Q matters here, and that shows in Q's own modifiers.
        if (key == nullptr || key->code == 59) continue;  // the Control key itself
        seen += (key->down ? "+" : "-") + std::to_string(key->code);
        // The mark is put on presses only, so Q reads "+12^ -12" whatever modifiers its release
        // carries.
        if (key->down && (key->modifiers & modifier::control)) seen += "^";
        seen += " ";
    }
    // W, Escape, Q (12) pressed with Control held, the up arrow.
    EXPECT_EQ(seen, "+13 -13 +53 -53 +12^ -12 +126 -126 ");
}

TEST_F(WindowOnX, TextInputDeliversTypedCharacters) {
    const std::string id = windowId();
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", id}));
    window_->setTextInput(true);
    drain();
    ASSERT_TRUE(xdotool({"type", "--window", id, "--delay", "30", "SV-1a"}));
    // Joins the pieces, since typed text may come spread over several events and polls.
    auto text = [](const std::vector<InputEvent>& all) {
        std::string typed;
        for (const auto& e : all) {
            if (const auto* t = std::get_if<TextEvent>(&e)) typed += t->text();
        }
        return typed;
    };
    // Waits for five bytes, the length of "SV-1a", and then compares the exact text.
    const auto events = collect([&](const auto& all) { return text(all).size() >= 5; });
    EXPECT_EQ(text(events), "SV-1a");

    window_->setTextInput(false);
    drain();
    // The same typing again, now with text input off: keys may arrive, text may not.
    ASSERT_TRUE(xdotool({"type", "--window", id, "--delay", "30", "xy"}));
    const auto after = collect([](const auto& all) {
        int ups = 0;
        for (const auto& e : all) {
            const auto* key = std::get_if<KeyEvent>(&e);
            ups += key != nullptr && !key->down ? 1 : 0;
        }
        // With no text to wait for, the release of both keys marks the end of the typing.
        return ups >= 2;
    });
    EXPECT_EQ(text(after), "") << "no text while text input is off";
}

TEST_F(WindowOnX, PointerPositionsAreInWindowPoints) {
    const std::string id = windowId();
    ASSERT_FALSE(id.empty());
    // (The pointer starts at the screen's centre, which is the window's centre: go elsewhere.)
    ASSERT_TRUE(xdotool({"mousemove", "--window", id, "--sync", "100", "50"}));
    ASSERT_TRUE(xdotool({"click", "--window", id, "1"}));
    const auto events = collect([](const auto& all) {
        for (const auto& e : all) {
            const auto* p = std::get_if<PointerEvent>(&e);
            // The release is the last event of a click, so the move and the press are already in
            // the list.
            if (p != nullptr && p->kind == PointerEvent::Kind::released) return true;
        }
        return false;
    });
    bool moved = false, pressed = false, released = false;
    for (const auto& e : events) {
        const auto* p = std::get_if<PointerEvent>(&e);
        if (p == nullptr) continue;
        // Only a move to exactly this point counts; others on the way there are ignored.
        if (p->kind == PointerEvent::Kind::moved && p->x == 100 && p->y == 50) moved = true;
        if (p->kind == PointerEvent::Kind::pressed) {
            pressed = true;
            EXPECT_EQ(p->button, 1);
            EXPECT_EQ(p->x, 100);
            EXPECT_EQ(p->y, 50);
        }
        if (p->kind == PointerEvent::Kind::released) released = true;
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(released);
}

TEST_F(WindowOnX, ResizingKeepsSixteenByNine) {
    struct Row {
        PixelSize asked, kept;
    };
    // The order of the rows matters, because each starts from the size the one before left, and
    // the side that changed leads. From 1280 x 720 the width grows to 1600, giving 1600 * 9 / 16 =
    // 900. Then the height grows to 1080, giving 1080 * 16 / 9 = 1920. From 1920 x 1080 only the
    // width changes in the last row.
    const Row rows[] = {
        {{1600, 720}, {1600, 900}},    // made wider: the height follows
        {{1600, 1080}, {1920, 1080}},  // made taller: the width follows
        {{1000, 1080}, {1000, 563}},   // only the width moved: the height follows (562.5)
    };
    for (const Row& row : rows) {
        // Asks SDL directly, so the shape has to be restored in answer to the resize and not by
        // the caller.
        SDL_SetWindowSize(window_->sdlWindow(), row.asked.width, row.asked.height);
        // Used for its polling: the events are ignored, and the wait ends as soon as the corrected
        // size is there. If it never comes, the checks below show the size that was left.
        collect([&](const auto&) { return window_->pointSize() == row.kept; });
        EXPECT_EQ(window_->pointSize().width, row.kept.width) << row.asked.width;
        EXPECT_EQ(window_->pointSize().height, row.kept.height) << row.asked.height;
    }
}

TEST_F(WindowOnX, FullScreenTogglesAndTheClipboardHoldsText) {
    window_->toggleFullScreen();
    // The switch takes effect through the display's events, so they are pumped before the state is
    // read.
    drain();
    EXPECT_TRUE(window_->fullScreen());
    window_->toggleFullScreen();
    drain();
    EXPECT_FALSE(window_->fullScreen());

    ProcessEnvironment environment;
    DesktopClipboard clipboard(environment, nullptr);
    // The second text has to replace the first, and its dash is three bytes of UTF-8 that must
    // come back unchanged.
    for (const char* text : {"SV-0000BEEF", "Skerryvale daily \xE2\x80\x94 sector 12"}) {
        EXPECT_TRUE(clipboard.setText(text));
        EXPECT_EQ(clipboard.text(), std::optional<std::string>(text));
    }
}

}  // namespace
}  // namespace skerryvale::platform
