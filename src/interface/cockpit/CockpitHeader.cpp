#include "interface/cockpit/CockpitHeader.h"

#include <string>

#include "interface/FlightController.h"
#include "interface/cockpit/HeadsUpEffects.h"
#include "interface/kit/Cabinet.h"
#include "interface/kit/CabinetText.h"
#include "platform/window/Backdrop.h"

namespace skerryvale {
namespace {

using namespace ui;

// A statistic: its label over its value; it takes no pointer input.
void stat(Ui& ui, std::string_view label, std::string_view value, bool best, bool compact) {
    ui.vstack(0, HAlign::leading, [&] {
          CabinetText{label, compact ? 11.f : 9.f, 0x93A8C0, 2, false, false}.view(ui);
          if (best) {
              CabinetText{value, 18, 0x9FB5C7, 0, true, false}.view(ui);
          } else {
              CabinetText{value, compact ? 25.f : 22.f, 0xEEF6FF, 0, true, false}.view(ui);
          }
      }).hitTesting(false);
}

void roundButton(Ui& ui, ViewId id, const RoundButtonFace& face, bool compact,
                 CockpitActions& actions, const CockpitRequest& request) {
    if (ui.clicked(id) && face.enabled) actions.push(request);
    const float side = compact ? 82.f : 38.f;
    TextStyle glyph;
    glyph.face = FaceId::body;
    glyph.size = compact ? 32.f : 20.f;
    glyph.color = Color::hex(0xEEF6FF);
    ui.text(face.glyph, glyph)
        .frame(side, side)
        .background(Shape::circle(), Paint::solid(Color::hex(0x14283A, 0.6f)))
        .border(Shape::circle(), Color::hex(0x829AB1, 0.27f), 1)
        .opacity(face.enabled ? 1.f : 0.45f)
        .control(id, face.enabled)
        .tooltip(face.help);
}

void versionBadge(Ui& ui, std::string_view version, bool compact, CockpitActions& actions) {
    if (ui.clicked(headerControls::kVersion)) actions.push(CockpitAction::openLog);
    InlineText<48> label("v");
    label.append(version);
    CabinetText{label, compact ? 21.f : 12.f, 0xB4E4FF, 0.6f, true, false}
        .view(ui, {0, 0, 1, HAlign::leading, true})
        .padding(Insets::sym(5, 0))
        .frame(-1, compact ? 82.f : 44.f)
        .control(headerControls::kVersion);
}

void stageLine(Ui& ui, const CockpitFrame& f) {
    ui.hstack(10, VAlign::firstBaseline, [&] {
        CabinetText{f.texts.hullName, f.compact ? 18.f : 10.f, 0x8CA5C1, 3, false, false}.view(ui);
        if (const auto version = Cabinet::appVersion()) {
            versionBadge(ui, *version, f.compact, f.actions);
        }
    });
}

void titleBlock(Ui& ui, const CockpitFrame& f) {
    auto title = [&] {
        CabinetText{"SKERRYVALE", f.compact ? 28.f : 23.f, 0xEEF6FF, 3, true, true}.view(ui);
    };
    if (f.compact) {
        ui.vstack(-10, HAlign::leading, [&] {
            title();
            stageLine(ui, f);
        });
    } else {
        ui.hstack(13, VAlign::firstBaseline, [&] {
            title();
            stageLine(ui, f);
        });
    }
}

}  // namespace

RoundButtonFace fullScreenButton(bool fullScreen) {
    return {"\xE2\x9B\xB6", fullScreen ? "Exit fullscreen" : "Play fullscreen", true};
}

RoundButtonFace soundButton(bool muted) {
    return {muted ? "\xE2\x99\xAA" : "\xE2\x99\xAB", muted ? "Enable sound" : "Mute sound", true};
}

RoundButtonFace pauseButton(Phase phase) {
    const bool paused = phase == Phase::paused;
    return {paused ? "\xE2\x96\xB7" : "\xE2\x85\xA1", paused ? "Resume game" : "Pause game",
            phase == Phase::flight || paused};
}

void cockpitHeader(Ui& ui, const CockpitFrame& f) {
    const Readout& hud = f.flight.hud();
    ui.hstack(f.compact ? 17.f : 22.f, VAlign::center,
              [&] {
                  titleBlock(ui, f);
                  ui.spacer();
                  if (!f.compact) stat(ui, "BEST", f.texts.best, true, false);
                  scoreStat(ui, f.flight.escalation(), hud.score, f.compact);
                  stat(ui, "SECTOR", f.texts.sector, false, f.compact);
                  ui.hstack(8, VAlign::center, [&] {
                      roundButton(ui, headerControls::kFullScreen, fullScreenButton(f.fullScreen),
                                  f.compact, f.actions, {CockpitAction::toggleFullScreen, {}});
                      roundButton(ui, headerControls::kSound, soundButton(hud.muted), f.compact,
                                  f.actions,
                                  {CockpitAction::command, handledCommand(Command::toggleSound)});
                      roundButton(ui, headerControls::kPause, pauseButton(hud.phase), f.compact,
                                  f.actions, {CockpitAction::pauseOrResume, {}});
                  });
              })
        .padding(Insets::sym(30, f.compact ? 10.f : 14.f))
        .background([&] {
            ui.fill(Shape::rect(), Paint::linear(Color::hex(platform::kBackdropColor, 0.86f),
                                                 Color::clear(), {0.5f, 0}, {0.5f, 1}))
                .hitTesting(false);
        });
}

}  // namespace skerryvale
