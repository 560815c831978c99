/*
 * Antialiases an HDR frame and tone-maps it on the GPU, with shaders put together as GLSL strings
 * from the constants of the CPU reference, the tone map and the tables. Edges go into one texture,
 * blending weights computed from them into a second, and the last pass mixes neighbouring pixels
 * by those weights. One stencil buffer is attached to the framebuffers of these passes, so marks
 * left by the edge pass limit the later ones. The edge pass has to run first: it sizes the
 * targets, sets the marks and switches off blending, depth and scissor tests. The plain methods
 * use the same edge and weight textures but no marks, so the two families must not be mixed within
 * a frame.
 */
#include "graphics/EdgeAntialiasing.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "graphics/EdgeAntialiasingReference.h"
#include "graphics/FilmicToneMap.h"
#include "graphics/SmaaTables.h"
#include "platform/gl/ShaderProgram.h"

namespace skerryvale::graphics {

namespace {

using gl::glslFloat;
using R = EdgeAntialiasingReference;

// Positions are pixel centres of the stored image, (0.5, 0.5) its top-left pixel: the same
// space as gl_FragCoord in our targets (see FullScreenTriangle).
const char* const kVersion = "#version 450 core\n";
// Has to begin with exactly the text of kVersion, because detectSource() skips that many
// characters to put its own lines between the version and the rest.
const char* const kPrelude = R"(#version 450 core
layout(location = 0) out vec4 colour;
ivec2 clampedTexel(ivec2 q, ivec2 size) { return clamp(q, ivec2(0), size - 1); }
)";

// Returns the GLSL function filmic(): exposure, input matrix, a rational curve, output matrix,
// clamp to 0..1. Each matrix is written as three dot products with its rows, so GLSL's
// column-major matrix order does not matter. The result is still linear; the sRGB encoding happens
// when the target is written.
std::string toneMapFunction() {
    auto row = [](const Rgb& r) {
        return "vec3(" + glslFloat(r[0]) + ", " + glslFloat(r[1]) + ", " + glslFloat(r[2]) + ")";
    };
    using F = FilmicToneMap;
    return R"(
vec3 filmic(vec3 film) {
    vec3 f = film * )" +
           glslFloat(F::kExposure) + R"(;
    vec3 v = vec3(dot()" +
           row(F::kInput[0]) + ", f), dot(" + row(F::kInput[1]) + ", f), dot(" + row(F::kInput[2]) +
           R"(, f));
    v = (v * (v + )" +
           glslFloat(F::kA) + ") - " + glslFloat(F::kB) + ") / (v * (" + glslFloat(F::kC) +
           " * v + " + glslFloat(F::kD) + ") + " + glslFloat(F::kE) + R"();
    vec3 o = vec3(dot()" +
           row(F::kOutput[0]) + ", v), dot(" + row(F::kOutput[1]) + ", v), dot(" +
           row(F::kOutput[2]) + R"(, v));
    return clamp(o, 0.0, 1.0);
}
)";
}

// The colour edge pass in its forms (see EdgeForm). All share the rule: an edge on the left
// (top) side where the delta to that neighbour is at least the threshold, kept only where it is
// at least half the largest delta around the pixel.
enum class EdgeForm {
    // Every pixel: its edge candidates (before the local contrast), its plain tone-mapped
    // colour into attachment 1, and its stencil value: bit 0 when it has a candidate, bit 1
    // when the last pass may blend it (a candidate here, or one that the pixel to its right or
    // below may get against it).
    candidates,
    // Only where bit 0 is set (the stencil test drops the other pixels before they are
    // shaded): the candidates with the local contrast applied.
    contrast,
    // Without stencil export: pixels without a candidate are discarded (their target is
    // cleared to 0), the others write their edges and mark bit 0 through the stencil reference.
    discarding,
    // The benchmark's bare form: every pixel, all neighbours, edges only.
    plain,
};

// The shader takes the largest channel difference to the left and top neighbours and compares it
// with step(), so a delta equal to the threshold counts as an edge. Outside the image the clamped
// texel is the pixel itself, which gives a delta of 0. Local contrast then weighs each delta
// against the largest of six: left, top, right, bottom and the pixels two to the left and two
// above. With a left delta of 0.3 and a right one of 0.7, the left edge is dropped, as 0.3 is
// below 0.5 * 0.7 = 0.35.
std::string detectSource(EdgeForm form) {
    std::string defines;
    switch (form) {
        case EdgeForm::candidates:
            // The stencil value is 3 for a pixel with a candidate, 2 for one that only its right
            // or lower neighbour may have an edge against, and 0 otherwise. The second case
            // matters because the blend also reads the weights of those two neighbours; the delta
            // is symmetric, so it can be tested from this side.
            defines = "#extension GL_ARB_shader_stencil_export : require\n#define CANDIDATES 1\n";
            break;
        case EdgeForm::contrast:
            // Gets the same source as `plain`; only the stencil state set by detectEdges() limits
            // it to the candidates.
            break;
        case EdgeForm::discarding:
            // A discarded pixel leaves both the cleared edges and the stencil alone, and skips the
            // fetches for the local contrast. A candidate that then fails the contrast test writes
            // 0 but is still marked.
            defines = "#define DISCARDING 1\n";
            break;
        case EdgeForm::plain:
            break;
    }
    // The extension line must follow the version line.
    return kVersion + defines + (kPrelude + std::strlen(kVersion)) + toneMapFunction() + R"(
layout(binding = 0) uniform sampler2D hdr;
#ifdef CANDIDATES
layout(location = 1) out vec4 film;
#endif
ivec2 size;
vec3 colourAt(ivec2 q) { return texelFetch(hdr, clampedTexel(q, size), 0).rgb; }
float colorDelta(vec3 a, vec3 b) { vec3 d = abs(a - b); return max(max(d.r, d.g), d.b); }
void main() {
    size = textureSize(hdr, 0);
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec3 c = colourAt(p);
    vec2 d = vec2(colorDelta(c, colourAt(p + ivec2(-1, 0))), colorDelta(c, colourAt(p + ivec2(0, -1))));
    vec2 e = step(vec2()" +
           glslFloat(R::kThreshold) + R"(), d);
#ifdef DISCARDING
    if (e.x + e.y == 0.0) discard;
#endif
    vec2 after = vec2(colorDelta(c, colourAt(p + ivec2(1, 0))), colorDelta(c, colourAt(p + ivec2(0, 1))));
#ifdef CANDIDATES
    film = vec4(filmic(c), 1.0);
    bool mayBlend = e.x + e.y > 0.0 || any(greaterThanEqual(after, vec2()" +
           glslFloat(R::kThreshold) + R"()));
    gl_FragStencilRefARB = (e.x + e.y > 0.0 ? 1 : 0) | (mayBlend ? 2 : 0);
#else
    float largest = max(max(d.x, d.y), max(after.x, after.y));
    largest = max(largest, max(colorDelta(c, colourAt(p + ivec2(-2, 0))),
                               colorDelta(c, colourAt(p + ivec2(0, -2)))));
    e *= step(vec2()" +
           glslFloat(R::kLocalContrast) + R"( * largest), d);
#endif
    colour = vec4(e, 0.0, 0.0);
}
)";
}

// For a pixel with a top edge the shader walks left and right along it, for one with a left edge
// up and down, then reads whether an edge crosses at each end and looks up the area covered by
// that shape. The top edge's pair of weights goes to red and green, the left edge's to blue and
// alpha. The plain form runs all the searches and multiplies by the edge flags, which are 0 or 1,
// so the weights agree with the branching form.
std::string weighSource(bool plain) {
    // searchEdge() steps before it tests, so q is one step too far when the loop ends, and the
    // 3.25 takes back that step and the starting offset: a rightward search starts at p.x + 1.25,
    // and if its first fetch ends it, q is p.x + 3.25 and the result p.x + correction. The
    // crossing fetch sits a quarter pixel off centre, so two edge flags mix to 0, 0.25, 0.75 or 1
    // and stay distinguishable. A crossing of 0.75 at distance 9 reads table coordinate 16 * 3 + 3
    // = 51.
    return std::string(kPrelude) + (plain ? "#define PLAIN 1\n" : "") + R"(
layout(binding = 0) uniform sampler2D edges;      // linear: one fetch blends four texels
layout(binding = 1) uniform sampler2D areaTable;  // linear
layout(binding = 2) uniform sampler2D searchTable;  // nearest
vec2 edgeSize;
vec2 edgesAt(vec2 q) { return texture(edges, q / edgeSize).rg; }

// Walks along an edge line two pixels a step; returns where it ends along the search axis.
float searchEdge(vec2 q, bool vertical, float direction) {
    vec2 stepBy = vertical ? vec2(0.0, 2.0 * direction) : vec2(2.0 * direction, 0.0);
    vec2 e = vec2(0.0);
    for (int i = 0; i < )" +
           std::to_string(R::kSearchSteps) + R"(; ++i) {
        e = edgesAt(q);
        if (vertical) e = e.yx;
        q += stepBy;
        if (!(e.g > )" +
           glslFloat(R::kContinueThreshold) + R"( && e.r == 0.0)) break;
    }
    float bias = direction < 0.0 ? )" +
           glslFloat(SmaaTables::kSearchBiasBackward) + " : " +
           glslFloat(SmaaTables::kSearchBiasForward) + R"(;
    float correction = 255.0 * texture(searchTable, vec2(bias + 0.5 * e.r, e.g)).r;
    return (vertical ? q.y : q.x) + direction * (correction - 3.25);
}

vec2 lookupArea(vec2 distance, vec2 crossing) {
    vec2 coord = 16.0 * round(4.0 * crossing) + sqrt(abs(distance));
    return texture(areaTable, (coord + 0.5) / vec2()" +
           std::to_string(SmaaTables::kAreaWidth) + ".0, " +
           std::to_string(SmaaTables::kAreaHeight) + R"(.0)).rg;
}

vec2 topWeights(vec2 p) {
    float left = searchEdge(p + vec2(-0.25, -0.125), false, -1.0);
    float right = searchEdge(p + vec2(1.25, -0.125), false, 1.0);
    float e1 = edgesAt(vec2(left, p.y - 0.25)).r;
    float e2 = edgesAt(vec2(right + 1.0, p.y - 0.25)).r;
    return lookupArea(vec2(left - p.x, right - p.x), vec2(e1, e2));
}

vec2 leftWeights(vec2 p) {
    float up = searchEdge(p + vec2(-0.125, -0.25), true, -1.0);
    float down = searchEdge(p + vec2(-0.125, 1.25), true, 1.0);
    float e1 = edgesAt(vec2(p.x - 0.25, up)).g;
    float e2 = edgesAt(vec2(p.x - 0.25, down + 1.0)).g;
    return lookupArea(vec2(up - p.y, down - p.y), vec2(e1, e2));
}

void main() {
    edgeSize = vec2(textureSize(edges, 0));
    vec2 p = gl_FragCoord.xy;
    vec2 e = texelFetch(edges, ivec2(p), 0).rg;
    vec4 weights = vec4(0.0);
#ifdef PLAIN
    weights.rg = topWeights(p) * e.g;
    weights.ba = leftWeights(p) * e.r;
#else
    if (e.g > 0.0) weights.rg = topWeights(p);
    if (e.r > 0.0) weights.ba = leftWeights(p);
#endif
    colour = weights;
}
)";
}

// A pixel's own weights cover its top and left edges; those for its bottom and right edges are
// stored by the pixels below and to the right, hence the two extra fetches. The larger weight wins
// on each axis, then the larger axis. Weights of 0.1 up, 0.3 down, 0 left and 0.2 right give the
// offset (0.2, 0.3), of which only y stays, so the colour is mixed with 30% of the pixel below.
// The mix is done on colours raised to kGamma and is undone afterwards.
std::string neighborhoodSource(bool plain) {
    // The fused form tone-maps its blend at once, while the plain form stores it in a half-float
    // texture first; rounding by hand before filmic() keeps the two alike. towardZeroHalf() passes
    // infinity and NaN through, limits larger values to 65504, the largest finite half, turns
    // values under 2^-24 into a signed zero, rounds subnormals down in steps of 2^-24 and
    // otherwise cuts the 13 mantissa bits a half lacks.
    return std::string(kPrelude) + (plain ? "#define PLAIN 1\n" : "") + R"(
layout(binding = 0) uniform sampler2D hdr;
layout(binding = 1) uniform sampler2D weightsTexture;

// Toward zero to the next half float, as a half-float texture write that drops the excess
// mantissa bits would store it.
float towardZeroHalf(float f) {
    uint bits = floatBitsToUint(f);
    uint sign = bits & 0x80000000u;
    uint magnitude = bits & 0x7FFFFFFFu;
    if (magnitude >= 0x7F800000u) return f;
    if (magnitude >= 0x477FE000u) return uintBitsToFloat(sign | 0x477FE000u);
    if (magnitude < 0x33800000u) return uintBitsToFloat(sign);
    if (magnitude < 0x38800000u) {
        float a = uintBitsToFloat(magnitude);
        return uintBitsToFloat(sign | floatBitsToUint(floor(a * 16777216.0) / 16777216.0));
    }
    return uintBitsToFloat(sign | (magnitude & 0xFFFFE000u));
}
)" + toneMapFunction() +
           R"(
void main() {
    ivec2 size = textureSize(hdr, 0);
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 a = texelFetch(weightsTexture, p, 0);
    a.g = texelFetch(weightsTexture, clampedTexel(p + ivec2(0, 1), size), 0).g;
    a.a = texelFetch(weightsTexture, clampedTexel(p + ivec2(1, 0), size), 0).a;
    vec3 film = texelFetch(hdr, p, 0).rgb;
#ifndef PLAIN
    if (a.r + a.g + a.b + a.a >= )" +
           glslFloat(R::kBlendFloor) + R"() {
#endif
        vec2 offset = vec2(a.a > a.b ? a.a : -a.b, a.g > a.r ? a.g : -a.r);
        if (abs(offset.x) > abs(offset.y)) offset.y = 0.0; else offset.x = 0.0;
        vec3 neighbour = texelFetch(hdr, clampedTexel(p + ivec2(sign(offset)), size), 0).rgb;
        vec3 g = vec3()" +
           glslFloat(R::kGamma) + R"();
        film = mix(pow(film, g), pow(neighbour, g), max(abs(offset.x), abs(offset.y)));
        film = pow(film, 1.0 / g);
        film = vec3(towardZeroHalf(film.r), towardZeroHalf(film.g), towardZeroHalf(film.b));
#ifndef PLAIN
    }
    colour = vec4(filmic(film), 1.0);
#else
    colour = vec4(film, 1.0);
#endif
}
)";
}

// Fetches by pixel position without scaling, so `film` and the target must have the same size.
std::string toneMapSource() {
    return std::string(kPrelude) + toneMapFunction() + R"(
layout(binding = 0) uniform sampler2D film;
void main() { colour = vec4(filmic(texelFetch(film, ivec2(gl_FragCoord.xy), 0).rgb), 1.0); }
)";
}

