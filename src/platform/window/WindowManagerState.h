#pragma once
// What the desktop's window manager says of a window, where SDL 2 does not follow it: a window
// manager may put a window in or out of full screen on its own (its key binding, a task bar),
// and SDL keeps believing what it last asked for.

#include <SDL2/SDL.h>

#include <optional>

namespace skerryvale::platform {

// Whether the window manager shows `window` in full screen: on X11 with a window manager that
// keeps the EWMH window states, the window's _NET_WM_STATE. None elsewhere (no X11, or no such
// window manager running), where SDL's own flag is all there is.
std::optional<bool> windowManagerFullScreen(SDL_Window* window);

}  // namespace skerryvale::platform
