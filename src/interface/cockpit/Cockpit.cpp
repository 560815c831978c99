/*
 * Builds the interface from the flight controller's state and feeds pointer, keys and text back
 * into it. draw() runs update() and then paints. In update() the controls only queue requests in
 * actions_; the queue is carried out after the build, and a second build shows the result. Pointer
 * events are hit-tested against the drawing of the last build, and a taken scroll or a primary
 * release runs update() itself. The revisions stored at the end of update() are what wantsFrame()
 * compares to decide whether another frame is due.
 */
#include "interface/cockpit/Cockpit.h"

#include <cmath>

#include "interface/FlightController.h"
#include "interface/UserLocale.h"
#include "interface/cockpit/CockpitHeader.h"
#include "interface/cockpit/CockpitPainter.h"
#include "interface/cockpit/CockpitPanels.h"
#include "interface/cockpit/CockpitPlacements.h"
#include "interface/cockpit/HeadsUpEffects.h"
#include "interface/cockpit/LaunchPanel.h"
#include "interface/cockpit/ReplayBanner.h"
#include "interface/cockpit/StatusArea.h"
#include "interface/kit/Cabinet.h"
#include "interface/kit/CabinetText.h"
#include "interface/overlays/Overlays.h"
#include "platform/ui/Stage.h"
#include "platform/window/Backdrop.h"

