/*
 * Builds the GPU side of the arena in stages, then draws frames with it. Repeated startUp() calls
 * advance stage_, creating scene_, then passes_, then the warm-up target, and submit() refuses
 * work until the last stage is reached. Warm-up frames and real frames share one path: prepare the
 * passes, draw the sky, render the scene into their framebuffer, finish into a texture. capture()
 * is submit() aimed at a temporary texture that is read back afterwards.
 */
#include "graphics/ArenaRenderer.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace skerryvale::graphics {

// The key is declared in both classes and startUp() registers the passes' texture under Arena's
// copy, so the build stops if the two values drift apart.
static_assert(Arena::kNebulaTexture == RenderPasses::kNebulaTexture);

namespace {

// The RGBA bytes of a decoded 8-bit picture; a float picture cannot stand in for a table.
std::vector<std::uint8_t> rgbaBytes(scene::Image image, const char* name) {
    if (image.format != scene::Image::Format::rgba8) {
        throw scene::AssetError(scene::AssetError::undecodable,
                                std::string("Cannot decode ") + name);
    }
    // A member of a parameter is not moved implicitly on return; without std::move the pixel bytes
    // would be copied.
    return std::move(image.pixels);
}

}  // namespace

ArenaRenderer::Inputs ArenaRenderer::Inputs::load(const scene::Art& art) {
    Inputs inputs;
    inputs.pickupSprite = art.image("pickup-shield.webp");
    inputs.areaTable = rgbaBytes(art.image("smaa-area.png"), "smaa-area.png");
    inputs.searchTable = rgbaBytes(art.image("smaa-search.png"), "smaa-search.png");
    return inputs;
}

ArenaRenderer::ArenaRenderer(Inputs inputs) : inputs_(std::move(inputs)) {}

ArenaRenderer::~ArenaRenderer() = default;

// Each slice advances stage_ as its last step, so a slice that throws is tried again by the next
// call.
bool ArenaRenderer::startUp(Arena& arena) {
    switch (stage_) {
        case Stage::programs:
            scene_ = std::make_unique<scene::SceneRenderer>();
            stage_ = Stage::passes;
            return false;
        case Stage::passes:
            passes_ = std::make_unique<RenderPasses>(inputs_.pickupSprite, inputs_.areaTable,
                                                     inputs_.searchTable);
            scene_->setExternalTexture(Arena::kNebulaTexture, passes_->nebula());
            // Emptied only after the passes are built, so a retry still has its pictures; no later
            // stage reads them.
            inputs_ = Inputs{};
            stage_ = Stage::environment;
            return false;
        case Stage::environment:
            if (const auto& environment = arena.environment(); environment.image) {
                scene_->setEnvironment(*environment.image, environment.intensity);
            }
            warmUpTarget_ = gl::createTexture2D(GL_SRGB8_ALPHA8, kWarmUpWidth, kWarmUpHeight);
            stage_ = Stage::warmUp;
            return false;
        case Stage::warmUp:
            if (!warmUpFrame(arena)) return false;
            stage_ = Stage::ready;
            return true;
        case Stage::ready:
            return true;
    }
    return true;
}

// One warm-up frame: the warm-up scene with its flash lamps parked, then with one more lamp lit
// each frame. A frame that cannot be drawn ends the warm-up early; it never fails.
bool ArenaRenderer::warmUpFrame(Arena& arena) {
    if (warmUpFrames_ == 0) {
        arena.beginWarmUp();
    } else {
        // The counter still holds the number of earlier frames here, so the second frame (count 1)
        // lights lamp 0.
        arena.lightWarmUpLamp(static_cast<std::size_t>(warmUpFrames_ - 1));
    }
    ++warmUpFrames_;
    bool drawn = passes_->prepare(kWarmUpWidth, kWarmUpHeight);
    if (drawn) {
        passes_->sky(arena.frame());
        drawn = scene_->render(*arena.root(), *arena.camera(), 0,
                               {passes_->sceneFramebuffer(), kWarmUpWidth, kWarmUpHeight});
    }
    if (drawn) drawn = passes_->finish(warmUpTarget_.get(), arena.frame(), arena.quads());
    // Waits for the GPU to complete this frame, so its work does not pile up behind later slices.
    glFinish();
    // One frame with the lamps parked plus one per lamp: four lamps end the warm-up when the count
    // reaches 5.
    const bool done = !drawn || warmUpFrames_ == static_cast<int>(arena.flashLamps().size()) + 1;
    if (done) {
        arena.endWarmUp();
        warmUpTarget_.reset();
        passes_->invalidateSky();
    }
    return done;
}

bool ArenaRenderer::submit(Arena& arena, const Destination& destination) {
    if (!ready() || destination.texture == 0 || destination.width <= 0 || destination.height <= 0) {
        return false;
    }
    // From here a slot is held, so a failed draw falls through to release() instead of returning
    // early.
    if (!frames_.acquire()) return false;
    bool drawn = passes_->prepare(destination.width, destination.height);
    if (drawn) {
        // The nebula moves at half rate in flight; in the hangar every frame.
        if (frameIndex_ % 2 == 0 || arena.phase() == Phase::hangar) passes_->sky(arena.frame());
        // Advances only when prepare() succeeded, so a frame skipped before that leaves the parity
        // alone: in flight, index 0 draws the nebula, 1 reuses it, 2 draws it again.
        ++frameIndex_;
        drawn =
            scene_->render(*arena.root(), *arena.camera(), arena.time(),
                           {passes_->sceneFramebuffer(), destination.width, destination.height});
    }
    if (drawn) drawn = passes_->finish(destination.texture, arena.frame(), arena.quads());
    frames_.release();
    return drawn;
}

// Takes a frame slot and advances frameIndex_ just as a presented frame does.
std::optional<std::vector<std::uint8_t>> ArenaRenderer::capture(Arena& arena, int width,
                                                                int height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    gl::Texture target;
    try {
        target = gl::createTexture2D(GL_SRGB8_ALPHA8, width, height);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!submit(arena, {target.get(), width, height})) return std::nullopt;
    return gl::readTextureBytes(target, width, height, 4);
}

}  // namespace skerryvale::graphics
