// The whole window, the scene image and the interface over it, drawn headless from a real
// controller driven into each state by the screens of skerryvale-render --screen, compared with
// golden images (half size, 640 x 360 pixels, within the shared tolerance: channels within 6,
// at most one in 500 further off, none by more than 96). A few pixels are checked by hand.

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "CockpitScreens.h"
#include "HeadlessFlight.h"
#include "Screens.h"
#include "UiTestSupport.h"
#include "support/GlTest.h"
#include "support/GoldenImage.h"

namespace skerryvale {
namespace {

using testing::expectPixel;
using testing::Picture;

Picture picture(const tools::WindowPicture& w) {
    Picture p;
    p.width = w.width;
    p.height = w.height;
    p.rgba = w.rgba;
    return p;
}

// The screen drawn in its own window at `scale` pixels a point.
Picture draw(const tools::ScreenSetUp& screen, float scale) {
    tools::HeadlessFlight flight(ui::support::testFonts(), screen.width, screen.height, scale);
    screen.setUp(flight);
    return picture(flight.render());
}

TEST(ScreenRegistry, NamesAreUniqueAndWrittenAsTheToolTakesThem) {
    std::set<std::string> seen;
    for (const tools::ScreenSetUp& s : tools::screens()) {
        SCOPED_TRACE(std::string(s.name));
        EXPECT_TRUE(seen.insert(std::string(s.name)).second) << "named twice";
        EXPECT_FALSE(s.name.empty());
        EXPECT_NE(s.name, "list");
        for (char c : s.name)
            EXPECT_TRUE(std::islower(static_cast<unsigned char>(c)) ||
                        std::isdigit(static_cast<unsigned char>(c)) || c == '-');
        EXPECT_FALSE(s.what.empty());
        EXPECT_NE(s.setUp, nullptr);
        EXPECT_EQ(tools::findScreen(s.name), &s);
    }
    EXPECT_EQ(tools::findScreen("no-such-screen"), nullptr);
}

class CockpitGolden : public testing::GlTest {};

TEST_F(CockpitGolden, EveryCockpitScreenMatchesItsGolden) {
    if (!ui::support::gameFontsInstalled()) GTEST_SKIP() << "the game's fonts are not fetched";
    const char* const names[] = {"hangar", "hangar-compact", "flight",         "flight-alert",
                                 "paused", "paused-focus-1", "paused-focus-2", "paused-focus-3",
                                 "lost",   "replay-2x",      "reset-dialog",   "error"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const tools::ScreenSetUp* screen = tools::findScreen(name);
        ASSERT_NE(screen, nullptr);
        // Half size: 1280 x 720 points at 0.5, the compact 800 x 450 at 0.8.
        const float scale = 640.f / screen->width;
        const Picture p = draw(*screen, scale);
        ASSERT_EQ(p.width, 640);
        ASSERT_EQ(p.height, 360);
        testing::expectGolden(SKERRYVALE_GOLDEN_DIR, name, p);
    }
}

TEST_F(CockpitGolden, TheInterfaceBlendsOnGammaEncodedColours) {
    const tools::ScreenSetUp* screen = tools::findScreen("reset-dialog");
    ASSERT_NE(screen, nullptr);
    const Picture p = draw(*screen, 0.5f);
    // The hangar's launch button (0xB8E9FF, right of the dialog's card) under the dialog's scrim
    // 0x020812 at 0.8: on encoded values 0.2 × 184 + 0.8 × 2 = 38, 0.2 × 233 + 0.8 × 8 = 53,
    // 0.2 × 255 + 0.8 × 18 = 65. Blended in linear light it would be about (87, 103, 112).
    expectPixel(p, 590, 165, 0x263541, 3, "the launch button under the scrim");
    // The empty scene: the backdrop 0x030813 under the scrim: (2.2, 8, 18.2).
    expectPixel(p, 320, 330, 0x020812, 1, "the backdrop under the scrim");
}

TEST_F(CockpitGolden, TheStageIsLetterboxedInAWideWindow) {
    // A 1600 x 720 window: the stage is 1280 x 720 with bars of 160 at each side.
    tools::HeadlessFlight flight(ui::support::testFonts(), 1600, 720, 0.5f);
    tools::setUpHangar(flight);
    const Picture p = picture(flight.render());
    ASSERT_EQ(p.width, 800);
    expectPixel(p, 40, 150, 0x02050B, 0, "the left bar");
    expectPixel(p, 760, 150, 0x02050B, 0, "the right bar");
    expectPixel(p, 82, 150, 0x030813, 0, "the scene just inside the stage");
    expectPixel(p, 718, 250, 0x030813, 0, "and at its right edge");
}

}  // namespace
}  // namespace skerryvale
