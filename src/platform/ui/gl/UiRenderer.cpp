/*
 * Draws a screen's draw list with OpenGL as instanced quads. convert() turns the commands into
 * instances, gradient ramp rows and layer marks, upload() copies these and the changed glyph atlas
 * rows to the GPU, and draw() runs both only when the screen's address, revision or digest has
 * changed. The instances stay in command order, because blending depends on it, and the marks cut
 * them into ranges that drawRange() draws and composite() joins. Colours are premultiplied linear
 * light until the last write, where either the framebuffer or the shader encodes them.
 */
#include "platform/ui/gl/UiRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "platform/gl/ShaderProgram.h"

namespace skerryvale::ui {
namespace {

constexpr int kRampWidth = 256;
// This is the height of the ramp texture, one row for each distinct set of stops in a frame.
constexpr int kMaxRamps = 256;
// The kind travels as a float in xt[2], so the fragment shader compares it with the halves between
// these values, such as 2.5 and 3.5 for a glyph.
constexpr float kKindSolid = 0, kKindLinear = 1, kKindRadial = 2, kKindGlyph = 3, kKindLines = 4;

// Vertex ids 0 to 3 give the corners (0,0), (1,0), (0,1) and (1,1) of a triangle strip. The
// rectangle is first grown by misc[2] on each side, so that soft edges and blur have pixels to
// fall on, and then transformed to pixels. The distances in the fragment shader still use the
// rectangle that was not grown.
const char* const kVertex = R"(#version 450 core
layout(location = 0) in vec4 iXf;
layout(location = 1) in vec4 iXt;
layout(location = 2) in vec4 iRect;
layout(location = 3) in vec4 iShape;
layout(location = 4) in vec4 iColour;
layout(location = 5) in vec4 iGeom;
layout(location = 6) in vec4 iRadial;
layout(location = 7) in vec4 iClip;
layout(location = 8) in vec4 iMisc;
layout(location = 9) in vec4 iCorner;
uniform vec2 uTarget;
uniform float uFlip;
out vec2 vLocal;
out vec2 vPixel;
flat out vec4 fXt, fRect, fShape, fColour, fGeom, fRadial, fClip, fMisc, fCorner;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vec2 lo = iRect.xy - vec2(iMisc.z), hi = iRect.xy + iRect.zw + vec2(iMisc.z);
    vec2 local = mix(lo, hi, corner);
    vec2 px = vec2(iXf.x * local.x + iXf.z * local.y + iXt.x, iXf.y * local.x + iXf.w * local.y + iXt.y);
    // Rows are stored top first: pixel row y is NDC -1 + 2 (y / height).
    gl_Position = vec4(px.x / uTarget.x * 2.0 - 1.0, uFlip * (px.y / uTarget.y * 2.0 - 1.0), 0.0, 1.0);
    vLocal = local;
    vPixel = px;
    fXt = iXt; fRect = iRect; fShape = iShape; fColour = iColour; fGeom = iGeom;
    fRadial = iRadial; fClip = iClip; fMisc = iMisc; fCorner = iCorner;
}
)";

// A shape's colour is multiplied by its coverage, found from the signed distance to its edge. A
// stroke is the difference of two coverages: with width 2 it spans distances -2 to 0 when inside
// and -1 to 1 when centred. The clip is measured in pixels rather than local points, so it does
// not turn with the shape. Encoding comes last and divides by alpha first, since the sRGB curve
// applies to the plain colour and not to the premultiplied one.
const char* const kFragment = R"(#version 450 core
in vec2 vLocal;
in vec2 vPixel;
flat in vec4 fXt, fRect, fShape, fColour, fGeom, fRadial, fClip, fMisc, fCorner;
layout(binding = 0) uniform sampler2D uAtlas;
layout(binding = 1) uniform sampler2D uRamps;
uniform int uEncode;
layout(location = 0) out vec4 outColour;

