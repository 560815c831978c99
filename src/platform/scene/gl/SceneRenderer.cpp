/*
 * Draws a scene graph with OpenGL. Each frame draw() has the draw list turn the nodes into ordered
 * items and batches, writes the frame constants and one record per item into a ring buffer slot,
 * and issues a draw per batch, or per copy in the plain form. GL objects are made on first use and
 * cached by the address of the shared data they came from; sweep() drops those nobody else holds.
 * The shaders are GLSL text below, compiled into variants by feature bits, and their blocks must
 * match the C++ records. The GL calls need a current context.
 */
#include "platform/scene/gl/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/gl/FullScreenTriangle.h"
#include "platform/gl/ShaderProgram.h"

namespace skerryvale::scene {

namespace {

// One record of the instance buffer (std430), per drawn copy.
struct InstanceRecord {
    float model[16];
    float normal[12];   // three columns of the normal matrix, each padded to four floats
    float base[4];      // diffuse colour factor, alpha factor
    float emission[4];  // emission colour × intensity
    float multiply[4];
    float surface[4];  // metalness, roughness, burn start, burn duration
};
// 64 + 48 + 4 · 16 bytes. Every member fills whole vec4s, so the shader's array steps by the same
// 176 bytes as this struct; a member added here must also go into the GLSL Instance.
static_assert(sizeof(InstanceRecord) == 176);

// The frame's constants (std140), at the start of the ring slot.
struct FrameRecord {
    float viewProjection[16];
    float towardViewer[4];  // xyz, w: scene time
    float ambient[4];       // rgb, w: environment intensity
    float counts[4];        // directional lights, omni lights, environment mip levels − 1
    // Three floats would do, but std140 gives every array element 16 bytes, so each colour takes
    // four.
    float harmonics[9][4];
    float directionalToward[LightSet::kMaxDirectional][4];
    float directionalColor[LightSet::kMaxDirectional][4];
    float omniPosition[LightSet::kMaxOmni][4];  // w: attenuation start
    float omniColor[LightSet::kMaxOmni][4];     // w: attenuation end
    float omniFalloff[LightSet::kMaxOmni][4];   // x: falloff exponent
};
// Holds the struct to the std140 size of the Frame block. A change of the light limits changes the
// size and has to be met here and kept within kFrameBytes.
static_assert(sizeof(FrameRecord) == 768);
constexpr std::size_t kFrameBytes = 1024;

constexpr int kEnvironmentWidth = 256;
constexpr int kEnvironmentSamples = 128;

// GLSL text shared by both stages. The array sizes come from the same constants as FrameRecord,
// and the members follow FrameRecord and InstanceRecord in order, since the bytes are copied over
// unconverted.
std::string frameBlock() {
    return "#define MAX_DIRECTIONAL " + std::to_string(LightSet::kMaxDirectional) +
           "\n#define MAX_OMNI " + std::to_string(LightSet::kMaxOmni) + R"(
layout(std140, binding = 0) uniform Frame {
    mat4 viewProjection;
    vec4 towardViewer;
    vec4 ambient;
    vec4 counts;
    vec4 harmonics[9];
    vec4 directionalToward[MAX_DIRECTIONAL];
    vec4 directionalColor[MAX_DIRECTIONAL];
    vec4 omniPosition[MAX_OMNI];
    vec4 omniColor[MAX_OMNI];
    vec4 omniFalloff[MAX_OMNI];
};
struct Instance {
    mat4 model;
    vec4 normalColumns[3];
    vec4 base;
    vec4 emission;
    vec4 multiply;
    vec4 surface;
};
layout(std430, binding = 0) readonly buffer Instances { Instance instances[]; };
)";
}

// The outputs exist only under the features that read them, and the fragment stage declares the
// same locations under the same conditions, so the two must change together. Without INSTANCED the
// record is picked by the uniform alone and no index is passed on. The burn pattern uses the
// untransformed position, so it stays fixed to the object as it moves.
const char* const kVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 texcoord;
// gl_InstanceID counts from 0 in every draw, whatever its base instance: the base comes here.
layout(location = 0) uniform int instanceBase;
#ifdef POINT_LIGHTS
layout(location = 0) out vec3 worldPosition;
#endif
#ifndef CONSTANT
layout(location = 1) out vec3 worldNormal;
#endif
#ifdef TEXTURED
layout(location = 2) out vec2 uv;
#endif
#ifdef BURN
layout(location = 3) out vec3 modelPosition;
#endif
#ifdef INSTANCED
// Which copy the fragment belongs to; a draw of one copy reads its record by the uniform base.
layout(location = 4) flat out int instance;
#endif
void main() {
#ifdef INSTANCED
    instance = instanceBase + gl_InstanceID;
#else
    int instance = instanceBase;
#endif
    mat4 model = instances[instance].model;
    vec4 world = model * vec4(position, 1.0);
#ifdef POINT_LIGHTS
    worldPosition = world.xyz;
#endif
#ifndef CONSTANT
    worldNormal = mat3(instances[instance].normalColumns[0].xyz,
                       instances[instance].normalColumns[1].xyz,
                       instances[instance].normalColumns[2].xyz) * normal;
#endif
#ifdef TEXTURED
    uv = texcoord;
#endif
#ifdef BURN
    modelPosition = position;
#endif
    gl_Position = viewProjection * world;
}
)";

