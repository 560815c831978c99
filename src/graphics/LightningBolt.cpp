/*
 * Turns a live bolt into glow and core quads. Drawing applies the flicker test first, then derives
 * a generation and a style and walks the path, jagging each stretch between two points under its
 * own key. The variation comes from hashing that key, so no shape is stored between frames.
 */
#include "graphics/LightningBolt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Numerics.h"
#include "graphics/EffectQuadList.h"

namespace skerryvale::graphics {

// Level 10 gives width 4.9, branch chance 0.28 and reach 31. Only the width is capped, at 7.7 from
// level 20 on.
BoltStyle BoltStyle::forLevel(std::int64_t level) {
    const auto l = static_cast<double>(level);
    BoltStyle style;
    style.width = 2.1 + 0.28 * std::min(l, 20.0);
    style.branchChance = 0.16 + 0.012 * l;
    style.branchReach = 24 + 0.7 * l;
    style.level = level;
    return style;
}

int LightningBolt::pieces(double length) {
    return std::clamp(truncateTo<int>(std::ceil(length / 24)), BoltSegment::kMinPieces,
                      BoltSegment::kMaxPieces);
}

std::uint32_t LightningBolt::generation(double age, double refresh) {
    // Written as a negation so that a NaN refresh also ends up in generation 0.
    if (!(refresh > 0)) return 0;
    // Ages and refresh times are small, so the whole part fits; wrap like the keys do.
    return static_cast<std::uint32_t>(truncateTo<std::int64_t>(age / refresh));
}

std::uint32_t LightningBolt::segmentKey(std::uint32_t generation, std::uint32_t segment,
                                        std::uint32_t seed) {
    // The odd multiplier maps distinct sums to distinct products, and the added 1 keeps generation
    // 0, segment 0 from getting the bare seed as its key.
    return ((generation + 17u * segment + 1u) * 0x9E3779B1u) ^ seed;
}

bool LightningBolt::shows(double age, std::uint32_t seed) {
    // After the first 24 ms the sine hides the bolt about a third of the time; the seed shifts its
    // phase.
    return age < 0.024 || std::sin(390 * age + static_cast<double>(seed % 256u)) > -0.52;
}

BoltSegment LightningBolt::segment(Point a, Point b, std::uint32_t key, const BoltStyle& style) {
    BoltSegment out;
    const Point h = b - a;
    const double len = length(h);
    // Coinciding end points leave h, d and n zero, so the joints all land on a without a division
    // by zero.
    const Point d = len == 0 ? h : h * (1 / len);
    const Point n{d.y, -d.x};
    const int count = pieces(len);
    const double jitter =
        std::min(0.55 * static_cast<double>(style.level) + 10 + 0.012 * len, 24.0);
    out.pieces = count;
    for (int k = 1; k <= count; ++k) {
        const std::uint32_t e = key ^ (static_cast<std::uint32_t>(k + 1) * 0x85EBCA77u);
        BoltJoint& joint = out.joints[static_cast<std::size_t>(k - 1)];
        if (k < count) {
            // The sine tapers the offsets towards both ends, so the jagged line meets its
            // neighbours smoothly; sideways they stay within jitter, lengthwise within 0.11 of it.
            const double sigma = std::sin(std::numbers::pi * k / count);
            const double l1 = 2 * jitter * (hashUnit(e ^ 0xC2B2AE3Du) - 0.5) * sigma;
            const double l2 = 0.22 * jitter * (hashUnit(e ^ 0x85655C7Au) - 0.5) * sigma;
            joint.at = a + h * (static_cast<double>(k) / count) + n * l1 + d * l2;
        } else {
            joint.at = b;
        }
        // Each draw mixes e with a different constant; sharing one would tie the branch to the
        // joint's offset.
        if (k >= 2 && k < count && hashUnit(e ^ 0x48180AB7u) < style.branchChance) {
            const double side = hashUnit(e ^ 0x0ACAB8F4u) < 0.5 ? -1.0 : 1.0;
            const double ext = 12 + style.branchReach * hashUnit(e ^ 0xCD7D6731u);
            const double along = 0.18 + 0.38 * hashUnit(e ^ 0x9030156Eu);
            joint.branches = true;
            joint.branchEnd = joint.at + n * (side * ext) + d * (ext * along);
        }
    }
    return out;
}

namespace {

// Appends the glow and the core of one line.
void line(Point from, Point to, double width, EffectQuadList& quads) {
    const Point centre = (from + to) * 0.5;
    const Point h = to - from;
    const double len = std::sqrt(h.x * h.x + h.y * h.y);
    const double angle = std::atan2(to.y - from.y, to.x - from.x);
    quads.add(QuadRole::bolt, {centre.x, centre.y, len, 2.25 * width}, {0.12, 0.32, 1.35, 0.2},
              {angle, Program::solid, 0, 0}, {44, 0, 44, 0});
    quads.add(QuadRole::bolt, {centre.x, centre.y, len, width}, {0.38, 0.78, 2.15, 0.92},
              {angle, Program::solid, 0, 0}, {45, 0, 45, 0});
}

}  // namespace

void LightningBolt::draw(Point origin, const Bolt& bolt, EffectQuadList& quads) {
    if (!shows(bolt.age, bolt.seed)) return;
    if (bolt.path.size() < 2) return;
    const std::uint32_t g = generation(bolt.age, bolt.refresh);
    const BoltStyle style = BoltStyle::forLevel(bolt.level);
    int lines = 0;
    Point a = origin;
    for (std::size_t i = 1; i < bolt.path.size() && lines < kMaxLines; ++i) {
        const Point b = bolt.path[i];
        const BoltSegment s =
            segment(a, b, segmentKey(g, static_cast<std::uint32_t>(i - 1), bolt.seed), style);
        Point previous = a;
        for (int k = 0; k < s.pieces && lines < kMaxLines; ++k) {
            const BoltJoint& joint = s.joints[static_cast<std::size_t>(k)];
            line(previous, joint.at, style.width, quads);
            ++lines;
            // A piece can add two lines, so the cap is tested again here. A segment has at most 18
            // pieces and 16 branches, 34 lines, so the sixth may be cut short.
            if (joint.branches && lines < kMaxLines) {
                line(joint.at, joint.branchEnd, style.width, quads);
                ++lines;
            }
            previous = joint.at;
        }
        a = b;
    }
}

}  // namespace skerryvale::graphics
