#pragma once

// The demo screen of the view kit: every building block of the interface kit and every text face,
// with the kit's shapes, paints, shadows, text features and controls, on one 1280 x 720 canvas.
// For looking at, not part of the game.

#include "platform/ui/TextField.h"
#include "platform/ui/Ui.h"

namespace skerryvale::tools {

struct UiDemoState {
    int clicks = 0;
    bool compact = false;
    double fraction = 0.62;
    ui::TextFieldState seed{24};
    bool seedFocused = true;
};

void buildUiDemo(ui::Ui& ui, UiDemoState& state);

}  // namespace skerryvale::tools