// Signed distance to a box with rounded corners. Corners with exponent 2 are circular arcs of
// radius r; larger exponents with extent factor k > 1 make continuous corners: a superellipse
// that starts k r from the corner and passes where the circular arc would on the diagonal.
float boxDistance(vec2 p, vec2 halfSize, float r, vec2 corner) {
    float n = corner.x;
    float R = min(r * corner.y, min(halfSize.x, halfSize.y));
    vec2 q = abs(p) - halfSize + vec2(R);
    vec2 m = max(q, 0.0);
    float len = n > 2.01 ? pow(pow(m.x / max(R, 1e-6), n) + pow(m.y / max(R, 1e-6), n), 1.0 / n) * R
                         : length(m);
    return len + min(max(q.x, q.y), 0.0) - R;
}
float erfApprox(float x) {
    float a = 0.147, x2 = x * x;
    return sign(x) * sqrt(1.0 - exp(-x2 * (1.2732395 + a * x2) / (1.0 + a * x2)));
}
// Share of a pixel inside the edge at signed distance d (points), sharp or blurred.
float coverage(float d, float pointsPerPixel, float sigma) {
    if (sigma > 0.0) return 0.5 - 0.5 * erfApprox(d / (sigma * 1.41421356));
    return clamp(0.5 - d / pointsPerPixel, 0.0, 1.0);
}
vec3 encode(vec3 c) {
    vec3 lo = c * 12.92, hi = 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055;
    return mix(hi, lo, lessThanEqual(c, vec3(0.0031308)));
}
void main() {
    float clipCover = 1.0;
    if (fClip.z >= fClip.x) {
        vec2 halfSize = 0.5 * (fClip.zw - fClip.xy);
        float r = min(fMisc.x, min(halfSize.x, halfSize.y));
        float d = boxDistance(vPixel - 0.5 * (fClip.xy + fClip.zw), halfSize, r, fCorner.zw);
        clipCover = clamp(0.5 - d, 0.0, 1.0);
    }
    vec4 colour;
    float kind = fXt.z;
    if (kind > 2.5 && kind < 3.5) {
        vec2 uv = mix(fGeom.xy, fGeom.zw, (vLocal - fRect.xy) / fRect.zw);
        colour = fColour * texture(uAtlas, uv).r;
    } else {
        vec2 halfSize = 0.5 * fRect.zw;
        vec2 p = vLocal - fRect.xy - halfSize;
        float ppp = 1.0 / max(fMisc.y, 1e-4);
        float sigma = fShape.w;
        float d = boxDistance(p, halfSize, fShape.x, fCorner.xy);
        float w = fShape.y;
        float cover;
        if (fShape.z < 0.5) cover = coverage(d, ppp, sigma);
        else if (fShape.z < 1.5) cover = coverage(d, ppp, sigma) - coverage(d + w, ppp, sigma);
        else cover = coverage(d - 0.5 * w, ppp, sigma) - coverage(d + 0.5 * w, ppp, sigma);
        cover = max(cover, 0.0);
        if (kind < 0.5) {
            colour = fColour;
        } else if (kind > 3.5) {
            // Lines counted up from the bottom edge: the share of this pixel's rows (box filter)
            // that lies on a line of thickness fGeom.x every fGeom.y points.
            float ppp2 = 1.0 / max(fMisc.y, 1e-4);
            float up = fRect.y + fRect.w - vLocal.y;  // points above the bottom edge
            float lo = up - 0.5 * ppp2, hi = up + 0.5 * ppp2;
            float period = fGeom.y, thick = fGeom.x;
            // Integral of the line pattern from 0 to x, for a pattern that is on in [k p, k p + t).
            #define ON(x) (floor((x) / period) * thick + min(mod((x), period), thick))
            float share = (ON(hi) - ON(lo)) / ppp2;
            #undef ON
            colour = fColour * clamp(share, 0.0, 1.0);
        } else {
            float t;
            if (kind < 1.5) {
                // From one unit point of the box to another, measured in points, so that on a
                // box that is not square the bands still cross the line between them at right
                // angles (a diagonal runs from corner to corner).
                vec2 from = fGeom.xy * fRect.zw, axis = fGeom.zw * fRect.zw - from;
                t = dot(vLocal - fRect.xy - from, axis) / max(dot(axis, axis), 1e-12);
            } else {
                vec2 q = (vLocal - fRect.xy - fGeom.xy * fRect.zw) / max(fRadial.zw, vec2(1e-6));
                t = (length(q) - fRadial.x) / max(fRadial.y - fRadial.x, 1e-6);
            }
            float u = (clamp(t, 0.0, 1.0) * 255.0 + 0.5) / 256.0;
            float v = (fXt.w + 0.5) / float(textureSize(uRamps, 0).y);
            colour = texture(uRamps, vec2(u, v)) * fColour.a;
        }
        colour *= cover;
    }
    colour *= clipCover;
    if (uEncode != 0 && colour.a > 0.0) colour.rgb = encode(colour.rgb / colour.a) * colour.a;
    outColour = colour;
}
)";

