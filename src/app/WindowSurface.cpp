/*
 * Focusing the flight turns off the window's text input.
 */
#include "app/WindowSurface.h"

#include "platform/window/GameWindow.h"

namespace skerryvale::app {

void WindowSurface::focusFlight() {
    window_.setTextInput(false);
}

}  // namespace skerryvale::app
