#pragma once
// Asks the X server's window manager to put a window in or out of full screen, as a task bar or
// the window manager's own key binding does: a _NET_WM_STATE client message to the root window.
// Kept apart from the tests because Xlib's macros clash with GoogleTest's names.

namespace skerryvale::testing {

// True when the request was sent on the display named by DISPLAY.
bool askForFullScreen(unsigned long window, bool fullScreen);

}  // namespace skerryvale::testing
