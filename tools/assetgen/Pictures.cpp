/*
 * Computes three pictures from formulas alone and packs pixel buffers into WebP or Radiance bytes.
 * The painters work in linear or plain floating-point colour and write into plain image structs;
 * the encoders read those structs and return byte vectors, so nothing here touches the disk.
 * Randomness comes from an integer hash of coordinates and a seed, with no generator state, so
 * call order does not matter and the same code draws the same picture again. The backdrop builds
 * its clouds from layered noise and adds stars on top before it converts to bytes. Both encoders
 * trust width, height and channel count to match the buffer length.
 */
#include "assetgen/Pictures.h"

#include <webp/encode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "assetgen/Geometry.h"

namespace skerryvale::assetgen {

namespace {

// Integer hash to [0, 1): the same value for the same input everywhere.
double hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    // Unsigned arithmetic wraps by definition, which the mixing relies on; signed integers here
    // would overflow. The shifts fold high bits into low ones between multiplications, so
    // neighbouring inputs give unrelated results.
    std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // The divisor is 2^32, one more than the largest h, so the result never reaches 1.
    return h / 4294967296.0;
}

// Blends the hashes of the four lattice points around (x, y), so the result stays between 0 and 1
// and is continuous across cells.
double valueNoise(double x, double y, std::uint32_t seed) {
    const double fx = std::floor(x), fy = std::floor(y);
    // Going through a signed 64-bit integer lets negative cells wrap cleanly. For x = -0.25 the
    // floor is -1, ix is 0xFFFFFFFF and tx is 0.75; ix + 1 wraps to 0, the same lattice point the
    // cell right of zero starts from, so there is no seam.
    const auto ix = static_cast<std::uint32_t>(static_cast<std::int64_t>(fx) & 0xFFFFFFFF);
    const auto iy = static_cast<std::uint32_t>(static_cast<std::int64_t>(fy) & 0xFFFFFFFF);
    double tx = x - fx, ty = y - fy;
    // Eased weights have zero slope at both ends, which hides the lattice lines that plain linear
    // blending would show. For example 0.25 becomes 0.15625.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const double a = hash(ix, iy, seed), b = hash(ix + 1, iy, seed);
    const double c = hash(ix, iy + 1, seed), d = hash(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Sums octaves of noise, each about twice as fine and half as strong as the one before. It needs
// at least one octave, since norm would otherwise stay 0 and the division would give NaN.
double fbm(double x, double y, int octaves, std::uint32_t seed) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        // A seed step of 101 gives each octave its own lattice, and keeps the octaves of callers
        // with nearby seeds such as 11 and 12 apart.
        sum += amp * valueNoise(x, y, seed + static_cast<std::uint32_t>(i) * 101u);
        norm += amp;
        // The uneven factor and the shifts keep the lattice points of successive octaves from
        // lining up, most of all around the origin.
        x = x * 2.03 + 17.1;
        y = y * 2.03 - 9.7;
        amp *= 0.5;
    }
    // Dividing by the total weight (0.9375 for four octaves) keeps the range the same for any
    // octave count, so the thresholds used by callers do not depend on it.
    return sum / norm;
}

// Rises from 0 at a to 1 at b and is flat beyond both; a and b must differ because their
// difference is the divisor.
double smoothstep(double a, double b, double x) {
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

std::uint8_t toByte(double linearValue) {
    const double v = std::clamp(linearValue, 0.0, 1.0);
    const double s = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::lround(s * 255));
}

}  // namespace

