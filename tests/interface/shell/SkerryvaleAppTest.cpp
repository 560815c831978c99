// The application shell against a real controller on recording fakes: the shortcuts never reach
// the game, the menu items forward to the controller (and refuse under an overlay where the
// flight beneath would move), the window's focus and minimising reach the controller, every
// way out saves once, and the bar and the About panel answer the pointer.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "ControllerFakes.h"
#include "engine/CampaignCoding.h"
#include "interface/shell/SkerryvaleApp.h"
#include "platform/ui/FontLibrary.h"
#include "support/AllocationCounter.h"

namespace skerryvale {
namespace {

using testing::ControllerRig;

class FakeWindow final : public ShellWindow {
public:
    bool fullScreen() const override { return full; }
    void setFullScreen(bool on) override {
        full = on;
        ++fullScreenChanges;
    }
    void minimise() override { ++minimised; }

    bool full = false;
    int fullScreenChanges = 0;
    int minimised = 0;
};

platform::KeyEvent press(std::uint16_t code, std::uint32_t modifiers = 0) {
    platform::KeyEvent event;
    event.down = true;
    event.known = true;
    event.code = code;
    event.modifiers = modifiers;
    return event;
}

platform::KeyEvent release(std::uint16_t code) {
    platform::KeyEvent event = press(code);
    event.down = false;
    return event;
}

platform::WindowEvent windowEvent(platform::WindowEvent::Kind kind) {
    return platform::WindowEvent{kind};
}

constexpr std::uint32_t kControl = platform::modifier::control;
constexpr std::uint32_t kSuper = platform::modifier::super;
constexpr ui::Size kWindow{1280, 720};

struct ShellRig {
    ControllerRig controller;
    FakeWindow window;
    std::unique_ptr<ui::FontLibrary> fonts =
        std::make_unique<ui::FontLibrary>(SKERRYVALE_TEST_FONTS_DIR, nullptr);
    FlightController& flight = controller.ready();
    SkerryvaleApp shell{flight, window, *fonts, std::string_view("1.0.0")};

