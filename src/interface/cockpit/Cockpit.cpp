#include "interface/cockpit/Cockpit.h"

#include "interface/FlightController.h"
#include "interface/cockpit/CockpitHeader.h"
#include "interface/cockpit/CockpitPanels.h"
#include "interface/cockpit/CockpitPlacements.h"
#include "interface/cockpit/HeadsUpEffects.h"
#include "interface/cockpit/LaunchPanel.h"
#include "interface/cockpit/ReplayBanner.h"
#include "interface/cockpit/StatusArea.h"
#include "interface/kit/Cabinet.h"
#include "interface/kit/CabinetText.h"
#include "platform/ui/Stage.h"

namespace skerryvale {
namespace {

using namespace ui;

void bottomShade(Ui& ui) {
    const Color shade = Color::hex(0x030813, 0.92f);
    const GradientStop stops[] = {{Color::clear(), 0}, {shade, 0.35f}, {shade, 1}};
    ui.fill(Shape::rect(), Paint::linear(stops, {0.5f, 0}, {0.5f, 1}))
        .frame(kCanvasWidth, 140)
        .offset(0, 580);
}

void pauseBackdrop(Ui& ui) {
    ui.color(Color::hex(0x030813, 0.66f)).absorbClicks();
}

void errorBanner(Ui& ui, std::string_view text) {
    const Shape shape = Shape::rounded(18);
    CabinetText{text, 18, 0xEEF6FF, 0, false, false}
        .view(ui)
        .frame(600, -1)
        .padding(45)
        .background(shape, Paint::solid(Color::hex(0x101F32)))
        .clip(shape)
        .position(kCanvasWidth / 2, kCanvasHeight / 2);
}

}  // namespace

Cockpit::Cockpit(FlightController& flight, FlightView& view, ui::FontLibrary& fonts)
    : flight_(flight), view_(view), screen_(fonts) {}

bool Cockpit::wantsUpdate() const {
    return !built_ || pointerChanged_ || animating() || flight_.revision() != seenRevision_ ||
           flight_.hudRevision() != seenHud_ ||
           flight_.escalation().revision() != seenEffects_ ||
           flight_.escalation().pulse().revision() != seenPulse_ ||
           // A control under the pointer: its tooltip comes after a rest.
           screen_.interaction().hoveredControl() != 0;
}

bool Cockpit::animating() const {
    return animating_;
}

void Cockpit::refreshTexts() {
    if (flight_.revision() == textsRevision_ && flight_.hudRevision() == textsHud_) return;
    texts_.refresh(flight_);
    textsRevision_ = flight_.revision();
    textsHud_ = flight_.hudRevision();
}

bool Cockpit::buildScreen(double now) {
    refreshTexts();
    const ui::StageGeometry& g = view_.stage();
    return screen_.update({ui::kCanvasWidth, ui::kCanvasHeight}, g.canvasToPixels(view_.pixelsPerPoint()),
                          now, reduced_, [&](ui::Ui& ui) { build(ui); });
}

bool Cockpit::update(double now) {
    now_ = now;
    pointerChanged_ = false;
    if (hidden()) return false;
    bool changed = buildScreen(now);
    built_ = true;
    if (actions_.size() > 0) {
        // Carried out after the whole frame was built from one state, then built again.
        CockpitActions pending = actions_;
        actions_.clear();
        for (std::size_t i = 0; i < pending.size(); ++i) perform(pending[i]);
        changed = buildScreen(now) || changed;
        actions_.clear();
    }
    animating_ = screen_.animator().active();
    seenRevision_ = flight_.revision();
    seenHud_ = flight_.hudRevision();
    seenEffects_ = flight_.escalation().revision();
    seenPulse_ = flight_.escalation().pulse().revision();
    return changed;
}

void Cockpit::perform(CockpitAction action) {
    FlightController& f = flight_;
    switch (action) {
        case CockpitAction::startCampaign:
            f.startRun(RunMode::campaign, 1, std::nullopt);
            break;
        case CockpitAction::resume:
            f.resume();
            break;
        case CockpitAction::pauseOrResume:
            if (f.hud().phase == Phase::paused) {
                f.resume();
            } else {
                f.pause();
            }
            break;
        case CockpitAction::togglePhotoMode:
            f.togglePhotoMode();
            break;
        case CockpitAction::openControls:
            f.openControls();
            break;
        case CockpitAction::openChallenges:
            f.openChallenges();
            break;
        case CockpitAction::startPractice:
            f.startPractice(f.practiceSector());
            break;
        case CockpitAction::startReplay:
            f.startReplay();
            break;
        case CockpitAction::requestReset:
            f.requestReset();
            break;
        case CockpitAction::resetCampaign:
            f.resetCampaign();
            break;
        case CockpitAction::keepCampaign:
            f.cancelReset();
            break;
        case CockpitAction::openLog:
            f.openLog();
            break;
        case CockpitAction::closeLog:
            f.closeLog();
            break;
        case CockpitAction::toggleSound:
            f.toggleSound();
            break;
        case CockpitAction::toggleFullScreen:
            if (FlightWindow* window = view_.window()) window->toggleFullScreen();
            break;
        case CockpitAction::toggleReplaySpeed:
            f.setReplaySpeed(f.replaySpeed() == 1 ? 2 : 1);
            break;
        case CockpitAction::stopReplay:
            f.stopReplay();
            break;
        case CockpitAction::workshop:
            f.workshop();
            break;
    }
}

void Cockpit::build(ui::Ui& ui) {
    using namespace ui;
    FlightController& flight = flight_;
    CockpitState state;
    state.phase = flight.hud().phase;
    state.photoMode = flight.photoMode();
    state.confirmReset = flight.confirmReset();
    state.showLog = flight.showLog();
    state.showChallenges = flight.showChallenges();
    state.showControls = flight.showControls();
    state.replaying = flight.replaying();
    state.error = flight.error().has_value();
    composition_ = composeCockpit(state);
    const CockpitFrame frame{flight, texts_, actions_, compact(), fullScreen_};
    std::array<bool, static_cast<std::size_t>(CockpitLayer::count)> shown{};

    auto layer = [&](const PlacedLayer& placed) {
        const auto index = static_cast<std::size_t>(placed.layer);
        const bool fresh = !shown_[index];
        shown[index] = true;
        ui.zstack(Alignment::topLeading(),
                  [&] {
                      switch (placed.layer) {
                          case CockpitLayer::filler:
                              ui.color(Color::clear());
                              break;
                          case CockpitLayer::vignette:
                              shieldVignette(ui, flight.escalation());
                              break;
                          case CockpitLayer::bottomShade:
                              bottomShade(ui);
                              break;
                          case CockpitLayer::status:
                              statusArea(ui, frame);
                              break;
                          case CockpitLayer::header:
                              cockpitHeader(ui, frame);
                              break;
                          case CockpitLayer::intro:
                              intro(ui, frame);
                              break;
                          case CockpitLayer::pauseBackdrop:
                              pauseBackdrop(ui);
                              break;
                          case CockpitLayer::launchPanel:
                              launchPanel(ui, frame);
                              break;
                          case CockpitLayer::replayBanner:
                              replayBanner(ui, frame);
                              break;
                          case CockpitLayer::instruments:
                              instruments(ui, frame);
                              break;
                          case CockpitLayer::workshop:
                              placeWorkshop(ui, flight, fresh);
                              break;
                          case CockpitLayer::resetDialog:
                              resetDialog(ui, frame);
                              break;
                          case CockpitLayer::flightLog:
                              placeFlightLog(ui, flight, fresh);
                              break;
                          case CockpitLayer::challenges:
                              placeChallenges(ui, flight, fresh);
                              break;
                          case CockpitLayer::controls:
                              placeControls(ui, flight, fresh);
                              break;
                          case CockpitLayer::photoBar:
                              placePhotoBar(ui, flight, fresh);
                              break;
                          case CockpitLayer::errorBanner:
                              errorBanner(ui, *flight.error());
                              break;
                          case CockpitLayer::count:
                              break;
                      }
                  })
            .hitTesting(placed.pointer);
    };

    withCompactCabinet(ui, frame.compact, [&] {
        ui.zstack(Alignment::topLeading(),
                  [&] {
                      const CockpitComposition& c = composition_;
                      int i = 0;
                      // The heads-up layer: one stack over the whole canvas.
                      if (!state.photoMode) {
                          ui.zstack(Alignment::topLeading(), [&] {
                                for (; i < c.count && c.layers[static_cast<std::size_t>(i)].layer <=
                                                          CockpitLayer::instruments;
                                     ++i)
                                    layer(c.layers[static_cast<std::size_t>(i)]);
                            }).hitTesting(c.hudPointer);
                      }
                      for (; i < c.count; ++i) layer(c.layers[static_cast<std::size_t>(i)]);
                  })
            .frame(kCanvasWidth, kCanvasHeight, Alignment::topLeading())
            .clip();
    });
    shown_ = shown;
}

ui::Point Cockpit::pixels(ui::Point at) const {
    const float s = view_.pixelsPerPoint();
    return {at.x * s, at.y * s};
}

void Cockpit::pointerMoved(ui::Point at) {
    pointerChanged_ = true;
    if (hidden()) return;
    screen_.interaction().pointerMoved(pixels(at), screen_.drawList(), now_);
    view_.pointer(flight_, at, std::nullopt);
}

void Cockpit::pointerPressed(ui::Point at) {
    pointerChanged_ = true;
    if (hidden()) return;
    if (screen_.interaction().pointerPressed(pixels(at), screen_.drawList(), now_)) return;
    flightPressed_ = true;
    view_.focusFlight();
    view_.pointer(flight_, at, true);
}

void Cockpit::pointerReleased(ui::Point at) {
    pointerChanged_ = true;
    if (hidden()) return;
    screen_.interaction().pointerReleased(pixels(at), screen_.drawList(), now_);
    if (flightPressed_) {
        flightPressed_ = false;
        view_.pointer(flight_, at, false);
    }
}

void Cockpit::pointerLeft() {
    pointerChanged_ = true;
    screen_.interaction().pointerLeft();
    view_.pointerLeft(flight_);
}

}  // namespace skerryvale
