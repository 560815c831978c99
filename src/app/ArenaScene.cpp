/*
 * Loads the arena on a worker thread, finishes it on the main thread and then draws it. The worker
 * leaves either both halves of the scene or an error in loaded_ under mutex_; pump() picks that
 * up, joins the worker and repeats startUp() over later calls until it returns true. The
 * completion then receives the scene or the error, and the finished scene draws into the shared
 * image or to PNG bytes.
 */
#include "app/ArenaScene.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "graphics/ArenaAssets.h"
#include "platform/image/PngWriter.h"
#include "platform/scene/Art.h"
#include "platform/window/GameWindow.h"

namespace skerryvale::app {

ArenaScene::ArenaScene(std::unique_ptr<graphics::Arena> arena,
                       std::unique_ptr<graphics::ArenaRenderer> renderer, ui::SceneImage& image)
    : arena_(std::move(arena)), renderer_(std::move(renderer)), image_(image) {}

bool ArenaScene::submit() {
    if (!image_.valid()) return false;
    return renderer_->submit(*arena_, {image_.colour(), image_.width(), image_.height()});
}

std::optional<std::string> ArenaScene::capturePng(int stageWidth, int stageHeight) {
    // Each side is raised separately, so the proportions can change: 500 × 700 becomes 640 × 700.
    const int width = std::max(stageWidth, 640);
    const int height = std::max(stageHeight, 360);
    const auto rgba = renderer_->capture(*arena_, width, height);
    if (!rgba) return std::nullopt;
    try {
        const std::vector<std::uint8_t> png = platform::PngWriter::encode(width, height, *rgba);
        return std::string(png.begin(), png.end());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// ---- building ----------------------------------------------------------------------------------

ArenaSceneBuilder::~ArenaSceneBuilder() {
    // Destroying a joinable std::thread ends the program, and the worker uses this object's
    // members, so destruction waits for loading to finish.
    if (worker_.joinable()) worker_.join();
}

void ArenaSceneBuilder::build(Completion done) {
    if (done_ || worker_.joinable()) return;  // one scene per game
    done_ = std::move(done);
    worker_ = std::thread([this] {
        Loaded result;
        try {
            const scene::Art art = scene::Art::forExecutable();
            auto inputs = graphics::ArenaRenderer::Inputs::load(art);
            graphics::ArenaAssets assets = graphics::ArenaAssets::load(art);
            result.arena = std::make_unique<graphics::Arena>(std::move(assets), false);
            result.renderer = std::make_unique<graphics::ArenaRenderer>(std::move(inputs));
        } catch (const std::exception& error) {
            // The arena may already exist when building the renderer throws. Dropping both leaves
            // a null arena, which is how pump() recognises a failure.
            result = Loaded{};
            result.error = error.what();
        }
        // Held only for the hand-over, so pump() never waits for the loading itself.
        std::lock_guard lock(mutex_);
        loaded_ = std::move(result);
    });
}

void ArenaSceneBuilder::pump() {
    if (!done_) return;
    if (!taken_) {
        std::optional<Loaded> loaded;
        {
            std::lock_guard lock(mutex_);
            loaded.swap(loaded_);
        }
        if (!loaded) {
            showBackdrop();
            return;
        }
        // The result is already published, so this waits only for the thread to exit.
        worker_.join();
        taken_ = true;
        if (!loaded->arena) {
            fail(std::move(loaded->error));
            return;
        }
        arena_ = std::move(loaded->arena);
        renderer_ = std::move(loaded->renderer);
    }
    try {
        if (!renderer_->startUp(*arena_)) {
            showBackdrop();
            return;
        }
    } catch (const std::exception& error) {
        fail(error.what());
        return;
    }
    auto scene = std::make_unique<ArenaScene>(std::move(arena_), std::move(renderer_), image_);
    built_ = scene.get();
    // The callback is moved out and done_ cleared before the call, so a pump() made from inside it
    // returns at once and the completion runs only once.
    Completion done = std::move(done_);
    done_ = nullptr;
    done(Result{std::move(scene), {}});
}

void ArenaSceneBuilder::fail(std::string error) {
    showBackdrop();
    arena_.reset();
    renderer_.reset();
    Completion done = std::move(done_);
    done_ = nullptr;
    done(Result{nullptr, std::move(error)});
}

void ArenaSceneBuilder::showBackdrop() {
    using platform::kBackdropColor;
    if (image_.valid()) image_.clear(ui::Color::hex(kBackdropColor));
}

}  // namespace skerryvale::app
