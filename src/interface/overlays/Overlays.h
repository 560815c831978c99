#pragma once

// The overlays as the cockpit places them: the challenges and controls overlays, the flight log
// and the photo-mode bar, each made anew when it is shown anew (so its view state starts at its
// initial values every time it opens) and kept while it stays shown; and the keyboard of the
// challenges overlay's seed field, the one text field of the game.

#include <optional>

#include "engine/Clock.h"
#include "engine/TextCase.h"
#include "interface/overlays/ChallengesOverlay.h"
#include "interface/overlays/ControlsOverlay.h"
#include "interface/overlays/FlightLog.h"
#include "interface/overlays/PhotoModeBar.h"
#include "platform/system/Clipboard.h"
#include "platform/system/InputEvent.h"
#include "platform/ui/Ui.h"

namespace skerryvale {

class FlightController;

// What the overlays need besides the controller: the clipboard for seed codes, the clock that
// names today's challenges (the controller's own, so a card shows the seed its launch uses) and
// the Unicode case mapping that typed phrases are read with.
struct OverlayServices {
    platform::Clipboard& clipboard;
    const Clock& clock;
    const TextCase& textCase;
};

class Overlays {
public:
    Overlays(FlightController& flight, OverlayServices services);

    // Each builds its overlay over the space offered; `fresh`: it was not shown in the last
    // frame, so it starts afresh.
    void challenges(ui::Ui& ui, bool fresh);
    void controls(ui::Ui& ui, bool fresh);
    void log(ui::Ui& ui, bool fresh);
    void photoBar(ui::Ui& ui, bool fresh);

    // The seed field's keyboard: it has the keys while it has focus and its overlay is open.
    bool hasTextFocus() const;
    bool key(const platform::KeyEvent& event);
    void text(const platform::TextEvent& event);
    void releaseTextFocus();

    ChallengesOverlay* challengesOverlay() { return challenges_ ? &*challenges_ : nullptr; }
    PhotoModeBar* photoModeBar() { return photoBar_ ? &*photoBar_ : nullptr; }

private:
    FlightController& flight_;
    OverlayServices services_;
    std::optional<ChallengesOverlay> challenges_;
    std::optional<ControlsOverlay> controls_;
    std::optional<FlightLog> log_;
    std::optional<PhotoModeBar> photoBar_;
};

}  // namespace skerryvale
