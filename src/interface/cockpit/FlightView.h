#pragma once

// The window's flight view: the 16:9 stage the scene is shown on, and the flight's side of the
// window. It keeps the view's clock (paused, or running frame after frame, with single frames on
// request), sizes the scene image (the stage at the window's pixel scale, capped at 1.75) and
// tells the controller where the stage lies, through which the pointer reaches the playfield.
//
// Nothing here draws: the scene renders into the scene image, and the cockpit paints the window
// from it. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/Point.h"
#include "interface/FlightController.h"
#include "interface/FlightPorts.h"
#include "interface/cockpit/SceneResolution.h"
#include "platform/ui/Stage.h"

namespace skerryvale {

// What the flight view asks of the window it lies in.
class FlightWindow {
public:
    virtual ~FlightWindow() = default;
    // Keyboard text input (for the views' text fields) on or off.
    virtual void setTextInput(bool on) = 0;
    // Full screen on when off and off when on.
    virtual void toggleFullScreen() = 0;
};

struct PixelExtent {
    int width = 1;
    int height = 1;
    friend bool operator==(const PixelExtent&, const PixelExtent&) = default;
};

class FlightView final : public FlightSurface {
public:
    static constexpr float kMaxPixelScale = 1.75f;

    // `hasGraphics` false: no OpenGL 4.5 context, nothing can ever be drawn.
    explicit FlightView(bool hasGraphics = true) : graphics_(hasGraphics) {}

    // ---- The flight's side (FlightSurface) ---------------------------------------------------
    bool hasGraphics() const override { return graphics_; }
    bool isPaused() const override { return paused_; }
    void setPaused(bool paused) override { paused_ = paused; }
    void requestFrame() override { frameRequested_ = true; }
    bool isKeyWindow() const override { return keyWindow_; }
    std::optional<std::string> capturePng() override;

    // ---- The window's side --------------------------------------------------------------------
    // The window the view lies in (none: headless, nothing to toggle).
    void setWindow(FlightWindow* window) { window_ = window; }
    FlightWindow* window() const { return window_; }
    void setKeyWindow(bool key) { keyWindow_ = key; }
    // The photo capture of the scene, once the scene can make one.
    void setCapture(std::function<std::optional<std::string>()> capture) {
        capture_ = std::move(capture);
    }

    // The window's content is `width` × `height` points of `pixelsPerPoint` pixels. A change
    // asks for a frame, so that a paused view is drawn once at the new size.
    void resize(float width, float height, float pixelsPerPoint);
    const ui::StageGeometry& stage() const { return stage_; }
    float windowWidth() const { return windowWidth_; }
    float windowHeight() const { return windowHeight_; }
    float pixelsPerPoint() const { return pixelsPerPoint_; }
    // The scene image's size: the stage at min(pixel scale, 1.75) pixels a point, each side
    // rounded half away from zero and at least 1.
    PixelExtent sceneSize() const;
    // The size the scene is rendered at now: sceneSize() at the share the frames afford
    // (SceneResolution), each side rounded half away from zero and at least 1. Photos keep
    // sceneSize().
    PixelExtent renderSize() const;
    // A presented frame's work, from the start of its drawing to its presentation, against the
    // display's period (both in seconds). A new render size asks for a frame, so that a view
    // paused next is drawn once at it.
    void framePresented(double work, double period);
    const SceneResolution& resolution() const { return resolution_; }

    // The stage in window points, for the controller's pointer mapping.
    PointerStage pointerStage() const;

    // Whether a frame is due: the clock runs, or one was asked for since the last frame.
    bool wantsFrame() const { return !paused_ || frameRequested_; }
    void frameDrawn() { frameRequested_ = false; }

private:
    bool graphics_;
    bool paused_ = true;
    bool frameRequested_ = true;
    bool keyWindow_ = true;
    FlightWindow* window_ = nullptr;
    std::function<std::optional<std::string>()> capture_;
    ui::StageGeometry stage_ = ui::stageFor(0, 0);
    float windowWidth_ = 0;
    float windowHeight_ = 0;
    float pixelsPerPoint_ = 1;
    SceneResolution resolution_;
};

}  // namespace skerryvale
