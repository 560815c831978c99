#pragma once

// The flight scene of the game window: the arena and its GPU side, built away from the frame.
//
// ArenaSceneBuilder reads and decodes every asset and builds the arena's scene graph and debris
// pools on a worker thread; back on the main thread, pump() makes the GL objects one bounded
// slice per main-loop pass (programs, passes, lighting environment, warm-up frames) and hands
// the finished scene to the controller. Until then, and when building failed, each pass
// presents the window's cleared backdrop, so the window never freezes.
//
// ArenaScene draws each frame at the stage's size (the largest centred 16:9 area of the window,
// its scale capped at 1.75) into a texture of its own and copies it into the window's back
// buffer, bars in the backdrop colour; a minimised window or a frame the GPU could not take is
// skipped. Photos are the same frame drawn at the stage's size (at least 640 × 360) without the
// views over it.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "graphics/Arena.h"
#include "graphics/ArenaRenderer.h"
#include "interface/FlightPorts.h"
#include "platform/gl/Objects.h"

namespace skerryvale::platform {
class GameWindow;
}

namespace skerryvale::app {

class ArenaScene final : public FlightScene {
public:
    ArenaScene(std::unique_ptr<graphics::Arena> arena,
               std::unique_ptr<graphics::ArenaRenderer> renderer, platform::GameWindow& window);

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

    // The current frame as PNG bytes, drawn offscreen without the views; none when it could
    // not be drawn or encoded.
    std::optional<std::string> capturePng();

private:
    struct Offscreen {
        gl::Texture texture;
        gl::Framebuffer framebuffer;
        int width = 0;
        int height = 0;
        bool fit(int w, int h);
    };

    std::unique_ptr<graphics::Arena> arena_;
    std::unique_ptr<graphics::ArenaRenderer> renderer_;
    platform::GameWindow& window_;
    Offscreen frame_;
};

class ArenaSceneBuilder final : public SceneBuilder {
public:
    explicit ArenaSceneBuilder(platform::GameWindow& window);
    ~ArenaSceneBuilder() override;

    void build(Completion done) override;
    // One step on the main thread: the next GL slice once the worker is done, or the backdrop.
    void pump();
    // The scene handed out last (the controller owns it and keeps it as long as the game runs).
    ArenaScene* scene() const { return built_; }

private:
    struct Loaded {
        std::unique_ptr<graphics::Arena> arena;
        std::unique_ptr<graphics::ArenaRenderer> renderer;
        std::string error;
    };
    void presentBackdrop();
    void fail(std::string error);

    platform::GameWindow& window_;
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