// A finished layer onto its parent: the layer's premultiplied texels times the group opacity.
const char* const kCompositeVertex = R"(#version 450 core
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Reads the layer texel at the fragment's own pixel, so the layer and its destination must have
// the same size and row order. Multiplying all four channels by the opacity keeps the colour
// premultiplied.
const char* const kCompositeFragment = R"(#version 450 core
layout(binding = 0) uniform sampler2D uLayer;
uniform float uOpacity;
uniform int uEncode;
layout(location = 0) out vec4 outColour;
vec3 encode(vec3 c) {
    vec3 lo = c * 12.92, hi = 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055;
    return mix(hi, lo, lessThanEqual(c, vec3(0.0031308)));
}
void main() {
    vec4 c = texelFetch(uLayer, ivec2(gl_FragCoord.xy), 0) * uOpacity;
    if (uEncode != 0 && c.a > 0.0) c.rgb = encode(clamp(c.rgb / c.a, 0.0, 1.0)) * c.a;
    outColour = c;
}
)";

float toLinearExact(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// sRGB decoding by table: every instance and ramp texel needs it.
struct LinearTable {
    static constexpr int kSize = 4096;
    // The extra entry lets toLinear() read v[i + 1] when i is 4095.
    float v[kSize + 1];
    LinearTable() {
        for (int i = 0; i <= kSize; ++i) v[i] = toLinearExact(static_cast<float>(i) / kSize);
    }
};

// Interpolates between the two nearest table entries: 0.5 gives x = 2048 and f = 0, hence v[2048],
// about 0.214. The table is filled on the first call.
float toLinear(float c) {
    static const LinearTable table;
    float x = std::clamp(c, 0.f, 1.f) * LinearTable::kSize;
    int i = static_cast<int>(x);
    // An input of 1 lands on the last entry, which has no neighbour to interpolate with.
    if (i >= LinearTable::kSize) return 1.f;
    float f = x - static_cast<float>(i);
    return table.v[i] + (table.v[i + 1] - table.v[i]) * f;
}

// Decodes the channels before multiplying by alpha, because the curve is not linear and the other
// order would darken translucent colours. White with alpha 0.5 at opacity 0.5 gives 0.25 in all
// four outputs.
void linearPremultiplied(Color c, float opacity, float out[4]) {
    float a = std::clamp(c.a * opacity, 0.f, 1.f);
    out[0] = toLinear(std::clamp(c.r, 0.f, 1.f)) * a;
    out[1] = toLinear(std::clamp(c.g, 0.f, 1.f)) * a;
    out[2] = toLinear(std::clamp(c.b, 0.f, 1.f)) * a;
    out[3] = a;
}

// Continuous corners: exponent and extent of the superellipse that starts 1.528 r from the
// corner and meets the circular arc's point on the diagonal, eased back to a circle when the
// box is too small for the longer corner.
void cornerShape(bool continuous, float r, float halfMin, float out[2]) {
    constexpr float kExtent = 1.528f, kExponent = 3.26f;
    // The negated test also takes NaN here, and it keeps a radius of 0 from reaching the division
    // below.
    if (!continuous || !(r > 0)) {
        out[0] = 2;
        out[1] = 1;
        return;
    }
    // The share of the longer corner that fits. With r = 10, a half side of 15.28 gives 1 and the
    // full shape, 12.64 gives 0.5 and an extent of 1.264, which just fills the half side, and 10
    // gives 0, a plain circular arc.
    float room = std::clamp((halfMin - r) / ((kExtent - 1) * r), 0.f, 1.f);
    out[0] = 2 + (kExponent - 2) * room;
    out[1] = 1 + (kExtent - 1) * room;
}

// Fills only the clip's share of the instance: clip, misc[0] and corner[2] to corner[3]. The other
// elements of misc and corner belong to the caller, so the order of the two does not matter.
void setClip(UiRenderer::Instance& in, const DrawList& list, std::int32_t clip) {
    if (clip < 0) {
        // A left edge of 1 beyond a right edge of 0 tells the shader that there is no clip. A clip
        // of zero width has equal edges and still counts as one.
        in.clip[0] = 1;
        in.clip[2] = 0;
        in.misc[0] = 0;
        in.corner[2] = 2;
        in.corner[3] = 1;
        return;
    }
    const DrawClip& c = list.clips()[static_cast<std::size_t>(clip)];
    in.clip[0] = c.rect.x;
    in.clip[1] = c.rect.y;
    in.clip[2] = c.rect.maxX();
    in.clip[3] = c.rect.maxY();
    in.misc[0] = c.radius;
    cornerShape(c.continuous, c.radius, 0.5f * std::min(c.rect.width, c.rect.height),
                in.corner + 2);
}

// The square root of the area scale: factors of 2 and 8 give 4, a rotation changes nothing, and
// the absolute value allows for mirroring.
float pixelsPerPoint(const Transform& t) {
    return std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
}

}  // namespace

