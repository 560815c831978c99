/*
 * Draws the nebula texture with a compute kernel and the effect quads into an HDR target, then
 * runs bloom and antialiasing towards a destination framebuffer. prepare() must have succeeded for
 * the current size before the effect, bloom and antialiasing passes; the nebula has a fixed size
 * and does not depend on it. Effect drawing is bracketed by beginEffects, which uploads the data
 * and sets the shared GL state, and endEffects, which releases the ring slot and resets that
 * state. The plain variants do the same work with fewer shortcuts.
 */
#include "graphics/RenderPasses.h"

#include <cstring>
#include <stdexcept>

#include "graphics/EffectShader.h"
#include "platform/gl/ShaderProgram.h"

namespace skerryvale::graphics {

namespace {

// The frame record leads each ring slot; the quads start at the next boundary every binding
// accepts.
constexpr std::size_t kQuadsAt = 256;

gl::Texture makeTexture(GLenum format, int width, int height) {
    GLuint name = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &name);
    gl::Texture texture(name);
    glTextureStorage2D(name, 1, format, width, height);
    glTextureParameteri(name, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTextureParameteri(name, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTextureParameteri(name, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTextureParameteri(name, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

std::vector<std::uint8_t> rgbaOf(const scene::Image& image, const char* name) {
    if (image.format != scene::Image::Format::rgba8) {
        throw std::invalid_argument(std::string(name) + " is not an 8-bit picture");
    }
    return image.pixels;
}

// prepare() judges its own allocations by glGetError, so errors left by earlier calls must be
// drained first. The limit of 16 keeps the loop finite even if the driver never reports
// GL_NO_ERROR.
void clearErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace

RenderPasses::RenderPasses(const scene::Image& pickupSprite, std::span<const std::uint8_t> areaRgba,
                           std::span<const std::uint8_t> searchRgba)
    : antialiasing_(areaRgba, searchRgba),
      nebulaProgram_(
          gl::buildProgram("nebula", {{GL_COMPUTE_SHADER, EffectShader::stage("NEBULA_KERNEL")}})),
      nebulaPlain_(gl::buildProgram(
          "nebula (plain)", {{GL_COMPUTE_SHADER, EffectShader::stage("NEBULA_KERNEL", true)}})),
      fxProgram_(gl::buildProgram("effect quads", EffectShader::stage("SPRITE_VERTEX"),
                                  EffectShader::stage("FX_FRAGMENT"))),
      opaqueProgram_(gl::buildProgram("opaque rounds", EffectShader::stage("SPRITE_VERTEX"),
                                      EffectShader::stage("OPAQUE_SHOT_FRAGMENT"))),
      quadArray_(gl::createVertexArray()),
      nebula_(makeTexture(GL_RGBA16F, kNebulaWidth, kNebulaHeight)),
      pickupSampler_(gl::createSampler()),
      quadRing_(kQuadsAt + kQuadCapacity * sizeof(FXQuad)),
      skyRing_(256) {
    // The upload below reads width * height * 4 bytes from the pixel pointer, so a shorter buffer
    // would be read past its end; a 64 by 64 sprite needs 16384 bytes. Widening before the
    // multiplication avoids int overflow.
    if (pickupSprite.format != scene::Image::Format::rgba8 || pickupSprite.width <= 0 ||
        pickupSprite.height <= 0 ||
        pickupSprite.pixels.size() <
            static_cast<std::size_t>(pickupSprite.width) * pickupSprite.height * 4) {
        throw std::invalid_argument("the pickup sprite is not an 8-bit picture");
    }
    // The sRGB format makes sampling return linear colour, which is what blending into the HDR
    // target needs.
    pickup_ = makeTexture(GL_SRGB8_ALPHA8, pickupSprite.width, pickupSprite.height);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTextureSubImage2D(pickup_.get(), 0, 0, 0, pickupSprite.width, pickupSprite.height, GL_RGBA,
                        GL_UNSIGNED_BYTE, pickupSprite.pixels.data());
    glSamplerParameteri(pickupSampler_.get(), GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(pickupSampler_.get(), GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(pickupSampler_.get(), GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(pickupSampler_.get(), GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Until the first dispatch the cloud plane shows nothing.
    const float clear[4] = {0, 0, 0, 0};
    glClearTexImage(nebula_.get(), 0, GL_RGBA, GL_FLOAT, clear);
    runs_.reserve(kQuadCapacity);
    const std::string vertex = EffectShader::stage("SPRITE_VERTEX");
    // The array index is the program's raw value, and drawEffects looks variants up the same way,
    // so the raw values must run from 0 to kProgramCount - 1 without gaps.
    for (int raw = 0; raw < kProgramCount; ++raw) {
        const Program program = static_cast<Program>(raw);
        fxPrograms_[raw] = gl::buildProgram("effect quads (" + std::to_string(raw) + ")", vertex,
                                            EffectShader::fragmentFor(program));
    }
}

std::unique_ptr<RenderPasses> RenderPasses::load(const scene::Art& art) {
    const scene::Image sprite = art.image("pickup-shield.webp");
    const scene::Image area = art.image("smaa-area.png");
    const scene::Image search = art.image("smaa-search.png");
    // The two vectors are temporaries that die once construction ends, so nothing may keep the
    // spans beyond the constructor.
    return std::make_unique<RenderPasses>(sprite, rgbaOf(area, "smaa-area.png"),
                                          rgbaOf(search, "smaa-search.png"));
}

bool RenderPasses::prepare(int width, int height) {
    // hdr_ is set only after every step below has succeeded, so a non-empty hdr_ of the same size
    // means the whole set is usable. After a failure it stays empty and the next call tries again.
    if (hdr_ && width == width_ && height == height_) return true;
    // The old targets go before the new ones are created, so two sizes are not held at once.
    hdrTarget_.reset();
    hdr_.reset();
    depth_.reset();
    width_ = height_ = 0;
    if (width <= 0 || height <= 0) return false;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (width > largest || height > largest) return false;
    clearErrors();
    // The new objects stay in locals until the last check; an early return drops them and leaves
    // the members empty.
    gl::Texture hdr = makeTexture(GL_RGBA16F, width, height);
    GLuint name = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &name);
    gl::Texture depth(name);
    glTextureStorage2D(name, 1, GL_DEPTH32F_STENCIL8, width, height);
    glCreateFramebuffers(1, &name);
    gl::Framebuffer target(name);
    glNamedFramebufferTexture(name, GL_COLOR_ATTACHMENT0, hdr.get(), 0);
    glNamedFramebufferTexture(name, GL_DEPTH_STENCIL_ATTACHMENT, depth.get(), 0);
    if (glGetError() != GL_NO_ERROR ||
        glCheckNamedFramebufferStatus(name, GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        return false;
    }
    bloom_.resize(width, height);
    if (glGetError() != GL_NO_ERROR) return false;
    hdr_ = std::move(hdr);
    depth_ = std::move(depth);
    hdrTarget_ = std::move(target);
    width_ = width;
    height_ = height;
    return true;
}

void RenderPasses::dispatchSky(const FXFrame& frame, GLuint program) {
    std::span<std::byte> slot = skyRing_.acquire(sizeof frame);
    if (slot.empty()) return;
    std::memcpy(slot.data(), &frame, sizeof frame);
    glBindBufferRange(GL_UNIFORM_BUFFER, 1, skyRing_.buffer(),
                      static_cast<GLintptr>(skyRing_.offset()), sizeof frame);
    glUseProgram(program);
    glBindImageTexture(0, nebula_.get(), 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA16F);
    // Rounds up so that a partial group still covers the last columns and rows: 100 texels in
    // groups of 8 need 13 groups, not 12.
    glDispatchCompute((kNebulaWidth + EffectShader::kGroupWidth - 1) / EffectShader::kGroupWidth,
                      (kNebulaHeight + EffectShader::kGroupHeight - 1) / EffectShader::kGroupHeight,
                      1);
    // The slot is given back only after the dispatch that reads it has been issued.
    skyRing_.release();
    // The cloud plane samples what the kernel stored.
    glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT | GL_SHADER_IMAGE_ACCESS_BARRIER_BIT);
    glBindImageTexture(0, 0, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA16F);
    glUseProgram(0);
}

bool RenderPasses::sky(const FXFrame& frame) {
    const NebulaInputs inputs = NebulaInputs::of(frame);
    // The kernel is skipped while the inputs taken from the frame equal the remembered ones; the
    // return value tells the caller whether this call went past that test.
    if (lastSky_ && *lastSky_ == inputs) return false;
    dispatchSky(frame, nebulaProgram_.get());
    lastSky_ = inputs;
    return true;
}

void RenderPasses::skyPlain(const FXFrame& frame) {
    dispatchSky(frame, nebulaPlain_.get());
    // Forgetting the inputs makes the next sky() dispatch again, so the plain kernel's picture is
    // not mistaken for the regular one.
    lastSky_.reset();
}

// On success the caller must finish with endEffects, since the ring slot stays acquired and the GL
// state stays changed. On false neither has happened and endEffects must not be called. Quads
// beyond kQuadCapacity are dropped from the end, and count tells how many remain.
bool RenderPasses::beginEffects(const FXFrame& frame, std::span<const FXQuad> quads,
                                std::size_t& count) {
    if (!hdr_) return false;
    count = std::min(quads.size(), kQuadCapacity);
    std::span<std::byte> slot = quadRing_.acquire(kQuadsAt + count * sizeof(FXQuad));
    if (slot.empty()) return false;
    // The frame record must not outgrow kQuadsAt, or the quads copied next would overwrite its
    // tail.
    std::memcpy(slot.data(), &frame, sizeof frame);
    if (count > 0) std::memcpy(slot.data() + kQuadsAt, quads.data(), count * sizeof(FXQuad));

    glBindFramebuffer(GL_FRAMEBUFFER, hdrTarget_.get());
    glViewport(0, 0, width_, height_);
    // Depth runs from 0 to 1 here and the runs test with GL_GEQUAL, so larger values count as
    // nearer. The target is not cleared, so quads are tested against and blended over what it
    // already holds.
    glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindBufferRange(GL_UNIFORM_BUFFER, 1, quadRing_.buffer(),
                      static_cast<GLintptr>(quadRing_.offset()), sizeof frame);
    // An empty list still binds room for one quad, because GL rejects a range of size zero.
    glBindBufferRange(GL_SHADER_STORAGE_BUFFER, 0, quadRing_.buffer(),
                      static_cast<GLintptr>(quadRing_.offset() + kQuadsAt),
                      static_cast<GLsizeiptr>(std::max<std::size_t>(count, 1) * sizeof(FXQuad)));
    glBindTextureUnit(0, pickup_.get());
    glBindSampler(0, pickupSampler_.get());
    // The quads come from the storage buffer, but a core profile still needs a vertex array bound
    // to draw.
    glBindVertexArray(quadArray_.get());
    draws_ = 0;
    return true;
}

void RenderPasses::drawRun(const EffectRun& run, GLuint program) {
    glUseProgram(program);
    // gl_InstanceID starts at 0 in every draw, so the shader is told separately where the run
    // begins in the quad buffer.
    glProgramUniform1i(program, 0, static_cast<GLint>(run.first));
    // Blend, depth test and depth writes are all set on each call, so runs may follow one another
    // in any order without inheriting state.
    if (run.depth == DepthMode::opaque) {
        glDisable(GL_BLEND);
    } else if (run.blend == BlendClass::normal) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glEnable(GL_BLEND);
        // Additive: colour is scaled by its alpha and added, leaving the destination undimmed, so
        // overlapping quads brighten each other.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
    }
    switch (run.depth) {
        case DepthMode::read:
            glDepthFunc(GL_GEQUAL);
            glDepthMask(GL_FALSE);
            break;
        case DepthMode::opaque:
            glDepthFunc(GL_GEQUAL);
            glDepthMask(GL_TRUE);
            break;
        case DepthMode::overlay:
            // Overlays ignore depth through GL_ALWAYS rather than by disabling the test, which
            // stays on for the following runs.
            glDepthFunc(GL_ALWAYS);
            glDepthMask(GL_FALSE);
            break;
    }
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(run.count));
    ++draws_;
}

void RenderPasses::endEffects() {
    quadRing_.release();
    glBindVertexArray(0);
    glBindTextureUnit(0, 0);
    glBindSampler(0, 0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    // Depth writes must come back on, because a masked depth buffer would also ignore later
    // clears.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_DEPTH_TEST);
    glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool RenderPasses::drawEffects(const FXFrame& frame, std::span<const FXQuad> quads) {
    std::size_t count = 0;
    if (!beginEffects(frame, quads, count)) return false;
    splitRuns(quads.first(count), runs_);
    for (const EffectRun& run : runs_) {
        if (run.depth == DepthMode::opaque) {
            drawRun(run, opaqueProgram_.get());
            continue;
        }
        // Within a run, each stretch of one program is drawn by that program's own variant:
        // the same pixels in the same order, without the other sixteen programs' code.
        std::size_t i = run.first;
        const std::size_t end = run.first + run.count;
        while (i < end) {
            // Quads with programs A, A, B and then one that selects none give a draw of two, a
            // draw of one and no draw for the last. Merging only neighbours keeps the blending
            // order.
            const std::optional<Program> program = selectedProgram(quads[i].parameters.y);
            std::size_t j = i + 1;
            while (j < end && selectedProgram(quads[j].parameters.y) == program) ++j;
            if (program) {
                drawRun({i, j - i, run.blend, run.depth}, fxPrograms_[rawValue(*program)].get());
            }
            i = j;
        }
    }
    endEffects();
    return true;
}

bool RenderPasses::drawEffectsPlain(const FXFrame& frame, std::span<const FXQuad> quads) {
    std::size_t count = 0;
    if (!beginEffects(frame, quads, count)) return false;
    runs_.clear();
    // One draw per quad through the general shader, with no grouping by program; unlike
    // drawEffects, it also submits blended quads whose parameter selects no program.
    for (std::size_t i = 0; i < count; ++i) {
        const EffectRun run{i, 1, blendClass(quads[i]), depthMode(quads[i])};
        drawRun(run, run.depth == DepthMode::opaque ? opaqueProgram_.get() : fxProgram_.get());
    }
    endEffects();
    return true;
}

// Reads and targets the same HDR picture, so it belongs after the effects and before antialiasing.
// It does not test hdr_ itself and relies on a successful prepare().
void RenderPasses::bloom(const FXFrame& frame) {
    bloom_.encode(hdr_.get(), hdrTarget_.get(), bloomStrength(frame));
}

void RenderPasses::antialias(GLuint destination) {
    antialiasing_.encode(hdr_.get(), width_, height_, destination);
}

// If the effects cannot be drawn, bloom and antialiasing are skipped too and the destination is
// left untouched.
bool RenderPasses::finish(GLuint destination, const FXFrame& frame, std::span<const FXQuad> quads) {
    if (!drawEffects(frame, quads)) return false;
    bloom(frame);
    antialias(destination);
    return true;
}

}  // namespace skerryvale::graphics