// Paints the nebula on a 641 x 361 grid, enlarges it to full size in linear floats, adds the
// stars, and converts to bytes only at the end so that overlapping light adds up correctly.
Image8 spaceBackdrop() {
    const int w = 2560, h = 1440;
    // The nebula is smooth: compute it on a coarse grid and blend up.
    const int cw = w / 4 + 1, ch = h / 4 + 1;
    std::vector<float> cloud(static_cast<size_t>(cw * ch) * 3);
    for (int y = 0; y < ch; ++y) {
        for (int x = 0; x < cw; ++x) {
            // Both axes are divided by the height, so the noise is not stretched: u runs from 0 to
            // about 1.78 and v from 0 to 1.
            const double u = x * 4.0 / h, v = y * 4.0 / h;
            // domain warp gives the clouds their swirl
            const double wx = fbm(u * 1.6, v * 1.6, 4, 11) * 1.8;
            // A shifted origin and a different seed make the vertical warp independent of wx; with
            // equal warps the clouds would be pushed along one diagonal only.
            const double wy = fbm(u * 1.6 + 5.2, v * 1.6 + 1.3, 4, 12) * 1.8;
            const double n = fbm(u * 1.3 + wx, v * 1.3 + wy, 6, 13);
            const double lanes = fbm(u * 3.1 + wy, v * 3.1 - wx, 5, 14);
            // a broad band across the picture, brighter toward the upper right
            const double band = std::exp(-std::pow((v - 0.45 - 0.25 * (u - 0.9)) * 2.2, 2));
            // Noise below 0.38 leaves empty sky. The band only scales what remains, from 0.35 far
            // from its centre line to 1 on it.
            const double density = smoothstep(0.38, 0.85, n) * (0.35 + 0.65 * band);
            const double dust = smoothstep(0.45, 0.75, lanes);
            const double hue = fbm(u * 0.7 + 3.3, v * 0.7, 3, 15);
            // teal into violet into a warm rose core
            Vec3 colour =
                lerp(Vec3{0.02, 0.16, 0.22}, Vec3{0.16, 0.05, 0.3}, smoothstep(0.3, 0.6, hue));
            colour = lerp(colour, Vec3{0.36, 0.08, 0.16}, smoothstep(0.6, 0.8, hue) * band);
            // Full dust still lets 40% of the light through, so the lanes darken the cloud without
            // cutting holes in it.
            const double glow = density * (1 - 0.6 * dust);
            // The near-black blue is a floor for empty sky. The fourth power keeps the pale
            // highlight to the densest spots: its factor is 0.6 at glow 1 but only 0.0375 at glow
            // 0.5.
            Vec3 c = Vec3{0.004, 0.006, 0.014} + colour * (glow * 0.9) +
                     Vec3{0.3, 0.25, 0.35} * std::pow(glow, 4) * 0.6;
            float* out = &cloud[static_cast<size_t>(y * cw + x) * 3];
            out[0] = static_cast<float>(c.x);
            out[1] = static_cast<float>(c.y);
            out[2] = static_cast<float>(c.z);
        }
    }
    std::vector<float> image(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Four picture pixels span one grid cell. The last column, 2559, falls at 639.75 and
            // blends samples 639 and 640, which is why the grid has one column and one row more
            // than a quarter of the size.
            const double gx = x / 4.0, gy = y / 4.0;
            const int x0 = static_cast<int>(gx), y0 = static_cast<int>(gy);
            const double tx = gx - x0, ty = gy - y0;
            for (int k = 0; k < 3; ++k) {
                auto at = [&](int cx, int cy) {
                    return cloud[static_cast<size_t>(std::min(cy, ch - 1) * cw +
                                                     std::min(cx, cw - 1)) *
                                     3 +
                                 static_cast<size_t>(k)];
                };
                const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
                const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
                image[(static_cast<size_t>(y) * w + x) * 3 + static_cast<size_t>(k)] =
                    static_cast<float>(top + (bottom - top) * ty);
            }
        }
    }
    // Stars: many faint ones, fewer bright ones with a soft halo, a handful with glints.
    auto splat = [&](double sx, double sy, double radius, Vec3 colour, bool glint) {
        // The box must hold the visible light. At 3 radii the round halo is down to exp(-14.4),
        // but the arms of a glint fade by a factor of e only every 3.5 radii, so they get 9.
        const int r = static_cast<int>(std::ceil(radius * (glint ? 9 : 3)));
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                const int px = static_cast<int>(sx) + dx, py = static_cast<int>(sy) + dy;
                // Stars close to the border have part of their box outside the picture, where the
                // index would leave the buffer.
                if (px < 0 || py < 0 || px >= w || py >= h) continue;
                // Measuring from pixel centres to the fractional star position keeps small stars
                // from snapping to the pixel grid.
                const double ex = px + 0.5 - sx, ey = py + 0.5 - sy;
                const double d2 = (ex * ex + ey * ey) / (radius * radius);
                double k = std::exp(-d2 * 1.6);
                if (glint) {
                    // This term is thin in y and long in x, a horizontal arm; the next one swaps
                    // the axes for the vertical arm.
                    k += 0.5 * std::exp(-std::fabs(ey) / (radius * 0.35)) *
                         std::exp(-std::fabs(ex) / (radius * 3.5));
                    k += 0.5 * std::exp(-std::fabs(ex) / (radius * 0.35)) *
                         std::exp(-std::fabs(ey) / (radius * 3.5));
                }
                float* p = &image[(static_cast<size_t>(py) * w + px) * 3];
                // Light is added, so the nebula shows through and overlapping stars brighten each
                // other. Values may pass 1 until toByte clamps them.
                p[0] += static_cast<float>(colour.x * k);
                p[1] += static_cast<float>(colour.y * k);
                p[2] += static_cast<float>(colour.z * k);
            }
        }
    };
    const int stars = 9000;
    for (int i = 0; i < stars; ++i) {
        const auto id = static_cast<std::uint32_t>(i);
        // The second hash argument picks the property and the first picks the star, so each star
        // has independent position, magnitude and tint. A hash below 1 keeps the position inside
        // the picture.
        const double sx = hash(id, 1, 21) * w, sy = hash(id, 2, 21) * h;
        const double m = hash(id, 3, 21);
        const double t = hash(id, 4, 21);
        // About 20% of the stars come out warm, 25% blue and the rest nearly white.
        const Vec3 tint = t < 0.2    ? Vec3{1.0, 0.75, 0.55}
                          : t < 0.45 ? Vec3{0.7, 0.82, 1.0}
                                     : Vec3{0.92, 0.95, 1.0};
        // The ninth power makes bright stars rare: m = 0.5 gives about 0.19, while m close to 1
        // gives about 6.3.
        const double bright = std::pow(m, 9) * 6 + 0.05 + 0.25 * m;
        const double radius = 0.55 + 0.9 * std::pow(m, 6);
        // Roughly 1.5% of the stars pass this limit, some 135 of 9000, and they are also the
        // brightest and widest.
        splat(sx, sy, radius, tint * bright, m > 0.985);
    }
    Image8 out;
    out.width = w;
    out.height = h;
    out.channels = 3;
    out.pixels.resize(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < image.size(); ++i) out.pixels[i] = toByte(image[i]);
    return out;
}

