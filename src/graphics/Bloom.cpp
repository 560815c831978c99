/*
 * Runs the bloom chain on the GPU with shader sources generated from the kernel and constants. The
 * constructor builds the programs once; resize() makes two textures per level and must come first,
 * since the passes do nothing while there are no levels. Data alternates between the two textures:
 * the bright pass fills level 0's vertical one, each level blurs into its horizontal and then its
 * vertical one, and the combine reuses level 0's horizontal one, which the add-back draws over the
 * frame. begin() and end() bracket each pass, setting and clearing the state it shares with other
 * GL code.
 */
#include "graphics/Bloom.h"

#include <string>

#include "platform/gl/ShaderProgram.h"

namespace skerryvale::graphics {

namespace {

using gl::glslFloat;

// Every pass: the target's size in pixels at location 0; uv from the fragment's pixel centre,
// (0, 0) at the top-left corner of the stored image.
const char* const kPrelude = R"(#version 450 core
layout(location = 0) out vec4 colour;
layout(location = 0) uniform vec2 targetSize;
vec2 pixelUv() { return gl_FragCoord.xy / targetSize; }
)";

// Weights and thresholds become literals in the source, so a change to them takes effect when the
// program is built. The smoothstep factor is 0 up to the low threshold, 0.5 midway and 1 from the
// high one, so a pixel fades into the glow as it brightens. Non-finite channels are zeroed first
// because the blurs would spread a single such texel over a wide area.
std::string brightSource() {
    const auto& w = BloomConstants::kLuminance;
    return std::string(kPrelude) + R"(
layout(binding = 0) uniform sampler2D hdr;
// Infinity and NaN have all exponent bits set; tested on the bits so no compiler may assume
// the value finite.
float finiteOrZero(float v) { return (floatBitsToUint(v) & 0x7F800000u) == 0x7F800000u ? 0.0 : v; }
void main() {
    vec4 c = texture(hdr, pixelUv());
    c = vec4(finiteOrZero(c.r), finiteOrZero(c.g), finiteOrZero(c.b), finiteOrZero(c.a));
    float luminance = c.r * )" +
           glslFloat(w[0]) + " + c.g * " + glslFloat(w[1]) + " + c.b * " + glslFloat(w[2]) + R"(;
    colour = c * smoothstep()" +
           glslFloat(BloomConstants::kThresholdLow) + ", " +
           glslFloat(BloomConstants::kThresholdHigh) + R"(, luminance);
}
)";
}

// One blur direction; `pairs` fixes the loop's trip count.
std::string blurSource(std::size_t pairs) {
    // Each pair costs two fetches, one on either side of the centre. Six taps make three pairs,
    // hence 7 fetches where the plain blur needs 11. The array length must equal the number of
    // pairs the constructor uploads.
    return std::string(kPrelude) + "#define PAIR_COUNT " + std::to_string(pairs) + R"(
layout(binding = 0) uniform sampler2D source;
layout(location = 1) uniform vec4 parameters;  // step x, step y (one target texel), centre weight
layout(location = 2) uniform vec2 taps[PAIR_COUNT];  // offset in texels, weight
void main() {
    vec2 uv = pixelUv();
    vec3 sum = texture(source, uv).rgb * parameters.z;
    for (int i = 0; i < PAIR_COUNT; ++i) {
        vec2 offset = parameters.xy * taps[i].x;
        sum += (texture(source, uv + offset).rgb + texture(source, uv - offset).rgb) * taps[i].y;
    }
    colour = vec4(sum, 1.0);
}
)";
}

// The same blur as a compute pass over groups of kGroupWidth x kGroupHeight pixels, for the
// levels too small to keep the rasteriser's threads busy (see Bloom::BlurPasses).
constexpr int kGroupWidth = 8;
// Both group sizes go into the shader's local size and into the group count in blur(), which must
// agree or part of the target is left unwritten.
constexpr int kGroupHeight = 8;

