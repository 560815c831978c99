/*
 * Follows a bolt from its hash to its finished quads: piece count, flicker, the shape of one
 * segment, then the full draw. One helper builds a bolt from literal points, seed, level and age;
 * the other draws it into a fresh list and returns the quads. Because a shape follows from seed,
 * generation and end points alone, a test can call segment itself and compare the joints with what
 * draw emitted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/EffectQuadList.h"
#include "graphics/LightningBolt.h"

using namespace skerryvale;
using namespace skerryvale::graphics;

namespace {

// Life and refresh are fixed, so age alone picks the generation: 0.01 falls in generation 0, and
// 0.031 in generation 1. Points are pushed in the order given, which is the order the bolt runs
// through them.
Bolt boltThrough(std::initializer_list<Point> points, std::uint32_t seed, std::int64_t level,
                 double age) {
    Bolt bolt;
    for (Point p : points) bolt.path.push(p);
    bolt.seed = seed;
    bolt.level = level;
    bolt.life = 0.2;
    bolt.refresh = 0.03;
    bolt.age = age;
    return bolt;
}

std::vector<FXQuad> drawn(Point origin, const Bolt& bolt) {
    EffectQuadList list;
    LightningBolt::draw(origin, bolt, list);
    return list.quads();  // in build order: nothing sorted yet
}

}  // namespace

// Unsigned 32-bit products wrap by definition, so the expected words are exact on every platform.
// Zero maps to itself, because shifts, xors and multiplications all leave 0 at 0.
TEST(LightningBolt, HashIsTheLowBiasMix) {
    struct Row {
        std::uint32_t in, out;
    };
    // Worked through the five steps by hand (wrapping 32-bit products).
    const Row rows[] = {
        {0u, 0u}, {1u, 0x688990c0u}, {0x12345678u, 0xf5e71c96u}, {0xFFFFFFFFu, 0x6768824au}};
    for (const Row& r : rows) EXPECT_EQ(lowbias32(r.in), r.out) << r.in;
}

TEST(LightningBolt, PiecesFollowTheSegmentLengthWithinFourToEighteen) {
    struct Row {
        double length;
        int pieces;
    };
    // The rows fit one piece per 24 units, rounded up and then clamped: 96 / 24 is exactly 4, 96.5
    // / 24 = 4.02 gives 5, 409 / 24 = 17.04 gives 18, and 1000 would need 42 but stops at 18.
    const Row rows[] = {{0, 4},   {10, 4},   {96, 4},   {96.5, 5}, {120, 5},
                        {121, 6}, {408, 17}, {409, 18}, {1000, 18}};
    for (const Row& r : rows) EXPECT_EQ(LightningBolt::pieces(r.length), r.pieces) << r.length;
    // Converting NaN to an integer is undefined in C++, so this length needs a defined answer, the
    // lower bound.
    EXPECT_EQ(LightningBolt::pieces(std::nan("")), 4);
}

TEST(LightningBolt, FlickersOnlyAfterItsFirstMoment) {
    struct Row {
        double age;
        std::uint32_t seed;
        bool shows;
    };
    // At age 0.1 the test is sin(39 + seed mod 256) > -0.52; 39 rad is 1.30089 past 6 turns.
    const Row rows[] = {
        {0.01, 3, true},    // young bolts always show
        {0.1, 0, true},     // sin(1.30089) = 0.964
        {0.1, 2, true},     // sin(3.30089) = -0.159
        {0.1, 3, false},    // sin(4.30089) = -0.917
        {0.1, 259, false},  // the seed counts modulo 256
    };
    for (const Row& r : rows) {
        EXPECT_EQ(LightningBolt::shows(r.age, r.seed), r.shows) << r.age << " " << r.seed;
        const Bolt bolt = boltThrough({{0, 0}, {100, 0}}, r.seed, 5, r.age);
        // Drawing has to agree with the flicker test: a hidden bolt leaves the list empty rather
        // than adding invisible quads.
        EXPECT_EQ(drawn({0, 0}, bolt).empty(), !r.shows);
    }
}

TEST(LightningBolt, SegmentsEndOnTheStruckPointAndBranchOnlyInside) {
    struct Row {
        Point a, b;
        std::int64_t level;
    };
    // The rows cover a segment shorter than four full pieces, one at the 18-piece cap, a slanted
    // one at the lowest level, and one of zero length.
    const Row rows[] = {{{0, 0}, {10, 0}, 20},
                        {{100, 400}, {1100, 400}, 20},
                        {{300, 300}, {340, 250}, 1},
                        {{5, 5}, {5, 5}, 12}};
    int inner = 0;
    int branched = 0;
    for (const Row& r : rows) {
        const BoltStyle style = BoltStyle::forLevel(r.level);
        const int pieces = LightningBolt::pieces(distance(r.a, r.b));
        for (std::uint32_t key = 0; key < 400; ++key) {
            // The + 1 keeps key 0 away from the hash's fixed point at 0. Keys are fixed, so the
            // branch counts below are the same on every run.
            const std::uint32_t k = lowbias32(key * 7919u + 1u);
            const BoltSegment s = LightningBolt::segment(r.a, r.b, k, style);
            ASSERT_EQ(s.pieces, pieces);
            EXPECT_EQ(s.joints[static_cast<std::size_t>(pieces - 1)].at, r.b);
            EXPECT_FALSE(s.joints[0].branches);
            EXPECT_FALSE(s.joints[static_cast<std::size_t>(pieces - 1)].branches);
            // For the 1000-long row at level 20 the sum is 11 + 10 + 12 = 33, cut to 24; for the
            // 10-long row it is 21.12 and stands.
            const double jitter = std::min(0.55 * r.level + 10 + 0.012 * distance(r.a, r.b), 24.0);
            // Joints leave out the start point, so joint j belongs at (j + 1) / pieces along the
            // line. Skipping the first and last leaves 2 + 16 + 2 + 2 = 22 inner joints per key,
            // 8800 in all.
            for (int j = 1; j < pieces - 1; ++j) {
                ++inner;
                branched += s.joints[static_cast<std::size_t>(j)].branches ? 1 : 0;
                // Each joint stays within the jitter envelope of its place on the straight line.
                const Point straight = r.a + (r.b - r.a) * (static_cast<double>(j + 1) / pieces);
                EXPECT_LE(distance(s.joints[static_cast<std::size_t>(j)].at, straight),
                          std::hypot(jitter, 0.11 * jitter) + 1e-9);
            }
        }
    }
    // Branch chance 0.16 + 0.012 level: about a third of the inner joints branch.
    EXPECT_GT(branched, inner / 6);
    EXPECT_LT(branched, inner / 2);
}

TEST(LightningBolt, LinesChainFromTheOriginAsGlowAndCorePairs) {
    // The far-off first point would show up at once if draw started from it. Age 0.01 keeps the
    // bolt visible and in generation 0.
    const Bolt bolt = boltThrough({{999, 999}, {100, 0}, {100, 100}}, 0xB62F3AEu, 5, 0.01);
    const Point origin{0, 0};
    const std::vector<FXQuad> quads = drawn(origin, bolt);
    const BoltStyle style = BoltStyle::forLevel(5);
    ASSERT_NEAR(style.width, 3.5, 1e-12);  // 2.1 + 0.28 x 5

    // Rebuild the expected chain from the segment shapes of generation 0.
    std::vector<std::pair<Point, Point>> lines;
    Point a = origin;
    const Point ends[] = {{100, 0}, {100, 100}};
    for (std::uint32_t i = 0; i < 2; ++i) {
        const BoltSegment s =
            LightningBolt::segment(a, ends[i], LightningBolt::segmentKey(0, i, bolt.seed), style);
        Point previous = a;
        for (int k = 0; k < s.pieces; ++k) {
            lines.push_back({previous, s.joints[static_cast<std::size_t>(k)].at});
            if (s.joints[static_cast<std::size_t>(k)].branches) {
                // A branch follows directly after the piece that ends at its joint, and the next
                // piece starts from the joint, not from the branch's end.
                lines.push_back({s.joints[static_cast<std::size_t>(k)].at,
                                 s.joints[static_cast<std::size_t>(k)].branchEnd});
            }
            previous = s.joints[static_cast<std::size_t>(k)].at;
        }
        // The next segment starts at the exact struck point, so its length, and with it the piece
        // count, does not depend on jitter.
        a = ends[i];
    }
    ASSERT_EQ(quads.size(), 2 * lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto [from, to] = lines[i];
        const FXQuad& glow = quads[2 * i];
        const FXQuad& core = quads[2 * i + 1];
        const float cx = static_cast<float>((from.x + to.x) / 2);
        const float cy = static_cast<float>((from.y + to.y) / 2);
        const float len = static_cast<float>(distance(from, to));
        EXPECT_EQ(glow.frame.x, cx);
        EXPECT_EQ(glow.frame.y, cy);
        EXPECT_NEAR(glow.frame.z, len, 1e-4f * (1 + len));
        EXPECT_EQ(glow.frame.w, 7.875f);  // 2.25 w
        EXPECT_EQ(core.frame.x, cx);
        EXPECT_EQ(core.frame.y, cy);
        EXPECT_EQ(core.frame.z, glow.frame.z);
        EXPECT_EQ(core.frame.w, 3.5f);
        EXPECT_EQ(glow.tint, (Float4{0.12f, 0.32f, 1.35f, 0.2f}));
        EXPECT_EQ(core.tint, (Float4{0.38f, 0.78f, 2.15f, 0.92f}));
        const float angle = static_cast<float>(std::atan2(to.y - from.y, to.x - from.x));
        EXPECT_EQ(glow.parameters, (Float4{angle, 12, 0, 0}));
        EXPECT_EQ(glow.layer, (Float4{44, 0, 44, 0}));
        EXPECT_EQ(core.layer, (Float4{45, 0, 45, 0}));
    }
    // The first line leaves the origin, not the path's first point.
    EXPECT_NEAR(quads[0].frame.x * 2 - (lines[0].second.x), 0, 1e-3);
}

TEST(LightningBolt, ShapeDependsOnSeedAndGenerationOnly) {
    const auto path = {Point{0, 0}, Point{300, 40}, Point{500, 200}};
    // Seeds whose flicker shows at all three ages (sin(390 age + seed mod 256) > -0.52).
    Bolt first = boltThrough(path, 0x1002u, 8, 0.031);
    Bolt again = first;
    again.age = 0.059;  // still generation 1 of refresh 0.03
    Bolt later = first;
    later.age = 0.061;  // generation 2
    Bolt other = first;
    other.seed = 0x2003u;
    const Point origin{10, 10};
    // Hidden bolts would draw nothing and compare equal, so visibility is asserted first.
    for (const Bolt* b : {&first, &again, &later, &other}) {
        ASSERT_TRUE(LightningBolt::shows(b->age, b->seed));
    }
    EXPECT_EQ(LightningBolt::generation(first.age, first.refresh), 1u);
    EXPECT_EQ(drawn(origin, first), drawn(origin, again));
    EXPECT_NE(drawn(origin, first), drawn(origin, later));
    EXPECT_NE(drawn(origin, first), drawn(origin, other));
}

TEST(LightningBolt, DrawsAtMost192LinesAndSurvivesDegeneratePaths) {
    Bolt longest = boltThrough({{0, 0}}, 77, 20, 0.01);
    for (int i = 1; i < static_cast<int>(ArcPath::kCapacity); ++i) {
        // The zigzag makes each step about 1000.8 long, so each segment takes 18 pieces before
        // branches are counted. The 192-line limit then gives 2 x 192 = 384 quads.
        longest.path.push({1000.0 * (i % 2), 40.0 * i});
    }
    EXPECT_EQ(drawn({0, 0}, longest).size(), 384u);

    // A zero-length segment: lines of length 0 at the point.
    const std::vector<FXQuad> still = drawn({5, 5}, boltThrough({{0, 0}, {5, 5}}, 9, 12, 0.01));
    // Even a zero-length segment gets the minimum of 4 pieces, each a glow and a core, hence at
    // least 8 quads.
    ASSERT_GE(still.size(), 8u);
    for (const FXQuad& q : still) {
        EXPECT_EQ(q.frame.x, 5);
        EXPECT_EQ(q.frame.y, 5);
        EXPECT_EQ(q.frame.z, 0);
    }
    // A single point draws nothing; a point that is not a number draws no quad at all.
    EXPECT_TRUE(drawn({0, 0}, boltThrough({{0, 0}}, 1, 1, 0.01)).empty());
    EXPECT_TRUE(drawn({0, 0}, boltThrough({{0, 0}, {std::nan(""), 3}}, 1, 1, 0.01)).empty());
}