// Evaluates the shape at 16 points in every pixel and averages them, which smooths the rim, the
// marks and the outline without a separate filter.
Image8 shieldSprite() {
    const int size = 256;
    Image8 out;
    out.width = out.height = size;
    out.channels = 4;
    out.pixels.resize(static_cast<size_t>(size) * size * 4);
    // A heater shield: straight shoulders, sides curving to a point; distance to its edge drives
    // the rim, the bevel and the outer glow.
    auto inside = [](double x, double y) {  // x, y in -1..1, y down; > 0 inside
        const double top = -0.62;
        // Below y = 0.05 the half width follows a quarter ellipse: 0.58 at the start, about 0.50
        // at y = 0.425 and 0 at y = 0.8. The inner max keeps the square root from a negative
        // argument further down.
        const double halfWidth =
            y < 0.05 ? 0.58 : 0.58 * std::sqrt(std::max(0.0, 1 - std::pow((y - 0.05) / 0.75, 2)));
        // The smallest of the margins to the sides, the bottom and the top, so it is positive only
        // where the point is within all of them.
        return std::min({halfWidth - std::fabs(x), 0.8 - y, y - top});
    };
    const int ss = 4;
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            double acc[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < ss; ++sy) {
                for (int sx = 0; sx < ss; ++sx) {
                    // Sample centres in sprite units; the first sample of column 0 lies at (0.125
                    // / 256) * 2 - 1, about -0.999.
                    const double x = ((px + (sx + 0.5) / ss) / size) * 2 - 1;
                    const double y = ((py + (sy + 0.5) / ss) / size) * 2 - 1;
                    const double d = inside(x, y);
                    double r = 0, g = 0, b = 0, a = 0;
                    if (d > 0) {
                        // body: deep blue to cyan, a bright rim, a white chevron
                        const double shade = 0.5 + 0.5 * (-y);
                        // As y points down, shade is larger near the top, which makes the body
                        // lighter there.
                        r = 0.05 + 0.1 * shade;
                        g = 0.35 + 0.4 * shade;
                        b = 0.75 + 0.25 * shade;
                        const double rim = 1 - smoothstep(0.0, 0.08, d);
                        // The sums may exceed 1 here and after the gloss; each sample is capped
                        // when it is accumulated.
                        r += rim * 0.9;
                        g += rim * 0.95;
                        b += rim * 1.0;
                        // an inner rim and two chevrons pointing up
                        const double inner = (d > 0.12 && d < 0.155) ? 0.7 : 0.0;
                        // The arms drop by 0.75 per unit of |x|, and y points down, so the apex is
                        // the highest point. With apex -0.32 the stroke is centred on y = -0.17 at
                        // x = 0.2.
                        auto chevron = [&](double apex) {
                            return (std::fabs(y - (apex + std::fabs(x) * 0.75)) < 0.075 &&
                                    std::fabs(x) < 0.3)
                                       ? 1.0
                                       : 0.0;
                        };
                        // Taking the largest mark, not the sum, keeps the blend factor within 0 to
                        // 1 where marks overlap, so the mix below never overshoots white.
                        const double mark = std::max({inner, chevron(-0.32), chevron(-0.08)});
                        r = r + (1.0 - r) * mark;
                        g = g + (1.0 - g) * mark;
                        b = b + (1.0 - b) * mark;
                        // a gloss highlight on the upper left
                        const double gloss =
                            std::exp(-(std::pow(x + 0.22, 2) * 10 + std::pow(y + 0.35, 2) * 18)) *
                            0.45;
                        r += gloss;
                        g += gloss;
                        b += gloss;
                        a = 1;
                    } else {
                        // soft cyan glow outside the edge
                        // fading out before the sprite's border, so its edges are clear
                        const double glow =
                            std::exp(d * 14) * 0.75 * (1 - smoothstep(0.24, 0.34, -d));
                        // The glow keeps one colour and varies only in alpha, which is about 0.185
                        // at d = -0.1.
                        r = 0.35;
                        g = 0.85;
                        b = 1.0;
                        a = glow;
                    }
                    // Colours are weighted by alpha so that faint glow samples count for little.
                    // Capping each sample before the sum stops one very bright sample from
                    // outweighing its neighbours.
                    acc[0] += std::min(r, 1.0) * a;
                    acc[1] += std::min(g, 1.0) * a;
                    acc[2] += std::min(b, 1.0) * a;
                    acc[3] += a;
                }
            }
            const double n = ss * ss;
            // Alpha is the mean over all samples, whereas colour is divided by the alpha sum.
            // Eight opaque white samples and eight clear ones give white at alpha 0.5, not grey. A
            // fully clear pixel has no alpha to divide by and is stored as black.
            const double a = acc[3] / n;
            std::uint8_t* p = &out.pixels[(static_cast<size_t>(py) * size + px) * 4];
            for (int k = 0; k < 3; ++k) {
                // straight (not premultiplied) colour, as the sprite is blended with its alpha
                const double c = a > 0 ? acc[k] / acc[3] : 0;
                p[k] = static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255));
            }
            p[3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0, 1.0) * 255));
        }
    }
    return out;
}

