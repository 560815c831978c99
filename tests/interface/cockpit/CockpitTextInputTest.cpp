// The window's text input follows the views' text focus: on while the challenges overlay's seed
// field has the keyboard, off as soon as it loses it (a click beside it, Escape, a run start).

#include <gtest/gtest.h>

#include <vector>

#include "ControllerFakes.h"
#include "UiTestSupport.h"
#include "interface/cockpit/Cockpit.h"
#include "interface/overlays/ChallengesOverlay.h"
#include "interface/overlays/Overlays.h"
#include "platform/text/UnicodeCase.h"

namespace skerryvale {
namespace {

class RecordingWindow final : public FlightWindow {
public:
    void setTextInput(bool on) override { textInput.push_back(on); }
    void toggleFullScreen() override {}
    std::vector<bool> textInput;
};

class CockpitTextInput : public ::testing::Test {
protected:
    void SetUp() override {
        flight = &rig.ready();
        view.resize(1280, 720, 1);
        view.setWindow(&window);
        overlays.emplace(*flight, OverlayServices{rig.clipboard, rig.clock, textCase});
        cockpit.emplace(*flight, view, ui::support::testFonts());
        cockpit->setOverlays(&*overlays);
        flight->attachViews(*cockpit);
        cockpit->update(now);
    }
    void frame() { cockpit->update(now += 1.0 / 60); }
    void click(ui::ViewId id) {
        for (const ui::HitRegion& r : cockpit->screen().drawList().regions()) {
            if (r.id != id) continue;
            const ui::Point at = r.inverse.inverted().apply({r.size.width / 2, r.size.height / 2});
            platform::PointerEvent e;
            e.x = at.x;
            e.y = at.y;
            e.button = 1;
            for (auto kind :
                 {platform::PointerEvent::Kind::moved, platform::PointerEvent::Kind::pressed,
                  platform::PointerEvent::Kind::released}) {
                e.kind = kind;
                flight->pointer(e, view.pointerStage());
            }
            frame();
            return;
        }
        ADD_FAILURE() << "no such control drawn";
    }

    testing::ControllerRig rig;
    platform::UnicodeCase textCase;
    FlightController* flight = nullptr;
    RecordingWindow window;
    FlightView view;
    std::optional<Overlays> overlays;
    std::optional<Cockpit> cockpit;
    double now = 5;
};

TEST_F(CockpitTextInput, OnOnlyWhileTheSeedFieldHasTheKeyboard) {
    EXPECT_TRUE(window.textInput.empty());  // off from the start, as the window opens
    flight->openChallenges();
    frame();
    EXPECT_TRUE(window.textInput.empty());
    click(ChallengesOverlay::ids().field);
    EXPECT_EQ(window.textInput, std::vector<bool>{true});
    click(ChallengesOverlay::ids().tabs[1]);  // beside the field
    EXPECT_EQ(window.textInput, (std::vector<bool>{true, false}));
    click(ChallengesOverlay::ids().field);
    // Escape closes the overlay around the field.
    EXPECT_TRUE(flight->key(platform::KeyEvent{true, false, true, 53, 0, 0}));
    frame();
    EXPECT_EQ(window.textInput, (std::vector<bool>{true, false, true, false}));
    // A run started from the field takes the keyboard back.
    flight->openChallenges();
    frame();
    click(ChallengesOverlay::ids().field);
    click(ChallengesOverlay::ids().launchSeed);
    EXPECT_EQ(flight->game().runMode, RunMode::customSeed);
    EXPECT_EQ(window.textInput, (std::vector<bool>{true, false, true, false, true, false}));
}

// With reduced motion the caret does not blink, so nothing animates while the field waits: a
// typed character and an editing key each ask for the frame that shows them, and only those.
TEST_F(CockpitTextInput, EditsInTheFieldAreDrawnWithoutTheCaretsBlink) {
    cockpit->setReduceMotion(true);
    flight->openChallenges();
    frame();
    click(ChallengesOverlay::ids().field);
    frame();
    EXPECT_FALSE(cockpit->wantsFrame()) << "the focused field at rest";
    platform::TextEvent typed;
    typed.bytes[0] = 'k';
    typed.size = 1;
    cockpit->text(typed);
    EXPECT_TRUE(cockpit->wantsFrame()) << "a typed character";
    frame();
    EXPECT_FALSE(cockpit->wantsFrame());
    // Backspace (virtual key 51) reaches the field through the controller's key handling.
    EXPECT_TRUE(flight->key(platform::KeyEvent{true, false, true, 51, 0, 0}));
    EXPECT_TRUE(cockpit->wantsFrame()) << "an editing key";
    frame();
    EXPECT_FALSE(cockpit->wantsFrame());
    // Without the field's focus text goes nowhere and asks for nothing.
    click(ChallengesOverlay::ids().tabs[1]);
    frame();
    cockpit->text(typed);
    EXPECT_FALSE(cockpit->wantsFrame());
}

}  // namespace
}  // namespace skerryvale