gl::Texture uploadTable(std::span<const std::uint8_t> rgba, int width, int height,
                        const char* what) {
    // The upload below gets only a pointer and reads width * height * 4 bytes, so a shorter table
    // would be read past its end.
    if (rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        throw std::invalid_argument(std::string(what) + " must be " + std::to_string(width) +
                                    " x " + std::to_string(height) + " RGBA");
    }
    gl::Texture texture = gl::createTexture2D(GL_RGBA8, width, height);
    // Rows are read without padding. This is context state and stays at 1 after the call.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTextureSubImage2D(texture.get(), 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                        rgba.data());
    return texture;
}

// A bound sampler object overrides the texture's own parameters. Clamping matters for the
// searches, whose steps can leave the image: they then read the border texels instead of the
// opposite side.
void clampingSampler(GLuint sampler, GLenum filter) {
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

// Members are initialised in the order of their declaration, so stencilExport_ is settled before
// detect_ picks its form by it. The size-dependent targets are not made here but by the first
// ensureTargets().
EdgeAntialiasing::EdgeAntialiasing(std::span<const std::uint8_t> areaRgba,
                                   std::span<const std::uint8_t> searchRgba, bool useStencilExport)
    : linear_(gl::createSampler()),
      nearest_(gl::createSampler()),
      stencilExport_(useStencilExport && epoxy_has_gl_extension("GL_ARB_shader_stencil_export")),
      detect_(gl::buildProgram(
          "SMAA color edges", gl::FullScreenTriangle::vertexSource,
          detectSource(stencilExport_ ? EdgeForm::candidates : EdgeForm::discarding))),
      contrast_(gl::buildProgram("SMAA color edges (local contrast)",
                                 gl::FullScreenTriangle::vertexSource,
                                 detectSource(EdgeForm::contrast))),
      weigh_(gl::buildProgram("SMAA blending weights", gl::FullScreenTriangle::vertexSource,
                              weighSource(false))),
      present_(gl::buildProgram("SMAA neighborhood and filmic output",
                                gl::FullScreenTriangle::vertexSource, neighborhoodSource(false))),
      weighPlain_(gl::buildProgram("SMAA blending weights (plain)",
                                   gl::FullScreenTriangle::vertexSource, weighSource(true))),
      blendPlain_(gl::buildProgram("SMAA neighborhood (plain)",
                                   gl::FullScreenTriangle::vertexSource, neighborhoodSource(true))),
      toneMapPlain_(gl::buildProgram("filmic output (plain)", gl::FullScreenTriangle::vertexSource,
                                     toneMapSource())),
      detectPlain_(gl::buildProgram("SMAA color edges (plain)",
                                    gl::FullScreenTriangle::vertexSource,
                                    detectSource(EdgeForm::plain))),
      area_(uploadTable(areaRgba, SmaaTables::kAreaWidth, SmaaTables::kAreaHeight, "area table")),
      search_(uploadTable(searchRgba, SmaaTables::kSearchWidth, SmaaTables::kSearchHeight,
                          "search table")) {
    clampingSampler(linear_.get(), GL_LINEAR);
    // For the search table, whose entries are whole corrections: filtering would return values
    // between two of them.
    clampingSampler(nearest_.get(), GL_NEAREST);
}

// Anything attached to the old textures is rebuilt along with them, so references from edges() or
// weights() show new textures after a change of size.
bool EdgeAntialiasing::ensureTargets(int width, int height) {
    if (edges_ && width == width_ && height == height_) return false;
    edges_ = gl::createTexture2D(GL_RG8, width, height);
    // The weights are stored as half floats, which keeps finer steps than 8 bits would for the
    // blend.
    weights_ = gl::createTexture2D(GL_RGBA16F, width, height);
    glObjectLabel(GL_TEXTURE, edges_.get(), -1, "SMAA edges");
    glObjectLabel(GL_TEXTURE, weights_.get(), -1, "SMAA weights");
    edgesTarget_ = gl::createFramebuffer(edges_);
    weightsTarget_ = gl::createFramebuffer(weights_);
    GLuint stencil = 0;
    glCreateRenderbuffers(1, &stencil);
    stencil_ = gl::Renderbuffer(stencil);
    // The contents are undefined until detectEdges() has written or cleared them; the plain passes
    // never do.
    glNamedRenderbufferStorage(stencil, GL_STENCIL_INDEX8, width, height);
    glNamedFramebufferRenderbuffer(edgesTarget_.get(), GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                   stencil);
    glNamedFramebufferRenderbuffer(weightsTarget_.get(), GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                   stencil);
    GLuint present = 0;
    glCreateFramebuffers(1, &present);
    // Gets its colour attachment later, in presentTarget(), since the texture belongs to the
    // caller.
    presentTarget_ = gl::Framebuffer(present);
    glNamedFramebufferRenderbuffer(presentTarget_.get(), GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                   stencil_.get());
    // The edge pass of the stencil-export form: edges, the caller's output, our stencil.
    GLuint edgesAndOutput = 0;
    glCreateFramebuffers(1, &edgesAndOutput);
    edgesAndOutputTarget_ = gl::Framebuffer(edgesAndOutput);
    glNamedFramebufferTexture(edgesAndOutput, GL_COLOR_ATTACHMENT0, edges_.get(), 0);
    glNamedFramebufferRenderbuffer(edgesAndOutput, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                   stencil_.get());
    // A new framebuffer object draws to attachment 0 alone; without this the tone-mapped colour of
    // the edge pass would be lost.
    const GLenum both[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    glNamedFramebufferDrawBuffers(edgesAndOutput, 2, both);
    // The plain intermediate has the old size now. Only presentPlain() needs it and makes it again
    // on demand.
    film_.reset();
    filmTarget_.reset();
    width_ = width;
    height_ = height;
    return true;
}

// Draws over the whole target with whatever textures, stencil and sRGB state the caller has set.
// The framebuffer and the program stay bound, which is why each pass binds framebuffer 0 at its
// end.
void EdgeAntialiasing::drawPass(GLuint framebuffer, GLuint program) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width_, height_);
    glUseProgram(program);
    triangle_.draw();
}