// Turns each pixel into a direction, gives it a wall colour by height, then adds the panels that
// direction hits. Values stay linear and go far above 1, which the 8-bit image type could not
// hold.
ImageHdr flightRoom() {
    ImageHdr out;
    out.width = 512;
    out.height = 256;
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    // Width and height are half extents on a plane touching the unit sphere at the panel's centre,
    // so 0.35 reaches about 19 degrees to each side.
    struct Panel {
        Vec3 direction;  // centre of the panel on the sphere
        double width, height;
        Vec3 colour;
    };
    const Panel panels[] = {
        {normalize({-0.5, 0.7, 0.55}),
         0.5,
         0.35,
         {22, 19, 16}},                                        // warm key softbox, upper front left
        {normalize({0.8, 0.1, -0.4}), 0.12, 0.9, {4, 8, 14}},  // cool strip on the right
        {normalize({-0.85, 0.05, -0.3}), 0.12, 0.9, {6, 7, 9}},    // neutral strip on the left
        {normalize({0.0, 1.0, 0.0}), 0.35, 0.35, {5, 5, 5.5}},     // ceiling panel
        {normalize({0.3, -0.2, 0.9}), 0.35, 0.18, {1.5, 2.2, 3}},  // low fill bounce in front
    };
    for (int y = 0; y < out.height; ++y) {
        // Row centres are used, so latitude runs from just below +90 degrees at the top to just
        // above -90 at the bottom.
        const double lat = kPi / 2 - kPi * (y + 0.5) / out.height;
        for (int x = 0; x < out.width; ++x) {
            // The middle of the picture looks along +z, and three quarters of the way across looks
            // along +x.
            const double lon = 2 * kPi * (x + 0.5) / out.width - kPi;
            const Vec3 d{std::cos(lat) * std::sin(lon), std::sin(lat),
                         std::cos(lat) * std::cos(lon)};
            // walls: dim grey-blue, a darker floor, a faint horizon line
            const double up = d.y;
            Vec3 c = up > 0 ? lerp(Vec3{0.16, 0.17, 0.2}, Vec3{0.1, 0.11, 0.14}, up)
                            : lerp(Vec3{0.12, 0.12, 0.13}, Vec3{0.035, 0.035, 0.04}, -up);
            c = c + Vec3{0.12, 0.12, 0.13} * std::exp(-std::fabs(up) * 40);
            for (const Panel& p : panels) {
                // the panel's frame on the sphere: across and up around its centre
                const Vec3 across =
                    normalize(std::fabs(p.direction.y) > 0.9 ? Vec3{1, 0, 0}
                                                             : cross(Vec3{0, 1, 0}, p.direction));
                // Both inputs are perpendicular unit vectors, so this one needs no normalizing.
                // The ceiling panel takes the x axis as across because the cross product of two
                // parallel up vectors would be zero.
                const Vec3 upward = cross(p.direction, across);
                const double f = dot(d, p.direction);
                // Directions facing away must be dropped before dividing by f, or each panel would
                // appear a second time on the opposite side of the room.
                if (f <= 0) continue;
                const double u = dot(d, across) / f, v = dot(d, upward) / f;
                // This is 1 exactly on the panel's rectangular border. With width 0.5, u = 0.48
                // gives 0.96, halfway through the soft edge, so k is 0.5.
                const double edge = std::max(std::fabs(u) / p.width, std::fabs(v) / p.height);
                const double k = 1 - smoothstep(0.92, 1.0, edge);
                c = c + p.colour * k;
            }
            float* o = &out.rgb[(static_cast<size_t>(y) * out.width + x) * 3];
            o[0] = static_cast<float>(c.x);
            o[1] = static_cast<float>(c.y);
            o[2] = static_cast<float>(c.z);
        }
    }
    return out;
}

