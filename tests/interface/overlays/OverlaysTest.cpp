// The overlays as the cockpit places them: a fresh showing starts afresh, a kept one keeps its
// state, and the seed field has the keyboard only while its overlay is open.

#include <gtest/gtest.h>

#include "OverlayRig.h"
#include "interface/overlays/Overlays.h"

namespace skerryvale::testing {
namespace {

constexpr KeyCode kEscape = 53, kA = 0;

// The keyboard half of the views port, as the cockpit forwards it.
class KeyboardViews final : public FlightViews {
public:
    explicit KeyboardViews(Overlays& overlays) : overlays_(overlays) {}
    void draw(double) override {}
    bool wantsFrame() const override { return false; }
    bool pointer(const platform::PointerEvent&) override { return false; }
    bool key(const platform::KeyEvent& event) override { return overlays_.key(event); }
    void text(const platform::TextEvent& event) override { overlays_.text(event); }
    bool hasTextFocus() const override { return overlays_.hasTextFocus(); }
    void releaseTextFocus() override { overlays_.releaseTextFocus(); }

private:
    Overlays& overlays_;
};

platform::TextEvent typed(std::string_view text) {
    platform::TextEvent e;
    for (char c : text) e.bytes[e.size++] = c;
    return e;
}

struct OverlaysRig : OverlayRig {
    Overlays overlays{ready(), {clipboard, clock, textCase}};
    KeyboardViews views{overlays};
    bool fresh = true;

    OverlaysRig() {
        flight->attachViews(views);
        body = [this](ui::Ui& ui) {
            overlays.challenges(ui, fresh);
            fresh = false;
        };
    }
};

TEST(Overlays, AFreshShowingStartsAfreshAndAKeptOneKeepsItsState) {
    OverlaysRig rig;
    rig.flight->openChallenges();
    rig.frame();
    ASSERT_TRUE(rig.click(ChallengesOverlay::ids().tabs[2]));
    rig.frame();
    EXPECT_EQ(rig.overlays.challengesOverlay()->selectedTab(), RunMode::bossRush);
    rig.flight->closeChallenges();
    rig.flight->openChallenges();
    rig.fresh = true;
    rig.frame();
    EXPECT_EQ(rig.overlays.challengesOverlay()->selectedTab(), RunMode::daily);
}

TEST(Overlays, TheSeedFieldHasTheKeyboardOnlyWhileItsOverlayIsOpen) {
    OverlaysRig rig;
    EXPECT_FALSE(rig.overlays.hasTextFocus());
    rig.flight->openChallenges();
    rig.frame();
    ASSERT_TRUE(rig.click(ChallengesOverlay::ids().field));
    EXPECT_TRUE(rig.overlays.hasTextFocus());
    // Keys and text through the controller reach the field; Escape closes the overlay.
    rig.flight->text(typed("ion storm"));
    EXPECT_TRUE(rig.flight->key(rig.keyDown(kA, platform::modifier::control)));
    EXPECT_EQ(rig.overlays.challengesOverlay()->seed().state().selectedText(), "ion storm");
    EXPECT_TRUE(rig.flight->key(rig.keyDown(kEscape)));
    EXPECT_EQ(rig.flight->overlay(), Overlay::none);
    EXPECT_FALSE(rig.overlays.hasTextFocus());
    rig.flight->text(typed("x"));
    EXPECT_EQ(rig.overlays.challengesOverlay()->seed().text(), "ion storm");

    // A run started from the field takes the keyboard back.
    rig.flight->openChallenges();
    rig.fresh = true;
    rig.frame();
    ASSERT_TRUE(rig.click(ChallengesOverlay::ids().field));
    rig.flight->text(typed("SV-0000BEEF"));
    EXPECT_TRUE(rig.flight->key(rig.keyDown(36)));  // Return
    EXPECT_EQ(rig.flight->game().runMode, RunMode::customSeed);
    EXPECT_EQ(rig.flight->activeRecording().value().seed, 0xBEEFu);
    EXPECT_FALSE(rig.overlays.challengesOverlay()->editingSeed());
}

}  // namespace
}  // namespace skerryvale::testing