// Whole groups are dispatched, so invocations past the edge return early: a width of 100 takes 13
// groups, or 104 columns, and the last 4 store nothing. Adding 0.5 gives the same pixel centre
// that gl_FragCoord has in the fragment form. The level of detail is explicit because a compute
// shader has no implicit derivatives to choose one from.
std::string computeBlurSource(std::size_t pairs) {
    return "#version 450 core\n#define PAIR_COUNT " + std::to_string(pairs) +
           "\nlayout(local_size_x = " + std::to_string(kGroupWidth) +
           ", local_size_y = " + std::to_string(kGroupHeight) + R"() in;
layout(binding = 0) uniform sampler2D source;
layout(binding = 0, rgba16f) uniform writeonly restrict image2D target;
layout(location = 1) uniform vec4 parameters;  // step x, step y (one target texel), centre weight
layout(location = 2) uniform vec2 taps[PAIR_COUNT];  // offset in texels, weight
void main() {
    ivec2 size = imageSize(target);
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (p.x >= size.x || p.y >= size.y) return;
    vec2 uv = (vec2(p) + 0.5) / vec2(size);
    vec3 sum = textureLod(source, uv, 0.0).rgb * parameters.z;
    for (int i = 0; i < PAIR_COUNT; ++i) {
        vec2 offset = parameters.xy * taps[i].x;
        vec3 pair = textureLod(source, uv + offset, 0.0).rgb + textureLod(source, uv - offset, 0.0).rgb;
        sum += pair * taps[i].y;
    }
    imageStore(target, p, vec4(sum, 1.0));
}
)";
}

// The plain blur: every discrete tap fetched on its own, the count a uniform.
std::string plainBlurSource() {
    // The array length of 32 is the upper limit for a kernel's tap count here. Entry 0 is the
    // centre and is fetched once; each other weight applies to both sides.
    return std::string(kPrelude) + R"(
layout(binding = 0) uniform sampler2D source;
layout(location = 1) uniform vec4 parameters;
layout(location = 2) uniform int tapCount;
layout(location = 3) uniform float weights[32];
void main() {
    vec2 uv = pixelUv();
    vec3 sum = texture(source, uv).rgb * weights[0];
    for (int i = 1; i < tapCount; ++i) {
        vec2 offset = parameters.xy * float(i);
        sum += (texture(source, uv + offset).rgb + texture(source, uv - offset).rgb) * weights[i];
    }
    colour = vec4(sum, 1.0);
}
)";
}

// The sum is assembled as text, one term per level with its weight as a literal, while the five
// samplers are declared by hand; a change to kLevels must be matched there. Alpha takes the
// largest colour channel because the add-back adds alpha as well.
std::string combineSource() {
    const auto w = BloomConstants::levelWeights();
    std::string sum;
    // Level 0 has the target's size: each pixel centre falls on its own texel, which a fetch
    // gives exactly and more cheaply than the linear filter. The others are stretched.
    for (int i = 0; i < BloomConstants::kLevels; ++i) {
        const std::string sample = i == 0 ? "texelFetch(level0, ivec2(gl_FragCoord.xy), 0)"
                                          : "texture(level" + std::to_string(i) + ", uv)";
        sum +=
            (i == 0 ? "" : " + ") + sample + ".rgb * " + glslFloat(w[static_cast<std::size_t>(i)]);
    }
    return std::string(kPrelude) + R"(
layout(binding = 0) uniform sampler2D level0;
layout(binding = 1) uniform sampler2D level1;
layout(binding = 2) uniform sampler2D level2;
layout(binding = 3) uniform sampler2D level3;
layout(binding = 4) uniform sampler2D level4;
layout(location = 1) uniform float strength;
void main() {
    vec2 uv = pixelUv();
    vec3 sum = )" +
           sum + R"(;
    vec3 rgb = ()" +
           glslFloat(BloomConstants::kStrengthScale) + R"( * strength) * sum;
    colour = vec4(rgb, max(max(rgb.r, rgb.g), rgb.b));
}
)";
}

