// Golden images of the overlays, drawn offscreen at half the canvas's size with the game's
// fonts: the challenges overlay on each tab with a typed code and with gamepad focus on each
// card, the controls overlay with focus on each row and waiting for a key, the photo bar with
// a long status and collapsed, and the flight log at the top and scrolled.

#include <gtest/gtest.h>

#include <string>

#include "OverlayRig.h"
#include "interface/overlays/ChallengesOverlay.h"
#include "interface/overlays/ControlsOverlay.h"
#include "interface/overlays/FlightLog.h"
#include "interface/overlays/PhotoModeBar.h"
#include "support/GlTest.h"
#include "support/GoldenImage.h"
#include "support/UiPicture.h"

namespace skerryvale::testing {
namespace {

using OverlayGolden = GlTest;

// Pixels per canvas point: the 1280 by 720 canvas becomes a 640 by 360 picture. Tests bring a view
// or its controller into a state, render() draws it at this scale, and expectGolden() compares the
// picture with the stored one of that name. A new scale changes the size of the pictures and also
// needs a new scroll position in the last test, which is given in picture pixels.
constexpr float kScale = 0.5f;

// Draws on a screen of its own, not the rig's, so a state shows up here only if the view object or
// the controller holds it. The optional between receives that screen, for input that must reach it
// directly.
Picture render(const std::function<void(ui::Ui&)>& body,
               const std::function<void(ui::Screen&)>& between = {}) {
    return renderViews(ui::support::testFonts(), 1280, 720, kScale, body, between);
}

// Inside this namespace, testing:: names skerryvale::testing and not GoogleTest's own namespace.
// It selects the three-argument function, which this one supplies with the golden directory.
void expectGolden(const std::string& name, const Picture& actual) {
    testing::expectGolden(SKERRYVALE_GOLDEN_DIR, name, actual);
}

// Text drawn without the game's fonts could not match the stored pictures, so the tests skip
// instead of failing.
bool fontsMissing() {
    return !ui::support::gameFontsInstalled();
}

TEST_F(OverlayGolden, ChallengesOnEachTab) {
    if (fontsMissing()) GTEST_SKIP() << "scripts/setup has not fetched the fonts";
    OverlayRig rig;
    std::vector<ChallengeEntry> board;
    // The numbers differ from row to row, the first falling from 48200 to 48200 - 3100 * 7 =
    // 26500, so swapped rows would show in the picture.
    for (int i = 0; i < 8; ++i)
        board.push_back(entry(RunMode::daily, 48200 - 3100 * i, 12 - i, "2026-03-09", 100.0 + i,
                              static_cast<std::uint8_t>(i + 1)));
    board.push_back(entry(RunMode::bossRush, 1234567, 21, "SV-7342360E", 300, 30));
    // Stored before ready(), so the board is already there when the controller is first used.
    rig.store.setData(LeaderboardStore::kStoreKey, encodeLeaderboard(board));
    rig.ready();
    rig.flight->openChallenges();
    ChallengesOverlay overlay(*rig.flight, rig.clipboard, rig.clock, rig.textCase);
    overlay.seed().setFocused(true);
    // Typed once; the same overlay object is drawn for the four tabs and carries the code along.
    overlay.type("SV-1A2B3C4D");
    const char* names[] = {"challenges-daily", "challenges-weekly", "challenges-bossrush",
                           "challenges-seeded"};
    for (int tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(names[tab]);
        // The rig's screen must draw the overlay before click() can find a tab on it. The click
        // changes the shared overlay, and render() then draws that same object on its own screen.
        rig.body = [&](ui::Ui& ui) { overlay.view(ui); };
        rig.frame();
        ASSERT_TRUE(rig.click(ChallengesOverlay::ids().tabs[tab]));
        // Focused again after the click, so the seed field looks the same in each picture whatever
        // the click did to its focus.
        overlay.seed().setFocused(true);
        expectGolden(names[tab], render([&](ui::Ui& ui) { overlay.view(ui); }));
    }
}

TEST_F(OverlayGolden, ChallengesWithGamepadFocusOnEachCard) {
    if (fontsMissing()) GTEST_SKIP() << "scripts/setup has not fetched the fonts";
    OverlayRig rig;
    rig.ready();
    rig.flight->openChallenges();
    ChallengesOverlay overlay(*rig.flight, rig.clipboard, rig.clock, rig.textCase);
    // The pad focus is kept by the controller, so one overlay serves both pictures,
    // challenges-focus-1 and challenges-focus-2.
    for (int focus : {1, 2}) {
        rig.flight->setPadFocusIndex(focus);
        expectGolden("challenges-focus-" + std::to_string(focus),
                     render([&](ui::Ui& ui) { overlay.view(ui); }));
    }
}

TEST_F(OverlayGolden, ControlsFocusedAndWaitingForAKey) {
    if (fontsMissing()) GTEST_SKIP() << "scripts/setup has not fetched the fonts";
    OverlayRig rig;
    rig.ready();
    rig.flight->openControls();
    ControlsOverlay overlay(*rig.flight);
    // Taken first, while the controller still has its starting state; the calls below change it
    // for the second picture.
    expectGolden("controls", render([&](ui::Ui& ui) { overlay.view(ui); }));
    rig.flight->setPadFocusIndex(3);
    // Row 3 has the focus while fire, row 4, waits, so the two highlights fall on different rows
    // of one picture. Setting the action directly needs no click, and so no frame on the rig's
    // screen.
    rig.flight->setRebindingAction(GameAction::fire);
    rig.flight->toggleAutofire();
    expectGolden("controls-waiting", render([&](ui::Ui& ui) { overlay.view(ui); }));
}

TEST_F(OverlayGolden, PhotoBarWithALongStatusAndCollapsed) {
    if (fontsMissing()) GTEST_SKIP() << "scripts/setup has not fetched the fonts";
    OverlayRig rig;
    rig.ready();
    rig.flight->togglePhotoMode();
    // The answer is queued before the save asks for it, and pump() runs after the request. The
    // long file name is there to test how the bar fits a long status.
    rig.saveDialog.answers.push_back({platform::SaveChoice::Outcome::chosen,
                                      "/tmp/Skerryvale-Sector12-over-the-northern-skerries.png"});
    rig.flight->savePhotoPNG();
    rig.saveDialog.pump();
    PhotoModeBar bar(*rig.flight);
    expectGolden("photo-bar-long-status", render([&](ui::Ui& ui) { bar.view(ui); }));
    rig.body = [&](ui::Ui& ui) { bar.view(ui); };
    rig.frame();
    // Clicked on the rig's screen, but it is the same bar that render() draws next, now collapsed.
    ASSERT_TRUE(rig.click(PhotoModeBar::ids().hide));
    expectGolden("photo-bar-hidden", render([&](ui::Ui& ui) { bar.view(ui); }));
}

TEST_F(OverlayGolden, FlightLogAtTheTopAndScrolled) {
    if (fontsMissing()) GTEST_SKIP() << "scripts/setup has not fetched the fonts";
    FlightLog top([] {});
    expectGolden("flight-log", render([&](ui::Ui& ui) { top.view(ui); }));
    // A separate log, so the scrolled picture does not depend on anything the first one left
    // behind.
    FlightLog scrolled([] {});
    expectGolden("flight-log-scrolled",
                 render([&](ui::Ui& ui) { scrolled.view(ui); },
                        [](ui::Screen& screen) {
                            // 640 of the 1280-point canvas: half the picture's pixels.
                            screen.interaction().scrolled({320, 300}, 520, screen.drawList());
                        }));
}

}  // namespace
}  // namespace skerryvale::testing
