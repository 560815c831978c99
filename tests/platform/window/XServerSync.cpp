/*
 * Asks SDL for the window's X display, with the version filled in first as SDL requires, then
 * waits in XSync.
 */
#include "XServerSync.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace skerryvale::testing {

bool syncWithXServer(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XSync(info.info.x11.display, False);
    return true;
}

}  // namespace skerryvale::testing