// Needs a current OpenGL context. The font library is kept by address and read again in convert(),
// so it must outlive the renderer.
UiRenderer::UiRenderer(FontLibrary& fonts) : fonts_(&fonts), atlas_(fonts) {
    program_ = gl::buildProgram("interface", kVertex, kFragment);
    uTarget_ = glGetUniformLocation(program_.get(), "uTarget");
    uEncode_ = glGetUniformLocation(program_.get(), "uEncode");
    uFlip_ = glGetUniformLocation(program_.get(), "uFlip");
    compositeProgram_ = gl::buildProgram("interface layer", kCompositeVertex, kCompositeFragment);
    uLayerOpacity_ = glGetUniformLocation(compositeProgram_.get(), "uOpacity");
    uLayerEncode_ = glGetUniformLocation(compositeProgram_.get(), "uEncode");
    // The composite pass makes its vertices from gl_VertexID alone, but the core profile still
    // needs a vertex array bound to draw.
    emptyVertexArray_ = gl::createVertexArray();
    vertexArray_ = gl::createVertexArray();
    instanceBuffer_ = gl::createBuffer();
    GLuint vao = vertexArray_.get();
    for (GLuint i = 0; i < 10; ++i) {
        glEnableVertexArrayAttrib(vao, i);
        // Attribute i is four floats at byte i * 16, so Instance must keep its fields in the order
        // of the shader's locations, without gaps.
        glVertexArrayAttribFormat(vao, i, 4, GL_FLOAT, GL_FALSE, i * 16);
        glVertexArrayAttribBinding(vao, i, 0);
    }
    // The attributes advance once per instance, so the four vertices of a quad share one record.
    glVertexArrayBindingDivisor(vao, 0, 1);
    atlasTexture_ = gl::createTexture2D(GL_R8, atlas_.size(), atlas_.size(), GL_LINEAR);
    rampTexture_ = gl::createTexture2D(GL_RGBA32F, kRampWidth, kMaxRamps, GL_LINEAR);
    instances_.reserve(4096);
    // Room for 32 ramp rows of four floats per texel; the vector grows when a frame uses more.
    ramps_.reserve(static_cast<std::size_t>(kRampWidth) * 4 * 32);
}

