/*
 * A small software renderer that draws models into a linear floating-point canvas and reads it
 * back as 8-bit RGBA. Backgrounds, glows and triangles write to one colour buffer, so the order of
 * calls is the order of layers: a background fill replaces everything, a glow adds to what is
 * there, and a model covers what lies beneath it. Only models read or write the depth buffer,
 * which carries over between draws. Tone mapping waits until the final read, so light may exceed 1
 * until then.
 */
#include "assetgen/Raster.h"

#include <algorithm>
#include <cmath>

#include "assetgen/HullKit.h"

namespace skerryvale::assetgen {

// A larger z is nearer the viewer, so depth starts far below any expected value and the first
// surface at a pixel passes the test.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      colour_(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0.0f),
      depth_(static_cast<size_t>(width) * static_cast<size_t>(height), -1e30f) {}

void Canvas::fillBackground(unsigned top, unsigned bottom) {
    const auto a = linear(top), b = linear(bottom);
    for (int y = 0; y < height_; ++y) {
        // The last row reaches exactly 1. The max avoids a division by zero on a canvas one row
        // high.
        const double t = static_cast<double>(y) / std::max(1, height_ - 1);
        for (int x = 0; x < width_; ++x) {
            float* c = &colour_[(static_cast<size_t>(y) * static_cast<size_t>(width_) +
                                 static_cast<size_t>(x)) *
                                3];
            for (size_t k = 0; k < 3; ++k) c[k] = static_cast<float>(a[k] + (b[k] - a[k]) * t);
        }
    }
}

// Adds light that falls to 1/e of its strength at the given radius, which must not be 0. Depth is
// ignored, so a glow added after a model shines over it.
void Canvas::addGlow(double x, double y, double radius, unsigned rgb, double strength) {
    const auto c = linear(rgb);
    for (int py = 0; py < height_; ++py) {
        for (int px = 0; px < width_; ++px) {
            const double dx = px + 0.5 - x, dy = py + 0.5 - y;
            const double k = strength * std::exp(-(dx * dx + dy * dy) / (radius * radius));
            float* out = &colour_[(static_cast<size_t>(py) * static_cast<size_t>(width_) +
                                   static_cast<size_t>(px)) *
                                  3];
            for (size_t i = 0; i < 3; ++i) out[i] += static_cast<float>(c[i] * k);
        }
    }
}

namespace {

struct Light {
    Vec3 direction;  // towards the light, view space
    Vec3 colour;
};

// Lights one point with a diffuse term and a Blinn-Phong highlight per light, plus a constant
// ambient part. The viewer is taken to look straight along z, so there is no perspective in the
// reflections.
Vec3 shade(const Material& m, Vec3 n, const std::vector<Light>& lights) {
    const Vec3 base{m.base[0], m.base[1], m.base[2]};
    const Vec3 eye{0, 0, 1};
    // The floor on roughness keeps the fourth power below from dividing by zero.
    const double metal = m.metallic, rough = std::max(0.04, m.roughness);
    // Metals have no diffuse colour; their base colour tints the reflection instead, while other
    // materials reflect a plain 4%.
    const Vec3 diffuse = base * (1 - metal);
    const Vec3 f0 = lerp(Vec3{0.04, 0.04, 0.04}, base, metal);
    // Smooth surfaces get a tight highlight: roughness 0.5 gives 2 / 0.0625 - 2 = 30, and
    // roughness 1 gives 0.
    const double shininess = 2.0 / (rough * rough * rough * rough) - 2.0;
    // a soft room for the metals to reflect: bright above, dark below
    const Vec3 r = normalize(n * (2 * dot(n, eye)) - eye);
    const double sky = 0.5 + 0.5 * r.y;
    Vec3 out = diffuse * 0.16 + f0 * (0.1 + 0.55 * sky * sky) * (1.0 - 0.5 * rough);
    for (const Light& l : lights) {
        const double ndl = std::max(0.0, dot(n, l.direction));
        if (ndl <= 0) continue;
        const Vec3 h = normalize(l.direction + eye);
        const double highlight =
            std::pow(std::max(0.0, dot(n, h)), shininess) * (shininess + 8) / 25.0;
        const Vec3 s = f0 * highlight;
        out = out + Vec3{(diffuse.x + s.x) * l.colour.x, (diffuse.y + s.y) * l.colour.y,
                         (diffuse.z + s.z) * l.colour.z} *
                        ndl;
    }
    return out + Vec3{m.emissive[0], m.emissive[1], m.emissive[2]} * m.emissiveStrength;
}

}  // namespace

// Transforms each primitive to canvas pixels, then fills its triangles against the depth buffer.
// The view must scale all axes equally, as only the length of its first column is measured.
void Canvas::draw(const Model& model, const Transform& view) {
    const double scale = length(view.c0);
    Transform rot = view;
    rot.c0 = rot.c0 * (1 / scale);
    rot.c1 = rot.c1 * (1 / scale);
    rot.c2 = rot.c2 * (1 / scale);
    // Screen y points down; lights are given in a y-up view space and flipped here.
    auto toView = [](Vec3 d) { return normalize(Vec3{d.x, -d.y, d.z}); };
    const std::vector<Light> lights = {
        {toView({-0.45, 0.6, 0.66}), {2.3, 2.0, 1.75}},
        {toView({0.85, -0.1, 0.45}), {0.35, 0.9, 2.0}},
    };
    for (const Node& node : model.nodes) {
        for (const Primitive& prim : node.primitives) {
            const Material& mat = model.materials[static_cast<size_t>(prim.material)];
            std::vector<Vec3> sp(prim.positions.size()), sn(prim.positions.size());
            for (size_t i = 0; i < prim.positions.size(); ++i) {
                // Positions are stored relative to their node, so the translation is added before
                // the view applies. Normals are directions and get the rotation alone.
                sp[i] = view.point(prim.positions[i] + node.translation);
                sn[i] = normalize(rot.vector(prim.normals[i]));
            }
            for (size_t t = 0; t + 2 < prim.indices.size(); t += 3) {
                const Vec3 a = sp[prim.indices[t]], b = sp[prim.indices[t + 1]],
                           c = sp[prim.indices[t + 2]];
                // Twice the signed area of the triangle on screen. Its sign gives the facing, and
                // near-zero values are skipped because the weights divide by it.
                const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
                if (std::fabs(area) < 1e-12) continue;
                // Screen y is down, so a front face has negative area here.
                if (area > 0 && !mat.doubleSided) continue;
                // Clipping the bounding box to the canvas keeps the pixel index in range; a
                // triangle wholly outside gives an empty loop.
                const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
                const int x1 =
                    std::min(width_ - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
                const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
                const int y1 =
                    std::min(height_ - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
                const Vec3 na = sn[prim.indices[t]], nb = sn[prim.indices[t + 1]],
                           nc = sn[prim.indices[t + 2]];
                for (int y = y0; y <= y1; ++y) {
                    for (int x = x0; x <= x1; ++x) {
                        const double px = x + 0.5, py = y + 0.5;
                        // Each weight is the share of the area opposite one corner. Dividing by
                        // the signed area makes inside weights positive for either winding, so one
                        // test serves back faces of double-sided materials too.
                        const double w0 =
                            ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
                        const double w1 =
                            ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
                        const double w2 = 1 - w0 - w1;
                        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                        const double z = a.z * w0 + b.z * w1 + c.z * w2;
                        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width_) +
                                          static_cast<size_t>(x);
                        // On equal depth the surface drawn first stays, which also settles pixels
                        // on an edge shared by two triangles.
                        if (z <= depth_[at]) continue;
                        depth_[at] = static_cast<float>(z);
                        Vec3 n = normalize(na * w0 + nb * w1 + nc * w2);
                        // The back of a double-sided surface is lit as if its normal faced the
                        // viewer.
                        if (n.z < 0 && mat.doubleSided) n = n * -1;
                        const Vec3 col = shade(mat, n, lights);
                        colour_[at * 3] = static_cast<float>(col.x);
                        colour_[at * 3 + 1] = static_cast<float>(col.y);
                        colour_[at * 3 + 2] = static_cast<float>(col.z);
                    }
                }
            }
        }
    }
}

// Averages blocks of down x down pixels, so a canvas drawn larger than needed comes out with
// smooth edges. down must be at least 1, and leftover columns or rows are dropped: a width of 101
// with down 2 gives 50.
std::vector<std::uint8_t> Canvas::rgba(int down) const {
    const int w = width_ / down, h = height_ / down;
    std::vector<std::uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // Compresses bright light with the filmic curve, then applies the sRGB curve. A linear 1
    // becomes about 0.80 and is stored as 232, which leaves room for brighter values.
    auto encode = [](double v) {
        v = std::max(0.0, v);
        v = v * (2.51 * v + 0.03) / (v * (2.43 * v + 0.59) + 0.14);  // filmic curve
        v = std::clamp(v, 0.0, 1.0);
        const double s = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
        return static_cast<std::uint8_t>(std::lround(s * 255));
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double sum[3] = {0, 0, 0};
            for (int dy = 0; dy < down; ++dy) {
                for (int dx = 0; dx < down; ++dx) {
                    const size_t at =
                        (static_cast<size_t>(y * down + dy) * static_cast<size_t>(width_) +
                         static_cast<size_t>(x * down + dx)) *
                        3;
                    for (size_t k = 0; k < 3; ++k) sum[k] += colour_[at + k];
                }
            }
            const size_t o =
                (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            // Averaging happens in linear light before the curves, so edges between bright and
            // dark blend evenly.
            for (size_t k = 0; k < 3; ++k) out[o + k] = encode(sum[k] / (down * down));
            out[o + 3] = 255;
        }
    }
    return out;
}

}  // namespace skerryvale::assetgen
