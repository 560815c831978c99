/*
 * Builds the texels of the two anti-aliasing tables from geometry alone. The area table places a
 * line for a pattern, a distance pair and an offset, measures how much of two facing pixels it
 * cuts off, by formula for orthogonal lines and by sampling for diagonal ones, and stores both
 * shares as bytes. The search table runs the other way: a texel centre is turned back into the
 * edge pattern a filtered fetch would have produced, and that pattern's length is stored. Nothing
 * is kept between calls, so the functions may run in any order.
 */
#include "graphics/SmaaTables.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/Numerics.h"

namespace skerryvale::graphics {

namespace {

using Area = std::array<double, 2>;
using Point = std::array<double, 2>;

// Both block sizes fill half of the table's width: 5 · 16 = 80 columns for the orthogonal part and
// 4 · 20 = 80 for the diagonal one. A change to either must keep the sum equal to kAreaWidth.
constexpr int kOrthogonalSize = 16;  // texels per block side
constexpr int kDiagonalSize = 20;
constexpr int kDiagonalSamples = 30;  // per side, for the diagonal coverage estimate
constexpr double kSmoothMaxDistance = 32.0;

Area add(Area a, Area b) {
    return {a[0] + b[0], a[1] + b[1]};
}
Area half(Area a) {
    return {a[0] / 2.0, a[1] / 2.0};
}

// Coverage of the pixel x .. x + 1 by the line p1 -> p2: (area below the axis, area above).
Area lineArea(Point p1, Point p2, int x) {
    // p1 must lie left of p2, as dx is a divisor. The callers' shortest line is h = 0.5 wide.
    const double dx = p2[0] - p1[0];
    const double dy = p2[1] - p1[1];
    const double x1 = x;
    const double x2 = x + 1.0;
    // Heights of the endless line at the pixel's left and right side, even where a side lies
    // beyond p1 or p2.
    const double y1 = p1[1] + dy * (x1 - p1[0]) / dx;
    const double y2 = p1[1] + dy * (x2 - p1[0]) / dx;

    // One side within the line's span is enough, so the middle pixel of an odd length counts for
    // both half lines that meet in it.
    const bool inside = (x1 >= p1[0] && x1 < p2[0]) || (x2 > p1[0] && x2 <= p2[0]);
    if (!inside) return {0.0, 0.0};

    // A height within 1e-4 of the axis counts as touching it, so rounding noise in its sign makes
    // no sliver triangle. Past this test the heights have opposite signs, so dy is not zero in the
    // division below.
    const bool trapezoid = std::copysign(1.0, y1) == std::copysign(1.0, y2) ||
                           std::fabs(y1) < 1e-4 || std::fabs(y2) < 1e-4;
    if (trapezoid) {
        // The pixel is one wide, so the mean height is the area. Its sign picks the side.
        const double a = (y1 + y2) / 2.0;
        return a < 0.0 ? Area{std::fabs(a), 0.0} : Area{0.0, std::fabs(a)};
    }
    // The line crosses the axis inside the pixel: two triangles.
    const double crossing = -p1[1] * dx / dy + p1[0];
    double whole = 0.0;
    const double fraction = std::modf(crossing, &whole);
    // A half line ends on the axis, and the triangle beyond that end is dropped. From (0, -0.5) to
    // (0.5, 0) in pixel 0 the crossing is 0.5, a1 is -0.125 and a2 is 0, giving {0.125, 0}.
    const double a1 = crossing > p1[0] ? y1 * fraction / 2.0 : 0.0;
    const double a2 = crossing < p2[0] ? y2 * (1.0 - fraction) / 2.0 : 0.0;
    // The triangles lie on opposite sides, so -a2 has the sign a1 would have. Taking the larger
    // one finds the side even when the other was dropped as zero.
    const double a = std::fabs(a1) > std::fabs(a2) ? a1 : -a2;
    return a < 0.0 ? Area{std::fabs(a1), std::fabs(a2)} : Area{std::fabs(a2), std::fabs(a1)};
}

// Short U shapes are softened toward the square root of their area.
Area smoothed(double d, Area a) {
    // The weight of the plain area grows with d, and from 32 pixels on the area comes back
    // unchanged.
    const double p = std::clamp(d / kSmoothMaxDistance, 0.0, 1.0);
    Area out{};
    for (int i = 0; i < 2; ++i) {
        // An area of 0.125 is drawn toward sqrt(0.25) · 0.5 = 0.25. At d = 1 the weight p is 1/32,
        // which gives about 0.246. Zero stays zero.
        const double b = std::sqrt(a[i] * 2.0) * 0.5;
        out[i] = b + (a[i] - b) * p;
    }
    return out;
}

std::uint8_t toByte(double v) {
    return static_cast<std::uint8_t>(truncateTo<int>(255.0 * v));
}

// Fraction of the unit square at `p` on the positive side of the line p1 -> p2, by sampling.
double sampledCoverage(Point p1, Point p2, Point p) {
    int count = 0;
    // The ends coincide for diagonal patterns 4 and 5 at left = right = 0 without offset, where
    // {0, 0} moved by (1, 1) meets {1, 1}. The line then has no side, and the square counts as
    // fully covered.
    const bool degenerate = p1[0] == p2[0] && p1[1] == p2[1];
    const double xm = (p1[0] + p2[0]) / 2.0;
    const double ym = (p1[1] + p2[1]) / 2.0;
    // (a, b) is normal to the line, so the sign of the product with a sample's vector from the
    // midpoint tells its side.
    const double a = p2[1] - p1[1];
    const double b = p1[0] - p2[0];
    for (int x = 0; x < kDiagonalSamples; ++x) {
        for (int y = 0; y < kDiagonalSamples; ++y) {
            // Dividing by 29 puts samples on both borders of the square. Samples on the line
            // itself do not count, so a line through the square's diagonal gives about 435 / 900 =
            // 0.48, not 0.5.
            const double sx = p[0] + x / double(kDiagonalSamples - 1);
            const double sy = p[1] + y / double(kDiagonalSamples - 1);
            if (degenerate || a * (sx - xm) + b * (sy - ym) > 0.0) ++count;
        }
    }
    return count / double(kDiagonalSamples * kDiagonalSamples);
}

}  // namespace

std::array<double, 2> SmaaTables::orthogonalArea(int pattern, int left, int right, double offset) {
    //  o1           |
    //       .-------'
    //  o2   |
    //       <---d--->
    const int d = left + right + 1;
    // d counts the pixel itself, so it is at least 1. The line meets the axis at h, the middle,
    // and starts or ends half a pixel above (o1) or below (o2) it before the offset shifts both.
    const double h = d / 2.0;
    const double o1 = 0.5 + offset;
    const double o2 = 0.5 + offset - 1.0;

    switch (pattern) {
        case 1:  // crossing edge below the start only
            // Only the half nearer the crossing edge is blended. With left = 0 and right = 2, h is
            // 1.5, the heights are -0.5 and -0.167, and the result is {0.333, 0}.
            return left <= right ? lineArea({0.0, o2}, {h, 0.0}, left) : Area{0.0, 0.0};
        case 2:  // below the end only
            return left >= right ? lineArea({h, 0.0}, {double(d), o2}, left) : Area{0.0, 0.0};
        case 3: {  // U shape, open above
            // Each half is softened before the sum, as the square root of a sum would differ. For
            // a single pixel (d = 1) both halves give 0.125, soften to 0.246 and add up to about
            // 0.49.
            const Area a1 = smoothed(d, lineArea({0.0, o2}, {h, 0.0}, left));
            const Area a2 = smoothed(d, lineArea({h, 0.0}, {double(d), o2}, left));
            return add(a1, a2);
        }
        case 4:  // above the start only
            return left <= right ? lineArea({0.0, o1}, {h, 0.0}, left) : Area{0.0, 0.0};
        case 6:  // Z shape; with an offset, blended with the two L shapes it meets at its ends
            if (std::fabs(offset) > 0.0) {
                const Area a1 = lineArea({0.0, o1}, {double(d), o2}, left);
                const Area a2 = add(lineArea({0.0, o1}, {h, 0.0}, left),
                                    lineArea({h, 0.0}, {double(d), o2}, left));
                return half(add(a1, a2));
            }
            return lineArea({0.0, o1}, {double(d), o2}, left);
        // With crossings on both sides of one end, the side opposite to the other end's crossing
        // decides, so 7 and 14 fall like 6 while 11 and 13 rise like 9. They use the single full
        // line at every offset.
        case 7:
            return lineArea({0.0, o1}, {double(d), o2}, left);
        case 8:  // above the end only
            return left >= right ? lineArea({h, 0.0}, {double(d), o1}, left) : Area{0.0, 0.0};
        case 9:  // the other Z shape
            if (std::fabs(offset) > 0.0) {
                const Area a1 = lineArea({0.0, o2}, {double(d), o1}, left);
                const Area a2 = add(lineArea({0.0, o2}, {h, 0.0}, left),
                                    lineArea({h, 0.0}, {double(d), o1}, left));
                return half(add(a1, a2));
            }
            return lineArea({0.0, o2}, {double(d), o1}, left);
        case 11:
            return lineArea({0.0, o2}, {double(d), o1}, left);
        case 12: {  // U shape, open below
            const Area a1 = smoothed(d, lineArea({0.0, o1}, {h, 0.0}, left));
            const Area a2 = smoothed(d, lineArea({h, 0.0}, {double(d), o1}, left));
            return add(a1, a2);
        }
        case 13:
            return lineArea({0.0, o2}, {double(d), o1}, left);
        case 14:
            return lineArea({0.0, o1}, {double(d), o2}, left);
        default:  // 0 (no crossing), 5, 10, 15 (crossings on both sides of an end): no blend
            return {0.0, 0.0};
    }
}

std::array<double, 2> SmaaTables::diagonalArea(int pattern, int left, int right,
                                               std::array<double, 2> offset) {
    const double d = left + right + 1;
    // The block coordinates double as flags: the first is above zero when bit 0 or 2 is set, the
    // second when bit 1 or 3 is. The offset thus moves just the ends that have a crossing edge.
    const std::array<int, 2> ends = kDiagonalBlock[static_cast<std::size_t>(pattern & 15)];
    // Coverage of the pixel and of its opposite by the line p1 -> p2 + (d, d).
    auto area = [&](Point p1, Point p2) {
        p2 = {p2[0] + d, p2[1] + d};
        if (ends[0] > 0) p1 = {p1[0] + offset[0], p1[1] + offset[1]};
        if (ends[1] > 0) p2 = {p2[0] + offset[0], p2[1] + offset[1]};
        // The two squares are neighbours in y on the line's path. The first stores the part on the
        // other side of the line, hence 1 - a1 below.
        const double a1 = sampledCoverage(p1, p2, {1.0 + left, 0.0 + left});
        const double a2 = sampledCoverage(p1, p2, {1.0 + left, 1.0 + left});
        return Area{1.0 - a1, a2};
    };
    // Where an end is not known, the two possible lines are averaged.
    auto both = [&](Point a1, Point b1, Point a2, Point b2) {
        return half(add(area(a1, b1), area(a2, b2)));
    };
    // Patterns 3, 6, 9 and 12 have one crossing edge at each end and so a single line. Pattern 3
    // at left = right = 0 runs along the first square's diagonal and gives about {0.52, 0}.
    switch (pattern) {
        case 0:
            return both({1, 1}, {1, 1}, {1, 0}, {1, 0});
        case 1:
            return both({1, 0}, {0, 0}, {1, 0}, {1, 0});
        case 2:
            return both({0, 0}, {1, 0}, {1, 0}, {1, 0});
        case 3:
            return area({1, 0}, {1, 0});
        case 4:
            return both({1, 1}, {0, 0}, {1, 1}, {1, 0});
        case 5:
            return both({1, 1}, {0, 0}, {1, 0}, {1, 0});
        case 6:
            return area({1, 1}, {1, 0});
        case 7:
            return both({1, 1}, {1, 0}, {1, 0}, {1, 0});
        case 8:
            return both({0, 0}, {1, 1}, {1, 0}, {1, 1});
        case 9:
            return area({1, 0}, {1, 1});
        case 10:
            return both({0, 0}, {1, 1}, {1, 0}, {1, 0});
        case 11:
            return both({1, 0}, {1, 1}, {1, 0}, {1, 0});
        case 12:
            return area({1, 1}, {1, 1});
        case 13:
            return both({1, 1}, {1, 1}, {1, 0}, {1, 1});
        case 14:
            return both({1, 1}, {1, 1}, {1, 1}, {1, 0});
        default:
            return both({1, 1}, {1, 1}, {1, 0}, {1, 0});
    }
}

std::vector<std::uint8_t> SmaaTables::areaTable() {
    // The zero fill matters: block row and column 2 of the orthogonal bands are never written, nor
    // are the right half's rows from 400 down.
    std::vector<std::uint8_t> table(static_cast<std::size_t>(kAreaWidth) * kAreaHeight * 2, 0);
    auto put = [&](int x, int y, Area a) {
        const std::size_t i = (static_cast<std::size_t>(y) * kAreaWidth + x) * 2;
        table[i] = toByte(a[0]);
        table[i + 1] = toByte(a[1]);
    };
    // 80 is both the height of an orthogonal band and, further down, the first column of the
    // diagonal half.
    const int band = 5 * kOrthogonalSize;
    for (std::size_t o = 0; o < kOrthogonalOffsets.size(); ++o) {
        for (int pattern = 0; pattern < 16; ++pattern) {
            const auto block = kOrthogonalBlock[static_cast<std::size_t>(pattern)];
            for (int left = 0; left < kOrthogonalSize; ++left) {
                for (int right = 0; right < kOrthogonalSize; ++right) {
                    // Squaring lets 16 texels reach far: column 15 stands for a distance of 225.
                    put(kOrthogonalSize * block[0] + left,
                        static_cast<int>(o) * band + kOrthogonalSize * block[1] + right,
                        orthogonalArea(pattern, left * left, right * right, kOrthogonalOffsets[o]));
                }
            }
        }
    }
    const int diagonalBand = 4 * kDiagonalSize;
    for (std::size_t o = 0; o < kDiagonalOffsets.size(); ++o) {
        for (int pattern = 0; pattern < 16; ++pattern) {
            const auto block = kDiagonalBlock[static_cast<std::size_t>(pattern)];
            for (int left = 0; left < kDiagonalSize; ++left) {
                for (int right = 0; right < kDiagonalSize; ++right) {
                    // Diagonal distances are stored unsquared, so they end at 19.
                    put(band + kDiagonalSize * block[0] + left,
                        static_cast<int>(o) * diagonalBand + kDiagonalSize * block[1] + right,
                        diagonalArea(pattern, left, right, kDiagonalOffsets[o]));
                }
            }
        }
    }
    return table;
}

float SmaaTables::fetchValue(unsigned bits) {
    // Weights of a fetch 0.25 texel from the nearer texel along the search and 0.125 texel
    // from the line's own row: 0.75 · 0.875, 0.25 · 0.875, 0.75 · 0.125, 0.25 · 0.125.
    constexpr float weights[4] = {0.03125f, 0.09375f, 0.21875f, 0.65625f};
    // In 32nds the weights are 1, 3, 7 and 21, each larger than the sum of those before it. The
    // sixteen sums therefore all differ, by at least 1/32, and searchTable can turn a value back
    // into its pattern.
    float value = 0.0f;
    for (int bit = 0; bit < 4; ++bit) {
        if ((bits >> bit) & 1u) value += weights[bit];
    }
    return value;
}

int SmaaTables::searchLength(int direction, unsigned crossing, unsigned line) {
    auto has = [](unsigned bits, int bit) { return ((bits >> bit) & 1u) != 0; };
    int length = 0;
    if (direction < 0) {
        // The nearer pixel carries the line; the next one too when nothing crosses between.
        if (has(line, 3)) length = 1;
        // Bits 1 and 3 are the nearer pixel's crossing edges on both sides of the line. With line
        // bits 2 and 3 and crossing bit 3 set, this direction still gets 1, while the forward one
        // gets 0.
        if (length == 1 && has(line, 2) && !has(crossing, 1) && !has(crossing, 3)) length = 2;
    } else {
        // Toward +1 a pixel's own crossing edges lie on the near side of it.
        if (has(line, 3) && !has(crossing, 1) && !has(crossing, 3)) length = 1;
        if (length == 1 && has(line, 2) && !has(crossing, 0) && !has(crossing, 2)) length = 2;
    }
    return length;
}

std::array<int, 2> SmaaTables::searchTexel(int direction, float crossing, float line) {
    const float bias = direction < 0 ? kSearchBiasBackward : kSearchBiasForward;
    const float u = bias + 0.5f * crossing;
    // The clamp is reached in normal use: a forward crossing of 1 gives u = 1 and column 128, read
    // as 127, and a backward crossing of 0 gives column -1, read as 0.
    const int x = std::clamp(floorTo<int>(double(u) * kSearchWidth), 0, kSearchWidth - 1);
    const int y = std::clamp(floorTo<int>(double(line) * kSearchHeight), 0, kSearchHeight - 1);
    return {x, y};
}

std::vector<std::uint8_t> SmaaTables::searchTable() {
    // The pattern whose fetch value lies nearest to v.
    auto nearest = [](double v) {
        unsigned best = 0;
        for (unsigned bits = 1; bits < 16; ++bits) {
            // The strict comparison leaves a tie with the lower pattern.
            if (std::fabs(fetchValue(bits) - v) < std::fabs(fetchValue(best) - v)) best = bits;
        }
        return best;
    };
    std::vector<std::uint8_t> table(static_cast<std::size_t>(kSearchWidth) * kSearchHeight, 0);
    for (int x = 0; x < kSearchWidth; ++x) {
        const double u = (x + 0.5) / kSearchWidth;
        const bool forward = x >= kSearchWidth / 2;
        // Undoes the address formula of searchTexel. Column 64 gives 1/128, so no crossing, and
        // row 63 decodes to all four line bits: that texel holds 2.
        const double crossingValue =
            (u - (forward ? kSearchBiasForward : double(kSearchBiasBackward))) / 0.5;
        const unsigned crossing = nearest(crossingValue);
        for (int y = 0; y < kSearchHeight; ++y) {
            const unsigned line = nearest((y + 0.5) / kSearchHeight);
            table[static_cast<std::size_t>(y) * kSearchWidth + x] =
                static_cast<std::uint8_t>(searchLength(forward ? 1 : -1, crossing, line));
        }
    }
    return table;
}

std::vector<std::uint8_t> SmaaTables::toRgba(const std::vector<std::uint8_t>& texels,
                                             int channels) {
    // The remainder test keeps the copy below from dropping a partial texel. Empty input passes
    // and gives an empty picture.
    if (channels < 1 || channels > 4 || texels.size() % static_cast<std::size_t>(channels) != 0) {
        throw std::invalid_argument("a texel has 1 to 4 channels");
    }
    const std::size_t count = texels.size() / static_cast<std::size_t>(channels);
    std::vector<std::uint8_t> rgba(count * 4, 0);
    for (std::size_t i = 0; i < count; ++i) {
        for (int c = 0; c < channels; ++c) rgba[i * 4 + c] = texels[i * channels + c];
        // Four-channel input keeps its own alpha. A two-channel texel (10, 20) becomes (10, 20, 0,
        // 255).
        if (channels < 4) rgba[i * 4 + 3] = 255;
    }
    return rgba;
}

}  // namespace skerryvale::graphics
