// The controls overlay against a real controller: the key text of each row, rebinding through
// the controller's key handling, the gamepad focus, the autofire switch and the reset; and a key
// bound to Return here working in flight.

#include <gtest/gtest.h>

#include "OverlayRig.h"
#include "interface/overlays/ControlsOverlay.h"
#include "support/AllocationCounter.h"

namespace skerryvale::testing {
namespace {

constexpr KeyCode kEscape = 53, kReturn = 36, kK = 40, kW = 13, kSpace = 49;
constexpr std::uint32_t kWaitingFill = 0xFFD28A;
constexpr std::uint32_t kFocus = 0x70E7FF;

struct ControlsRig : OverlayRig {
    std::unique_ptr<ControlsOverlay> overlay;

    ControlsRig() {
        ready();
        open();
    }
    void open() {
        flight->openControls();
        overlay = std::make_unique<ControlsOverlay>(*flight);
        body = [this](ui::Ui& ui) { overlay->view(ui); };
        frame();
    }
    ui::ViewId keyButton(int row) const { return ControlsOverlay::ids().keys[row]; }
    // The key text drawn on row `row`'s key button.
    std::string keyTextOf(int row) const {
        const ui::Rect b = box(keyButton(row));
        for (const ui::DrawCommand& c : screen.drawList().commands()) {
            if (c.kind != ui::DrawKind::text) continue;
            const ui::Rect t = boxOf(c);
            if (t.midX() > b.x && t.midX() < b.maxX() && t.midY() > b.y && t.midY() < b.maxY())
                return std::string(screen.tree().text(c.text));
        }
        return {};
    }
    ui::FaceId keyFaceOf(int row) const {
        const ui::Rect b = box(keyButton(row));
        for (const ui::DrawCommand& c : screen.drawList().commands()) {
            if (c.kind != ui::DrawKind::text) continue;
            const ui::Rect t = boxOf(c);
            if (t.midX() > b.x && t.midX() < b.maxX() && t.midY() > b.y && t.midY() < b.maxY())
                return runStyle(c).style.face;
        }
        return ui::FaceId::body;
    }
};

TEST(ControlsOverlay, RowsShowTheirTitlesAndKeys) {
    ControlsRig rig;
    const char* titles[] = {"MOVE UP", "MOVE DOWN", "MOVE LEFT", "MOVE RIGHT",
                            "FIRE",    "PAUSE",     "WORKSHOP",  "TOGGLE SOUND"};
    // The standard set: W A S D with the arrows, Space, P with Escape, U, M.
    const char* keys[] = {"W / \xE2\x86\x91",
                          "S / \xE2\x86\x93",
                          "A / \xE2\x86\x90",
                          "D / \xE2\x86\x92",
                          "SPACE",
                          "P / ESC",
                          "U",
                          "M"};
    float lastY = -1;
    for (int row = 0; row < 8; ++row) {
        SCOPED_TRACE(titles[row]);
        EXPECT_TRUE(rig.shows(titles[row]));
        EXPECT_EQ(rig.keyTextOf(row), keys[row]);
        EXPECT_GT(rig.box(rig.keyButton(row)).y, lastY);  // in the actions' order
        lastY = rig.box(rig.keyButton(row)).y;
        EXPECT_GE(rig.box(rig.keyButton(row)).width, 140.f);
        EXPECT_FLOAT_EQ(rig.box(rig.keyButton(row)).height, 32.f);
    }
    // An action left without its primary key shows "—" before its secondary.
    rig.flight->setRebindingAction(GameAction::moveDown);
    rig.flight->key(rig.keyDown(kW));
    rig.frame();
    EXPECT_EQ(rig.keyTextOf(0), "\xE2\x80\x94 / \xE2\x86\x91");
    EXPECT_EQ(rig.keyTextOf(1), "W / \xE2\x86\x93");
}

TEST(ControlsOverlay, OnlyTheLastClickedRowWaits) {
    ControlsRig rig;
    ASSERT_TRUE(rig.click(rig.keyButton(2)));
    ASSERT_TRUE(rig.click(rig.keyButton(5)));
    ASSERT_TRUE(rig.click(rig.keyButton(5)));  // a second click leaves it waiting
    EXPECT_EQ(rig.flight->rebindingAction(), GameAction::pause);
    for (int row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        const bool waiting = row == 5;
        EXPECT_EQ(rig.keyTextOf(row) == ControlsOverlay::kWaiting, waiting);
        EXPECT_EQ(rig.keyFaceOf(row) == ui::FaceId::displayBold, waiting);
    }
    const auto filled = [&] {
        int n = 0;
        for (const ui::DrawCommand& c : rig.screen.drawList().commands())
            if (c.kind == ui::DrawKind::shape && c.strokeWidth == 0 &&
                rig.screen.tree().paint(c.paint).stops[0].color == ui::Color::hex(kWaitingFill))
                ++n;
        return n;
    };
    EXPECT_EQ(filled(), 1);
}

TEST(ControlsOverlay, RebindingThroughTheControllersKeys) {
    struct Case {
        const char* name;
        int row;
        KeyCode key;
        const char* rowText;    // the row's key text afterwards
        int otherRow;           // a row whose text changes too (-1: none)
        const char* otherText;  // and its text
    };
    const Case cases[] = {
        {"Escape refuses and keeps the bindings", 4, kEscape, "SPACE", -1, nullptr},
        {"a free key becomes the primary", 4, kK, "K", -1, nullptr},
        {"a key of another action moves here", 4, kW, "W", 0, "\xE2\x80\x94 / \xE2\x86\x91"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlsRig rig;
        const KeyBindings before = rig.flight->keyBindings();
        ASSERT_TRUE(rig.click(rig.keyButton(c.row)));
        EXPECT_EQ(rig.keyTextOf(c.row), ControlsOverlay::kWaiting);
        // Every key event is the controller's while a row waits; a key-up ends nothing.
        EXPECT_TRUE(rig.flight->key(rig.keyUp(kSpace)));
        EXPECT_TRUE(rig.flight->rebindingAction());
        EXPECT_TRUE(rig.flight->key(rig.keyDown(c.key)));
        EXPECT_FALSE(rig.flight->rebindingAction());
        EXPECT_EQ(rig.flight->overlay(), Overlay::controls);
        rig.frame();
        EXPECT_EQ(rig.keyTextOf(c.row), c.rowText);
        if (c.otherRow >= 0) {
            EXPECT_EQ(rig.keyTextOf(c.otherRow), c.otherText);
        }
        if (c.key == kEscape) {
            EXPECT_EQ(rig.flight->keyBindings(), before);
            EXPECT_FALSE(rig.store.data(KeyBindings::kStoreKey));
        } else {
            // Saved at once.
            EXPECT_EQ(KeyBindings::decode(rig.store.data(KeyBindings::kStoreKey).value()),
                      rig.flight->keyBindings());
        }
    }
}

TEST(ControlsOverlay, GamepadFocusBordersOneKeyButton) {
    for (int focus : {0, 3, 7, 8, 20}) {
        SCOPED_TRACE(focus);
        ControlsRig rig;
        rig.flight->setPadFocusIndex(focus);
        rig.frame();
        const auto bright = rig.strokes(kFocus, 0.95f);
        if (focus < 8) {
            ASSERT_EQ(bright.size(), 1u);
            const ui::Rect b = rig.box(rig.keyButton(focus));
            EXPECT_NEAR(bright[0]->transform.ty, b.y, 0.01f);
            EXPECT_EQ(rig.strokes(0x5C85A3, 0.4f).size(), 7u);
        } else {
            EXPECT_TRUE(bright.empty());
            EXPECT_EQ(rig.strokes(0x5C85A3, 0.4f).size(), 8u);
        }
    }
}

TEST(ControlsOverlay, TheAutofireSwitchIsStoredAndSurvivesARestart) {
    ControlsRig rig;
    EXPECT_TRUE(rig.shows("OFF"));
    ASSERT_TRUE(rig.click(ControlsOverlay::ids().autofire));
    EXPECT_TRUE(rig.flight->autofire());
    rig.frame();
    EXPECT_TRUE(rig.shows("ON"));
    EXPECT_FALSE(rig.shows("OFF"));
    const ui::DrawCommand* on = rig.textRun("ON");
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(rig.runStyle(*on).style.color, ui::Color::hex(0x082438));
    // The switch's capsule is the green fill behind its label.
    bool green = false;
    const ui::Rect sw = rig.box(ControlsOverlay::ids().autofire);
    for (const ui::DrawCommand& c : rig.screen.drawList().commands())
        if (c.kind == ui::DrawKind::shape &&
            rig.screen.tree().paint(c.paint).stops[0].color == ui::Color::hex(0x98FFAE) &&
            std::fabs(c.transform.tx - sw.x) < 0.01f)
            green = true;
    EXPECT_TRUE(green);
    EXPECT_FLOAT_EQ(sw.width, 72);
    EXPECT_FLOAT_EQ(sw.height, 34);

    // A new controller on the same store starts with autofire on.
    rig.flight.reset();
    rig.launch();
    EXPECT_TRUE(rig.flight->autofire());
}

TEST(ControlsOverlay, ResetDefaultsEndsAWaitAndRestoresTheStandardSet) {
    ControlsRig rig;
    ASSERT_TRUE(rig.click(rig.keyButton(4)));
    rig.flight->key(rig.keyDown(kK));
    ASSERT_TRUE(rig.click(rig.keyButton(1)));
    EXPECT_EQ(rig.flight->rebindingAction(), GameAction::moveDown);
    ASSERT_TRUE(rig.click(ControlsOverlay::ids().reset));
    EXPECT_FALSE(rig.flight->rebindingAction());
    EXPECT_EQ(rig.flight->keyBindings(), KeyBindings::standard());
    rig.frame();
    EXPECT_EQ(rig.keyTextOf(4), "SPACE");
    EXPECT_EQ(rig.keyTextOf(1), "S / \xE2\x86\x93");
    // Closing during a wait clears it too.
    ASSERT_TRUE(rig.click(rig.keyButton(6)));
    ASSERT_TRUE(rig.click(ControlsOverlay::ids().close));
    EXPECT_NE(rig.flight->overlay(), Overlay::controls);
    EXPECT_FALSE(rig.flight->rebindingAction());
    EXPECT_TRUE(rig.texts().empty());
}

// Return bound to fire here fires in flight: the frame's key routing lets a bound key through
// before its own use of Return (starting a run), and the overlay accepts Return like any key.
TEST(ControlsOverlay, FireBoundToReturnFiresInFlight) {
    ControlsRig rig;
    ASSERT_TRUE(rig.click(rig.keyButton(4)));
    EXPECT_TRUE(rig.flight->key(rig.keyDown(kReturn)));
    rig.frame();
    EXPECT_EQ(rig.keyTextOf(4), "RETURN");
    EXPECT_TRUE(rig.flight->keyBindings().matches(GameAction::fire, kReturn));
    ASSERT_TRUE(rig.click(ControlsOverlay::ids().close));

    // In the hangar Return still launches; in flight it holds fire.
    EXPECT_TRUE(rig.flight->key(rig.keyDown(kReturn)));
    rig.flight->key(rig.keyUp(kReturn));
    ASSERT_EQ(rig.flight->game().phase, Phase::flight);
    double t = 100;
    for (int i = 0; i < 10; ++i) rig.flight->draw(t += 1.0 / 60);
    EXPECT_TRUE(rig.flight->key(rig.keyDown(kReturn)));
    rig.flight->draw(t += 1.0 / 60);
    rig.flight->draw(t += 1.0 / 60);
    const auto& samples = rig.flight->activeRecording().value().samples;
    ASSERT_GE(samples.size(), 2u);
    EXPECT_TRUE(samples[samples.size() - 2].pressed);
    EXPECT_TRUE(samples.back().held);
    // Space no longer fires.
    rig.flight->key(rig.keyUp(kReturn));
    rig.flight->key(rig.keyDown(kSpace));
    rig.flight->draw(t += 1.0 / 60);
    EXPECT_FALSE(rig.flight->activeRecording().value().samples.back().held);
}

TEST(ControlsOverlay, ASteadyFrameAllocatesNothing) {
    ControlsRig rig;
    rig.flight->setPadFocusIndex(2);
    ASSERT_TRUE(rig.click(rig.keyButton(3)));
    for (int i = 0; i < 3; ++i) rig.frame();
    AllocationScope scope;
    for (int i = 0; i < 30; ++i) rig.frame();
    EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
}  // namespace skerryvale::testing
