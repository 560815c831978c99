#include "app/ArenaScene.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "graphics/ArenaAssets.h"
#include "platform/gl/Objects.h"
#include "platform/image/PngWriter.h"
#include "platform/scene/Art.h"
#include "platform/system/WindowGeometry.h"
#include "platform/ui/Stage.h"
#include "platform/window/GameWindow.h"

namespace skerryvale::app {

namespace {

// The window's backdrop, shown while nothing else is drawn and in the bars beside the stage.
void clearToBackdrop(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    using platform::colorChannel;
    using platform::kBackdropColor;
    glClearColor(colorChannel(kBackdropColor, 16), colorChannel(kBackdropColor, 8),
                 colorChannel(kBackdropColor, 0), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// The stage of a window in drawable pixels, and the size the scene is drawn at for it.
struct Placement {
    int x = 0, y = 0, width = 0, height = 0;  // in drawable pixels, y from the top
    int renderWidth = 0, renderHeight = 0;
};

Placement placementFor(const platform::GameWindow& window) {
    const platform::PixelSize points = window.pointSize();
    const platform::PixelSize pixels = window.drawableSize();
    Placement p;
    if (points.width <= 0 || points.height <= 0 || pixels.width <= 0 || pixels.height <= 0) {
        return p;
    }
    const double scale = static_cast<double>(pixels.width) / points.width;
    const ui::StageGeometry stage =
        ui::stageFor(static_cast<float>(points.width), static_cast<float>(points.height));
    p.x = static_cast<int>(std::lround(stage.stage.x * scale));
    p.y = static_cast<int>(std::lround(stage.stage.y * scale));
    p.width = static_cast<int>(std::lround(stage.stage.width * scale));
    p.height = static_cast<int>(std::lround(stage.stage.height * scale));
    if (p.width <= 0 || p.height <= 0) return Placement{};
    const platform::PixelSize render =
        platform::renderSize({static_cast<int>(std::lround(stage.stage.width)),
                              static_cast<int>(std::lround(stage.stage.height))},
                             scale);
    p.renderWidth = render.width;
    p.renderHeight = render.height;
    return p;
}

}  // namespace

bool ArenaScene::Offscreen::fit(int w, int h) {
    if (texture && width == w && height == h) return true;
    framebuffer.reset();
    texture.reset();
    width = height = 0;
    if (w <= 0 || h <= 0) return false;
    try {
        gl::Texture t = gl::createTexture2D(GL_SRGB8_ALPHA8, w, h);
        gl::Framebuffer f = gl::createFramebuffer(t);
        texture = std::move(t);
        framebuffer = std::move(f);
    } catch (const std::exception&) {
        return false;  // no room for the frame: skipped, tried again next time
    }
    width = w;
    height = h;
    return true;
}

ArenaScene::ArenaScene(std::unique_ptr<graphics::Arena> arena,
                       std::unique_ptr<graphics::ArenaRenderer> renderer,
                       platform::GameWindow& window)
    : arena_(std::move(arena)), renderer_(std::move(renderer)), window_(window) {}

bool ArenaScene::submit() {
    const Placement at = placementFor(window_);
    if (at.renderWidth <= 0 || at.renderHeight <= 0) return false;  // minimised
    if (!frame_.fit(at.renderWidth, at.renderHeight)) return false;
    if (!renderer_->submit(*arena_, {frame_.texture.get(), frame_.width, frame_.height})) {
        return false;
    }
    const platform::PixelSize window = window_.drawableSize();
    clearToBackdrop(window.width, window.height);
    // The frame's rows are stored top first; the window's bottom first.
    const int bottom = window.height - at.y - at.height;
    glBlitNamedFramebuffer(
        frame_.framebuffer.get(), 0, 0, 0, frame_.width, frame_.height, at.x, bottom + at.height,
        at.x + at.width, bottom, GL_COLOR_BUFFER_BIT,
        frame_.width == at.width && frame_.height == at.height ? GL_NEAREST : GL_LINEAR);
    return true;
}

std::optional<std::string> ArenaScene::capturePng() {
    const Placement at = placementFor(window_);
    const int width = std::max(at.width, 640);
    const int height = std::max(at.height, 360);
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

ArenaSceneBuilder::ArenaSceneBuilder(platform::GameWindow& window) : window_(window) {}

ArenaSceneBuilder::~ArenaSceneBuilder() {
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
            result = Loaded{};
            result.error = error.what();
        }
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
            presentBackdrop();
            return;
        }
        worker_.join();
        taken_ = true;
        if (!loaded->arena) {
            presentBackdrop();
            fail(std::move(loaded->error));
            return;
        }
        arena_ = std::move(loaded->arena);
        renderer_ = std::move(loaded->renderer);
    }
    try {
        if (!renderer_->startUp(*arena_)) {
            presentBackdrop();
            return;
        }
    } catch (const std::exception& error) {
        presentBackdrop();
        fail(error.what());
        return;
    }
    auto scene = std::make_unique<ArenaScene>(std::move(arena_), std::move(renderer_), window_);
    built_ = scene.get();
    Completion done = std::move(done_);
    done_ = nullptr;
    done(Result{std::move(scene), {}});
}

void ArenaSceneBuilder::fail(std::string error) {
    arena_.reset();
    renderer_.reset();
    Completion done = std::move(done_);
    done_ = nullptr;
    done(Result{nullptr, std::move(error)});
}

void ArenaSceneBuilder::presentBackdrop() {
    const platform::PixelSize size = window_.drawableSize();
    if (size.width <= 0 || size.height <= 0) return;
    clearToBackdrop(size.width, size.height);
    window_.swap();
}

}  // namespace skerryvale::app
