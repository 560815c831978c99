#pragma once
// The arena on the GPU: the scene renderer and the passes around it, made and warmed up in
// bounded slices between frames, then one frame per submit().
//
//   ArenaRenderer::Inputs inputs = ArenaRenderer::Inputs::load(art);   // worker thread
//   ArenaRenderer gpu(std::move(inputs));                              // main thread from here
//   while (!gpu.startUp(arena)) present the backdrop;                  // a slice per call
//   if (gpu.submit(arena, {destination, width, height})) present;      // each frame
//
// A frame, in this order: wait for a free frame slot (three frames in flight at most, bounded by
// fences), the HDR target of the destination's size, the nebula on even frames or in the
// hangar, the scene, then the effect quads, bloom and anti-aliasing with the filmic tone map
// into the destination (an SRGB8_ALPHA8 texture, rows in stored order with the top row first).
// A destination of no size, an HDR target that cannot be made or a frame slot that does not
// come free in time skip the frame: false, and the caller presents nothing.
//
// Every call but Inputs::load needs the GL context current that the first startUp() ran in.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "graphics/Arena.h"
#include "graphics/RenderPasses.h"
#include "platform/gl/FrameRing.h"
#include "platform/gl/Objects.h"
#include "platform/scene/Art.h"
#include "platform/scene/Image.h"
#include "platform/scene/gl/SceneRenderer.h"

namespace skerryvale::graphics {

class ArenaRenderer {
public:
    static constexpr int kFramesInFlight = 3;
    static constexpr int kWarmUpWidth = 64;
    static constexpr int kWarmUpHeight = 36;

    // What the passes read from the asset folder, decoded away from the GL thread.
    struct Inputs {
        scene::Image pickupSprite;
        std::vector<std::uint8_t> areaTable;    // RGBA8
        std::vector<std::uint8_t> searchTable;  // RGBA8
        // "pickup-shield.webp", "smaa-area.png", "smaa-search.png"; throws the asset lookup's
        // errors.
        static Inputs load(const scene::Art& art);
    };

    struct Destination {
        GLuint texture = 0;  // SRGB8_ALPHA8
        int width = 0;
        int height = 0;
    };

    explicit ArenaRenderer(Inputs inputs);
    ~ArenaRenderer();
    ArenaRenderer(const ArenaRenderer&) = delete;
    ArenaRenderer& operator=(const ArenaRenderer&) = delete;

    // One slice of the start-up: the scene's programs, the passes, the lighting environment,
    // then the warm-up frames that draw every material once with none to four flash lamps lit.
    // True once everything is ready; throws gl::ShaderError (or the passes' errors) when a
    // program does not build.
    bool startUp(Arena& arena);
    bool ready() const { return stage_ == Stage::ready; }

    // Draws one frame of the arena into the destination; false when it was skipped.
    bool submit(Arena& arena, const Destination& destination);

    // The frame drawn offscreen at the given size (a photo): RGBA bytes, rows top first, the
    // sRGB bytes as the frame holds them; none when it could not be drawn.
    std::optional<std::vector<std::uint8_t>> capture(Arena& arena, int width, int height);

    // Frames submitted so far; its parity throttles the nebula.
    std::uint64_t frameIndex() const { return frameIndex_; }
    RenderPasses& passes() { return *passes_; }
    scene::SceneRenderer& sceneRenderer() { return *scene_; }

private:
    enum class Stage { programs, passes, environment, warmUp, ready };

    bool warmUpFrame(Arena& arena);

    Inputs inputs_;
    Stage stage_ = Stage::programs;
    int warmUpFrames_ = 0;  // warm-up frames drawn (the last with every flash lamp lit)
    std::unique_ptr<scene::SceneRenderer> scene_;
    std::unique_ptr<RenderPasses> passes_;
    gl::Texture warmUpTarget_;
    gl::SyncFences fences_;
    gl::SlotCycle frames_{kFramesInFlight, fences_};
    std::uint64_t frameIndex_ = 0;
};

}  // namespace skerryvale::graphics
