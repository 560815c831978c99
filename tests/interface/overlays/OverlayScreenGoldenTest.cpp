// The overlays in the whole window, drawn headless from a real controller and cockpit by the
// screens of skerryvale-render --screen, compared with golden images (half size, 640 x 360
// pixels, within the shared tolerance), with a few pixels and facts checked by hand.

#include <gtest/gtest.h>

#include <string>

#include "HeadlessFlight.h"
#include "Screens.h"
#include "UiTestSupport.h"
#include "interface/overlays/Overlays.h"
#include "support/GlTest.h"
#include "support/GoldenImage.h"

namespace skerryvale {
namespace {

using testing::Picture;

Picture picture(const tools::WindowPicture& w) {
    Picture p;
    p.width = w.width;
    p.height = w.height;
    p.rgba = w.rgba;
    return p;
}

class OverlayScreenGolden : public testing::GlTest {};

TEST_F(OverlayScreenGolden, EveryOverlayScreenMatchesItsGolden) {
    if (!ui::support::gameFontsInstalled()) GTEST_SKIP() << "the game's fonts are not fetched";
    const char* const names[] = {
        "challenges-daily",
        "challenges-weekly",
        "challenges-bossrush",
        "challenges-seeded",
        "challenges-focus-1",
        "challenges-focus-2",
        "controls",
        "controls-focus-1",
        "controls-focus-2",
        "controls-focus-3",
        "controls-focus-4",
        "controls-focus-5",
        "controls-focus-6",
        "controls-focus-7",
        "controls-waiting",
        "photo-bar",
        "photo-bar-hidden",
        "flight-log",
        "flight-log-scrolled",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const tools::ScreenSetUp* screen = tools::findScreen(name);
        ASSERT_NE(screen, nullptr);
        tools::HeadlessFlight flight(ui::support::testFonts(), screen->width, screen->height, 0.5f);
        screen->setUp(flight);
        const Picture p = picture(flight.render());
        ASSERT_EQ(p.width, 640);
        ASSERT_EQ(p.height, 360);
        testing::expectGolden(SKERRYVALE_GOLDEN_DIR, std::string("window-") + name, p);
    }
}

// What the screens drove the game into, read back from the controller and the overlays.
TEST_F(OverlayScreenGolden, TheScreensShowWhatTheySay) {
    {
        tools::HeadlessFlight h(ui::support::testFonts(), 1280, 720, 0.5f);
        tools::findScreen("challenges-bossrush")->setUp(h);
        ChallengesOverlay* overlay = h.overlays().challengesOverlay();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->selectedTab(), RunMode::bossRush);
        EXPECT_EQ(overlay->seed().text(), "SV-1A2B3C4D");
        EXPECT_TRUE(h.cockpit().hasTextFocus());
    }
    {
        tools::HeadlessFlight h(ui::support::testFonts(), 1280, 720, 0.5f);
        tools::findScreen("controls-waiting")->setUp(h);
        EXPECT_EQ(h.flight().rebindingAction(), GameAction::pause);
        EXPECT_TRUE(h.flight().keyBindings().matches(GameAction::fire, 36));
        EXPECT_TRUE(h.flight().autofire());
    }
    {
        tools::HeadlessFlight h(ui::support::testFonts(), 1280, 720, 0.5f);
        tools::findScreen("photo-bar")->setUp(h);
        EXPECT_EQ(h.flight().photoStatus(), "Saved Skerryvale-Sector12.png");
    }
}

}  // namespace
}  // namespace skerryvale