// Texture factors are applied to the record's colours first, then burning, then light, then the
// multiply factor. burnLevel runs from −0.05 at progress 0, below every noise value, to 1.12 −
// 0.05 = 1.07 at progress 1, above every noise value, so a burn starts with nothing removed and
// ends with nothing left; a zero duration jumps at the start time. The edge within 0.15 above the
// level glows. gv is the viewer's half of the visibility term, worked out once as it is the same
// for every light.
const char* const kFragment = R"(
#ifdef POINT_LIGHTS
layout(location = 0) in vec3 worldPosition;
#endif
#ifndef CONSTANT
layout(location = 1) in vec3 worldNormal;
#endif
#ifdef TEXTURED
layout(location = 2) in vec2 uv;
#endif
#ifdef BURN
layout(location = 3) in vec3 modelPosition;
#endif
#ifdef INSTANCED
layout(location = 4) flat in int instance;
#else
layout(location = 0) uniform int instanceBase;
#endif
layout(binding = 0) uniform sampler2D diffuseMap;
layout(binding = 1) uniform sampler2D emissionMap;
layout(binding = 2) uniform sampler2D multiplyMap;
layout(binding = 3) uniform sampler2D environment;
layout(location = 1) uniform bool opaque;
// Which of the diffuse (1), emission (2) and multiply (4) slots hold a picture; the others are
// plain colours and cost no texture fetch.
#ifdef TEXTURED
layout(location = 2) uniform int maps;
#endif
#ifdef PLAIN
// The bare form: one program for every surface, told per draw what it is.
layout(location = 3) uniform int features;  // 1 burning, 2 constant
#define BURNING ((features & 1) != 0)
#define UNLIT ((features & 2) != 0)
#else
#define BURNING true
#define UNLIT false
#endif
layout(location = 0) out vec4 colour;

const float PI = 3.14159265358979;

float burnHash(float x) { return fract(sin(x) * 43758.5); }
float burnNoise(vec3 p) {
    vec3 i = floor(p);
    vec3 f = p - i;
    f = f * f * (3.0 - 2.0 * f);
    float n = i.x + i.y * 57.0 + i.z * 113.0;
    float lower = mix(mix(burnHash(n), burnHash(n + 1.0), f.x),
                      mix(burnHash(n + 57.0), burnHash(n + 58.0), f.x), f.y);
    float upper = mix(mix(burnHash(n + 113.0), burnHash(n + 114.0), f.x),
                      mix(burnHash(n + 170.0), burnHash(n + 171.0), f.x), f.y);
    return mix(lower, upper, f.z);
}
float burnLevel(float time, float start, float duration) {
    float progress = duration > 0.0 ? clamp((time - start) / duration, 0.0, 1.0)
                                    : (time >= start ? 1.0 : 0.0);
    return pow(progress, 1.6) * 1.12 - 0.05;
}

vec2 equirect(vec3 d) {
    return vec2(0.5 + atan(d.x, -d.z) / (2.0 * PI), acos(clamp(d.y, -1.0, 1.0)) / PI);
}

vec3 irradiance(vec3 n) {
    vec3 s = harmonics[0].rgb * 0.282095
           + harmonics[1].rgb * (0.488603 * n.y)
           + harmonics[2].rgb * (0.488603 * n.z)
           + harmonics[3].rgb * (0.488603 * n.x)
           + harmonics[4].rgb * (1.092548 * n.x * n.y)
           + harmonics[5].rgb * (1.092548 * n.y * n.z)
           + harmonics[6].rgb * (0.315392 * (3.0 * n.z * n.z - 1.0))
           + harmonics[7].rgb * (1.092548 * n.x * n.z)
           + harmonics[8].rgb * (0.546274 * (n.x * n.x - n.y * n.y));
    return max(s, vec3(0.0));
}

vec2 environmentBrdf(float roughness, float nDotV) {
    vec4 r = roughness * vec4(-1.0, -0.0275, -0.572, 0.022) + vec4(1.0, 0.0425, 1.04, -0.04);
    float a004 = min(r.x * r.x, exp2(-9.28 * nDotV)) * r.x + r.y;
    return vec2(-1.04, 1.04) * a004 + r.zw;
}

// One light's share: Lambert diffuse and GGX specular, the light's strength times n·l.
vec3 direct(vec3 l, vec3 radiance, vec3 n, vec3 v, vec3 diffuse, vec3 f0, float a2, float k,
            float gv, float nDotV) {
    float nDotL = dot(n, l);
    if (nDotL <= 0.0) return vec3(0.0);
    vec3 h = normalize(l + v);
    float nDotH = max(dot(n, h), 0.0);
    float vDotH = max(dot(v, h), 0.0);
    float q = nDotH * nDotH * (a2 - 1.0) + 1.0;
    float d = a2 / (PI * q * q);
    float g = nDotL / (nDotL * (1.0 - k) + k) * gv;
    vec3 f = f0 + (1.0 - f0) * pow(1.0 - vDotH, 5.0);
    vec3 specular = f * (d * g / (4.0 * nDotL * nDotV));
    return (diffuse + specular * PI) * radiance * nDotL;
}

vec3 lit(vec3 base, float metal, float rough, vec3 p, vec3 n) {
    vec3 v = towardViewer.xyz;
    metal = clamp(metal, 0.0, 1.0);
    rough = clamp(rough, 0.04, 1.0);
    float nDotV = max(dot(n, v), 1e-4);
    vec3 diffuse = base * (1.0 - metal);
    vec3 f0 = mix(vec3(0.04), base, metal);
    float a = rough * rough;
    float a2 = a * a;
    float k = (rough + 1.0) * (rough + 1.0) / 8.0;
    float gv = nDotV / (nDotV * (1.0 - k) + k);
    vec3 c = diffuse * ambient.rgb;
    for (int i = 0; i < int(counts.x); ++i) {
        c += direct(directionalToward[i].xyz, directionalColor[i].rgb, n, v, diffuse, f0, a2, k, gv, nDotV);
    }
#ifdef POINT_LIGHTS
    for (int o = 0; o < int(counts.y); ++o) {
        vec3 toLight = omniPosition[o].xyz - p;
        float distance = length(toLight);
        if (!(distance > 0.0)) continue;
        float span = omniColor[o].w - omniPosition[o].w;
        float fade = 1.0;
        if (span > 0.0 && omniFalloff[o].x > 0.0) {
            float t = clamp((distance - omniPosition[o].w) / span, 0.0, 1.0);
            fade = pow(1.0 - t, omniFalloff[o].x);
        }
        c += direct(toLight / distance, omniColor[o].rgb * fade, n, v, diffuse, f0, a2, k, gv, nDotV);
    }
#endif
    if (ambient.w > 0.0) {
        c += diffuse * irradiance(n) * ambient.w;
        vec3 mirror = normalize(2.0 * dot(n, v) * n - v);
        vec2 ab = environmentBrdf(rough, nDotV);
        vec3 radiance = textureLod(environment, equirect(mirror), rough * counts.z).rgb;
        c += radiance * (f0 * ab.x + ab.y) * ambient.w;
    }
    return c;
}

