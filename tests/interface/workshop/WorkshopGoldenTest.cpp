// The workshop, the rack and the progression panel drawn offscreen with the game's fonts and
// compared with the pictures kept beside this file.

#include <gtest/gtest.h>

#include "WorkshopRig.h"
#include "WorkshopStates.h"
#include "interface/UserLocale.h"
#include "interface/kit/Cabinet.h"
#include "interface/workshop/ArsenalRack.h"
#include "interface/workshop/Progression.h"
#include "support/GlTest.h"
#include "support/UiPicture.h"

namespace skerryvale::testing {
namespace {

class ViewGolden : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (!ui::support::gameFontsInstalled())
            GTEST_SKIP() << "scripts/setup has not fetched the fonts";
    }
    static void expect(const std::string& name, const Picture& p) {
        expectGolden(SKERRYVALE_GOLDEN_DIR, name, p);
    }
    static Picture canvas(const std::function<void(ui::Ui&)>& body, float scale = 1) {
        return renderViews(ui::support::testFonts(), 1280, 720, scale, body);
    }
};

// The late build of the render tool's workshop and arsenal screens: lightning on the ship,
// missiles, plasma and the cannon on three drones.
Loadout lateBuild() {
    return tools::lateBuild();
}

TEST_F(ViewGolden, WorkshopThreeOffers) {
    Readout h;
    h.phase = Phase::workshop;
    h.sector = 7;
    h.credits = 2;
    h.build = lateBuild();
    h.choices = {"missileTrigger", "laser", "drones"};
    WorkshopRig rig;
    Workshop w(rig.ready());
    expect("workshop-three-offers", canvas([&](ui::Ui& ui) { w.viewOf(ui, h, 0); }));
}

// The rack as the cockpit places it: 710 wide, or 1042 in the compact layout.
TEST_F(ViewGolden, RackNormalAndCompact) {
    Readout h;
    h.phase = Phase::flight;
    h.shields = 47;
    h.build = lateBuild();
    for (const bool compact : {false, true}) {
        const float width = compact ? 1042 : 710;
        Picture p = renderViews(ui::support::testFonts(), static_cast<int>(width) + 20,
                                compact ? 130 : 110, 1, [&](ui::Ui& ui) {
                                    withCompactCabinet(ui, compact, [&] {
                                        ArsenalRack::view(ui, h).frame(width, -1).padding(10);
                                    });
                                });
        expect(compact ? "rack-compact" : "rack", p);
    }
}

// The progression panel side by side (490 wide) and stacked (165 wide, compact), with the
// arsenal screens' campaign: rank 14, 1,234 research, two credits, 61,000 lifetime.
TEST_F(ViewGolden, ProgressionSideBySideAndStacked) {
    const Campaign c = tools::arsenalCampaign();
    Readout h;
    h.phase = Phase::flight;
    h.rank = c.rank;
    h.research = c.research;
    h.cost = Readout::rankCost(c.rank);
    h.credits = c.credits;
    h.canUpgrade = true;
    h.lifetime = c.lifetime;
    for (const bool compact : {false, true}) {
        Progression panel(englishDigits());
        const float width = compact ? 165 : 490;
        Picture p = renderViews(ui::support::testFonts(), static_cast<int>(width) + 20,
                                compact ? 140 : 80, 1, [&](ui::Ui& ui) {
                                    withCompactCabinet(ui, compact, [&] {
                                        panel.view(ui, h, [] {}).frame(width, -1).padding(10);
                                    });
                                });
        expect(compact ? "progression-stacked" : "progression", p);
    }
}

}  // namespace
}  // namespace skerryvale::testing