namespace skerryvale {
namespace {

using namespace ui;

// Darkens the canvas from y = 580 to its lower edge at 720. The shade reaches full strength at 35
// % of the 140 units, 49 units down at y = 629, and stays even below that.
void bottomShade(Ui& ui) {
    const Color shade = Color::hex(platform::kBackdropColor, 0.92f);
    const GradientStop stops[] = {{Color::clear(), 0}, {shade, 0.35f}, {shade, 1}};
    ui.fill(Shape::rect(), Paint::linear(stops, {0.5f, 0}, {0.5f, 1}))
        .frame(kCanvasWidth, 140)
        .offset(0, 580);
}

// Dims the paused flight and takes the clicks that land on it, so that they do not reach what lies
// beneath.
void pauseBackdrop(Ui& ui) {
    ui.color(Color::hex(platform::kBackdropColor, 0.66f)).absorbClicks();
}

// The frame comes before the padding: the text gets 600 units of width, and 45 on either side make
// the card 690 wide.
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

// Keeps references to `flight` and `view`, so both must outlive the cockpit.
Cockpit::Cockpit(FlightController& flight, FlightView& view, ui::FontLibrary& fonts)
    : flight_(flight), view_(view), screen_(fonts), workshop_(flight, userLocale()) {}

// Compares the controller's counters with those update() stored last. While the stage is hidden
// update() returns before storing them, so a change made meanwhile still asks for a frame once
// there is something to show.
bool Cockpit::wantsFrame() const {
    return !built_ || pointerChanged_ || edited_ || animating_ ||
           flight_.revision() != seenRevision_ || flight_.hudRevision() != seenHud_ ||
           flight_.escalation().revision() != seenEffects_ ||
           flight_.escalation().pulse().revision() != seenPulse_ || tooltipDue();
}

bool Cockpit::tooltipDue() const {
    // The control under a resting pointer shows its tooltip after a while: draw then, once.
    if (tooltipShown_ || clock_ == nullptr) return false;
    // A due time that is not finite counts as no tooltip waiting. Once the tooltip is drawn,
    // tooltipShown_ ends the requests; otherwise a time already past would ask for frames without
    // end.
    const double due = screen_.interaction().tooltipDue();
    return std::isfinite(due) && clock_->now() >= due;
}

// Formats the texts again only when one of the two revisions moved. It runs before both builds of
// an update, so the second one already has the texts for what the requests changed.
void Cockpit::refreshTexts() {
    if (flight_.revision() == textsRevision_ && flight_.hudRevision() == textsHud_) return;
    texts_.refresh(flight_);
    textsRevision_ = flight_.revision();
    textsHud_ = flight_.hudRevision();
}

bool Cockpit::buildScreen(double now) {
    refreshTexts();
    const ui::StageGeometry& g = view_.stage();
    return screen_.update({ui::kCanvasWidth, ui::kCanvasHeight},
                          g.canvasToPixels(view_.pixelsPerPoint()), now, reduced_,
                          [&](ui::Ui& ui) { build(ui); });
}

// A time that is not finite leaves the previous one in place. The two input flags are cleared
// before the build, so a caller that wants one more frame must set its flag after this returns.
bool Cockpit::update(double now) {
    if (std::isfinite(now)) now_ = now;
    pointerChanged_ = false;
    edited_ = false;
    if (hidden()) return false;
    bool changed = buildScreen(now_);
    built_ = true;
    if (actions_.size() > 0) {
        // Carried out after the whole frame was built from one state, then built again.
        performPending();
        // The build stands left of `||` on purpose: with `changed` first, a changed first build
        // would skip the second.
        changed = buildScreen(now_) || changed;
        // Drops whatever the second build queued, so one update carries out a single round of
        // requests and a click cannot run twice.
        actions_.clear();
    }
    // Follows the requests, since they may have opened or closed the overlay whose text field has
    // the keyboard.
    followTextFocus();
    animating_ = screen_.animator().active();
    tooltipShown_ = screen_.interaction().tooltipControl(now_) != 0;
    // Read after the requests were carried out, so that changes they made, already in the second
    // build, do not ask for another frame.
    seenRevision_ = flight_.revision();
    seenHud_ = flight_.hudRevision();
    seenEffects_ = flight_.escalation().revision();
    seenPulse_ = flight_.escalation().pulse().revision();
    return changed;
}

// Switches the window's text input only when the focus changes, not on each update.
void Cockpit::followTextFocus() {
    const bool wanted = hasTextFocus();
    if (wanted == textInput_) return;
    textInput_ = wanted;
    if (FlightWindow* window = view_.window()) window->setTextInput(wanted);
}

// Paints even when update() reports an unchanged drawing, because the scene image beneath it may
// be a new one.
void Cockpit::draw(double time) {
    update(time);
    if (painter_ != nullptr)
        painter_->paint(*this, target_.framebuffer, target_.width, target_.height,
                        target_.windowRows);
}

// Walks a copy with actions_ already emptied, so the loop does not depend on what happens to the
// queue while a request runs.
void Cockpit::performPending() {
    const CockpitActions pending = actions_;
    actions_.clear();
    for (std::size_t i = 0; i < pending.size(); ++i) perform(pending[i]);
}

void Cockpit::perform(const CockpitRequest& request) {
    FlightController& f = flight_;
    switch (request.action) {
        case CockpitAction::command:
            f.perform(request.command);
            break;
        case CockpitAction::pauseOrResume:
            // Decided by the phase at this moment, not the one the button was drawn with, so an
            // earlier request in the same round counts.
            if (f.hud().phase == Phase::paused) {
                f.resume();
            } else {
                f.pause();
            }
            break;
        case CockpitAction::openLog:
            f.openLog();
            break;
        case CockpitAction::toggleFullScreen:
            if (FlightWindow* window = view_.window()) window->toggleFullScreen();
            break;
    }
}

void Cockpit::build(ui::Ui& ui) {
    using namespace ui;
    FlightController& flight = flight_;
    CockpitState state;
    state.screen = flight.screen();
    state.replaying = flight.replaying();
    state.error = flight.error().has_value();
    // Decides which layers are placed, in which order, and whether each takes the pointer; the
    // code below only draws that list.
    composition_ = composeCockpit(state);
    // Lends the views the state they read and the queue their controls write to. It holds for this
    // build only.
    const CockpitFrame frame{flight, texts_, actions_, compact(), fullScreen_, &workshop_};
    std::array<bool, static_cast<std::size_t>(CockpitLayer::count)> shown{};

    auto layer = [&](const PlacedLayer& placed) {
        const auto index = static_cast<std::size_t>(placed.layer);
        // True when the previous build did not have this layer. If a request opens the challenges,
        // the second build passes `fresh` as true and the next frame's build passes false; closing
        // and reopening them makes it true again.
        const bool fresh = !shown_[index];
        shown[index] = true;
        ui.zstack(Alignment::topLeading(), [&] {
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
                      placeWorkshop(ui, workshop_, actions_, fresh);
                      break;
                  case CockpitLayer::resetDialog:
                      resetDialog(ui, frame);
                      break;
                  case CockpitLayer::flightLog:
                      placeFlightLog(ui, overlays_, fresh);
                      break;
                  case CockpitLayer::challenges:
                      placeChallenges(ui, overlays_, fresh);
                      break;
                  case CockpitLayer::controls:
                      placeControls(ui, overlays_, fresh);
                      break;
                  case CockpitLayer::photoBar:
                      placePhotoBar(ui, overlays_, fresh);
                      break;
                  case CockpitLayer::errorBanner:
                      // Dereferenced without a check, so this layer may be placed only while the
                      // controller has an error, which composeCockpit() learns from state.error.
                      errorBanner(ui, *flight.error());
                      break;
                  case CockpitLayer::count:
                      break;
              }
          }).hitTesting(placed.pointer);
    };