void main() {
    // The copy's material values. Triangle setup pays for every value a vertex hands on, so
    // they are read here: by a uniform index (one fetch for the whole draw) when the draw has
    // one copy, by the copy's index when it has many (those are small wreck pieces).
#ifdef INSTANCED
    const int record = instance;
#else
    const int record = instanceBase;
#endif
    vec4 base = instances[record].base;
    vec4 emission = instances[record].emission;
    vec4 multiply = instances[record].multiply;
    vec4 surface = instances[record].surface;
    vec3 albedo = base.rgb;
    float alpha = base.a;
    vec3 glow = emission.rgb;
    vec3 scale = multiply.rgb;
#ifdef TEXTURED
    if ((maps & 1) != 0) {
        vec4 texel = texture(diffuseMap, uv);
        albedo *= texel.rgb;
        alpha *= texel.a;
    }
    if ((maps & 2) != 0) glow *= texture(emissionMap, uv).rgb;
    if ((maps & 4) != 0) scale *= texture(multiplyMap, uv).rgb;
#endif
#ifdef BURN
    if (BURNING) {
        float level = burnLevel(towardViewer.w, surface.z, surface.w);
        float noise = burnNoise(modelPosition * 14.0);
        if (noise < level) discard;
        glow += vec3(8.0, 1.6, 0.1) * (1.0 - smoothstep(0.0, 0.15, noise - level));
    }
#endif
#ifdef CONSTANT
    vec3 c = albedo + glow;
#else
    vec3 c = albedo + glow;
    if (!UNLIT) {
        vec3 n = normalize(worldNormal);
        if (!gl_FrontFacing) n = -n;
#ifdef POINT_LIGHTS
        c = lit(albedo, surface.x, surface.y, worldPosition, n) + glow;
#else
        c = lit(albedo, surface.x, surface.y, vec3(0.0), n) + glow;
#endif
    }
#endif
    colour = vec4(c * scale, opaque ? 1.0 : alpha);
}
)";

// The environment's radiance prefiltered for one roughness: GGX-distributed samples around
// each direction (view = normal = mirror direction), each read from the source's mip level
// whose texel matches the sample's share of the lobe.
std::string prefilterSource() {
    // With view equal to normal, n·h equals v·h and the sample density D · n·h / (4 · v·h) shrinks
    // to D / 4, the pdf below. Few samples land where the pdf is low, so those read a coarser mip
    // level, which averages more of the picture and hides the grain of only 128 samples. Samples
    // are weighted by n·l and the sum is divided by the weights. Roughness 0 is a plain copy at
    // baseLod, as the lobe has no width.
    return R"(#version 450 core
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 colour;
layout(binding = 0) uniform sampler2D source;
layout(location = 0) uniform float roughness;
layout(location = 1) uniform vec2 sourceSize;
layout(location = 2) uniform float baseLod;
const float PI = 3.14159265358979;
#define SAMPLES )" +
           std::to_string(kEnvironmentSamples) +
           R"(
vec3 direction(vec2 c) {
    float phi = (c.x - 0.5) * 2.0 * PI;
    float theta = c.y * PI;
    return vec3(sin(theta) * sin(phi), cos(theta), -sin(theta) * cos(phi));
}
vec2 equirect(vec3 d) {
    return vec2(0.5 + atan(d.x, -d.z) / (2.0 * PI), acos(clamp(d.y, -1.0, 1.0)) / PI);
}
float radicalInverse(uint bits) {
    bits = (bits << 16u) | (bits >> 16u);
    bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
    bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
    bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
    bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
    return float(bits) * 2.3283064365386963e-10;
}
void main() {
    vec3 n = direction(uv);
    if (roughness <= 0.0) {
        colour = vec4(textureLod(source, uv, baseLod).rgb, 1.0);
        return;
    }
    float a = roughness * roughness;
    vec3 up = abs(n.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 t = normalize(cross(up, n));
    vec3 b = cross(n, t);
    float texel = 4.0 * PI / (sourceSize.x * sourceSize.y);
    vec3 sum = vec3(0.0);
    float weight = 0.0;
    for (int i = 0; i < SAMPLES; ++i) {
        vec2 xi = vec2(float(i) / float(SAMPLES), radicalInverse(uint(i)));
        float phi = 2.0 * PI * xi.x;
        float cosTheta = sqrt((1.0 - xi.y) / (1.0 + (a * a - 1.0) * xi.y));
        float sinTheta = sqrt(max(0.0, 1.0 - cosTheta * cosTheta));
        vec3 h = t * (sinTheta * cos(phi)) + b * (sinTheta * sin(phi)) + n * cosTheta;
        vec3 l = 2.0 * dot(n, h) * h - n;
        float nDotL = dot(n, l);
        if (nDotL <= 0.0) continue;
        float q = cosTheta * cosTheta * (a * a - 1.0) + 1.0;
        float pdf = a * a / (PI * q * q) / 4.0;
        float lod = max(baseLod, 0.5 * log2(1.0 / (float(SAMPLES) * pdf * texel)) + 1.0);
        sum += textureLod(source, equirect(l), lod).rgb * nDotL;
        weight += nDotL;
    }
    colour = vec4(sum / max(weight, 1e-6), 1.0);
}
)";
}

void copyMatrix(float out[16], const Mat4& m) {
    std::memcpy(out, m.m.data(), sizeof(float) * 16);
}

void set4(float out[4], float x, float y, float z, float w) {
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
}

