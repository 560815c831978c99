#pragma once

// The root of the window's interface and the controller's views. It lays the 1280 × 720 design
// canvas onto the stage the flight view shows the scene on, and composes over the scene
// everything else the player sees: the heads-up display, the workshop, the reset dialog, the
// overlays, the photo-mode bar and the error banner, each by the controller's published state
// alone.
//
// Frame by frame: draw() builds the views from the controller's state at the frame's time and
// paints the window (the letterbox, the scene image, the interface); only a changed drawing is
// laid out and recorded again (an unchanged frame builds and compares, and allocates nothing).
// While the game's clock is stopped the window is painted again from the last scene image
// whenever wantsFrame() says the interface changed or animates.
//
// The pointer: the controller hands every event to pointer() first. A press on a control or on
// a backdrop that covers the flight is the interface's; a click runs its control's operation at
// once (the views are built again to find which), between frames, never inside one. Main
// thread only.

#include <array>
#include <cstdint>

#include "interface/FlightPorts.h"
#include "interface/cockpit/CockpitComposition.h"
#include "interface/cockpit/CockpitFrame.h"
#include "interface/cockpit/FlightView.h"
#include "interface/workshop/WorkshopViews.h"
#include "platform/system/FramePacer.h"
#include "platform/ui/Screen.h"

namespace skerryvale {

class FlightController;

// Where the cockpit paints: a framebuffer of `width` × `height` pixels; `windowRows` for a
// window's own framebuffer, whose rows run bottom up.
struct PaintTarget {
    std::uint32_t framebuffer = 0;
    int width = 0;
    int height = 0;
    bool windowRows = true;
};

class CockpitPainter;
class Overlays;

class Cockpit final : public FlightViews {
public:
    Cockpit(FlightController& flight, FlightView& view, ui::FontLibrary& fonts);

    // The clock of the frames' times, so that a window at rest draws a tooltip when it is due
    // (none: tooltips wait for the next frame drawn for another reason).
    void setClock(platform::MonotonicClock* clock) { clock_ = clock; }
    // The overlays it places (none: it places none, as in layout tests).
    void setOverlays(Overlays* overlays) { overlays_ = overlays; }
    // What draw() paints with and into (none: it only builds, as in layout tests).
    void setPainter(CockpitPainter* painter) { painter_ = painter; }
    void setPaintTarget(const PaintTarget& target) { target_ = target; }

    // Whether the window is in full screen (the header's button says which way it goes).
    void setFullScreen(bool on) { fullScreen_ = on; }
    bool fullScreen() const { return fullScreen_; }
    // The compact layout: the window is 500 points high or less.
    bool compact() const { return view_.stage().compact; }
    // The desktop asks for reduced motion: the effects show steady states.
    void setReduceMotion(bool reduced) { reduced_ = reduced; }
    bool reduceMotion() const { return reduced_; }

    // ---- The controller's views ---------------------------------------------------------------
    void draw(double time) override;
    bool wantsFrame() const override;
    bool pointer(const platform::PointerEvent& event) override;
    bool key(const platform::KeyEvent& event) override;
    void text(const platform::TextEvent& event) override;
    bool hasTextFocus() const override;
    void releaseTextFocus() override;

    // Builds the interface at display time `now` (seconds) and carries out what its controls
    // asked for. True when the drawing changed.
    bool update(double now);
    // An animation is running: the next frame will differ.
    bool animating() const { return animating_; }
    // Nothing can be shown (the window has no area): nothing is drawn or hit-tested.
    bool hidden() const { return view_.stage().stage.empty(); }

    // The composition of the last build.
    const CockpitComposition& composition() const { return composition_; }
    const ui::Screen& screen() const { return screen_; }
    ui::Screen& screen() { return screen_; }
    FlightView& view() { return view_; }
    const FlightView& view() const { return view_; }
    const CockpitTexts& texts() const { return texts_; }
    WorkshopViews& workshopViews() { return workshop_; }

    // Builds the canvas into `ui` (used by update(); public for tests that build it apart).
    void build(ui::Ui& ui);

private:
    void refreshTexts();
    void followTextFocus();
    bool tooltipDue() const;
    void perform(const CockpitRequest& request);
    void performPending();
    bool buildScreen(double now);
    ui::Point pixels(double x, double y) const;

    FlightController& flight_;
    FlightView& view_;
    ui::Screen screen_;
    WorkshopViews workshop_;
    CockpitPainter* painter_ = nullptr;
    Overlays* overlays_ = nullptr;
    platform::MonotonicClock* clock_ = nullptr;
    bool tooltipShown_ = false;
    PaintTarget target_;
    CockpitTexts texts_;
    CockpitActions actions_;
    CockpitComposition composition_;
    std::array<bool, static_cast<std::size_t>(CockpitLayer::count)> shown_{};
    bool fullScreen_ = false;
    bool reduced_ = false;
    bool built_ = false;
    bool animating_ = false;
    bool pointerChanged_ = false;
    bool edited_ = false;  // the focused field took a key or text since the last build
    bool pressTaken_ = false;
    // Whether the window's text input (and an input method's composition) is on: only while a
    // text field has the keyboard.
    bool textInput_ = false;
    double now_ = 0;
    std::uint64_t seenRevision_ = ~0ull;
    std::uint64_t seenHud_ = ~0ull;
    std::uint64_t seenEffects_ = ~0ull;
    std::uint64_t seenPulse_ = ~0ull;
    std::uint64_t textsRevision_ = ~0ull;
    std::uint64_t textsHud_ = ~0ull;
};

}  // namespace skerryvale
