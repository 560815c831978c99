#pragma once

// What the shell asks of the window it runs in.

namespace skerryvale {

class ShellWindow {
public:
    virtual ~ShellWindow() = default;
    // Whether the window fills the screen now (as the window manager last reported it).
    virtual bool fullScreen() const = 0;
    virtual void setFullScreen(bool on) = 0;
    // Hides the window in the dock or task bar.
    virtual void minimise() = 0;
};

}  // namespace skerryvale
