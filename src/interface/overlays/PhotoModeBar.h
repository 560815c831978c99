#pragma once

// The photo-mode bar: shown by the cockpit in place of the whole heads-up display while photo
// mode is on. It offers the exports (save a PNG, copy the frame), a way to hide itself so that
// nothing covers the picture, and the way out, and shows the result of the last export on one
// line: a long result shrinks a little first, then is cut at its end (the whole text shows as
// the line's tooltip), and never pushes the buttons off the bar.
//
// Its one piece of state, whether the bar is collapsed to its reveal button, lives as long as
// the object: the cockpit makes one each time photo mode starts.

#include "platform/ui/Ui.h"

namespace skerryvale {

class FlightController;

class PhotoModeBar {
public:
    static constexpr float kWidth = 720;

    explicit PhotoModeBar(FlightController& flight);

    // Builds the bar at the bottom of the space offered; the last frame's clicks act first.
    void view(ui::Ui& ui);

    bool hidden() const { return hideBar_; }

    struct Ids {
        ui::ViewId bar, status, save, copy, hide, exit, reveal;
    };
    static const Ids& ids();

private:
    void act(ui::Ui& ui);

    FlightController& flight_;
    bool hideBar_ = false;
};

}  // namespace skerryvale