// Rows are passed as tightly packed, width * 3 bytes apart; quality uses libwebp's scale of 0 to
// 100.
std::vector<std::uint8_t> encodeWebp(const Image8& image, float quality) {
    if (image.channels != 3) throw std::invalid_argument("lossy WebP takes RGB pictures");
    std::uint8_t* data = nullptr;
    const size_t size = WebPEncodeRGB(image.pixels.data(), image.width, image.height,
                                      image.width * 3, quality, &data);
    // libwebp reports failure as size 0, so this check has to come before the buffer is copied.
    if (size == 0) throw std::runtime_error("WebP encoding failed");
    std::vector<std::uint8_t> out(data, data + size);
    // The buffer belongs to libwebp's allocator and must be released with WebPFree, after the
    // bytes have been copied out.
    WebPFree(data);
    return out;
}

// Four channels are encoded with alpha; any other count is read as three bytes per pixel.
std::vector<std::uint8_t> encodeWebpLossless(const Image8& image) {
    std::uint8_t* data = nullptr;
    const size_t size = image.channels == 4
                            ? WebPEncodeLosslessRGBA(image.pixels.data(), image.width, image.height,
                                                     image.width * 4, &data)
                            : WebPEncodeLosslessRGB(image.pixels.data(), image.width, image.height,
                                                    image.width * 3, &data);
    if (size == 0) throw std::runtime_error("WebP encoding failed");
    std::vector<std::uint8_t> out(data, data + size);
    WebPFree(data);
    return out;
}

