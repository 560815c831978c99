#pragma once
// The GPU work around the scene render, and the HDR target it all happens in.
//
// One frame, in this order:
//
//   if (!passes.prepare(width, height)) skip the frame;   // HDR colour + depth of this size
//   passes.sky(frame);                    // the nebula, when its inputs changed
//   renderer.render(root, camera, time, passes.sceneTarget());      // the scene, cleared
//   if (!passes.finish(destination, frame, quads)) skip the frame;  // quads, bloom, SMAA
//
// `sky` computes the 480 × 270 nebula texture the cloud plane shows (the scene renderer is
// handed it under kNebulaTexture) and orders its writes before the scene samples it; it does
// nothing when none of the frame lanes the kernel reads changed since the last dispatch (a
// paused frame, a reduced-motion hangar). `finish` draws the effect quads over the scene into
// the HDR target (the same reverse 0…1 depth the scene wrote, so quads hide behind ships and
// show in front of them by their z), then bloom, then edge anti-aliasing with the filmic tone
// map into `destination`, an SRGB8_ALPHA8 texture of the prepared size.
//
// The quads go into a ring of three buffer slots; a slot is written again only once the GPU
// has finished the frame that last read it (gl::FrameRing). A frame that finds no free slot in
// time, or an HDR target that could not be made, is skipped: false comes back and the caller
// does not present it. Needs a current GL 4.5 context for its whole life.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "graphics/Bloom.h"
#include "graphics/EdgeAntialiasing.h"
#include "graphics/EffectRecords.h"
#include "graphics/EffectRuns.h"
#include "platform/gl/FrameRing.h"
#include "platform/gl/Objects.h"
#include "platform/scene/Art.h"
#include "platform/scene/Image.h"

namespace skerryvale::graphics {

class RenderPasses {
public:
    static constexpr int kNebulaWidth = 480;
    static constexpr int kNebulaHeight = 270;
    // The key under which materials name the nebula texture (the cloud plane's diffuse).
    static constexpr std::uint32_t kNebulaTexture = 1;

    // `pickupSprite` is the shield pickup's picture (8-bit, drawn as sRGB); the tables are the
    // SMAA area and search tables as RGBA8 pictures (see EdgeAntialiasing). Throws
    // gl::ShaderError when a program does not build and std::invalid_argument for a sprite
    // that is not an 8-bit picture or tables of the wrong size.
    RenderPasses(const scene::Image& pickupSprite, std::span<const std::uint8_t> areaRgba,
                 std::span<const std::uint8_t> searchRgba);
    // The same from the asset folder: "pickup-shield.webp", "smaa-area.png", "smaa-search.png".
    // Throws the asset lookup's errors too.
    static std::unique_ptr<RenderPasses> load(const scene::Art& art);

    // Makes the HDR colour (RGBA16F) and depth-stencil (32-bit float depth, 8-bit stencil)
    // targets for a frame of this size, and resizes the bloom, when the size changed. False
    // when they cannot be made (the frame is skipped; the next call tries again).
    bool prepare(int width, int height);
    bool prepared() const { return hdr_.get() != 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The framebuffer the scene is drawn into: HDR colour and depth-stencil.
    GLuint sceneFramebuffer() const { return hdrTarget_.get(); }
    GLuint hdr() const { return hdr_.get(); }
    GLuint depth() const { return depth_.get(); }
    GLuint nebula() const { return nebula_.get(); }

    // The nebula for this frame; true when it dispatched the kernel.
    bool sky(const FXFrame& frame);
    // Computes it again even when its inputs did not change.
    void invalidateSky() { lastSky_.reset(); }

    // The effect quads, bloom and anti-aliasing into `destination`; false when the frame is
    // skipped (nothing was presented).
    bool finish(GLuint destination, const FXFrame& frame, std::span<const FXQuad> quads);

    // The pieces of finish, for tests and timing.
    bool drawEffects(const FXFrame& frame, std::span<const FXQuad> quads);
    void bloom(const FXFrame& frame);
    void antialias(GLuint destination);

    // The bare forms the benchmark measures against: the nebula kernel without its shortcuts
    // at every call, and every quad drawn on its own.
    void skyPlain(const FXFrame& frame);
    bool drawEffectsPlain(const FXFrame& frame, std::span<const FXQuad> quads);

    // The runs and draw calls of the last effect pass.
    const std::vector<EffectRun>& runs() const { return runs_; }
    std::size_t draws() const { return draws_; }
    // Where the quad slot of the last effect pass begins in its ring's buffer.
    std::size_t quadSlotOffset() const { return quadRing_.offset(); }
    Bloom& bloomPass() { return bloom_; }
    EdgeAntialiasing& edgeAntialiasing() { return antialiasing_; }

private:
    bool beginEffects(const FXFrame& frame, std::span<const FXQuad> quads, std::size_t& count);
    void endEffects();
    void drawRun(const EffectRun& run, GLuint program);
    void dispatchSky(const FXFrame& frame, GLuint program);

    Bloom bloom_;
    EdgeAntialiasing antialiasing_;
    gl::Program nebulaProgram_;
    gl::Program nebulaPlain_;
    gl::Program fxProgram_;
    gl::Program fxPrograms_[kProgramCount];  // one per program, for runs of that program
    gl::Program opaqueProgram_;
    gl::VertexArray quadArray_;
    gl::Texture nebula_;
    gl::Texture pickup_;
    gl::Sampler pickupSampler_;
    gl::FrameRing quadRing_;
    gl::FrameRing skyRing_;
    std::optional<NebulaInputs> lastSky_;
    gl::Texture hdr_;
    gl::Texture depth_;
    gl::Framebuffer hdrTarget_;
    int width_ = 0;
    int height_ = 0;
    std::vector<EffectRun> runs_;
    std::size_t draws_ = 0;
};

}  // namespace skerryvale::graphics
