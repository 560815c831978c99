#pragma once

// The root of the window's interface. It lays the 1280 × 720 design canvas onto the stage the
// flight view shows the scene on, and composes over the scene everything else the player sees:
// the heads-up display, the workshop, the reset dialog, the overlays, the photo-mode bar and the
// error banner, each by the controller's published state alone. It routes the pointer: the
// interface's controls first, the flight view where none takes a click (moves always reach the
// flight, so steering never stalls under a button).
//
// Frame by frame: update() builds the views from the controller's state at a display time and
// runs the operations their controls asked for; only a changed drawing is laid out and recorded
// again (an unchanged frame builds and compares, and allocates nothing). The cockpit draws
// nothing itself: CockpitPainter paints its screen over the scene image. Main thread only.

#include <array>
#include <cstdint>

#include "interface/cockpit/CockpitComposition.h"
#include "interface/cockpit/CockpitFrame.h"
#include "interface/cockpit/FlightView.h"
#include "platform/ui/Screen.h"

namespace skerryvale {

class FlightController;

class Cockpit {
public:
    Cockpit(FlightController& flight, FlightView& view, ui::FontLibrary& fonts);

    // Whether the window is in full screen (the header's button says which way it goes).
    void setFullScreen(bool on) { fullScreen_ = on; }
    bool fullScreen() const { return fullScreen_; }
    // The compact layout: the window is 500 points high or less.
    bool compact() const { return view_.stage().compact; }
    // The desktop asks for reduced motion: the effects show steady states.
    void setReduceMotion(bool reduced) { reduced_ = reduced; }
    bool reduceMotion() const { return reduced_; }

    // True when update() has something to do: the controller or the effects published, the
    // pointer moved, an animation runs, or nothing was built yet.
    bool wantsUpdate() const;
    // Builds the interface at display time `now` (seconds) and carries out what its controls
    // asked for. True when the drawing changed: the window must be painted again.
    bool update(double now);
    // An animation is running: the next frame will differ.
    bool animating() const;
    // Nothing can be shown (the window has no area): nothing is drawn or hit-tested.
    bool hidden() const { return view_.stage().stage.empty(); }

    // The pointer in window points. A press or release of the left button goes to the
    // interface first and to the flight only where no control or backdrop takes it.
    void pointerMoved(ui::Point at);
    void pointerPressed(ui::Point at);
    void pointerReleased(ui::Point at);
    void pointerLeft();

    // The composition of the last update.
    const CockpitComposition& composition() const { return composition_; }
    const ui::Screen& screen() const { return screen_; }
    ui::Screen& screen() { return screen_; }
    FlightView& view() { return view_; }
    const CockpitTexts& texts() const { return texts_; }

    // Builds the canvas into `ui` (used by update(); public for tests that build it apart).
    void build(ui::Ui& ui);

private:
    void refreshTexts();
    void perform(CockpitAction action);
    bool buildScreen(double now);
    ui::Point pixels(ui::Point windowPoint) const;

    FlightController& flight_;
    FlightView& view_;
    ui::Screen screen_;
    CockpitTexts texts_;
    CockpitActions actions_;
    CockpitComposition composition_;
    std::array<bool, static_cast<std::size_t>(CockpitLayer::count)> shown_{};
    bool fullScreen_ = false;
    bool reduced_ = false;
    bool built_ = false;
    bool animating_ = false;
    bool pointerChanged_ = false;
    bool flightPressed_ = false;
    double now_ = 0;
    std::uint64_t seenRevision_ = ~0ull;
    std::uint64_t seenHud_ = ~0ull;
    std::uint64_t seenEffects_ = ~0ull;
    std::uint64_t seenPulse_ = ~0ull;
    std::uint64_t textsRevision_ = ~0ull;
    std::uint64_t textsHud_ = ~0ull;
};

}  // namespace skerryvale
