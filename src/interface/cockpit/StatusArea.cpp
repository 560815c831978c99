/*
 * Draws the flight's readouts as separate layers of one stack anchored at the top left. Each layer
 * sets its own place with an offset or a position, so leaving one out does not move the others.
 * statusArea chooses the layers from the current readout, and one helper draws each. Nothing is
 * kept between frames, and the frame's compact flag only switches sizes and offsets.
 */
#include "interface/cockpit/StatusArea.h"

#include "interface/FlightController.h"
#include "interface/cockpit/HeadsUpEffects.h"
#include "interface/kit/CabinetLine.h"
#include "interface/kit/CabinetText.h"

namespace skerryvale {
namespace {

using namespace ui;

void modeLine(Ui& ui, const CockpitFrame& f) {
    ui.hstack(Ui::kDefaultSpacing, VAlign::center,
              [&] {
                  if (!f.texts.chain.empty())
                      CabinetText{f.texts.chain, 12, 0xFFCB80, 1.5f, true, false}.view(ui);
                  // Stays even when there is no chain text: it takes the free width and so holds
                  // the mode at the right edge.
                  ui.spacer();
                  CabinetText{f.texts.mode, f.compact ? 17.f : 12.f,
                              0x96E9FF,     f.compact ? 0.7f : 1.5f,
                              true,         false}
                      .view(ui);
              })
        .padding(Insets::sym(32, 0))
        .offset(0, f.compact ? 99.f : 70.f);
}

void evolutionPanel(Ui& ui, const CockpitFrame& f) {
    const float size = f.compact ? 20.f : 9.f;
    // A side of -1 sets no fixed size, so the panel's width is fixed and its height follows the
    // text and the line.
    ui.vstack(7, HAlign::center,
              [&] {
                  ui.hstack(Ui::kDefaultSpacing, VAlign::center, [&] {
                      CabinetText{f.texts.evolutionName, size, 0x8CADC4, 1, true, false}.view(ui);
                      ui.spacer(0);
                      CabinetText{f.texts.evolutionCount, size, 0xB0EAFF, 1, true, false}.view(ui);
                  });
                  CabinetLine{f.texts.evolutionProgress, 3, 0x4B9CE2, 0x92EFFF, 0x1E3346}.view(ui);
              })
        .frame(f.compact ? 370.f : 240.f, -1)
        .offset(32, f.compact ? 138.f : 110.f);
}

void bossBar(Ui& ui, const CockpitFrame& f) {
    const Readout& hud = f.flight.hud();
    ui.vstack(8, HAlign::center,
              [&] {
                  CabinetText{hud.boss, f.compact ? 17.f : 12.f, 0xFFB9A0, 2, true, false}.view(
                      ui, {0, 0, 1, HAlign::center, false});
                  CabinetLine{hud.bossHealth, 5, 0xD85336, 0xFFBF85, 0x1C1528}.view(ui);
              })
        .frame(f.compact ? 716.f : 563.f, -1)
        .offset(f.compact ? 435.f : 358.f, f.compact ? 120.f : 108.f);
}

void ramLabel(Ui& ui, const RamReadout& ram) {
    // Keeps the low 24 bits, the red, green and blue that Color::hex gets here: 0x1FF8040 becomes
    // 0xFF8040.
    const auto tint = static_cast<std::uint32_t>(ram.tint) & 0xFFFFFF;
    const Shape shape = Shape::rounded(5);
    const ui::Point at = ramLabelCentre(ram.point);
    // The order of the modifiers matters: the padding comes before the background so that the box
    // covers it, and the opacity comes after the outline so that text, box and outline fade
    // together.
    CabinetText{ram.text.view(), ram.impact ? 17.f : 13.f, tint, 0.5f, true, true}
        .view(ui)
        .fixedSize()
        .padding(ram.impact ? Insets::sym(11, 7) : Insets::sym(8, 4))
        .background(shape, Paint::solid(Color::hex(0x101421, 0.92f)))
        .clip(shape)
        .overlay([&] { ui.stroke(shape, Paint::solid(Color::hex(tint, 0.65f)), 1, false); })
        .fixedSize()
        .opacity(static_cast<float>(ram.opacity))
        .position(at.x, at.y, true);
}

}  // namespace

ui::Point ramLabelCentre(skerryvale::Point p) {
    // For example, the playfield point (500, 300) gives (400, 228): 0.8 × 300 is 240, less the
    // lift of 12.
    return {static_cast<float>(0.8 * p.x), static_cast<float>(0.8 * p.y - 12)};
}

void statusArea(Ui& ui, const CockpitFrame& f) {
    const Readout& hud = f.flight.hud();
    ui.zstack(Alignment::topLeading(), [&] {
          modeLine(ui, f);
          if (hud.phase != Phase::hangar) evolutionPanel(ui, f);
          // The boss bar depends on the boss's name alone, while the panel above and the banner
          // below also need a phase other than the hangar.
          if (!hud.boss.empty()) bossBar(ui, f);
          if (hud.phase != Phase::hangar && !hud.banner.empty()) {
              // Wrapped so the offset moves the banner, whatever its own modifiers.
              ui.zstack(Alignment::topLeading(), [&] {
                    sectorAnnouncement(ui, f.flight.escalation(), hud.banner, f.compact);
                }).offset(f.compact ? 153.6f : 230.4f, 194.4f);
          }
          if (hud.ram) ramLabel(ui, *hud.ram);
      }).hitTesting(false);
}

}  // namespace skerryvale
