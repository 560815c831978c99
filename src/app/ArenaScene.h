#pragma once

// The flight scene of the game: the arena and its GPU side, built away from the frame.
//
// ArenaSceneBuilder reads and decodes every asset and builds the arena's scene graph and debris
// pools on a worker thread; back on the main thread, pump() makes the GL objects one bounded
// slice per main-loop pass (programs, passes, lighting environment, warm-up frames) and hands
// the finished scene to the controller. Until then the scene image holds the window's backdrop,
// so the window the cockpit paints from it never freezes.
//
// ArenaScene renders each frame into the scene image (kept by the cockpit's painter at the size
// the flight view renders at: the stage at the window's pixel scale, capped at 1.75, times the
// share the frames afford); a frame the GPU could not take, or an image of no size, is skipped.
// Photos are the same frame drawn offscreen at the stage's full size (at least 640 × 360)
// without the views over it.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "graphics/Arena.h"
#include "graphics/ArenaRenderer.h"
#include "interface/FlightPorts.h"
#include "platform/ui/gl/StagePicture.h"

namespace skerryvale::app {

class ArenaScene final : public FlightScene {
public:
    ArenaScene(std::unique_ptr<graphics::Arena> arena,
               std::unique_ptr<graphics::ArenaRenderer> renderer, ui::SceneImage& image);

    void reset() override { arena_->reset(); }
    void event(const Effect& effect) override { arena_->event(effect); }
    void cue(std::string_view name, Point at) override { arena_->cue(name, at); }
    void update(const Combat& game, double dt, double beat) override {
        arena_->update(game, dt, beat);
    }
    bool submit() override;
    void setReducedMotion(bool reduced) override { arena_->setReduced(reduced); }
    double warpClock() const override { return arena_->warpClock(); }
    double overdriveClock() const override { return arena_->overdriveClock(); }
    double music() const override { return arena_->music(); }

    // The current frame as PNG bytes, drawn offscreen without the views at the scene's full
    // size (at least 640 × 360), whatever size the window's frames are rendered at; none when it
    // could not be drawn or encoded.
    std::optional<std::string> capturePng(int width, int height);

private:
    std::unique_ptr<graphics::Arena> arena_;
    std::unique_ptr<graphics::ArenaRenderer> renderer_;
    ui::SceneImage& image_;
};

class ArenaSceneBuilder final : public SceneBuilder {
public:
    explicit ArenaSceneBuilder(ui::SceneImage& image) : image_(image) {}
    ~ArenaSceneBuilder() override;

    void build(Completion done) override;
    // One step on the main thread: the next GL slice once the worker is done.
    void pump();
    // The scene handed out last (the controller owns it and keeps it as long as the game runs).
    ArenaScene* scene() const { return built_; }

private:
    struct Loaded {
        std::unique_ptr<graphics::Arena> arena;
        std::unique_ptr<graphics::ArenaRenderer> renderer;
        std::string error;
    };
    void showBackdrop();
    void fail(std::string error);

    ui::SceneImage& image_;
    Completion done_;
    std::thread worker_;
    std::mutex mutex_;
    std::optional<Loaded> loaded_;  // set by the worker under mutex_
    bool taken_ = false;            // the worker's result was taken over by the main thread
    std::unique_ptr<graphics::Arena> arena_;
    std::unique_ptr<graphics::ArenaRenderer> renderer_;
    ArenaScene* built_ = nullptr;
};

}  // namespace skerryvale::app
