// The workshop, the rack and the progression panel drawn offscreen with the game's fonts and
// compared with the pictures kept beside this file.

#include <gtest/gtest.h>

#include "WorkshopRig.h"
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

// A late build: lightning on the ship, missiles, plasma and the cannon on three drones.
Loadout lateBuild() {
    return buildOf({{"cannon", 9},
                    {"lightning", 6},
                    {"missiles", 5},
                    {"plasma", 2},
                    {"drones", 3},
                    {"rapid", 4},
                    {"speed", 2},
                    {"shield", 3},
                    {"cannonTrigger", 3},
                    {"lightningTrigger", 1},
                    {"chain", 2}});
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

// The progression panel side by side (490 wide) and stacked (165 wide, compact).
TEST_F(ViewGolden, ProgressionSideBySideAndStacked) {
    Readout h;
    h.phase = Phase::flight;
    h.rank = 14;
    h.research = 1234;
    h.cost = Readout::rankCost(14);
    h.credits = 2;
    h.canUpgrade = true;
    h.lifetime = 61000;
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
