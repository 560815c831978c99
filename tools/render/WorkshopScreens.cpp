#include "WorkshopScreens.h"

#include <initializer_list>
#include <string>
#include <utility>

#include "engine/CampaignCoding.h"
#include "interface/workshop/Workshop.h"

namespace skerryvale::tools {
namespace {

using Levels = std::initializer_list<std::pair<const char*, std::int64_t>>;

// A late build: lightning on the ship, missiles, plasma and the cannon on three drones.
Loadout lateBuild() {
    Loadout l;
    for (const auto& [key, level] : Levels{{"cannon", 9},
                                           {"lightning", 6},
                                           {"missiles", 5},
                                           {"plasma", 2},
                                           {"drones", 3},
                                           {"rapid", 4},
                                           {"speed", 2},
                                           {"shield", 3},
                                           {"cannonTrigger", 3},
                                           {"lightningTrigger", 1},
                                           {"chain", 2}})
        l.levels[key] = level;
    return l;
}

// Every upgrade at its cap but the given ones: a build with few upgrades left to offer.
Loadout maxedExcept(Levels levels) {
    Loadout l;
    for (const Upgrade& u : Loadout::catalog()) l.levels[u.key] = u.cap;
    for (const auto& [key, level] : levels) l.levels[key] = level;
    return l;
}

// A saved campaign in sector 4 with this build and two credits, started again, flown for a
// moment, paused and taken into the workshop. The stamp of an earlier offer lets the draft pick
// from everything the build may buy.
void openWorkshop(HeadlessFlight& h, const Loadout& build) {
    Campaign c;
    c.seed = 4242;
    c.wave = 4;
    c.rank = 6;
    c.research = 700;
    c.credits = 2;
    c.lifetime = 61000;
    c.build = build;
    c.entryBuild = build;
    c.seen["cannon"] = 1;
    h.store().setData(std::string(kCampaignStoreKey), encodeCampaign(c));
    h.restart();
    FlightController& flight = h.flight();
    flight.startRun(RunMode::campaign, 1, std::nullopt);
    h.fly(1);
    flight.pause();
    flight.workshop();
    h.frames(2);
}

// Clicks a control of the interface's last drawing, by its identity.
void clickControl(HeadlessFlight& h, ui::ViewId id) {
    const ui::StageGeometry& stage = h.view().stage();
    const float ppp = h.view().pixelsPerPoint();
    for (const ui::HitRegion& r : h.cockpit().screen().drawList().regions()) {
        if (r.id != id) continue;
        const ui::Point px = r.inverse.inverted().apply({r.size.width / 2, r.size.height / 2});
        h.click({(px.x / ppp - stage.stage.x) / stage.scale,
                 (px.y / ppp - stage.stage.y) / stage.scale});
        return;
    }
}

}  // namespace

void setUpWorkshop(HeadlessFlight& h, int offers, int focus) {
    switch (offers) {
        case 1:
            openWorkshop(h, maxedExcept({{"speed", 9}}));
            break;
        case 2:
            openWorkshop(h, maxedExcept({{"speed", 9}, {"rapid", 19}}));
            break;
        default:
            openWorkshop(h, lateBuild());
            break;
    }
    h.flight().setPadFocusIndex(focus);
    h.frames(2);
}

void setUpWorkshopTelemetryHidden(HeadlessFlight& h) {
    openWorkshop(h, lateBuild());
    clickControl(h, Workshop::kTelemetryId);
    h.frames(2);
}

void setUpArsenal(HeadlessFlight& h) {
    Campaign c;
    c.seed = 4242;
    c.wave = 4;
    c.rank = 14;
    c.research = 1234;
    c.credits = 2;
    c.lifetime = 61000;
    c.build = lateBuild();
    c.entryBuild = c.build;
    h.store().setData(std::string(kCampaignStoreKey), encodeCampaign(c));
    h.restart();
    h.flight().startRun(RunMode::campaign, 1, std::nullopt);
    h.fly(2);
    h.frames(2);
}

}  // namespace skerryvale::tools