// `input` is read by the first and the last pass and must not change in between. `target` goes to
// both as well: with stencil export the edge pass fills it and present() overwrites only the
// pixels that may blend.
void EdgeAntialiasing::encode(GLuint input, int width, int height, GLuint target) {
    detectEdges(input, width, height, target);
    computeWeights();
    present(input, target);
}

void EdgeAntialiasing::detectEdges(GLuint input, int width, int height, GLuint target) {
    ensureTargets(width, height);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // The scissor would also cut the clears in this pass and in computeWeights(). These three
    // states are not turned back on.
    glDisable(GL_SCISSOR_TEST);
    glBindTextureUnit(0, input);
    glBindSampler(0, 0);
    glEnable(GL_STENCIL_TEST);
    // The mask applies to stencil clears as well as draws, so it has to be opened before the clear
    // in the second branch.
    glStencilMask(0xFF);
    // Replaces the stored value with the reference, which in the export form is the one the shader
    // sets for each pixel.
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    if (stencilExport_) {
        // Every pixel writes its candidates, its own stencil value and its plain tone-mapped
        // colour; then the pixels with a candidate, and only they, apply the local contrast.
        // One framebuffer for both draws, so the driver runs them as one pass. Attached afresh
        // each frame: the caller may have replaced its texture under the same name.
        const GLuint framebuffer = edgesAndOutputTarget_.get();
        glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT1, target, 0);
        // Affects only attachments with an sRGB format, so the RG8 edges are stored unchanged.
        glEnable(GL_FRAMEBUFFER_SRGB);
        glStencilFunc(GL_ALWAYS, 0, 0xFF);
        drawPass(framebuffer, detect_.get());
        // The contrast shader has no output for attachment 1; unmasked, this draw would leave
        // undefined colours there.
        glColorMaski(1, GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        // Compares bit 0 alone: 3 & 1 passes, 2 & 1 does not.
        glStencilFunc(GL_EQUAL, 1, 0x01);
        // Keeping the values preserves bit 1 for present().
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        drawPass(framebuffer, contrast_.get());
        // The mask is context state and would otherwise silence attachment 1 in later draws.
        glColorMaski(1, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    } else {
        // Edges start at 0 and the stencil unmarked; each pixel with an edge writes its edges
        // and marks itself (1).
        const GLfloat none[4] = {0, 0, 0, 0};
        const GLint unmarked = 0;
        glClearNamedFramebufferiv(edgesTarget_.get(), GL_STENCIL, 0, &unmarked);
        glClearNamedFramebufferfv(edgesTarget_.get(), GL_COLOR, 0, none);
        // Every fragment that is not discarded passes and stores 1. Bit 1 is never set in this
        // form.
        glStencilFunc(GL_ALWAYS, 1, 0xFF);
        drawPass(edgesTarget_.get(), detect_.get());
    }
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Leaves the stencil as it was, so it has to be followed by computeWeightsPlain() and
// presentPlain(), which do not test it.
void EdgeAntialiasing::detectEdgesPlain(GLuint input, int width, int height) {
    ensureTargets(width, height);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glBindTextureUnit(0, input);
    glBindSampler(0, 0);
    drawPass(edgesTarget_.get(), detectPlain_.get());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void EdgeAntialiasing::computeWeights() {
    glBindTextureUnit(0, edges_.get());
    glBindTextureUnit(1, area_.get());
    glBindTextureUnit(2, search_.get());
    // The searches rely on linear filtering of the edges: a fetch between texels tells from its
    // mixed value which of them are set.
    glBindSampler(0, linear_.get());
    glBindSampler(1, linear_.get());
    glBindSampler(2, nearest_.get());
    // Only marked pixels run the searches; the others keep the cleared zero weights.
    const GLfloat none[4] = {0, 0, 0, 0};
    // The clear ignores the stencil test and so reaches every pixel. It is needed because the
    // blend also reads the weights of right and lower neighbours, which may be unmarked and would
    // still hold the last frame's values.
    glClearNamedFramebufferfv(weightsTarget_.get(), GL_COLOR, 0, none);
    glEnable(GL_STENCIL_TEST);
    // Works for both forms, as a candidate is stored as 1 without stencil export and as 3 with it.
    glStencilFunc(GL_EQUAL, 1, 0x01);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    drawPass(weightsTarget_.get(), weigh_.get());
    glDisable(GL_STENCIL_TEST);
    // Otherwise these samplers would go on overriding the parameters of textures bound to the same
    // units later.
    for (GLuint unit = 0; unit < 3; ++unit) glBindSampler(unit, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GLuint EdgeAntialiasing::presentTarget(GLuint texture) {
    // Attached afresh each frame: the caller may have replaced its texture under the same name.
    glNamedFramebufferTexture(presentTarget_.get(), GL_COLOR_ATTACHMENT0, texture, 0);
    return presentTarget_.get();
}

// Needs the weights and, with stencil export, the marks of the same frame, and takes its size from
// the last ensureTargets().
void EdgeAntialiasing::present(GLuint input, GLuint target) {
    const GLuint framebuffer = presentTarget(target);
    glBindTextureUnit(0, input);
    glBindTextureUnit(1, weights_.get());
    glEnable(GL_FRAMEBUFFER_SRGB);
    if (stencilExport_) {
        // The edge pass wrote every pixel tone-mapped as it is; the blend where it may apply.
        glEnable(GL_STENCIL_TEST);
        // Passes for 2 and 3. Pixels with 0 keep the colour the edge pass gave them.
        glStencilFunc(GL_EQUAL, 2, 0x02);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        drawPass(framebuffer, present_.get());
        glDisable(GL_STENCIL_TEST);
    } else {
        // Here the marks show only pixels with an edge of their own, not the neighbours that blend
        // against it, and nothing has been written to the target yet; so every pixel is drawn and
        // the shader decides by its weights.
        drawPass(framebuffer, present_.get());
    }
    glDisable(GL_FRAMEBUFFER_SRGB);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// No clear is needed, since every pixel writes its weights, zeros included. Stencil, blend and
// depth state are those left by detectEdgesPlain().
void EdgeAntialiasing::computeWeightsPlain() {
    glBindTextureUnit(0, edges_.get());
    glBindTextureUnit(1, area_.get());
    glBindTextureUnit(2, search_.get());
    glBindSampler(0, linear_.get());
    glBindSampler(1, linear_.get());
    glBindSampler(2, nearest_.get());
    drawPass(weightsTarget_.get(), weighPlain_.get());
    for (GLuint unit = 0; unit < 3; ++unit) glBindSampler(unit, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void EdgeAntialiasing::presentPlain(GLuint input, GLuint target) {
    // Made on first use, and again after ensureTargets() has dropped it, so encode() alone never
    // allocates it.
    if (!film_) {
        film_ = gl::createTexture2D(GL_RGBA16F, width_, height_);
        filmTarget_ = gl::createFramebuffer(film_);
    }
    glBindTextureUnit(0, input);
    glBindTextureUnit(1, weights_.get());
    drawPass(filmTarget_.get(), blendPlain_.get());
    // Unit 0 changes from the HDR input to the blended result, which the tone map pass reads.
    glBindTextureUnit(0, film_.get());
    // Only the second draw goes into the caller's sRGB texture and needs the encoding on write.
    glEnable(GL_FRAMEBUFFER_SRGB);
    drawPass(presentTarget(target), toneMapPlain_.get());
    glDisable(GL_FRAMEBUFFER_SRGB);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace skerryvale::graphics
