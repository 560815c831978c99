#include "interface/cockpit/CockpitPanels.h"

#include "interface/FlightController.h"
#include "interface/cockpit/CockpitPlacements.h"
#include "interface/kit/CabinetPrimary.h"
#include "interface/kit/CabinetText.h"

namespace skerryvale {
namespace {

using namespace ui;

constexpr std::uint32_t kFocus = kPadFocusColour;

}  // namespace

InstrumentPlacement rackPlacement(bool compact) {
    return compact ? InstrumentPlacement{1042, {210, -20}} : InstrumentPlacement{710, {540, -20}};
}

InstrumentPlacement progressionPlacement(bool compact) {
    return compact ? InstrumentPlacement{165, {28, -22}} : InstrumentPlacement{490, {32, -24}};
}

void intro(Ui& ui, const CockpitFrame& f) {
    ui.vstack(0, HAlign::leading,
              [&] {
                  CabinetText{"FROM SPARK TO SUPERNOVA", 12, 0x87C2E4, 3, false, false}.view(ui);
                  ui.vstack(-6, HAlign::leading, [&] {
                        CabinetText{"Leave a", 58, 0xEEF6FF, -3, true, false}.view(ui);
                        CabinetText{"burning wake.", 58, 0xB4E4FF, -3, true, false}.view(ui);
                    }).padding(Insets::sym(0, 22));
                  if (!f.compact) {
                      CabinetText{"Break the incoming squadrons.\nBring down the dreadnoughts.",
                                  17,
                                  0xA9BBCF,
                                  0,
                                  false,
                                  false}
                          .view(ui, {6, 0, 1, HAlign::leading, false});
                  }
              })
        .frame(380, -1, Alignment::leading())
        .position(255, 321)
        .hitTesting(false);
}

void instruments(Ui& ui, const CockpitFrame& f) {
    const Readout& hud = f.flight.hud();
    const InstrumentPlacement rack = rackPlacement(f.compact);
    const InstrumentPlacement progression = progressionPlacement(f.compact);
    const Alignment bottomLeading{HAlign::leading, VAlign::bottom};
    ui.zstack(bottomLeading, [&] {
        ui.color(Color::clear());  // the stack fills the canvas
        ui.zstack(Alignment::center(), [&] { placeArsenalRack(ui, hud); })
            .frame(rack.width, -1)
            .offset(rack.offset.x, rack.offset.y);
        ui.zstack(Alignment::center(), [&] { placeProgression(ui, hud, f.actions, *f.workshop); })
            .frame(progression.width, -1)
            .offset(progression.offset.x, progression.offset.y);
    });
}

void resetDialog(Ui& ui, const CockpitFrame& f) {
    const int focus = f.flight.padFocusIndex();
    const Shape card = Shape::rounded(18);
    ui.zstack(Alignment::center(), [&] {
        ui.color(Color::hex(0x020812, 0.8f)).absorbClicks();
        ui.vstack(
              12, HAlign::leading,
              [&] {
                  CabinetText{"A FRESH FLIGHT", 12, 0x87C2E4, 3, false, false}.view(ui);
                  CabinetText{"Quit & start from scratch?", 25, 0xEEF6FF, 0, true, false}.view(ui);
                  CabinetText{
                      "Clear your weapons, banked credits and reactor progress. "
                      "Return to sector 1 on the left flank with the starter "
                      "fighter. Your all-time best score stays.",
                      15,
                      0xB0C5D4,
                      0,
                      false,
                      false}
                      .view(ui, {5, 0, 1, HAlign::leading, false})
                      .fixedSize(false, true);
                  // The gamepad reaches both buttons (0 and 1): each shows its focus.
                  View quit = CabinetPrimary::view(ui, resetControls::kReset, "QUIT & START OVER",
                                                   [&] { f.actions.push(Command::resetCampaign); });
                  if (focus == 0)
                      quit.overlay([&] {
                          ui.stroke(Shape::rounded(10), Paint::solid(Color::hex(kFocus)), 2, true)
                              .hitTesting(false);
                      });
                  if (ui.clicked(resetControls::kKeep)) f.actions.push(Command::cancelReset);
                  View keep = CabinetText{"Keep my campaign", 14, 0xB6CDDD, 0, false, false}
                                  .view(ui)
                                  .maxWidth()
                                  .padding(10);
                  if (focus == 1) keep = keep.border(Shape::rounded(10), Color::hex(kFocus), 2);
                  keep.control(resetControls::kKeep);
              })
            .padding(28)
            .frame(440, -1)
            .background(card, Paint::solid(Color::hex(0x091626)))
            .clip(card)
            .border(card, Color::hex(0x6691AA), 1);
    });
}

}  // namespace skerryvale