std::size_t roundUp(std::size_t v, std::size_t to) {
    // Works for steps that are not powers of two as well: 1024 stays 1024 for a step of 256, 1025
    // becomes 1280.
    return (v + to - 1) / to * to;
}

std::size_t mix(std::size_t seed, std::size_t v) {
    return seed ^ (v + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

int mipLevels(int width, int height) {
    int levels = 1;
    // Halves the longer side down to 1, as GL does for a full chain: 300 × 200 goes 300, 150, 75,
    // 37, 18, 9, 4, 2, 1 and has 9 levels.
    for (int s = std::max(width, height); s > 1; s /= 2) ++levels;
    return levels;
}

}  // namespace

std::size_t SceneRenderer::VertexLayoutHash::operator()(const VertexLayoutKey& k) const {
    std::size_t h = 0;
    for (std::size_t v :
         {std::size_t{k.positions}, std::size_t{k.normals}, std::size_t{k.texcoords},
          std::size_t{k.indices}, k.positionOffset, k.positionStride, k.normalOffset,
          k.normalStride, k.texcoordOffset, k.texcoordStride}) {
        h = mix(h, v);
    }
    return h;
}

std::size_t SceneRenderer::IndexRangeHash::operator()(const IndexRangeKey& k) const {
    return mix(mix(mix(std::size_t{k.indices}, k.offset), k.count),
               static_cast<std::size_t>(k.bytesPerIndex));
}

SceneRenderer::SceneRenderer()
    : ring_(kFrameBytes + 1024 * sizeof(InstanceRecord)), environmentSampler_(gl::createSampler()) {
    const std::string block = frameBlock();
    // INSTANCED and CONSTANT are left out: this program draws one copy at a time and learns from
    // the features uniform whether a surface is lit.
    const std::string plain =
        "#define PLAIN\n#define BURN\n#define TEXTURED\n#define POINT_LIGHTS\n";
    plainProgram_ =
        gl::buildProgram("scene (plain)", "#version 450 core\n" + plain + block + kVertex,
                         "#version 450 core\n" + plain + block + kFragment);
    // The programs every scene uses; the rest are made when first drawn with.
    for (int variant : {0, kBurn, kConstant | kTextured, kInstanced | kBurn}) programFor(variant);

    // Multiplying by white changes nothing, so textureFor can return this when a slot's picture
    // cannot be used.
    white_ = gl::createTexture2D(GL_RGBA8, 1, 1);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTextureSubImage2D(white_.get(), 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, white);

    // Roughness picks a fractional level, so the sampler blends between levels. u goes once round
    // the horizon and must wrap at the seam; v ends at the poles, and wrapping there would mix up
    // with down.
    glSamplerParameteri(environmentSampler_.get(), GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(environmentSampler_.get(), GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(environmentSampler_.get(), GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(environmentSampler_.get(), GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    if (epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &maxAnisotropy_);
    }
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &uniformAlignment_);
    glGetIntegerv(GL_SHADER_STORAGE_BUFFER_OFFSET_ALIGNMENT, &storageAlignment_);
    uniformAlignment_ = std::max(uniformAlignment_, 16);
    // roundUp divides by this in draw(), so it must be above zero; 16 also suits the vec4 members.
    storageAlignment_ = std::max(storageAlignment_, 16);
}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::setExternalTexture(std::uint32_t key, GLuint texture) {
    if (key == 0) return;
    // Only the name is kept, and the texture is never deleted here. Calling again with the key
    // swaps the texture; name 0 makes textureFor use white.
    external_[key] = texture;
}

void SceneRenderer::setEnvironment(const Image& equirect, float intensity) {
    // Clears the old environment first, so a picture turned down below switches the environment
    // off instead of leaving the former one.
    prefiltered_.reset();
    environmentLevels_ = 0;
    environmentIntensity_ = 0;
    harmonics_ = {};
    if (equirect.format != Image::Format::rgba32f || equirect.width < 2 || equirect.height < 2 ||
        equirect.pixels.size() < static_cast<std::size_t>(equirect.width) * equirect.height * 16) {
        return;
    }
    harmonics_ = SphericalHarmonics::project(equirect);
    buildPrefiltered(equirect);
    // The shader skips the environment at 0, which is where negative, infinite and NaN values end
    // up.
    environmentIntensity_ = std::isfinite(intensity) ? std::max(intensity, 0.0f) : 0.0f;
}

void SceneRenderer::buildPrefiltered(const Image& equirect) {
    const int levels = mipLevels(equirect.width, equirect.height);
    gl::Texture source;
    {
        GLuint name = 0;
        glCreateTextures(GL_TEXTURE_2D, 1, &name);
        source = gl::Texture(name);
    }
    glTextureStorage2D(source.get(), levels, GL_RGBA32F, equirect.width, equirect.height);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTextureSubImage2D(source.get(), 0, 0, 0, equirect.width, equirect.height, GL_RGBA, GL_FLOAT,
                        equirect.pixels.data());
    glGenerateTextureMipmap(source.get());

    // The chain: level 0 at most 256 wide, then halving down to 8 × 4; level k is prefiltered
    // for roughness k / (levels − 1).
    int width = std::min(equirect.width, kEnvironmentWidth);
    int height = std::max(1, width * equirect.height / equirect.width);
    // The source level whose texels match the output's, 2 for a source 1024 wide. The shader
    // samples no finer than this, as finer texels would be stepped over.
    const float baseLod = std::log2(static_cast<float>(equirect.width) / width);
    int count = 1;
    // 256 × 128 gives 6 levels, the last 8 × 4, and so roughness 0, 0.2, 0.4, 0.6, 0.8 and 1. The
    // loop stops as soon as either side reaches its limit.
    for (int w = width, h = height; w > 8 && h > 4; w /= 2, h /= 2) ++count;
    {
        GLuint name = 0;
        glCreateTextures(GL_TEXTURE_2D, 1, &name);
        prefiltered_ = gl::Texture(name);
    }
    glTextureStorage2D(prefiltered_.get(), count, GL_RGBA16F, width, height);

    gl::Program program = gl::buildProgram("environment prefilter",
                                           gl::FullScreenTriangle::vertexSource, prefilterSource());
    gl::FullScreenTriangle triangle;
    gl::Sampler sampler = gl::createSampler();
    glSamplerParameteri(sampler.get(), GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(sampler.get(), GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler.get(), GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(sampler.get(), GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glUseProgram(program.get());
    glBindTextureUnit(0, source.get());
    glBindSampler(0, sampler.get());
    glProgramUniform2f(program.get(), 1, static_cast<float>(equirect.width),
                       static_cast<float>(equirect.height));
    glProgramUniform1f(program.get(), 2, baseLod);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    for (int level = 0; level < count; ++level) {
        GLuint framebuffer = 0;
        glCreateFramebuffers(1, &framebuffer);
        gl::Framebuffer target(framebuffer);
        glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, prefiltered_.get(), level);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, std::max(1, width >> level), std::max(1, height >> level));
        const float roughness = count > 1 ? static_cast<float>(level) / (count - 1) : 0.0f;
        glProgramUniform1f(program.get(), 0, roughness);
        triangle.draw();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindSampler(0, 0);
    glBindTextureUnit(0, 0);
    glUseProgram(0);
    // Set last: writeFrame sends intensity 0 while this is 0, so an exception from building the
    // program leaves the environment off.
    environmentLevels_ = count;
}

GLuint SceneRenderer::bufferFor(const SharedBytes& bytes) {
    // The address can serve as the key because the entry stores the shared pointer too: while it
    // exists, no other bytes can take that address. The contents are uploaded once, so later
    // changes to the same bytes do not reach the GPU.
    const auto key = reinterpret_cast<std::uintptr_t>(bytes.get());
    auto found = buffers_.find(key);
    if (found != buffers_.end()) return found->second.buffer.get();
    gl::Buffer buffer = gl::createBuffer();
    // glNamedBufferStorage refuses a size of zero, so empty data still gets 4 bytes.
    glNamedBufferStorage(buffer.get(),
                         static_cast<GLsizeiptr>(std::max<std::size_t>(bytes->size(), 4)), nullptr,
                         GL_DYNAMIC_STORAGE_BIT);
    if (!bytes->empty()) {
        glNamedBufferSubData(buffer.get(), 0, static_cast<GLsizeiptr>(bytes->size()),
                             bytes->data());
    }
    const GLuint name = buffer.get();
    buffers_.emplace(key, UploadedBuffer{bytes, std::move(buffer)});
    return name;
}

GLuint SceneRenderer::vertexArrayFor(const DrawItem& item) {
    const Geometry& g = *item.geometry;
    const BatchKey& k = item.key;
    // The buffers, offsets and strides a vertex array records are all in the key, so geometries
    // that share them share one array.
    const VertexLayoutKey key{k.positions,      k.normals,        k.texcoords,    k.indices,
                              k.positionOffset, k.positionStride, k.normalOffset, k.normalStride,
                              k.texcoordOffset, k.texcoordStride};
    auto found = layouts_.find(key);
    if (found != layouts_.end()) return found->second.get();

    gl::VertexArray layout = gl::createVertexArray();
    const GLuint vao = layout.get();
    // Uses one binding point per attribute, numbered like the shader location. The source's offset
    // goes into the binding, so the attribute's own offset is 0; interleaved sources simply bind
    // the same buffer several times.
    auto bind = [&](GLuint location, const GeometrySource* source, int components) {
        const GLuint buffer = bufferFor(source->data);
        glVertexArrayVertexBuffer(vao, location, buffer, static_cast<GLintptr>(source->offset),
                                  static_cast<GLsizei>(source->stride));
        glVertexArrayAttribFormat(vao, location, components, GL_FLOAT, GL_FALSE, 0);
        glVertexArrayAttribBinding(vao, location, location);
        glEnableVertexArrayAttrib(vao, location);
    };
    bind(0, g.source(Semantic::vertex), 3);
    bind(1, g.source(Semantic::normal), 3);
    if (k.texcoords != 0) bind(2, g.source(Semantic::texcoord), 2);
    // The index buffer is part of the vertex array's state, which is why k.indices is in the key.
    glVertexArrayElementBuffer(vao, bufferFor(g.elements[item.element].data));
    layouts_.emplace(key, std::move(layout));
    return vao;
}

// Tells whether every index of the item points at an existing vertex. Going through the indices is
// slow, so the largest is remembered per index range and only the comparison is repeated: a
// largest index of 23 passes with 24 vertices and fails with 20.
bool SceneRenderer::indicesInRange(const DrawItem& item) {
    const BatchKey& k = item.key;
    const IndexRangeKey key{k.indices, k.indexOffset, k.indexCount, k.bytesPerIndex};
    auto found = maxIndex_.find(key);
    std::uint32_t largest = 0;
    if (found != maxIndex_.end()) {
        largest = found->second;
    } else {
        const GeometryElement& e = item.geometry->elements[item.element];
        for (std::size_t i = 0; i < e.indexCount(); ++i) largest = std::max(largest, e.index(i));
        maxIndex_.emplace(key, largest);
    }
    // The vertex count is left out of the cache key, as the same indices may be used with
    // different vertex buffers.
    return largest < k.vertexCount;
}

GLuint SceneRenderer::textureFor(const MaterialProperty& property) {
    // An external texture wins over an image, and falls back to white while its key is not
    // registered or its name is 0.
    if (property.externalTexture != 0) {
        auto found = external_.find(property.externalTexture);
        return found != external_.end() && found->second != 0 ? found->second : white_.get();
    }
    const Image* image = property.image.get();
    // The upload reads width · height · bytesPerPixel from the pixels, so a shorter buffer is
    // turned down before GL sees it.
    if (image == nullptr || image->width <= 0 || image->height <= 0 ||
        image->pixels.size() <
            static_cast<std::size_t>(image->width) * image->height * image->bytesPerPixel()) {
        return white_.get();
    }
    const auto key = reinterpret_cast<std::uintptr_t>(image);
    auto found = images_.find(key);
    if (found != images_.end()) return found->second.texture.get();

    // 8-bit pictures are stored as sRGB, so sampling gives linear values to light with; float
    // pictures are taken as linear already.
    const bool bytes = image->format == Image::Format::rgba8;
    GLuint name = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &name);
    gl::Texture texture(name);
    glTextureStorage2D(name, mipLevels(image->width, image->height),
                       bytes ? GL_SRGB8_ALPHA8 : GL_RGBA16F, image->width, image->height);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTextureSubImage2D(name, 0, 0, 0, image->width, image->height, GL_RGBA,
                        bytes ? GL_UNSIGNED_BYTE : GL_FLOAT, image->pixels.data());
    glGenerateTextureMipmap(name);
    // Keeps the image alive, so its address stays unique as a key until sweep() removes the entry.
    images_.emplace(key, UploadedImage{property.image, std::move(texture)});
    return name;
}

GLuint SceneRenderer::samplerFor(std::uint8_t sampling) {
    auto found = samplers_.find(sampling);
    if (found != samplers_.end()) return found->second.get();
    gl::Sampler sampler = gl::createSampler();
    // Bit 0 is linear filtering, bit 1 blending between mip levels, and the rest the anisotropy:
    // 19 is 4 · 4 + 3, so both are on with anisotropy 4.
    const bool linear = (sampling & 1) != 0;
    const bool mipLinear = (sampling & 2) != 0;
    const float anisotropy = std::min(static_cast<float>(sampling >> 2), maxAnisotropy_);
    const GLenum minFilter =
        linear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
               : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(sampler.get(), GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glSamplerParameteri(sampler.get(), GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(sampler.get(), GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(sampler.get(), GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (maxAnisotropy_ > 1 && anisotropy > 1) {
        glSamplerParameterf(sampler.get(), GL_TEXTURE_MAX_ANISOTROPY, anisotropy);
    }
    const GLuint name = sampler.get();
    samplers_.emplace(sampling, std::move(sampler));
    return name;
}

GLuint SceneRenderer::programFor(int variant) {
    // The variant is the index, a sum of feature bits. buildProgram throws before the assignment,
    // so a failed variant stays empty and is tried again at the next draw.
    gl::Program& program = programs_[static_cast<std::size_t>(variant)];
    if (program) return program.get();
    std::string defines;
    std::string name = (variant & kConstant) != 0 ? "scene (constant" : "scene (physically based";
    const struct {
        int bit;
        const char* define;
        const char* words;
    } parts[] = {{kBurn, "BURN", ", burning"},
                 {kInstanced, "INSTANCED", ", instanced"},
                 {kConstant, "CONSTANT", ""},
                 {kTextured, "TEXTURED", ", textured"},
                 {kPointLights, "POINT_LIGHTS", ", point lights"}};
    for (const auto& part : parts) {
        if ((variant & part.bit) == 0) continue;
        defines += std::string("#define ") + part.define + "\n";
        name += part.words;
    }
    name += ")";
    const std::string block = frameBlock();
    program = gl::buildProgram(name, "#version 450 core\n" + defines + block + kVertex,
                               "#version 450 core\n" + defines + block + kFragment);
    return program.get();
}

int SceneRenderer::variantFor(const BatchKey& key, bool instanced) const {
    const bool constant = key.lightingModel == LightingModel::constant;
    const bool textured = key.images[0] != 0 || key.images[1] != 0 || key.images[2] != 0 ||
                          key.external[0] != 0 || key.external[1] != 0 || key.external[2] != 0;
    // Constant surfaces take no light, so leaving the bit off for them avoids a second program for
    // the same result. The lights are this frame's, so list_.build must have run.
    const bool pointLights = !constant && list_.lights().omniCount > 0;
    return (constant ? kConstant : 0) | (key.burn ? kBurn : 0) | (instanced ? kInstanced : 0) |
           (textured ? kTextured : 0) | (pointLights ? kPointLights : 0);
}

void SceneRenderer::writeFrame(std::byte* out, double time) const {
    FrameRecord f{};
    const CameraView& camera = list_.camera();
    const LightSet& lights = list_.lights();
    copyMatrix(f.viewProjection, camera.viewProjection);
    // One direction toward the viewer serves the whole frame, the reverse of where the camera
    // looks, so the shader's lit() needs no eye position.
    set4(f.towardViewer, -camera.forward.x, -camera.forward.y, -camera.forward.z,
         static_cast<float>(time));
    set4(f.ambient, lights.ambient.x, lights.ambient.y, lights.ambient.z,
         environmentLevels_ > 0 ? environmentIntensity_ : 0.0f);
    // The shader turns the counts back into ints. The last is the highest mip level: with 6 levels
    // it is 5, and roughness 0.5 reads level 2.5.
    set4(f.counts, static_cast<float>(lights.directionalCount),
         static_cast<float>(lights.omniCount),
         static_cast<float>(std::max(environmentLevels_ - 1, 0)), 0);
    for (std::size_t i = 0; i < 9; ++i) {
        const Vec3d& c = harmonics_.coefficients[i];
        set4(f.harmonics[i], static_cast<float>(c.x), static_cast<float>(c.y),
             static_cast<float>(c.z), 0);
    }
    for (std::size_t i = 0; i < lights.directionalCount; ++i) {
        const auto& d = lights.directional[i];
        set4(f.directionalToward[i], d.towardLight.x, d.towardLight.y, d.towardLight.z, 0);
        set4(f.directionalColor[i], d.color.x, d.color.y, d.color.z, 0);
    }
    for (std::size_t i = 0; i < lights.omniCount; ++i) {
        const auto& o = lights.omni[i];
        set4(f.omniPosition[i], o.position.x, o.position.y, o.position.z, o.attenuationStart);
        set4(f.omniColor[i], o.color.x, o.color.y, o.color.z, o.attenuationEnd);
        set4(f.omniFalloff[i], o.attenuationFalloff, 0, 0, 0);
    }
    std::memcpy(out, &f, sizeof f);
}

void SceneRenderer::writeInstance(std::byte* out, const DrawItem& item) const {
    InstanceRecord r{};
    copyMatrix(r.model, item.world);
    const Mat4& m = item.world;
    const Vec3f c0{m.at(0, 0), m.at(1, 0), m.at(2, 0)};
    const Vec3f c1{m.at(0, 1), m.at(1, 1), m.at(2, 1)};
    const Vec3f c2{m.at(0, 2), m.at(1, 2), m.at(2, 2)};
    // The cofactor matrix turns normals like the inverse transpose, up to a positive factor
    // once its sign follows the determinant's.
    const float sign = item.key.mirrored ? -1.0f : 1.0f;
    // With scale (2, 1, 1) the columns come out as (1, 0, 0), (0, 2, 0) and (0, 0, 2), so the
    // normal (1, 1, 0) becomes (1, 2, 0), along the inverse transpose's (0.5, 1, 0). No division
    // happens, so a zero scale gives no infinities, and the shader normalizes the length away.
    const Vec3f n0 = cross(c1, c2) * sign;
    const Vec3f n1 = cross(c2, c0) * sign;
    const Vec3f n2 = cross(c0, c1) * sign;
    set4(r.normal, n0.x, n0.y, n0.z, 0);
    set4(r.normal + 4, n1.x, n1.y, n1.z, 0);
    set4(r.normal + 8, n2.x, n2.y, n2.z, 0);

    const Material& material = *item.material;
    const Color diffuse = material.diffuse.color.value_or(Color{1, 1, 1, 1});
    const float alpha = diffuse.a * std::clamp(material.transparency, 0.0f, 1.0f) * item.opacity;
    set4(r.base, diffuse.r, diffuse.g, diffuse.b, alpha);
    // Without contents the emission stays 0 from the zeroed record; the white default would make
    // the surface glow.
    if (material.emission.hasContents()) {
        const Color e = material.emission.color.value_or(Color{1, 1, 1, 1});
        const float k = material.emission.intensity;
        set4(r.emission, e.r * k, e.g * k, e.b * k, 0);
    }
    const Color multiply = material.multiply.color.value_or(Color{1, 1, 1, 1});
    set4(r.multiply, multiply.r, multiply.g, multiply.b, 0);
    const Burn burn = material.burn.value_or(Burn{});
    set4(r.surface, material.metalness, material.roughness, burn.start, burn.duration);
    std::memcpy(out, &r, sizeof r);
}

bool SceneRenderer::render(const Node& root, const Node& camera, double time,
                           const Target& target) {
    return draw(root, camera, time, target, true);
}

// Goes through the same list and records as render, but with the single plain program and one draw
// per copy, so it costs more draw calls for the same items.
bool SceneRenderer::renderPlain(const Node& root, const Node& camera, double time,
                                const Target& target) {
    return draw(root, camera, time, target, false);
}

// first is the position of the batch's first record in the instance buffer, and count the number
// of records from there on. Blending, depth, culling and winding are set in every call, since the
// batch before may have left them otherwise.
void SceneRenderer::drawBatch(const DrawItem& item, std::size_t first, std::size_t count,
                              bool plain) {
    const BatchKey& key = item.key;
    // The plain program is built with TEXTURED, so this value makes the maps uniform below be set
    // for it too. A batch of one avoids the instanced variant.
    const int variant = plain ? kTextured : variantFor(key, count > 1);
    GLuint program = plainProgram_.get();
    if (!plain) {
        try {
            program = programFor(variant);
        } catch (const gl::ShaderError&) {
            // A variant that does not build draws nothing; the frame goes on.
            statistics_.skipped += count;
            return;
        }
    } else {
        glProgramUniform1i(
            program, 3,
            (key.burn ? 1 : 0) | (key.lightingModel == LightingModel::constant ? 2 : 0));
    }
    glUseProgram(program);
    // The instanced vertex shader adds gl_InstanceID to this, so ID 2 of a batch starting at 5
    // reads record 7.
    glProgramUniform1i(program, 0, static_cast<GLint>(first));
    glProgramUniform1i(program, 1, key.blend == BlendMode::opaque ? 1 : 0);
    const MaterialProperty* slots[3] = {&item.material->diffuse, &item.material->emission,
                                        &item.material->multiply};
    int maps = 0;
    for (GLuint unit = 0; unit < 3; ++unit) {
        // A slot without a picture keeps its bit off and its unit as it was; the shader then takes
        // the plain colour. Diffuse and multiply pictures alone give maps = 1 + 4 = 5.
        if (key.images[unit] == 0 && key.external[unit] == 0) continue;
        maps |= 1 << unit;
        glBindTextureUnit(unit, textureFor(*slots[unit]));
        glBindSampler(unit, samplerFor(key.sampling[unit]));
    }
    // Location 2 exists only with TEXTURED; setting it elsewhere would raise a GL error.
    if ((variant & kTextured) != 0) glProgramUniform1i(program, 2, maps);
    switch (key.blend) {
        case BlendMode::opaque:
            glDisable(GL_BLEND);
            break;
        case BlendMode::alpha:
            glEnable(GL_BLEND);
            // Colour is weighted by alpha, but alpha itself is not weighted twice, so the target's
            // alpha gathers coverage: 0.5 over 0 gives 0.5, not 0.25.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::additive:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
            break;
    }
    // Until a draw of this frame has written depth the buffer holds the far plane everywhere,
    // which every fragment passes: the backdrops drawn first skip the test and its reads. A draw
    // that writes depth tests against its own triangles too.
    if (key.writesDepth || (key.readsDepth && depthWritten_)) {
        // GL writes depth only while the test is enabled, so an item that writes without reading
        // keeps it on with GL_ALWAYS.
        glEnable(GL_DEPTH_TEST);
        // Depth is reversed, 0 far and 1 near, so the nearer fragment has the greater value, and
        // an equal one passes.
        glDepthFunc(key.readsDepth ? GL_GEQUAL : GL_ALWAYS);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(key.writesDepth ? GL_TRUE : GL_FALSE);
    depthWritten_ = depthWritten_ || key.writesDepth;
    if (key.cullsBackFaces) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
    // The projection turns y over (row 0 of the target is the top of the view), which turns
    // every winding over too; a mirroring transform turns it back.
    glFrontFace(key.mirrored ? GL_CCW : GL_CW);
    glBindVertexArray(vertexArrayFor(item));
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(key.indexCount),
                            key.bytesPerIndex == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(key.indexOffset),
                            static_cast<GLsizei>(count));
    ++statistics_.batches;
}

bool SceneRenderer::draw(const Node& root, const Node& camera, double time, const Target& target,
                         bool batched) {
    // Cleared before the early exits, so a failed frame reports zeros, not the last frame's
    // numbers.
    statistics_ = {};
    if (target.width <= 0 || target.height <= 0) return false;
    // Comes first: the size of the slot, the program variants and the frame constants all depend
    // on the list.
    list_.build(root, camera, static_cast<float>(target.width) / static_cast<float>(target.height));
    const auto& items = list_.items();
    const auto& order = list_.order();
    const auto& batches = list_.batches();

    // A storage buffer range may only start at a multiple of the driver's alignment; with 256 the
    // records begin at byte 1024.
    const std::size_t instancesAt =
        roundUp(kFrameBytes, static_cast<std::size_t>(storageAlignment_));
    std::span<std::byte> slot = ring_.acquire(instancesAt + items.size() * sizeof(InstanceRecord));
    // Without a slot the frame is given up before any drawing state is touched.
    if (slot.empty()) return false;
    writeFrame(slot.data(), time);
    // Records go in draw order, not item order, so the copies of a batch lie next to each other
    // and one base plus gl_InstanceID reaches them.
    for (std::size_t i = 0; i < order.size(); ++i) {
        writeInstance(slot.data() + instancesAt + i * sizeof(InstanceRecord), items[order[i]]);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    // Clip depth runs 0 to 1 here instead of −1 to 1, so it reaches the depth buffer without the
    // rescaling that would cost reversed depth its precision.
    glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    // glClear obeys the write masks, so a mask left off by earlier drawing would keep the old
    // depth or colour.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    // The far end under reversed depth, so GL_GEQUAL lets the first fragment through.
    glClearDepth(0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_GEQUAL);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    depthWritten_ = false;
    glBindBufferRange(GL_UNIFORM_BUFFER, 0, ring_.buffer(), static_cast<GLintptr>(ring_.offset()),
                      static_cast<GLsizeiptr>(sizeof(FrameRecord)));
    // glBindBufferRange refuses an empty range, so a scene with no items still binds one record.
    glBindBufferRange(
        GL_SHADER_STORAGE_BUFFER, 0, ring_.buffer(),
        static_cast<GLintptr>(ring_.offset() + instancesAt),
        static_cast<GLsizeiptr>(std::max<std::size_t>(items.size(), 1) * sizeof(InstanceRecord)));
    glBindTextureUnit(3, prefiltered_ ? prefiltered_.get() : white_.get());
    glBindSampler(3, environmentSampler_.get());

    for (const DrawBatch& batch : batches) {
        // The copies of a batch are drawn with one key, so the first one answers for geometry,
        // textures and state.
        const DrawItem& first = items[order[batch.first]];
        if (!indicesInRange(first)) {
            statistics_.skipped += batch.count;
            continue;
        }
        if (batched) {
            drawBatch(first, batch.first, batch.count, false);
        } else {
            for (std::size_t i = batch.first; i < batch.first + batch.count; ++i) {
                drawBatch(items[order[i]], i, 1, true);
            }
        }
    }
    ring_.release();

    // Puts GL's defaults back for the state changed above, since the depth function, winding and
    // clip control used here are unusual and would upset other drawing in the same context.
    glBindVertexArray(0);
    for (GLuint unit = 0; unit < 4; ++unit) {
        glBindTextureUnit(unit, 0);
        glBindSampler(unit, 0);
    }
    glUseProgram(0);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_DEPTH_TEST);
    glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    statistics_.items = items.size();
    statistics_.lights = list_.lights().directionalCount + list_.lights().omniCount +
                         (list_.lights().ambient == Vec3f{} ? 0 : 1);
    // Frames that returned early are not counted, so the caches are swept after every 600 drawn
    // frames.
    if (++frames_ % 600 == 0) sweep();
    return true;
}

// Order matters: buffers go first, since the layouts and index maxima hold only addresses and are
// judged by which buffers are left. A layout kept past its buffer could match new data allocated
// at the same address and draw from a deleted buffer.
void SceneRenderer::sweep() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        // A count of 1 means the cache's own pointer is the last, so no geometry can draw the data
        // again.
        it = it->second.bytes.use_count() == 1 ? buffers_.erase(it) : std::next(it);
    }
    for (auto it = images_.begin(); it != images_.end();) {
        it = it->second.image.use_count() == 1 ? images_.erase(it) : std::next(it);
    }
    // Address 0 marks a layout without texture coordinates, which has no buffer to wait for.
    auto held = [this](std::uintptr_t buffer) { return buffer == 0 || buffers_.count(buffer) > 0; };
    for (auto it = layouts_.begin(); it != layouts_.end();) {
        const VertexLayoutKey& k = it->first;
        const bool alive =
            held(k.positions) && held(k.normals) && held(k.texcoords) && held(k.indices);
        it = alive ? std::next(it) : layouts_.erase(it);
    }
    for (auto it = maxIndex_.begin(); it != maxIndex_.end();) {
        it = held(it->first.indices) ? std::next(it) : maxIndex_.erase(it);
    }
}

}  // namespace skerryvale::scene