void UiRenderer::convert(const Screen& screen) {
    // atlas_.glyph() can start the atlas over in the middle of a pass, which leaves the texture
    // coordinates already written pointing at old places. A changed generation reveals this, and
    // the second pass then rebuilds every list from the start.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::uint32_t generation = atlas_.generation();
        instances_.clear();
        ramps_.clear();
        marks_.clear();
        rampPaints_.clear();
        rampRows_ = 0;
        const ViewTree& tree = screen.tree();
        const DrawList& list = screen.drawList();
        for (const DrawCommand& cmd : list.commands()) {
            if (cmd.kind == DrawKind::layerBegin || cmd.kind == DrawKind::layerEnd) {
                // A mark holds the number of instances made before it. After five instances a
                // begin mark has `at` 5, so draw() sends 0 to 4 to the outer target and the next
                // ones to the layer. Of the opacities, draw() uses the one on the end mark.
                marks_.push_back(
                    {instances_.size(), cmd.kind == DrawKind::layerBegin, cmd.opacity});
                continue;
            }
            const Transform& t = cmd.transform;
            float scale = pixelsPerPoint(t);
            if (cmd.kind == DrawKind::shape) {
                // Written as a negation so that NaN sizes are dropped along with zero and negative
                // ones.
                if (!(cmd.size.width > 0) || !(cmd.size.height > 0)) continue;
                Instance in{};
                // The shader computes x' = a x + c y + tx and y' = b x + d y + ty, so the pairs go
                // in column by column. The rectangle starts at the local origin because its first
                // two elements stay 0.
                in.xf[0] = t.a, in.xf[1] = t.b, in.xf[2] = t.c, in.xf[3] = t.d;
                in.xt[0] = t.tx, in.xt[1] = t.ty;
                in.rect[2] = cmd.size.width, in.rect[3] = cmd.size.height;
                in.shape[0] = cmd.shape.radiusFor(cmd.size);
                cornerShape(cmd.shape.kind == ShapeKind::roundedRectangle, in.shape[0],
                            0.5f * std::min(cmd.size.width, cmd.size.height), in.corner);
                in.shape[1] = cmd.strokeWidth;
                // The shader's modes: 0 fills, 1 strokes inside the edge, 2 strokes centred on it.
                in.shape[2] = cmd.strokeWidth > 0 ? (cmd.strokeInside ? 1.f : 2.f) : 0.f;
                in.shape[3] = cmd.blur * 0.5f;  // a blur radius is about two standard deviations
                in.misc[1] = scale;
                // The margin by which the quad grows: three standard deviations of blur, the
                // stroke width and two pixels for the smoothed edge. A blur of 8 without a stroke
                // at scale 2 gives 12 + 0 + 1 = 13 points. A smaller margin would cut the blur off
                // in a straight line.
                in.misc[2] = cmd.blur * 1.5f + cmd.strokeWidth + 2.f / std::max(scale, 1e-3f);
                setClip(in, list, cmd.clip);
                const Paint& paint = tree.paint(cmd.paint);
                if (paint.kind == PaintKind::lines && !cmd.tinted) {
                    linearPremultiplied(paint.stops[0].color, cmd.opacity, in.colour);
                    in.xt[2] = kKindLines;
                    in.geom[0] = paint.lineThickness;
                    in.geom[1] = paint.linePeriod;
                } else if (cmd.tinted || paint.kind == PaintKind::solid) {
                    Color c = paint.stops[0].color;
                    if (cmd.tinted) {
                        // A shadow takes the shape's opacity, not its colour.
                        float alpha = 0;
                        // The most opaque stop stands for the whole paint: stops with alpha 0.2
                        // and 0.8 under a tint of alpha 0.5 give 0.4, before the command's
                        // opacity.
                        for (int k = 0; k < paint.stopCount && k < Paint::kMaxStops; ++k)
                            alpha =
                                std::max(alpha, paint.stops[static_cast<std::size_t>(k)].color.a);
                        c = cmd.tint;
                        c.a *= alpha;
                    }
                    linearPremultiplied(c, cmd.opacity, in.colour);
                    in.xt[2] = kKindSolid;
                } else if (rampRows_ < kMaxRamps) {
                    in.xt[2] = paint.kind == PaintKind::linear ? kKindLinear : kKindRadial;
                    // Equal stops share a ramp row within the frame.
                    int row = -1;
                    // Only the stops, their count and linearLight are compared. The direction,
                    // radii and axes travel in the instance, so gradients that differ in these
                    // alone can use the same row.
                    for (int r = 0; r < rampRows_; ++r) {
                        const Paint& other = tree.paint(rampPaints_[static_cast<std::size_t>(r)]);
                        if (other.stopCount == paint.stopCount &&
                            other.linearLight == paint.linearLight &&
                            std::equal(other.stops.begin(), other.stops.begin() + other.stopCount,
                                       paint.stops.begin())) {
                            row = r;
                            break;
                        }
                    }
                    // For gradients the shader reads only this alpha and multiplies the whole
                    // premultiplied texel by it, which is why the ramp is made at opacity 1 and
                    // can serve commands of different opacity.
                    in.colour[3] = std::clamp(cmd.opacity, 0.f, 1.f);
                    in.geom[0] = paint.start.x, in.geom[1] = paint.start.y;
                    in.geom[2] = paint.end.x, in.geom[3] = paint.end.y;
                    in.radial[0] = paint.startRadius;
                    in.radial[1] = paint.endRadius;
                    // The shader divides the distance from the centre by these axes before
                    // comparing it with the radii. For axes given as parts of the box, 0.5 on a
                    // box 200 by 100 becomes 100 and 50 points, so the rings are ellipses.
                    in.radial[2] =
                        paint.radialAxes.x * (paint.radialAxesOfBox ? cmd.size.width : 1.f);
                    in.radial[3] =
                        paint.radialAxes.y * (paint.radialAxesOfBox ? cmd.size.height : 1.f);
                    if (row < 0) {
                        // The row number, rampPaints_ and ramps_ must grow together: the search
                        // above and the upload both take row r to be entry r.
                        row = rampRows_++;
                        rampPaints_.push_back(cmd.paint);
                        // Texel k holds the colour at k / 255. The shader samples at (255 t + 0.5)
                        // / 256, so t = 0 and t = 1 fall on the centres of the first and last
                        // texels.
                        for (int k = 0; k < kRampWidth; ++k) {
                            float texel[4];
                            linearPremultiplied(paint.at(static_cast<float>(k) / (kRampWidth - 1)),
                                                1.f, texel);
                            ramps_.insert(ramps_.end(), texel, texel + 4);
                        }
                    }
                    in.xt[3] = static_cast<float>(row);
                } else {
                    continue;  // beyond the frame's gradient budget
                }
                instances_.push_back(in);
                continue;
            }
            // Text: one instance per glyph, in pixel space, from the atlas.
            const TextRun& run = tree.textRun(cmd.text);
            const TextLayout& layout = tree.textLayout(cmd.text);
            Color colour = cmd.tinted ? cmd.tint : run.style.color;
            float rgba[4];
            linearPremultiplied(colour, cmd.opacity, rgba);
            // Glyphs are rasterized upright at the vertical scale; a horizontal stretch spreads
            // their positions only.
            float pixelSize = layout.pointSize * std::sqrt(t.c * t.c + t.d * t.d);
            // The blur is part of the glyph's atlas image, so it is asked for in whole pixels: 3
            // points at scale 1.5 are 4.5 pixels, rounded to 5.
            int blur = static_cast<int>(std::lround(cmd.blur * scale));
            for (const PlacedGlyph& g : layout.glyphs) {
                Point pen = t.apply({g.x, g.y});
                float fx = std::floor(pen.x);
                // The fraction of the pen position in quarter pixels: 12.6 gives pixel 12 and
                // phase 2. The atlas image carries the phase, so the quad itself can stay on whole
                // pixels.
                int phase = static_cast<int>((pen.x - fx) * 4.f);
                const AtlasGlyph& ag = atlas_.glyph(g.font, g.glyph, pixelSize, phase, blur);
                // A glyph without an image, such as a space, needs no quad.
                if (ag.width == 0) continue;
                Instance in{};
                // The pen already went through the transform, so the quad's own transform is the
                // identity.
                in.xf[0] = 1, in.xf[3] = 1;
                in.xt[2] = kKindGlyph;
                in.rect[0] = fx + ag.left;
                // The baseline is rounded to a whole pixel row, and `top` counts upwards from it
                // while y runs down. With the quad exactly as large as its atlas image and no
                // margin, each pixel reads one texel.
                in.rect[1] = std::round(pen.y) - ag.top;
                in.rect[2] = ag.width;
                in.rect[3] = ag.height;
                // Turns atlas pixels into the 0 to 1 range of texture coordinates.
                float inv = 1.f / static_cast<float>(atlas_.size());
                in.geom[0] = ag.x * inv, in.geom[1] = ag.y * inv;
                in.geom[2] = (ag.x + ag.width) * inv, in.geom[3] = (ag.y + ag.height) * inv;
                std::copy(rgba, rgba + 4, in.colour);
                in.misc[1] = 1;
                setClip(in, list, cmd.clip);
                instances_.push_back(in);
            }
            // Unlike the glyphs, the line is laid out in points and goes through the full
            // transform. Its shape and corner values stay 0, which the shader reads as a filled
            // box with square corners.
            if (run.style.underline && !cmd.tinted) {
                const FaceMetrics& m = fonts_->metrics(run.style.face);
                for (const TextLine& line : layout.lines) {
                    Instance in{};
                    in.xf[0] = t.a, in.xf[1] = t.b, in.xf[2] = t.c, in.xf[3] = t.d;
                    in.xt[0] = t.tx, in.xt[1] = t.ty;
                    float thick = std::max(m.underlineThickness * layout.pointSize, 0.5f);
                    in.rect[0] = line.x;
                    in.rect[1] =
                        line.baseline + m.underlineOffset * layout.pointSize - thick * 0.5f;
                    in.rect[2] = line.width;
                    in.rect[3] = thick;
                    std::copy(rgba, rgba + 4, in.colour);
                    in.misc[1] = scale;
                    in.misc[2] = 2.f / std::max(scale, 1e-3f);
                    setClip(in, list, cmd.clip);
                    instances_.push_back(in);
                }
            }
        }
        if (atlas_.generation() == generation) break;  // else the atlas started over: again
    }
    // These three values are the key that draw() compares to decide whether the uploaded data
    // still fits the screen.
    convertedRevision_ = screen.revision();
    convertedScreen_ = &screen;
    convertedDigest_ = screen.digest();
}

