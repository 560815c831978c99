/*
 * Turns pointer events into hover, press, click and scroll state that views query by id. Press and
 * release first run pointerMoved(), which hit-tests the given regions and passes the result to
 * hover(), so the hovered control is current before a press or click is judged. Finished clicks
 * wait in a small queue until takeClick() removes them. An id of 0 means no control, and in the
 * scroll table a free slot.
 */
#include "platform/ui/Interaction.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace skerryvale::ui {

void Interaction::hover(const HitRegion* r, double now) {
    ViewId id = (r && r->enabled) ? r->id : 0;
    if (id != hovered_) {
        hovered_ = id;
        hoverSince_ = now;
        // Set only when the hovered control changes, so a tooltip hidden by a press stays away
        // until the pointer leaves the control and returns.
        tooltipId_ = (r && r->enabled && r->tooltip >= 0) ? id : 0;
    }
}

void Interaction::pointerMoved(Point pixel, const DrawList& regions, double now) {
    // A tooltip waits for the pointer to rest: a move before it shows starts the wait again.
    if (inside_ && !(pixel == pointer_) && tooltipId_ != 0 && now - hoverSince_ < kTooltipDelay)
        hoverSince_ = now;
    pointer_ = pixel;
    inside_ = true;
    hover(regions.hitTest(pixel), now);
}

bool Interaction::pointerPressed(Point pixel, const DrawList& regions, double now) {
    pointerMoved(pixel, regions, now);
    const HitRegion* r = regions.hitTest(pixel);
    pressed_ = (r && r->enabled) ? r->id : 0;
    tooltipId_ = 0;
    // A disabled region still takes the press, though it sets no pressed control.
    return r != nullptr;
}

void Interaction::pointerReleased(Point pixel, const DrawList& regions, double now) {
    pointerMoved(pixel, regions, now);
    const HitRegion* r = regions.hitTest(pixel);
    // Once the queue is full, further clicks are dropped until some are taken.
    if (pressed_ != 0 && r && r->enabled && r->id == pressed_ && clickCount_ < clicks_.size())
        clicks_[clickCount_++] = pressed_;
    pressed_ = 0;
}

void Interaction::pointerLeft() {
    inside_ = false;
    hovered_ = 0;
    tooltipId_ = 0;
}

void Interaction::refresh(const DrawList& regions, double now) {
    if (inside_) hover(regions.hitTest(pointer_), now);
}

bool Interaction::takeClick(ViewId id) {
    for (std::size_t i = 0; i < clickCount_; ++i) {
        if (clicks_[i] == id) {
            // Closes the gap so the remaining clicks keep their order; two clicks on one control
            // take two calls.
            for (std::size_t j = i + 1; j < clickCount_; ++j) clicks_[j - 1] = clicks_[j];
            --clickCount_;
            return true;
        }
    }
    return false;
}

bool Interaction::scrolled(Point pixel, float dy, const DrawList& regions) {
    if (!std::isfinite(dy)) return false;
    // The innermost scroll view under the pointer, even when a control inside it is hit.
    for (auto it = regions.regions().rbegin(); it != regions.regions().rend(); ++it) {
        if (!it->scroll) continue;
        Point q = it->inverse.apply(pixel);
        if (q.x >= 0 && q.y >= 0 && q.x < it->size.width && q.y < it->size.height) {
            // Kept within the content as last laid out, so that scrolling back after running
            // past an end moves at once.
            float current = std::min(scrollOffset(it->id), it->scrollMax);
            setScrollOffset(it->id, std::clamp(current + dy, 0.f, it->scrollMax));
            // Taken even when the offset is already at its end, so an enclosing scroll view
            // doesn't move instead.
            return true;
        }
    }
    return false;
}

float Interaction::scrollOffset(ViewId id) const {
    for (const Scroll& s : scrolls_)
        if (s.id == id) return s.offset;
    return 0;
}

void Interaction::setScrollOffset(ViewId id, float offset) {
    if (id == 0) return;
    // Only the lower bound is applied, as the content's extent is not known here; scrolled()
    // applies the upper one.
    float v = std::isfinite(offset) ? std::max(0.f, offset) : 0.f;
    for (Scroll& s : scrolls_)
        if (s.id == id) {
            // An existing entry is looked for before a free slot, which keeps one entry per id. It
            // is updated in place, so its age counts from when it was first stored.
            s.offset = v;
            return;
        }
    for (Scroll& s : scrolls_)
        if (s.id == 0) {
            s = {id, v};
            return;
        }
    // Full: the oldest scroll position is forgotten.
    for (std::size_t i = 1; i < scrolls_.size(); ++i) scrolls_[i - 1] = scrolls_[i];
    scrolls_.back() = {id, v};
}

double Interaction::tooltipDue() const {
    // A held button suppresses the tooltip, so there is no time to wait for.
    if (tooltipId_ == 0 || pressed_ != 0) return std::numeric_limits<double>::infinity();
    return hoverSince_ + kTooltipDelay;
}

ViewId Interaction::tooltipControl(double now) const {
    if (tooltipId_ == 0 || pressed_ != 0 || now - hoverSince_ < kTooltipDelay) return 0;
    return tooltipId_;
}

}  // namespace skerryvale::ui
