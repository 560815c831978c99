#pragma once
// What a desktop asks of a window, sent as the desktop sends it: full screen as a task bar or the
// window manager's own key binding asks for it, and closing as the window's close button asks.
// Kept apart from the tests because Xlib's macros clash with GoogleTest's names.

namespace skerryvale::testing {

// True when the request was sent on the display named by DISPLAY.
bool askForFullScreen(unsigned long window, bool fullScreen);

// Asks `window` to close as a window manager does when its close button is clicked: a
// WM_PROTOCOLS client message with WM_DELETE_WINDOW sent to the window itself. True when sent.
bool askToClose(unsigned long window);

}  // namespace skerryvale::testing
