// The workshop's and the arsenal's screens of skerryvale-render --screen, drawn headless from a
// real controller and cockpit at half size (640 x 360 pixels) and compared with golden images
// within the shared tolerance. A few pixels are checked by hand: the gamepad's focus colour on
// the return button exactly when the focus is on it, after one, two or three offers.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>

#include "HeadlessFlight.h"
#include "Screens.h"
#include "UiTestSupport.h"
#include "WorkshopStates.h"
#include "support/GlTest.h"
#include "support/GoldenImage.h"

namespace skerryvale {
namespace {

using testing::Picture;

Picture draw(const tools::ScreenSetUp& screen) {
    tools::HeadlessFlight flight(ui::support::testFonts(), screen.width, screen.height,
                                 640.f / screen.width);
    screen.setUp(flight);
    const tools::WindowPicture w = flight.render();
    Picture p;
    p.width = w.width;
    p.height = w.height;
    p.rgba = w.rgba;
    return p;
}

class WorkshopScreens : public testing::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (!ui::support::gameFontsInstalled()) GTEST_SKIP() << "the game's fonts are not fetched";
    }
};

TEST_F(WorkshopScreens, EveryScreenMatchesItsGolden) {
    for (const tools::WorkshopState& state : tools::kWorkshopStates) {
        const std::string name(state.name);
        SCOPED_TRACE(name);
        const tools::ScreenSetUp* screen = tools::findScreen(name);
        ASSERT_NE(screen, nullptr);
        const Picture p = draw(*screen);
        ASSERT_EQ(p.width, 640);
        ASSERT_EQ(p.height, 360);
        testing::expectGolden(SKERRYVALE_GOLDEN_DIR, name, p);
    }
}

// The table is the one list of these screens: a golden window kept here without its state
// would no longer be compared.
TEST(WorkshopStates, EveryGoldenWindowHasItsState) {
    int goldens = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SKERRYVALE_GOLDEN_DIR)) {
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() != ".png" || file.ends_with(".actual.png")) continue;
        ++goldens;
        const std::string name = entry.path().stem().string();
        const auto found =
            std::find_if(std::begin(tools::kWorkshopStates), std::end(tools::kWorkshopStates),
                         [&](const tools::WorkshopState& s) { return s.name == name; });
        EXPECT_NE(found, std::end(tools::kWorkshopStates)) << name;
    }
    EXPECT_EQ(goldens, static_cast<int>(std::size(tools::kWorkshopStates)));
}

// The brightest pixel's green channel over the return button's caption (canvas 392…616 by
// 694…714, halved): its text is 0x70E7FF when focused, 0xB6CDDD when not.
int captionGreen(const Picture& p) {
    int best = 0;
    for (int y = 347; y < 357; ++y)
        for (int x = 196; x < 308; ++x) best = std::max(best, static_cast<int>(p.at(x, y)[1]));
    return best;
}
int captionRed(const Picture& p) {
    int best = 0;
    for (int y = 347; y < 357; ++y)
        for (int x = 196; x < 308; ++x) best = std::max(best, static_cast<int>(p.at(x, y)[0]));
    return best;
}

TEST_F(WorkshopScreens, TheReturnButtonShowsTheFocusAfterTheOffers) {
    struct Row {
        const char* name;
        bool focused;
    };
    const Row rows[] = {{"workshop", false},     {"workshop-focus-3", true},
                        {"workshop-two", false}, {"workshop-two-focus-2", true},
                        {"workshop-one", false}, {"workshop-one-focus-1", true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Picture p = draw(*tools::findScreen(r.name));
        // 0x70E7FF: red well below green; 0xB6CDDD: red close to green.
        const int red = captionRed(p), green = captionGreen(p);
        ASSERT_GT(green, 150);
        if (r.focused)
            EXPECT_LT(red, green - 80) << red << " " << green;
        else
            EXPECT_GT(red, green - 40) << red << " " << green;
    }
}

}  // namespace
}  // namespace skerryvale