void UiRenderer::upload() {
    std::size_t bytes = instances_.size() * sizeof(Instance);
    if (bytes > bufferCapacity_) {
        // Growing to twice the need avoids a new allocation for each small increase: 100,000 bytes
        // reserve 200,000, and the smallest store is 128 KiB. The old contents are lost, but the
        // whole list is written again below.
        bufferCapacity_ = std::max<std::size_t>(bytes, 64 * 1024) * 2;
        glNamedBufferData(instanceBuffer_.get(), static_cast<GLsizeiptr>(bufferCapacity_), nullptr,
                          GL_DYNAMIC_DRAW);
    }
    if (bytes > 0)
        glNamedBufferSubData(instanceBuffer_.get(), 0, static_cast<GLsizeiptr>(bytes),
                             instances_.data());
    if (rampRows_ > 0)
        glTextureSubImage2D(rampTexture_.get(), 0, 0, 0, kRampWidth, rampRows_, GL_RGBA, GL_FLOAT,
                            ramps_.data());
    if (atlas_.dirtyBottom() > atlas_.dirtyTop()) {
        // The atlas has one byte per pixel, so its rows are packed without padding; the default
        // alignment of 4 is put back afterwards. Only the band of changed rows is sent, at full
        // width.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        int top = atlas_.dirtyTop();
        glTextureSubImage2D(atlasTexture_.get(), 0, 0, top, atlas_.size(),
                            atlas_.dirtyBottom() - top, GL_RED, GL_UNSIGNED_BYTE,
                            atlas_.pixels() + static_cast<std::size_t>(top) * atlas_.size());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Must follow the copy, which reads the changed range.
        atlas_.markClean();
    }
}