    // A campaign run in flight.
    void fly() {
        flight.startRun(RunMode::campaign, 1, std::nullopt);
        ASSERT_EQ(flight.game().phase, Phase::flight);
    }
    void update(double now = 1) { shell.update(now, kWindow, 1); }
    // The centre, in window points, of the control `id` as last drawn; none when not shown.
    std::optional<ui::Point> centreOf(ui::ViewId id) const {
        for (const ui::HitRegion& region : shell.screen().drawList().regions()) {
            if (region.id != id) continue;
            const ui::Transform toPixels = region.inverse.inverted();
            return toPixels.apply({region.size.width / 2, region.size.height / 2});
        }
        return std::nullopt;
    }
    void click(ui::Point at) {
        using Kind = platform::PointerEvent::Kind;
        EXPECT_TRUE(shell.pointer({Kind::pressed, at.x, at.y, 1}));
        EXPECT_TRUE(shell.pointer({Kind::released, at.x, at.y, 1}));
        update(2);
    }
};

TEST(SkerryvaleApp, ShortcutsAreTheShellsAndNeverReachTheGame) {
    using namespace shellkey;
    struct Row {
        const char* what;
        platform::KeyEvent key;
        bool quits;
        int fullScreenChanges;
        int minimised;
    };
    const Row rows[] = {
        {"Ctrl+Q quits", press(q, kControl), true, 0, 0},
        {"Super+Q quits", press(q, kSuper), true, 0, 0},
        {"F11 toggles full screen", press(f11), false, 1, 0},
        {"Ctrl+Super+F toggles full screen", press(f, kControl | kSuper), false, 1, 0},
        {"Ctrl+H hides the window", press(h, kControl), false, 0, 1},
        {"F10 opens the menu bar", press(f10), false, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ShellRig rig;
        EXPECT_TRUE(rig.shell.key(row.key));
        EXPECT_EQ(rig.shell.quitRequested(), row.quits);
        EXPECT_EQ(rig.window.fullScreenChanges, row.fullScreenChanges);
        EXPECT_EQ(rig.window.minimised, row.minimised);
    }
    // Keys of the game are left to it.
    ShellRig rig;
    for (const std::uint16_t code : {std::uint16_t(13), returnKey, escape, space, f}) {
        EXPECT_FALSE(rig.shell.key(press(code))) << code;
    }
    EXPECT_FALSE(rig.shell.key(press(f, kControl))) << "Ctrl+F alone is no shortcut";
}

TEST(SkerryvaleApp, PauseResumeActsOnlyOnAFlightOrAPausedOne) {
    ShellRig rig;
    rig.shell.perform(ShellAction::togglePause);
    EXPECT_EQ(rig.flight.game().phase, Phase::hangar);
    rig.fly();
    rig.shell.perform(ShellAction::togglePause);
    EXPECT_EQ(rig.flight.game().phase, Phase::paused);
    rig.shell.perform(ShellAction::togglePause);
    EXPECT_EQ(rig.flight.game().phase, Phase::flight);
}

// The mended fault: with an overlay open, Pause / Resume, Upgrade Workshop and Toggle Sound
// from the menu used to resume the flight, open the workshop or start the sound beneath it.
TEST(SkerryvaleApp, UnderAnOverlayTheFlightItemsDoNothing) {
    for (const Overlay overlay :
         {Overlay::challenges, Overlay::controls, Overlay::log, Overlay::reset}) {
        SCOPED_TRACE(static_cast<int>(overlay));
        ShellRig rig;
        rig.fly();
        rig.flight.game().campaign.credits = 5;  // the workshop could open
        switch (overlay) {
            case Overlay::challenges:
                rig.shell.perform(ShellAction::openChallenges);
                break;
            case Overlay::controls:
                rig.shell.perform(ShellAction::openControls);
                break;
            case Overlay::log:
                rig.shell.perform(ShellAction::openLog);
                break;
            default:
                rig.shell.perform(ShellAction::requestReset);
                break;
        }
        ASSERT_EQ(rig.flight.overlay(), overlay);
        ASSERT_EQ(rig.flight.game().phase, Phase::paused);
        const bool muted = rig.controller.sound.muted();
        const int activations = rig.controller.sound.activations;
        for (const ShellAction action :
             {ShellAction::togglePause, ShellAction::toggleWorkshop, ShellAction::toggleSound}) {
            rig.shell.perform(action);
        }
        EXPECT_EQ(rig.flight.game().phase, Phase::paused);
        EXPECT_EQ(rig.flight.overlay(), overlay);
        EXPECT_EQ(rig.controller.sound.muted(), muted);
        EXPECT_EQ(rig.controller.sound.activations, activations);
        // Nor can the bar choose them: Return on the Flight menu's first row chooses
        // "Challenges & Boss Rush…", the first one open to choice.
        EXPECT_TRUE(rig.shell.key(press(shellkey::f10)));
        EXPECT_TRUE(rig.shell.key(press(shellkey::right)));
        EXPECT_EQ(rig.shell.menuBar().highlighted(), std::optional<int>(2));
    }
}

// Toggling the sound under an overlay (the workshop keeps its phase under one) only flips the
// setting; the sound starts again when the overlay closes.
TEST(SkerryvaleApp, SoundToggledUnderAnOverlayWaitsForItToClose) {
    ShellRig rig;
    rig.fly();
    rig.flight.game().campaign.credits = 5;
    rig.flight.workshop();
    ASSERT_EQ(rig.flight.game().phase, Phase::workshop);
    rig.flight.toggleSound();
    ASSERT_TRUE(rig.controller.sound.muted());
    rig.flight.openControls();
    ASSERT_EQ(rig.flight.game().phase, Phase::workshop);
    ASSERT_FALSE(rig.controller.sound.running());
    rig.flight.toggleSound();
    EXPECT_FALSE(rig.controller.sound.muted());
    EXPECT_FALSE(rig.controller.sound.running()) << "no sound under the overlay";
    rig.flight.closeControls();
    EXPECT_TRUE(rig.controller.sound.running());
}

TEST(SkerryvaleApp, EveryOtherItemForwardsToTheController) {
    ShellRig rig;
    rig.shell.perform(ShellAction::toggleAutofire);
    EXPECT_TRUE(rig.flight.autofire());
    rig.shell.perform(ShellAction::toggleSound);
    EXPECT_TRUE(rig.controller.sound.muted());
    rig.shell.perform(ShellAction::openControls);
    EXPECT_EQ(rig.flight.overlay(), Overlay::controls);
    rig.flight.closeControls();
    rig.shell.perform(ShellAction::openLog);
    EXPECT_EQ(rig.flight.overlay(), Overlay::log);
    rig.flight.closeLog();
    rig.shell.perform(ShellAction::requestReset);
    EXPECT_EQ(rig.flight.overlay(), Overlay::reset);
    rig.flight.cancelReset();
    rig.shell.perform(ShellAction::toggleFullScreen);
    EXPECT_TRUE(rig.window.full);
    EXPECT_EQ(rig.shell.menus()[2].items()[0].title, "Exit Full Screen");
    rig.shell.perform(ShellAction::toggleFullScreen);
    EXPECT_FALSE(rig.window.full);
    rig.shell.perform(ShellAction::quit);
    EXPECT_TRUE(rig.shell.quitRequested());
}

// Photo mode's way out stays in reach from everything the menu opens: each opener ends photo
// mode so the overlay shows, and the Photo Mode item itself leaves it.
TEST(SkerryvaleApp, PhotoModeIsLeftByEveryOpenerOfTheMenu) {
    struct Row {
        ShellAction opener;
        Overlay overlay;
    };
    const Row rows[] = {{ShellAction::openChallenges, Overlay::challenges},
                        {ShellAction::openControls, Overlay::controls},
                        {ShellAction::openLog, Overlay::log},
                        {ShellAction::requestReset, Overlay::reset}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.overlay));
        ShellRig rig;
        rig.fly();
        rig.shell.perform(ShellAction::togglePhotoMode);
        ASSERT_TRUE(rig.flight.photoMode());
        EXPECT_EQ(rig.flight.game().phase, Phase::paused);
        rig.shell.perform(row.opener);
        EXPECT_FALSE(rig.flight.photoMode());
        EXPECT_EQ(rig.flight.overlay(), row.overlay);
    }
    ShellRig rig;
    rig.shell.perform(ShellAction::togglePhotoMode);
    ASSERT_TRUE(rig.flight.photoMode());
    rig.shell.perform(ShellAction::togglePhotoMode);
    EXPECT_FALSE(rig.flight.photoMode());
}

// Switching to another application during a flight pauses it and switching back leaves it
// paused, while a hangar scene starts moving again; minimising deactivates as well.
TEST(SkerryvaleApp, FocusAndMinimisingReachTheController) {
    using Kind = platform::WindowEvent::Kind;
    ShellRig rig;
    rig.fly();
    rig.shell.windowEvent(windowEvent(Kind::focusLost));
    EXPECT_EQ(rig.flight.game().phase, Phase::paused);
    EXPECT_TRUE(rig.controller.surface.paused);
    EXPECT_FALSE(rig.controller.sound.running());
    rig.shell.windowEvent(windowEvent(Kind::focusGained));
    EXPECT_EQ(rig.flight.game().phase, Phase::paused);
    EXPECT_TRUE(rig.controller.surface.paused);

    ShellRig hangar;
    ASSERT_FALSE(hangar.controller.surface.paused);
    hangar.shell.windowEvent(windowEvent(Kind::minimised));
    EXPECT_TRUE(hangar.controller.surface.paused);
    hangar.shell.windowEvent(windowEvent(Kind::restored));
    EXPECT_FALSE(hangar.controller.surface.paused);
    hangar.shell.windowEvent(windowEvent(Kind::focusLost));
    EXPECT_TRUE(hangar.controller.surface.paused);
    hangar.shell.windowEvent(windowEvent(Kind::focusGained));
    EXPECT_FALSE(hangar.controller.surface.paused);

    // Losing the keyboard also closes an open menu bar.
    EXPECT_TRUE(hangar.shell.key(press(shellkey::f10)));
    hangar.shell.windowEvent(windowEvent(Kind::focusLost));
    EXPECT_FALSE(hangar.shell.menuBar().isOpen());
}

// Every way out only asks to quit; the end of the main loop saves once, whatever came.
TEST(SkerryvaleApp, EveryWayOutSavesOnce) {
    using Kind = platform::WindowEvent::Kind;
    struct Row {
        const char* what;
        std::function<void(SkerryvaleApp&)> quit;
    };
    const Row rows[] = {
        {"the menu", [](SkerryvaleApp& s) { s.perform(ShellAction::quit); }},
        {"Ctrl+Q", [](SkerryvaleApp& s) { s.key(press(shellkey::q, kControl)); }},
        {"closing the window (SIGTERM and SIGINT arrive the same way)",
         [](SkerryvaleApp& s) { s.windowEvent(windowEvent(Kind::closeRequested)); }},
        {"all of them",
         [](SkerryvaleApp& s) {
             s.perform(ShellAction::quit);
             s.key(press(shellkey::q, kControl));
             s.windowEvent(windowEvent(Kind::closeRequested));
             s.windowEvent(windowEvent(Kind::closeRequested));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ShellRig rig;
        rig.fly();
        rig.flight.game().campaign.score = 777;
        ++rig.flight.game().saveRevision;
        const int writes = rig.controller.store.writeCount();
        row.quit(rig.shell);
        EXPECT_TRUE(rig.shell.quitRequested());
        EXPECT_EQ(rig.controller.store.writeCount(), writes) << "nothing is saved before the end";
        rig.shell.terminate();
        rig.shell.terminate();
        // One save: the campaign and the high score, once.
        EXPECT_EQ(rig.controller.store.writeCount(), writes + 2);
        EXPECT_EQ(decodeCampaign(*rig.controller.store.data("campaign.v1")).score, 777);
        EXPECT_EQ(rig.flight.game().phase, Phase::paused);
    }
}

TEST(SkerryvaleApp, TheAboutPanelHoldsTheGameUntilItCloses) {
    ShellRig rig;
    rig.fly();
    rig.shell.perform(ShellAction::about);
    EXPECT_TRUE(rig.shell.about().isOpen());
    EXPECT_EQ(rig.flight.game().phase, Phase::paused) << "the panel takes the keyboard";
    // Keys go to the panel, not the game; Return closes it.
    EXPECT_TRUE(rig.shell.key(press(13)));
    EXPECT_TRUE(rig.shell.about().isOpen());
    EXPECT_FALSE(rig.shell.key(release(13))) << "releases still reach the game";
    EXPECT_TRUE(rig.shell.key(press(shellkey::returnKey)));
    EXPECT_FALSE(rig.shell.about().isOpen());
    EXPECT_EQ(rig.flight.game().phase, Phase::paused) << "a paused flight stays paused";

    ShellRig hangar;
    hangar.shell.perform(ShellAction::about);
    EXPECT_TRUE(hangar.controller.surface.paused);
    hangar.shell.windowEvent(windowEvent(platform::WindowEvent::Kind::focusGained));
    EXPECT_TRUE(hangar.controller.surface.paused) << "the panel still has the keyboard";
    EXPECT_TRUE(hangar.shell.key(press(shellkey::escape)));
    EXPECT_FALSE(hangar.controller.surface.paused) << "the hangar moves again";
}

TEST(SkerryvaleApp, TheBarAndThePanelAnswerThePointer) {
    using Kind = platform::PointerEvent::Kind;
    ShellRig rig;
    rig.update();
    EXPECT_FALSE(rig.shell.pointer({Kind::pressed, 100, 10, 1})) << "nothing shows: the game's";
    EXPECT_FALSE(rig.shell.pointer({Kind::released, 100, 10, 1}));

    rig.shell.key(press(shellkey::f10));
    rig.update();
    // The Flight title opens the Flight menu; its "Toggle Autofire" row chooses it.
    const auto flightTitle = rig.centreOf(MenuBar::titleId(1));
    ASSERT_TRUE(flightTitle.has_value());
    EXPECT_LT(flightTitle->y, MenuBar::kBarHeight);
    rig.click(*flightTitle);
    ASSERT_EQ(rig.shell.menuBar().openMenu(), std::optional<int>(1));
    const auto autofire = rig.centreOf(MenuBar::rowId(1, 4));
    ASSERT_TRUE(autofire.has_value());
    EXPECT_GT(autofire->y, MenuBar::kBarHeight);
    rig.click(*autofire);
    EXPECT_TRUE(rig.flight.autofire());
    EXPECT_FALSE(rig.shell.menuBar().isOpen());

    // A press outside the open bar closes it and goes no further.
    rig.shell.key(press(shellkey::f10));
    rig.update(3);
    EXPECT_TRUE(rig.shell.pointer({Kind::pressed, 900, 500, 1}));
    EXPECT_FALSE(rig.shell.menuBar().isOpen());
    EXPECT_TRUE(rig.shell.pointer({Kind::released, 900, 500, 1}));

    // Hovering another title while one is open switches to it.
    rig.shell.key(press(shellkey::f10));
    rig.update(4);
    const auto viewTitle = rig.centreOf(MenuBar::titleId(2));
    ASSERT_TRUE(viewTitle.has_value());
    rig.shell.pointer({Kind::moved, viewTitle->x, viewTitle->y, 0});
    rig.update(5);
    EXPECT_EQ(rig.shell.menuBar().openMenu(), std::optional<int>(2));

    // The About panel: a click beside its card closes it.
    rig.shell.key(press(shellkey::escape));
    rig.shell.perform(ShellAction::about);
    rig.update(6);
    ASSERT_TRUE(rig.centreOf(AboutPanel::okId()).has_value());
    rig.click({20, 700});
    EXPECT_FALSE(rig.shell.about().isOpen());
    rig.shell.perform(ShellAction::about);
    rig.update(7);
    rig.click(*rig.centreOf(AboutPanel::okId()));
    EXPECT_FALSE(rig.shell.about().isOpen());
}

TEST(SkerryvaleApp, OpeningTheBarLetsGoOfWhatTheGameHeld) {
    // D (code 2) held steers right, as the recorded frame shows; opening the bar lets go of it,
    // and the bar keeps the next press of D from the game.
    for (const bool openBar : {false, true}) {
        SCOPED_TRACE(openBar ? "bar opened" : "bar closed");
        ShellRig rig;
        rig.fly();
        EXPECT_TRUE(rig.flight.key(press(2)));
        if (openBar) {
            EXPECT_TRUE(rig.shell.key(press(shellkey::f10)));
            EXPECT_TRUE(rig.shell.key(press(2)));
        }
        rig.flight.draw(10.0);
        rig.flight.draw(10.0 + 1.0 / 60);
        ASSERT_TRUE(rig.flight.activeRecording().has_value());
        ASSERT_FALSE(rig.flight.activeRecording()->samples.empty());
        EXPECT_EQ(rig.flight.activeRecording()->samples.back().ax, openBar ? 0 : 1);
    }
}

// The shell's part of a frame, hidden and with the bar or the panel open, allocates nothing
// once its drawing has been made (an unchanged frame is built and compared only).
TEST(SkerryvaleApp, ASteadyFrameOfTheShellAllocatesNothing) {
    struct Row {
        const char* what;
        std::function<void(SkerryvaleApp&)> show;
    };
    const Row rows[] = {
        {"hidden", [](SkerryvaleApp&) {}},
        {"bar open", [](SkerryvaleApp& s) { s.key(press(shellkey::f10)); }},
        {"about panel", [](SkerryvaleApp& s) { s.perform(ShellAction::about); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ShellRig rig;
        row.show(rig.shell);
        rig.update(1);
        rig.update(1.1);
        testing::AllocationScope scope;
        rig.update(1.2);
        rig.shell.pointer({platform::PointerEvent::Kind::moved, 640, 360, 0});
        rig.update(1.3);
        EXPECT_EQ(scope.count(), 0u);
    }
}

}  // namespace
}  // namespace skerryvale