    withCompactCabinet(ui, frame.compact, [&] {
        ui.zstack(Alignment::topLeading(),
                  [&] {
                      const CockpitComposition& c = composition_;
                      int i = 0;
                      // The heads-up layer: one stack over the whole canvas.
                      if (!state.screen.photoMode) {
                          ui.zstack(Alignment::topLeading(), [&] {
                                // Relies on the numeric order of CockpitLayer and on the
                                // composition listing the heads-up layers first: the loop stops at
                                // the first layer beyond `instruments`, and `i` carries on in the
                                // loop below. In photo mode this stack is skipped, `i` is still 0
                                // and the loop below places the whole list.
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
    // Stored only after all layers are placed, so each one was compared with the previous build
    // and not with this one.
    shown_ = shown;
}

// Window points to the pixels the drawing is laid out in: at 2 pixels per point, (100, 50) becomes
// (200, 100).
ui::Point Cockpit::pixels(double x, double y) const {
    const double s = view_.pixelsPerPoint();
    return {static_cast<float>(x * s), static_cast<float>(y * s)};
}

// Returns true when the interface takes the event, false when it is left to the flight.
bool Cockpit::pointer(const platform::PointerEvent& event) {
    using Kind = platform::PointerEvent::Kind;
    ui::Interaction& interaction = screen_.interaction();
    // A move that changes no control's hover leaves the drawing as it is: no frame for it.
    const ui::ViewId hovered = interaction.hoveredControl();
    if (event.kind != Kind::moved) pointerChanged_ = true;
    // Handled before the check for a hidden stage, so that the hover ends even when nothing is
    // shown.
    if (event.kind == Kind::left) {
        interaction.pointerLeft();
        return false;
    }
    // Nothing is drawn on a stage without area, so nothing takes the pointer.
    if (hidden() || !built_ || event.kind == Kind::entered) return false;
    const ui::Point at = pixels(event.x, event.y);
    const ui::DrawList& regions = screen_.drawList();
    switch (event.kind) {
        case Kind::moved:
            interaction.pointerMoved(at, regions, now_);
            if (interaction.hoveredControl() != hovered) pointerChanged_ = true;
            return false;
        case Kind::pressed:
            if (event.button != 1) return false;  // only the primary button clicks
            // Remembered for the release, which goes to whoever took the press: a press on the
            // flight let go over a button still returns false.
            pressTaken_ = interaction.pointerPressed(at, regions, now_);
            return pressTaken_;
        case Kind::scrolled: {
            // The wheel moves the content under the pointer, in canvas points.
            const float scale = view_.stage().scale;
            // Written as a negation so that NaN is refused along with zero and negative scales,
            // before the division.
            if (!(scale > 0)) return false;
            // At a scale of 1.5, a scroll of 30 moves the content by 20.
            const bool taken =
                interaction.scrolled(at, static_cast<float>(event.scroll / scale), regions);
            if (taken) {
                // Built at once so that the next event is hit-tested against the moved content,
                // not its old place.
                update(now_);
                // The building above drew nothing: the moved content shows in the next frame.
                pointerChanged_ = true;
            }
            return taken;
        }
        case Kind::released: {
            if (event.button != 1) return false;
            interaction.pointerReleased(at, regions, now_);
            const bool taken = pressTaken_;
            pressTaken_ = false;
            // A click runs its control now, between frames: the views are built once to find
            // which control it was, and its operation is carried out. What it did shows in the
            // next frame, also where it stopped the clock (an overlay opened from the hangar).
            update(now_);
            // Set after update(), which clears the flag.
            pointerChanged_ = true;
            return taken;
        }
        default:
            return false;
    }
}

// Keys and text for the focused field edit it between frames; the edit shows in the next frame
// (the caret's blink would draw it too, but not with reduced motion, where the caret is steady).
bool Cockpit::key(const platform::KeyEvent& event) {
    // A key the overlays do not take returns false and leaves the drawing alone, so no frame is
    // asked for.
    const bool taken = overlays_ != nullptr && overlays_->key(event);
    if (taken) edited_ = true;
    return taken;
}

void Cockpit::text(const platform::TextEvent& event) {
    // Text without a focused field is dropped. With one, each text event counts as an edit, as the
    // overlays do not report whether it changed anything.
    if (overlays_ == nullptr || !overlays_->hasTextFocus()) return;
    overlays_->text(event);
    edited_ = true;
}

bool Cockpit::hasTextFocus() const {
    return overlays_ != nullptr && overlays_->hasTextFocus();
}

void Cockpit::releaseTextFocus() {
    if (overlays_ != nullptr) overlays_->releaseTextFocus();
}

}  // namespace skerryvale