// A plain copy: the addition comes from the blend state set in addBack(), the stretching from the
// linear sampler.
std::string copySource() {
    return std::string(kPrelude) + R"(
layout(binding = 0) uniform sampler2D glow;
void main() { colour = texture(glow, pixelUv()); }
)";
}

}  // namespace

// Partly covered tiles count as whole ones. For a 1920 x 1080 frame, level 2 is 240 x 135, or 4 x
// 3 = 12 tiles, and is not small; level 3 is 120 x 68, or 2 x 2 = 4 tiles, and is.
bool Bloom::isSmallLevel(int width, int height) {
    constexpr int kTile = 64;
    const long tiles = (static_cast<long>(width) + kTile - 1) / kTile *
                       ((static_cast<long>(height) + kTile - 1) / kTile);
    return tiles < kComputeTiles;
}

// Kernels do not depend on the frame size, so the programs and their taps are set up once here and
// survive every resize(). Uniforms stay with their program, which leaves only the per-pass values
// to be set while drawing.
Bloom::Bloom(BlurPasses blurPasses)
    : linear_(gl::createSampler()),
      highPass_(gl::buildProgram("bloom bright pass", gl::FullScreenTriangle::vertexSource,
                                 brightSource())),
      combine_(
          gl::buildProgram("bloom combine", gl::FullScreenTriangle::vertexSource, combineSource())),
      add_(gl::buildProgram("bloom add-back", gl::FullScreenTriangle::vertexSource, copySource())),
      blurPasses_(blurPasses) {
    // Linear filtering lets one fetch stand for two neighbouring taps. Clamping repeats the edge
    // texel, so taps beyond the border do not bring in light from the opposite side.
    glSamplerParameteri(linear_.get(), GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(linear_.get(), GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(linear_.get(), GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(linear_.get(), GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    const std::string plain = plainBlurSource();
    for (int k = 0; k < BloomConstants::kLevels; ++k) {
        Level level;
        level.kernel = BloomKernel::make(BloomConstants::kTapCounts[static_cast<std::size_t>(k)]);
        const std::string name = "bloom blur " + std::to_string(k);
        level.program = gl::buildProgram(name, gl::FullScreenTriangle::vertexSource,
                                         blurSource(level.kernel.pairs.size()));
        std::vector<float> taps;
        for (const BloomKernel::Pair& pair : level.kernel.pairs) {
            taps.push_back(pair.offset);
            taps.push_back(pair.weight);
        }
        // The count is in vec2 elements, not floats: three pairs pass 3 with six floats behind the
        // pointer.
        glProgramUniform2fv(level.program.get(), 2, static_cast<GLsizei>(level.kernel.pairs.size()),
                            taps.data());

        level.computeProgram =
            gl::buildProgram(name + " (compute)",
                             {{GL_COMPUTE_SHADER, computeBlurSource(level.kernel.pairs.size())}});
        glProgramUniform2fv(level.computeProgram.get(), 2,
                            static_cast<GLsizei>(level.kernel.pairs.size()), taps.data());
        level.plainProgram =
            gl::buildProgram(name + " (plain)", gl::FullScreenTriangle::vertexSource, plain);
        std::vector<float> weights;
        for (double w : BloomKernel::gaussianWeights(level.kernel.tapCount)) {
            weights.push_back(static_cast<float>(w));
        }
        glProgramUniform1i(level.plainProgram.get(), 2, level.kernel.tapCount);
        glProgramUniform1fv(level.plainProgram.get(), 3, static_cast<GLsizei>(weights.size()),
                            weights.data());
        levels_.push_back(std::move(level));
    }
}

void Bloom::resize(int width, int height) {
    // Throws on a size that is not positive before anything is cleared, so the previous level
    // textures stay usable.
    const auto sizes = BloomConstants::levelSizes(width, height);
    horizontal_.clear();
    vertical_.clear();
    horizontalTargets_.clear();
    verticalTargets_.clear();
    sizes_.clear();
    for (const auto& size : sizes) {
        horizontal_.push_back(gl::createTexture2D(GL_RGBA16F, size[0], size[1]));
        vertical_.push_back(gl::createTexture2D(GL_RGBA16F, size[0], size[1]));
        const std::string level = std::to_string(sizes_.size());
        glObjectLabel(GL_TEXTURE, horizontal_.back().get(), -1,
                      ("Bloom horizontal " + level).c_str());
        glObjectLabel(GL_TEXTURE, vertical_.back().get(), -1, ("Bloom vertical " + level).c_str());
        horizontalTargets_.push_back(gl::createFramebuffer(horizontal_.back()));
        verticalTargets_.push_back(gl::createFramebuffer(vertical_.back()));
        // The size is pushed at the end of the loop body, so sizes_.size() is still this level's
        // index.
        computeLevel_[sizes_.size()] =
            blurPasses_ == BlurPasses::compute ||
            (blurPasses_ == BlurPasses::computeForSmallLevels && isSmallLevel(size[0], size[1]));
        sizes_.push_back(size);
    }
    // The add-back needs the full size, which the level list lacks because level 0 is already
    // halved.
    frameSize_ = {width, height};
}

// Viewport and targetSize get the same size, so uv spans 0 to 1 across the target. Any program
// passed in must keep targetSize at location 0, as kPrelude declares it.
void Bloom::drawPass(GLuint framebuffer, std::array<int, 2> size, GLuint program) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, size[0], size[1]);
    glUseProgram(program);
    glProgramUniform2f(program, 0, static_cast<float>(size[0]), static_cast<float>(size[1]));
    triangle_.draw();
}

void Bloom::encode(GLuint hdr, GLuint hdrFramebuffer, float strength) {
    run(hdr, hdrFramebuffer, strength, false);
}

void Bloom::encodePlain(GLuint hdr, GLuint hdrFramebuffer, float strength) {
    run(hdr, hdrFramebuffer, strength, true);
}

void Bloom::run(GLuint hdr, GLuint hdrFramebuffer, float strength, bool plain) {
    if (sizes_.empty()) return;
    brightPass(hdr);
    // Levels run in ascending order because each one starts from the finished vertical texture of
    // the level before.
    for (int k = 0; k < levelCount(); ++k) {
        blur(k, false, plain);
        blur(k, true, plain);
    }
    combineLevels(strength);
    addBack(hdrFramebuffer);
}

// Clears state that earlier drawing may have left on and that would mask or mix the pass. The
// bound sampler overrides the filter and wrap settings of the textures themselves.
void Bloom::begin(int units) {
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    for (int unit = 0; unit < units; ++unit)
        glBindSampler(static_cast<GLuint>(unit), linear_.get());
}

// Takes the same unit count as begin(). A sampler left bound would go on overriding whatever
// texture is bound to that unit next.
void Bloom::end(int units) {
    for (int unit = 0; unit < units; ++unit) {
        glBindSampler(static_cast<GLuint>(unit), 0);
        glBindTextureUnit(static_cast<GLuint>(unit), 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Bloom::brightPass(GLuint hdr) {
    if (sizes_.empty()) return;
    // The full frame into the first level's vertical texture.
    begin(1);
    glBindTextureUnit(0, hdr);
    // This picture lasts only until level 0's vertical blur overwrites it, so blurring level 0
    // afresh needs a new bright pass.
    drawPass(verticalTargets_[0].get(), sizes_[0], highPass_.get());
    end(1);
}

// The horizontal half must run first. At level 0 it reads the bright pass from vertical_[0], at
// level 2 it reads vertical_[1]; the vertical half then reads horizontal_ and overwrites vertical_
// of its own level.
void Bloom::blur(int level, bool vertical, bool plain) {
    // Also covers a call before resize(), when levelCount() is 0.
    if (level < 0 || level >= levelCount()) return;
    const auto k = static_cast<std::size_t>(level);
    const Level& kernel = levels_[k];
    const auto size = sizes_[k];
    // A plain request overrides the level's compute choice.
    const bool compute = !plain && computeLevel_[k];
    const GLuint program = compute ? kernel.computeProgram.get()
                                   : (plain ? kernel.plainProgram.get() : kernel.program.get());
    const float centre = kernel.kernel.centerWeight;
    begin(1);
    // Horizontal from the level above (twice this size from level 1 on, so it halves too),
    // vertical from this level's horizontal texture.
    glBindTextureUnit(0, vertical ? horizontal_[k].get() : vertical_[k == 0 ? 0 : k - 1].get());
    // The step is one texel of the target along the blurred axis and 0 along the other: a 480 x
    // 270 level uses 1/480 across, then 1/270 down. From level 1 on, a horizontal step therefore
    // spans about two texels of its source. The plain program ignores the centre weight and uses
    // weights[0].
    if (vertical) {
        glProgramUniform4f(program, 1, 0.0f, 1.0f / size[1], centre, 0.0f);
    } else {
        glProgramUniform4f(program, 1, 1.0f / size[0], 0.0f, centre, 0.0f);
    }
    if (compute) {
        const gl::Texture& target = vertical ? vertical_[k] : horizontal_[k];
        glUseProgram(program);
        // Image units are numbered apart from texture units, so the target at image unit 0 does
        // not displace the source at texture unit 0. The format has to match the shader's rgba16f.
        glBindImageTexture(0, target.get(), 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA16F);
        glDispatchCompute(static_cast<GLuint>((size[0] + kGroupWidth - 1) / kGroupWidth),
                          static_cast<GLuint>((size[1] + kGroupHeight - 1) / kGroupHeight), 1);
        // The next pass samples or fetches what this one stored, and a later draw may render
        // into the same texture (the combine into level 0's horizontal one, the next frame's
        // bright pass into its vertical one when level 0 is small): image stores are not
        // ordered with framebuffer writes without the framebuffer bit.
        glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT | GL_SHADER_IMAGE_ACCESS_BARRIER_BIT |
                        GL_FRAMEBUFFER_BARRIER_BIT);
        glBindImageTexture(0, 0, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA16F);
    } else {
        drawPass((vertical ? verticalTargets_[k] : horizontalTargets_[k]).get(), size, program);
    }
    end(1);
}

// Level 0's horizontal texture is free by now, its vertical blur having read it. The inputs are
// all vertical textures, so the pass never samples what it writes.
void Bloom::combineLevels(float strength) {
    if (sizes_.empty()) return;
    begin(BloomConstants::kLevels);
    // Unit k matches the binding of the sampler for level k in combineSource().
    for (std::size_t k = 0; k < vertical_.size(); ++k) {
        glBindTextureUnit(static_cast<GLuint>(k), vertical_[k].get());
    }
    glProgramUniform1f(combine_.get(), 1, strength);
    drawPass(horizontalTargets_[0].get(), sizes_[0], combine_.get());
    end(BloomConstants::kLevels);
}

void Bloom::addBack(GLuint hdrFramebuffer) {
    if (sizes_.empty()) return;
    // The half-size glow stretched over the frame, added to colour and alpha.
    begin(1);
    glBindTextureUnit(0, horizontal_[0].get());
    // Has to follow begin(), which turns blending off.
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Source and stored value are both taken in full: 0.5 in the frame plus 0.25 of glow gives
    // 0.75, and a floating-point target does not clamp the sum at 1.
    glBlendFunc(GL_ONE, GL_ONE);
    drawPass(hdrFramebuffer, frameSize_, add_.get());
    glDisable(GL_BLEND);
    end(1);
}

}  // namespace skerryvale::graphics
