// Every overlay in each of its states lays out on the canvas: every control and every text
// inside it, and no two controls over each other.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "OverlayRig.h"
#include "interface/overlays/ChallengesOverlay.h"
#include "interface/overlays/ControlsOverlay.h"
#include "interface/overlays/FlightLog.h"
#include "interface/overlays/PhotoModeBar.h"

namespace skerryvale::testing {
namespace {

// Draws overlays in chosen states, one frame each, and checks the geometry of what was drawn. A
// state's build function drives the rig's controller and leaves in body a function that views the
// overlay. The test's loop gives each state its own rig, readies it, runs build, draws a frame and
// hands the draw list to expectLaidOut. The state's name also matters: one containing "full" gets
// a stored leaderboard and two extra checks.
struct State {
    const char* name;
    std::function<void(OverlayRig&, std::function<void(ui::Ui&)>&)> build;
};

// Containers are left out of the pairwise check because they lie under the controls placed on them
// and would count as overlapping every one.
void expectLaidOut(OverlayRig& rig, const std::set<ui::ViewId>& containers) {
    const ui::Rect canvas{0, 0, 1280, 720};
    std::vector<std::pair<ui::ViewId, ui::Rect>> controls;
    for (const ui::HitRegion& r : rig.screen.drawList().regions()) {
        if (r.id == 0 || r.scroll || containers.count(r.id)) continue;
        bool seen = false;
        // An id may own several regions. Listing it twice would compare its box with itself and
        // report an overlap.
        for (const auto& c : controls) seen = seen || c.first == r.id;
        if (!seen) controls.emplace_back(r.id, rig.box(r.id));
    }
    // With no controls the loops below would pass without checking anything.
    EXPECT_FALSE(controls.empty());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ui::Rect a = controls[i].second;
        // A box lies inside the canvas exactly when cutting it to the canvas changes nothing: x
        // 1270 with width 20 would come back 10 wide and fail.
        EXPECT_EQ(a.intersection(canvas), a) << "control " << i << " leaves the canvas";
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const ui::Rect overlap = a.intersection(controls[j].second);
            // Both directions must exceed half a unit, so neighbours that share an edge or overlap
            // by a rounding error pass, whatever their height.
            EXPECT_FALSE(overlap.width > 0.5f && overlap.height > 0.5f)
                << "controls " << i << " and " << j << " overlap";
        }
    }
    for (const ui::DrawCommand& c : rig.screen.drawList().commands()) {
        if (c.kind != ui::DrawKind::text) continue;
        ui::Rect t = OverlayRig::boxOf(c);
        // Text scrolled out of a list is cut by its clip.
        if (c.clip >= 0) t = t.intersection(rig.screen.drawList().clips()[c.clip].rect);
        // A text wholly outside its clip has nothing visible left to check.
        if (t.empty()) continue;
        EXPECT_EQ(t.intersection(canvas), t) << rig.screen.tree().text(c.text);
    }
}

TEST(OverlayLayout, EveryStateFitsTheCanvas) {
    std::vector<ChallengeEntry> full;
    // Nine entries with scores from 999999999999 down to 999999999991 and ids 1 to 9, so no two
    // share an id.
    for (int i = 0; i < 9; ++i)
        full.push_back(entry(RunMode::daily, 999999999999 - i, 9999, "2026-03-09", 10.0 + i,
                             static_cast<std::uint8_t>(i + 1)));
    const State states[] = {
        {"challenges, empty",
         [](OverlayRig& rig, auto& body) {
             rig.flight->openChallenges();
             auto o = std::make_shared<ChallengesOverlay>(*rig.flight, rig.clipboard, rig.clock,
                                                          rig.textCase);
             // The lambda shares ownership of the overlay, which must outlive build: the frame is
             // drawn after build has returned.
             body = [o](ui::Ui& ui) { o->view(ui); };
         }},
        {"challenges, full board of long scores, a long code typed, refused and copied",
         [&](OverlayRig& rig, auto& body) {
             rig.flight->openChallenges();
             auto o = std::make_shared<ChallengesOverlay>(*rig.flight, rig.clipboard, rig.clock,
                                                          rig.textCase);
             o->seed().setFocused(true);
             // 64 characters fill the field to its limit. The next one is refused and brings up
             // the kTooLong message, which is checked after the frame.
             o->type(std::string(64, 'W'));
             o->type("W");
             rig.flight->setPracticeSector(30);
             rig.flight->setPadFocusIndex(2);
             rig.clipboard.setText("x");
             body = [o](ui::Ui& ui) { o->view(ui); };
         }},
        {"controls, waiting, autofire on",
         [](OverlayRig& rig, auto& body) {
             rig.flight->openControls();
             rig.flight->setRebindingAction(GameAction::mute);
             rig.flight->toggleAutofire();
             auto o = std::make_shared<ControlsOverlay>(*rig.flight);
             body = [o](ui::Ui& ui) { o->view(ui); };
         }},
        {"photo bar with a long status",
         [](OverlayRig& rig, auto& body) {
             rig.flight->togglePhotoMode();
             // The answer is queued before the save asks for it, and pump delivers it, so the long
             // path is in the status before the frame is drawn.
             rig.saveDialog.answers.push_back(
                 {platform::SaveChoice::Outcome::fallback,
                  "/home/a-pilot-with-a-long-name/Pictures/Skerryvale-Sector12.png"});
             rig.flight->savePhotoPNG();
             rig.saveDialog.pump();
             auto o = std::make_shared<PhotoModeBar>(*rig.flight);
             body = [o](ui::Ui& ui) { o->view(ui); };
         }},
        {"flight log",
         [](OverlayRig& rig, auto& body) {
             rig.flight->openLog();
             auto o = std::make_shared<FlightLog>([] {});
             body = [o](ui::Ui& ui) { o->view(ui); };
         }},
    };
    const std::set<ui::ViewId> containers = {
        ChallengesOverlay::ids().backdrop,
        ChallengesOverlay::ids().panel,
        ControlsOverlay::ids().backdrop,
        ControlsOverlay::ids().panel,
        PhotoModeBar::ids().bar,
        FlightLog::ids().backdrop,
        FlightLog::ids().card,
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        OverlayRig rig;
        // The board goes into the store before ready() and before build opens the overlay.
        if (std::string(s.name).find("full") != std::string::npos)
            rig.store.setData(LeaderboardStore::kStoreKey, encodeLeaderboard(full));
        rig.ready();
        s.build(rig, rig.body);
        rig.frame();
        if (std::string(s.name).find("full") != std::string::npos) {
            // Shows that the crowded state really reached the screen. shows compares whole text
            // runs, so the score must be drawn in one piece, without separators.
            EXPECT_TRUE(rig.shows("999999999999"));
            EXPECT_TRUE(rig.shows(SeedField::kTooLong));
        }
        expectLaidOut(rig, containers);
    }
}

}  // namespace
}  // namespace skerryvale::testing
