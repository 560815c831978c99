#pragma once

// Pointer state of the interface between frames: which control the pointer is over, which one it
// pressed, which were clicked (press and release on the same control), scroll offsets and
// tooltips. Events come in output pixels; the regions are those of the last drawn frame.

#include <array>
#include <cstdint>
#include <string>

#include "platform/ui/DrawList.h"

namespace skerryvale::ui {

class Interaction {
public:
    // Seconds the pointer must rest on a control before its tooltip shows; once shown it stays
    // while the pointer is over the control, and a press or leaving the control hides it.
    static constexpr double kTooltipDelay = 0.7;

    // The pointer moved to `pixel` at display time `now`.
    void pointerMoved(Point pixel, const DrawList& regions, double now);
    // A button went down; true when the interface takes it (a control or an absorbing region is
    // under the pointer), false when it belongs to the layer beneath.
    bool pointerPressed(Point pixel, const DrawList& regions, double now);
    // The button went up: a click when it is released over the control it pressed.
    void pointerReleased(Point pixel, const DrawList& regions, double now);
    void pointerLeft();
    // Wheel or touchpad scrolling by `dy` points (positive: content moves up); true if taken.
    bool scrolled(Point pixel, float dy, const DrawList& regions);
    // After a new frame was laid out: the control under a resting pointer may have changed.
    void refresh(const DrawList& regions, double now);

    bool hovered(ViewId id) const { return id != 0 && hovered_ == id; }
    bool pressed(ViewId id) const { return id != 0 && pressed_ == id && hovered_ == id; }
    // True once per click of the control (the click is consumed).
    bool takeClick(ViewId id);
    // Forgets the clicks no view took: they were meant for the frame just built.
    void dropClicks() { clickCount_ = 0; }
    bool pointerInside() const { return inside_; }
    // The control under the pointer (0: none).
    ViewId hoveredControl() const { return hovered_; }
    Point pointer() const { return pointer_; }

    float scrollOffset(ViewId id) const;
    void setScrollOffset(ViewId id, float offset);

    // The control whose tooltip should show now (0: none) and where the pointer rests.
    ViewId tooltipControl(double now) const;
    // When the tooltip of the control under the pointer will show (infinity: there is none to
    // wait for), so that a window at rest draws again only then.
    double tooltipDue() const;

private:
    void hover(const HitRegion* r, double now);

    Point pointer_;
    bool inside_ = false;
    ViewId hovered_ = 0, pressed_ = 0, tooltipId_ = 0;
    double hoverSince_ = 0;
    std::array<ViewId, 8> clicks_{};
    std::size_t clickCount_ = 0;
    struct Scroll {
        ViewId id = 0;
        float offset = 0;
    };
    std::array<Scroll, 8> scrolls_{};
};

}  // namespace skerryvale::ui
