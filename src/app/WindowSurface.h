#pragma once

// The flight view on the game window: its running or paused clock, frame requests and whether
// the window has the keyboard. There is no capture until the scene draws something worth
// keeping.

#include "interface/FlightPorts.h"

namespace skerryvale::app {

class WindowSurface final : public FlightSurface {
public:
    WindowSurface() = default;

    bool hasGraphics() const override { return true; }
    bool isPaused() const override { return paused_; }
    void setPaused(bool paused) override { paused_ = paused; }
    void requestFrame() override { frameRequested_ = true; }
    bool isKeyWindow() const override { return keyWindow_; }
    std::optional<std::string> capturePng() override { return std::nullopt; }

    void setKeyWindow(bool key) { keyWindow_ = key; }
    // Whether a frame is due: the clock runs, or one was requested since the last frame.
    bool wantsFrame() const { return !paused_ || frameRequested_; }
    void frameDrawn() { frameRequested_ = false; }

private:
    bool paused_ = true;
    bool frameRequested_ = true;
    bool keyWindow_ = true;
};

}  // namespace skerryvale::app
