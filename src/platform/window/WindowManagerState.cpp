/*
 * Asks the X server for the states the window manager has set on a window and looks for full
 * screen among them. The display and window handles come from SDL, and the window's property is
 * read only once a running window manager has been found. An empty result means the state cannot
 * be told, while false means a window manager runs but does not list the window as full screen.
 */
#include "platform/window/WindowManagerState.h"

#include <SDL2/SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace skerryvale::platform {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// The atoms of a window's property of type ATOM; false when it has none (or not of that type).
template <class Each>
bool forEachAtom(Display* display, ::Window window, Atom property, Each&& each) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads at most 64 atoms from the start of the property and leaves it in place.
    if (XGetWindowProperty(display, window, property, 0, 64, False, XA_ATOM, &type, &format, &count,
                           &after, &data) != Success) {
        return false;
    }
    const bool ok = data != nullptr && type == XA_ATOM && format == 32;
    if (ok) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);  // format 32 is held as long
        for (unsigned long i = 0; i < count; ++i) each(atoms[i]);
    }
    // Xlib allocated the buffer, so it is released even when the type or format was wrong.
    if (data != nullptr) XFree(data);
    return ok;
}

// An EWMH window manager runs: the root window names its check window.
bool windowManagerRuns(Display* display) {
    // True means the atom is not created: None shows that no client has ever named it. An existing
    // atom proves little, so the root window's property is checked too.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found =
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr && type == XA_WINDOW && count == 1;
    if (data != nullptr) XFree(data);
    return found;
}

}  // namespace
#endif

std::optional<bool> windowManagerFullScreen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL reads the version to learn which struct layout the caller has, so it must be set before
    // the query.
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    Display* display = info.info.x11.display;
    if (display == nullptr || !windowManagerRuns(display)) return std::nullopt;
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    bool full = false;
    // A window without the property never reaches the callback and counts as not full screen.
    forEachAtom(display, info.info.x11.window, state, [&](Atom atom) {
        if (atom == fullScreen) full = true;
    });
    return full;
#else
    (void)window;
    return std::nullopt;
#endif
}

}  // namespace skerryvale::platform