namespace {

// Packs a colour into three mantissa bytes that share the exponent of the largest channel.
void rgbe(double r, double g, double b, std::uint8_t* out) {
    const double m = std::max({r, g, b});
    // Written as a negation so that a NaN maximum also ends up as black. It also avoids dividing
    // by zero below.
    if (!(m > 1e-32)) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    int e = 0;
    // frexp splits m into a fraction in [0.5, 1) and a power of two, so f equals 256 / 2^e and the
    // largest channel lands in 128 to 255. The colour (1, 0.5, 0.25) has e = 1 and f = 128 and is
    // stored as 128, 64, 32, 129.
    const double f = std::frexp(m, &e) * 256.0 / m;
    // The clamp turns negative channels into 0; converting a negative value straight to an
    // unsigned byte would be undefined.
    out[0] = static_cast<std::uint8_t>(std::clamp(r * f, 0.0, 255.0));
    out[1] = static_cast<std::uint8_t>(std::clamp(g * f, 0.0, 255.0));
    out[2] = static_cast<std::uint8_t>(std::clamp(b * f, 0.0, 255.0));
    out[3] = static_cast<std::uint8_t>(e + 128);
}

// One channel of a scanline in the format's run-length form: a byte above 128 starts a run of
// (byte - 128) copies of the next byte, any other count a stretch of that many literal bytes.
void encodeChannel(const std::vector<std::uint8_t>& v, std::vector<std::uint8_t>& out) {
    size_t i = 0;
    const size_t n = v.size();
    while (i < n) {
        // Runs stop at 127 because 128 + 127 = 255 is the largest count byte.
        size_t run = 1;
        while (i + run < n && run < 127 && v[i + run] == v[i]) ++run;
        // A run costs two bytes, so pairs are left to the literals. The bytes 5 5 5 5 1 2 become
        // 132 5, then 2 1 2.
        if (run >= 3) {
            out.push_back(static_cast<std::uint8_t>(128 + run));
            out.push_back(v[i]);
            i += run;
            continue;
        }
        // literals up to the next run of three or more
        size_t end = i;
        // A literal count of 128 is still allowed, as only larger bytes mean a run. The break
        // cannot fire at the first byte, since a run of three there was taken above, so the count
        // is at least 1 and the outer loop moves on.
        while (end < n && end - i < 128) {
            if (end + 2 < n && v[end] == v[end + 1] && v[end] == v[end + 2]) break;
            ++end;
        }
        out.push_back(static_cast<std::uint8_t>(end - i));
        out.insert(out.end(), v.begin() + static_cast<long>(i), v.begin() + static_cast<long>(end));
        i = end;
    }
}

}  // namespace

std::vector<std::uint8_t> encodeRadiance(const ImageHdr& image) {
    char header[128];
    // The text ends with the size line, rows from the top and columns from the left, matching the
    // buffer order. n leaves out the terminating zero, so that byte is not copied into the result.
    const int n =
        std::snprintf(header, sizeof header, "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y %d +X %d\n",
                      image.height, image.width);
    std::vector<std::uint8_t> out(header, header + n);
    // The marker that opens a run-length scanline holds the width in 15 bits, and readers expect
    // flat pixels below 8.
    const bool rle = image.width >= 8 && image.width <= 32767;
    std::vector<std::uint8_t> channel[4];
    for (int y = 0; y < image.height; ++y) {
        // The four planes are reused for each row, so leftovers from the last row must go first.
        for (auto& c : channel) c.clear();
        for (int x = 0; x < image.width; ++x) {
            const float* p = &image.rgb[(static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                                         static_cast<size_t>(x)) *
                                        3];
            std::uint8_t px[4];
            rgbe(p[0], p[1], p[2], px);
            if (!rle) {
                out.insert(out.end(), px, px + 4);
                continue;
            }
            for (int k = 0; k < 4; ++k) channel[k].push_back(px[k]);
        }
        if (!rle) continue;
        // scanline start: 2, 2 and the width, high byte first
        out.insert(out.end(), {2, 2, static_cast<std::uint8_t>(image.width >> 8),
                               static_cast<std::uint8_t>(image.width & 0xFF)});
        // The whole row of red goes first, then green, blue and the exponents. Split like this,
        // neighbouring equal bytes form runs that interleaved pixels would break up.
        for (const auto& c : channel) encodeChannel(c, out);
    }
    return out;
}

}  // namespace skerryvale::assetgen
