#pragma once
// Lightning bolts: a discharge of the simulation kept alive for a fraction of a second and drawn
// as a chain of jagged lines from the firing mount through every struck point, with side
// branches. The shape is a pure function of the bolt's seed, its age and the origin it is drawn
// from, so drawing never touches a random source and a bolt drawn twice in one generation looks
// the same.

#include <array>
#include <cstdint>

#include "engine/FlightRecords.h"
#include "engine/Point.h"

namespace skerryvale::graphics {

class EffectQuadList;

// One live bolt. The path is the arc as the simulation reported it; its first point is replaced
// by the mount's current muzzle when drawn.
struct Bolt {
    ArcPath path;
    std::uint32_t seed = 0;
    std::int64_t mount = 0;  // 0 the fighter's main mount, k drone k - 1
    std::int64_t level = 0;  // lightning level
    double life = 0;         // seconds
    double refresh = 0;      // seconds between re-shapings
    double age = 0;
};

// The published 32-bit integer hash ("lowbias32"), wrapping arithmetic.
constexpr std::uint32_t lowbias32(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// lowbias32(v) / 2^32, in [0, 1).
constexpr double hashUnit(std::uint32_t v) {
    return static_cast<double>(lowbias32(v)) / 4294967296.0;
}

// How a bolt of a lightning level is drawn: line width, branch chance and branch reach.
struct BoltStyle {
    double width = 0;
    double branchChance = 0;
    double branchReach = 0;
    std::int64_t level = 0;

    static BoltStyle forLevel(std::int64_t level);
};

// The jagged pieces of one segment of a bolt.
struct BoltJoint {
    Point at;  // where the piece ends
    bool branches = false;
    Point branchEnd;  // where the side branch from `at` ends, when it branches
};

struct BoltSegment {
    static constexpr int kMinPieces = 4;
    static constexpr int kMaxPieces = 18;
    std::array<BoltJoint, kMaxPieces> joints{};
    int pieces = 0;
};

class LightningBolt {
public:
    static constexpr int kMaxLines = 192;  // per bolt per frame: 384 quads

    // Pieces of a segment of this length: ceil(length / 24) within 4 ... 18.
    static int pieces(double length);
    // The shape generation of a bolt: the whole part of age / refresh, wrapped to 32 bits.
    static std::uint32_t generation(double age, double refresh);
    // The key of segment i in generation g of a bolt with this seed.
    static std::uint32_t segmentKey(std::uint32_t generation, std::uint32_t segment,
                                    std::uint32_t seed);
    // Whether the bolt shows this frame (it flickers near the end of its life).
    static bool shows(double age, std::uint32_t seed);
    // The joints of the segment from a to b under a segment key. The last joint is b exactly;
    // the first and the last never branch.
    static BoltSegment segment(Point a, Point b, std::uint32_t key, const BoltStyle& style);

    // Appends the bolt's lines, drawn from `origin`, to the frame's list: a faint wide glow and a
    // narrow bright core per line, at most kMaxLines lines.
    static void draw(Point origin, const Bolt& bolt, EffectQuadList& quads);
};

}  // namespace skerryvale::graphics
