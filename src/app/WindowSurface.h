#pragma once

// The flight view on the game window: its running or paused clock, frame requests and whether
// the window has the keyboard; photos come from the scene.

#include <functional>
#include <optional>
#include <string>
#include <utility>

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
    std::optional<std::string> capturePng() override {
        return capture_ ? capture_() : std::nullopt;
    }
    // Where photos come from: the scene, once it is built.
    using Capture = std::function<std::optional<std::string>()>;
    void setCapture(Capture capture) { capture_ = std::move(capture); }

    void setKeyWindow(bool key) { keyWindow_ = key; }
    // Whether a frame is due: the clock runs, or one was requested since the last frame.
    bool wantsFrame() const { return !paused_ || frameRequested_; }
    void frameDrawn() { frameRequested_ = false; }

private:
    bool paused_ = true;
    bool frameRequested_ = true;
    bool keyWindow_ = true;
    Capture capture_;
};

}  // namespace skerryvale::app
