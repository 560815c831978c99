/*
 * Turns the rows of kWorkshopStates into screen table entries and drives a HeadlessFlight into the
 * state of each. A row's set-up function stores a campaign, restarts the game so that it is
 * loaded, and then works the controller or clicks a control.
 */
#include "WorkshopScreens.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>

#include "engine/CampaignCoding.h"
#include "interface/workshop/Workshop.h"

namespace skerryvale::tools {
namespace {

// Clicks a control of the interface's last drawing, by its identity.
void clickControl(HeadlessFlight& h, ui::ViewId id) {
    // The region's centre goes through its transform to pixels, then to points, then to stage
    // units. At 2 pixels a point, with the stage at 20 and scale 0.5, pixel 640 becomes 320, then
    // 600. An id that was not drawn clicks nothing.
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

// The row is a template argument, so each instantiation is a plain function pointer with no state
// to carry.
template <std::size_t I>
void setUpRow(HeadlessFlight& h) {
    setUpWorkshopState(h, kWorkshopStates[I]);
}

template <std::size_t... I>
constexpr std::array<ScreenSetUp, sizeof...(I)> rowsOf(std::index_sequence<I...>) {
    return {ScreenSetUp{kWorkshopStates[I].name, kWorkshopStates[I].what, &setUpRow<I>,
                        kWorkshopStates[I].width, kWorkshopStates[I].height}...};
}

constexpr auto kRows = rowsOf(std::make_index_sequence<std::size(kWorkshopStates)>{});

}  // namespace

void setUpWorkshopState(HeadlessFlight& h, const WorkshopState& state) {
    h.store().setData(std::string(kCampaignStoreKey), encodeCampaign(savedCampaign(state)));
    h.restart();
    FlightController& flight = h.flight();
    flight.startRun(RunMode::campaign, 1, std::nullopt);
    if (state.kind == WorkshopState::Kind::arsenal) {
        h.fly(2);
        h.frames(2);
        return;
    }
    h.fly(1);
    flight.pause();
    flight.workshop();
    // The click below needs a drawn workshop, since it searches the last draw list.
    h.frames(2);
    if (state.kind == WorkshopState::Kind::telemetryHidden) {
        clickControl(h, Workshop::kTelemetryId);
    } else {
        flight.setPadFocusIndex(state.focus);
    }
    h.frames(2);
}

std::span<const ScreenSetUp> workshopScreens() {
    return kRows;
}

}  // namespace skerryvale::tools
