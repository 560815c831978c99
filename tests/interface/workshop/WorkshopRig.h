#pragma once

// A controller in the workshop, built on the controller tests' fakes, and the pointer moves and
// clicks that reach the views through a screen laid out on the design canvas.

#include <initializer_list>
#include <utility>

#include "ControllerFakes.h"
#include "UiTestSupport.h"
#include "engine/CampaignCoding.h"
#include "interface/workshop/Workshop.h"
#include "platform/ui/Screen.h"

namespace skerryvale::testing {

inline Loadout buildOf(std::initializer_list<std::pair<const char*, std::int64_t>> levels) {
    Loadout l;
    for (const auto& [key, level] : levels) l.levels[key] = level;
    return l;
}

// Every upgrade at its cap, then the given levels: a build with few upgrades left to offer.
inline Loadout maxedExcept(std::initializer_list<std::pair<const char*, std::int64_t>> levels) {
    Loadout l;
    for (const Upgrade& u : Loadout::catalog()) l.levels[u.key] = u.cap;
    for (const auto& [key, level] : levels) l.levels[key] = level;
    return l;
}

struct WorkshopRig : ControllerRig {
    // A saved campaign at sector 3 with this build and credits, its run started and paused and
    // the workshop open. Without stamps of earlier offers the draft makes its fixed first
    // offer; `offeredBefore` gives it one, so that any eligible upgrade may come up.
    FlightController& open(const Loadout& build, std::int64_t credits, bool offeredBefore = false) {
        Campaign c;
        if (offeredBefore) c.seen["cannon"] = 1;
        c.seed = 99;
        c.wave = 3;
        c.credits = credits;
        c.build = build;
        c.entryBuild = build;
        store.setData(std::string(kCampaignStoreKey), encodeCampaign(c));
        FlightController& f = ready();
        f.startRun(RunMode::campaign, 1, std::nullopt);
        f.pause();
        f.workshop();
        return f;
    }
};

// The workshop on a screen of the design canvas at scale 1.
struct WorkshopScreen {
    explicit WorkshopScreen(FlightController& flight) : workshop(flight), flight(&flight) {}

    Workshop workshop;
    FlightController* flight;
    ui::Screen screen{ui::support::testFonts()};
    double now = 0;

    // One frame, as the cockpit builds it: what the views ask for is done after they are built,
    // and they are built again.
    const ui::ViewTree& frame() {
        now += 1.0 / 60;
        InputCommand asked;
        auto build = [&](ui::Ui& ui) { asked = workshop.view(ui); };
        const ui::Size canvas{ui::kCanvasWidth, ui::kCanvasHeight};
        screen.update(canvas, ui::Transform{}, now, false, build);
        if (asked.command != Command::none) {
            flight->perform(asked);
            screen.update(canvas, ui::Transform{}, now, false, build);
        }
        return screen.tree();
    }

    // Where the control `id` of the last drawing takes the pointer (canvas points, the same as
    // pixels here), or none. (The drawing's regions, not the tree: a frame that changed nothing
    // keeps the drawing it had and lays nothing out again.)
    std::optional<ui::Rect> controlFrame(ui::ViewId id) const {
        for (const ui::HitRegion& r : screen.drawList().regions()) {
            if (r.id != id) continue;
            const ui::Transform toCanvas = r.inverse.inverted();
            const ui::Point a = toCanvas.apply({0, 0});
            const ui::Point b = toCanvas.apply({r.size.width, r.size.height});
            return ui::Rect{a.x, a.y, b.x - a.x, b.y - a.y};
        }
        return std::nullopt;
    }
    static ui::Point centre(const ui::Rect& r) { return {r.midX(), r.midY()}; }

    void moveTo(ui::Point p) { screen.interaction().pointerMoved(p, screen.drawList(), now); }
    void click(ui::Point p) {
        screen.interaction().pointerPressed(p, screen.drawList(), now);
        screen.interaction().pointerReleased(p, screen.drawList(), now);
    }
    // Clicks the middle of a control of the last frame; false when it was not drawn.
    bool click(ui::ViewId id) {
        const auto r = controlFrame(id);
        if (!r) return false;
        click(centre(*r));
        return true;
    }
};

}  // namespace skerryvale::testing