// Draws the instances from `first` up to but not including `end` into the framebuffer bound at the
// moment. `encode` is for targets that do not apply the sRGB curve themselves.
void UiRenderer::drawRange(std::size_t first, std::size_t end, int width, int height, bool encode,
                           bool windowRows) {
    if (end <= first) return;
    glUseProgram(program_.get());
    glUniform2f(uTarget_, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(uEncode_, encode ? 1 : 0);
    glUniform1f(uFlip_, windowRows ? -1.f : 1.f);
    glBindTextureUnit(0, atlasTexture_.get());
    glBindTextureUnit(1, rampTexture_.get());
    glVertexArrayVertexBuffer(vertexArray_.get(), 0, instanceBuffer_.get(), 0, sizeof(Instance));
    glBindVertexArray(vertexArray_.get());
    // The base instance shifts where the per-instance attributes start, so one uploaded buffer
    // serves all ranges without being bound at another offset.
    glDrawArraysInstancedBaseInstance(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(end - first),
                                      static_cast<GLuint>(first));
    ++drawCalls_;
}

// The caller binds the destination first. Three vertices make one triangle larger than the
// viewport, which covers it without a diagonal seam. No flip is needed, because the layer was
// drawn with the same row order as the target.
void UiRenderer::composite(int depth, float opacity, bool encode) {
    glUseProgram(compositeProgram_.get());
    glUniform1f(uLayerOpacity_, opacity);
    glUniform1i(uLayerEncode_, encode ? 1 : 0);
    glBindTextureUnit(0, layers_[static_cast<std::size_t>(depth)].colour.get());
    glBindVertexArray(emptyVertexArray_.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
}

// Draws into whatever framebuffer is bound for drawing and leaves that one bound at the end.
void UiRenderer::draw(const Screen& screen, int width, int height, bool windowRows) {
    drawCalls_ = 0;
    if (width <= 0 || height <= 0) return;
    // The screen's address and revision alone could match a screen made since in the place of
    // one drawn before; the digest of its drawing tells them apart.
    if (convertedScreen_ != &screen || convertedRevision_ != screen.revision() ||
        convertedDigest_ != screen.digest()) {
        convert(screen);
        upload();
    }
    // Returns before any blend, depth or framebuffer state is touched.
    if (instances_.empty()) return;

    GLint fb = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fb);
    GLint encoding = GL_LINEAR;
    if (fb != 0) {
        glGetNamedFramebufferAttachmentParameteriv(static_cast<GLuint>(fb), GL_COLOR_ATTACHMENT0,
                                                   GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING,
                                                   &encoding);
    } else {
        // The default framebuffer has no numbered colour attachments, so its back buffer is asked
        // instead.
        glGetNamedFramebufferAttachmentParameteriv(
            0, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING, &encoding);
    }
    // With an sRGB target the hardware decodes, blends in linear light and encodes again.
    // Otherwise, or with gammaBlending_ set, the shader encodes and the blending mixes encoded
    // values. Exactly one of the two must encode.
    bool srgbTarget = encoding == GL_SRGB && !gammaBlending_;
    GLboolean hadSrgb = glIsEnabled(GL_FRAMEBUFFER_SRGB);
    GLboolean hadBlend = glIsEnabled(GL_BLEND);
    GLboolean hadDepth = glIsEnabled(GL_DEPTH_TEST);
    if (srgbTarget)
        glEnable(GL_FRAMEBUFFER_SRGB);
    else
        glDisable(GL_FRAMEBUFFER_SRGB);
    glEnable(GL_BLEND);
    // The source factor is GL_ONE because the shaders' colours are already multiplied by alpha.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glViewport(0, 0, width, height);

    if (marks_.empty()) {
        drawRange(0, instances_.size(), width, height, !srgbTarget, windowRows);
    } else {
        // Groups are drawn apart into float layers (linear light, premultiplied), each then
        // composited onto the target beneath it with the group's opacity.
        std::array<GLuint, DrawList::kMaxLayerDepth + 1> stack{};
        std::size_t depthNow = 0;  // targets in use: stack[0 … depthNow]
        stack[0] = static_cast<GLuint>(fb);
        std::size_t start = 0;
        for (const LayerMark& mark : marks_) {
            // Draws what came before the mark into the current target. Only the bottom target may
            // get encoded colours, since layers stay linear until they are composited.
            drawRange(start, mark.at, width, height, depthNow == 0 && !srgbTarget, windowRows);
            start = mark.at;
            if (mark.begin && depthNow < static_cast<std::size_t>(DrawList::kMaxLayerDepth)) {
                std::size_t depth = depthNow;
                if (layers_.size() <= depth) layers_.resize(depth + 1);
                // Taken after the resize, which may move the elements. The stack holds OpenGL
                // names and not addresses, so its entries survive the move.
                Layer& layer = layers_[depth];
                if (layer.width != width || layer.height != height) {
                    layer.colour = gl::createTexture2D(GL_RGBA16F, width, height, GL_NEAREST);
                    layer.target = gl::createFramebuffer(layer.colour);
                    layer.width = width;
                    layer.height = height;
                }
                stack[++depthNow] = layer.target.get();
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, stack[depthNow]);
                // A layer is reused between groups and frames, so it has to start fully
                // transparent.
                const float clear[4] = {0, 0, 0, 0};
                glClearBufferfv(GL_COLOR, 0, clear);
            } else if (!mark.begin && depthNow > 0) {
                // Layer i is the target at stack[i + 1]. For a single group depthNow goes from 1
                // back to 0, and layers_[0] is composited onto stack[0], the caller's framebuffer.
                int depth = static_cast<int>(depthNow) - 1;
                --depthNow;
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, stack[depthNow]);
                composite(depth, mark.opacity, depthNow == 0 && !srgbTarget);
            }
        }
        // The instances after the last mark belong to no group and go straight to the bottom
        // target.
        drawRange(start, instances_.size(), width, height, !srgbTarget, windowRows);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(fb));
    }
    glBindVertexArray(0);

    if (!hadBlend) glDisable(GL_BLEND);
    if (hadDepth) glEnable(GL_DEPTH_TEST);
    if (hadSrgb)
        glEnable(GL_FRAMEBUFFER_SRGB);
    else
        glDisable(GL_FRAMEBUFFER_SRGB);
}

}  // namespace skerryvale::ui
