#pragma once
// Waits until the X server has handled every request the window's connection has sent (the
// frame a swap put there included). Kept apart: Xlib's macros clash with the test framework's.

struct SDL_Window;

namespace skerryvale::testing {

// False when the window is not on X11.
bool syncWithXServer(SDL_Window* window);

}  // namespace skerryvale::testing
