/*
 * Runs an HDR image through edge detection, blend weights, blending and tone mapping, each stage
 * taking the whole image that the stage before it produced. run fixes the order: colorEdges,
 * blendingWeights, neighborhood, present. Only blendingWeights and searchEdge need an instance,
 * because they read the two tables that the constructor fills and no later method changes. An edge
 * is stored in the pixel on its right or lower side, so finding a pixel's right and bottom edges
 * means looking one pixel further.
 */
#include "graphics/EdgeAntialiasingReference.h"

#include <algorithm>
#include <cmath>

#include "graphics/FilmicToneMap.h"
#include "graphics/HalfFloat.h"
#include "graphics/SmaaTables.h"

namespace skerryvale::graphics {

namespace {

float sign(float v) {
    // Zero gives 0, which neighborhood relies on to stay in the pixel's own row or column.
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

}  // namespace

EdgeAntialiasingReference::EdgeAntialiasingReference()
    : area_(SmaaTables::kAreaWidth, SmaaTables::kAreaHeight), search_(SmaaTables::searchTable()) {
    const std::vector<std::uint8_t> rg = SmaaTables::areaTable();
    for (int y = 0; y < area_.height; ++y) {
        for (int x = 0; x < area_.width; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * area_.width + x) * 2;
            area_.set(x, y, {rg[i] / 255.0f, rg[i + 1] / 255.0f, 0.0f, 1.0f});
        }
    }
}

float EdgeAntialiasingReference::colorDelta(Rgba a, Rgba b) {
    // One differing channel is enough: {0.5, 0.2, 0.2} against {0.5, 0.2, 0.4} gives 0.2, not an
    // average diluted by the two equal channels.
    return std::max({std::fabs(a[0] - b[0]), std::fabs(a[1] - b[1]), std::fabs(a[2] - b[2])});
}

FloatImage EdgeAntialiasingReference::colorEdges(const FloatImage& hdr) {
    FloatImage edges(hdr.width, hdr.height);
    for (int y = 0; y < hdr.height; ++y) {
        for (int x = 0; x < hdr.width; ++x) {
            const Rgba c = hdr.at(x, y);
            const float dx = colorDelta(c, hdr.at(x - 1, y));
            const float dy = colorDelta(c, hdr.at(x, y - 1));
            float left = dx >= kThreshold ? 1.0f : 0.0f;
            float top = dy >= kThreshold ? 1.0f : 0.0f;
            if (left + top != 0.0f) {
                // The right, bottom and two-away neighbours only measure the contrast around the
                // pixel, each against the pixel itself. With dx = 0.2 and a right-hand delta of
                // 0.5, the left edge falls below 0.25 and is dropped.
                const float largest = std::max(
                    {dx, dy, colorDelta(c, hdr.at(x + 1, y)), colorDelta(c, hdr.at(x, y + 1)),
                     colorDelta(c, hdr.at(x - 2, y)), colorDelta(c, hdr.at(x, y - 2))});
                if (dx < kLocalContrast * largest) left = 0.0f;
                if (dy < kLocalContrast * largest) top = 0.0f;
            }
            edges.set(x, y, {left, top, 0.0f, 0.0f});
        }
    }
    return edges;
}

// Walks along an edge two pixels per step, for at most kSearchSteps samples, then refines the end
// with the search table. It relies on samplePixels blending neighbouring edge flags, so that one
// sample tells about several pixels.
float EdgeAntialiasingReference::searchEdge(const FloatImage& edges, float x, float y,
                                            bool vertical, int direction) const {
    const float step = 2.0f * static_cast<float>(direction);
    float er = 0.0f;
    float eg = 0.0f;
    for (int i = 0; i < kSearchSteps; ++i) {
        const Rgba e = edges.samplePixels(x, y);
        // er is the flag of a crossing edge and eg that of the edge being followed; a vertical
        // search swaps the channels.
        er = vertical ? e[1] : e[0];
        eg = vertical ? e[0] : e[1];
        (vertical ? y : x) += step;
        // The position has already advanced when the loop stops, so it lies one step past the last
        // sample and the return value must make up for that.
        if (!(eg > kContinueThreshold && er == 0.0f)) break;
    }
    const auto texel = SmaaTables::searchTexel(direction, er, eg);
    const float correction =
        255.0f *
        (search_[static_cast<std::size_t>(texel[1]) * SmaaTables::kSearchWidth + texel[0]] /
         255.0f);
    // A rightward search that stops at its first sample has reached px + 1.25 + 2; taking off 3.25
    // leaves px plus the table's length.
    return (vertical ? y : x) + static_cast<float>(direction) * (correction - 3.25f);
}

FloatImage EdgeAntialiasingReference::blendingWeights(const FloatImage& edges) const {
    auto lookupArea = [&](float d1, float d2, float e1, float e2) {
        // The crossing value at each end picks a cell 16 texels wide, and the square root of the
        // distance picks the texel within it: e1 = 0.75 and d1 = -9 give 48 + 3 = 51.
        const float cx = 16.0f * std::round(4.0f * e1) + std::sqrt(std::fabs(d1));
        const float cy = 16.0f * std::round(4.0f * e2) + std::sqrt(std::fabs(d2));
        const Rgba a = area_.sample((cx + 0.5f) / SmaaTables::kAreaWidth,
                                    (cy + 0.5f) / SmaaTables::kAreaHeight);
        return std::array<float, 2>{a[0], a[1]};
    };
    FloatImage weights(edges.width, edges.height);
    for (int y = 0; y < edges.height; ++y) {
        for (int x = 0; x < edges.width; ++x) {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            const Rgba e = edges.at(x, y);
            Rgba w{0, 0, 0, 0};
            if (e[1] > 0.0f) {
                const float left = searchEdge(edges, px - 0.25f, py - 0.125f, false, -1);
                const float right = searchEdge(edges, px + 1.25f, py - 0.125f, false, +1);
                const float e1 = edges.samplePixels(left, py - 0.25f)[0];
                // Only left and top flags exist, so the edge crossing at the right end is the left
                // flag of the pixel after it, hence the + 1.
                const float e2 = edges.samplePixels(right + 1.0f, py - 0.25f)[0];
                const auto a = lookupArea(left - px, right - px, e1, e2);
                w[0] = a[0];
                w[1] = a[1];
            }
            if (e[0] > 0.0f) {
                const float up = searchEdge(edges, px - 0.125f, py - 0.25f, true, -1);
                const float down = searchEdge(edges, px - 0.125f, py + 1.25f, true, +1);
                const float e1 = edges.samplePixels(px - 0.25f, up)[1];
                const float e2 = edges.samplePixels(px - 0.25f, down + 1.0f)[1];
                const auto a = lookupArea(up - py, down - py, e1, e2);
                w[2] = a[0];
                w[3] = a[1];
            }
            for (float& c : w) c = HalfFloat::quantise(c);
            weights.set(x, y, w);
        }
    }
    return weights;
}

FloatImage EdgeAntialiasingReference::neighborhood(const FloatImage& hdr,
                                                   const FloatImage& weights) {
    FloatImage film(hdr.width, hdr.height);
    for (int y = 0; y < hdr.height; ++y) {
        for (int x = 0; x < hdr.width; ++x) {
            Rgba a = weights.at(x, y);
            a[1] = weights.at(x, y + 1)[1];
            a[3] = weights.at(x + 1, y)[3];
            Rgba c = hdr.at(x, y);
            // Pixels below the floor keep their colour exactly, without the power round trip and
            // its rounding.
            if (a[0] + a[1] + a[2] + a[3] >= kBlendFloor) {
                float ox = a[3] > a[2] ? a[3] : -a[2];
                float oy = a[1] > a[0] ? a[1] : -a[0];
                // Only the stronger axis blends, and a tie goes to the vertical one. Weights {0.1,
                // 0.3, 0.2, 0} give ox = -0.2 and oy = 0.3, so 0.3 of the pixel below is mixed in.
                if (std::fabs(ox) > std::fabs(oy)) {
                    oy = 0.0f;
                } else {
                    ox = 0.0f;
                }
                const Rgba n =
                    hdr.at(x + static_cast<int>(sign(ox)), y + static_cast<int>(sign(oy)));
                const float t = std::max(std::fabs(ox), std::fabs(oy));
                for (int i = 0; i < 3; ++i) {
                    // Channels must not be negative here, since pow of a negative base with this
                    // exponent is NaN.
                    const float p = std::pow(c[i], kGamma);
                    const float q = std::pow(n[i], kGamma);
                    const float mixed = p * (1.0f - t) + q * t;
                    c[i] = HalfFloat::quantiseTowardZero(std::pow(mixed, 1.0f / kGamma));
                }
            }
            film.set(x, y, {c[0], c[1], c[2], 1.0f});
        }
    }
    return film;
}

std::vector<std::uint8_t> EdgeAntialiasingReference::present(const FloatImage& film) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(film.width) * film.height * 4);
    for (int y = 0; y < film.height; ++y) {
        for (int x = 0; x < film.width; ++x) {
            const Rgba c = film.at(x, y);
            const Rgb mapped = FilmicToneMap::apply({c[0], c[1], c[2]});
            std::uint8_t* p = &out[(static_cast<std::size_t>(y) * film.width + x) * 4];
            for (int i = 0; i < 3; ++i) p[i] = FilmicToneMap::toSrgbByte(mapped[i]);
            p[3] = 255;
        }
    }
    return out;
}

std::vector<std::uint8_t> EdgeAntialiasingReference::run(const FloatImage& hdr) const {
    return present(neighborhood(hdr, blendingWeights(colorEdges(hdr))));
}

}  // namespace skerryvale::graphics
