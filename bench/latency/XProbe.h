#pragma once
// The benchmark's own hands and eyes on the X server the game runs on: key presses sent as if
// typed (XTest), small pieces of the screen read back, and the copy of a whole window's pixels
// into the server that a software-rendered swap makes. Apart from the benchmark because Xlib's
// macros clash with other headers.

#include <array>
#include <memory>

namespace skerryvale::bench {

class XProbe {
public:
    // Opens the display DISPLAY names; ok() is false when there is none or it lacks XTest.
    XProbe();
    ~XProbe();
    XProbe(const XProbe&) = delete;
    XProbe& operator=(const XProbe&) = delete;

    bool ok() const;
    // Presses and releases the key of the X key symbol `name` ("F10", "Escape", "Return").
    void tap(const char* name);
    // The mean colour of a small part of the screen (root window pixels).
    std::array<double, 3> meanColour(int x, int y, int width, int height);
    // Seconds for one copy of a width x height 32-bit picture into the server (into a pixmap
    // of the screen's depth), waited for: what presenting a software-rendered frame costs.
    double copyIntoWindow(int width, int height);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace skerryvale::bench
