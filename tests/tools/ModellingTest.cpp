#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "assetgen/Model.h"
#include "assetgen/Shape.h"

namespace skerryvale::assetgen {
namespace {

// Every triangle of a closed convex solid faces away from its centre.
void expectOutward(const Primitive& p, Vec3 centre) {
    for (size_t t = 0; t + 2 < p.indices.size(); t += 3) {
        const Vec3 a = p.positions[p.indices[t]], b = p.positions[p.indices[t + 1]],
                   c = p.positions[p.indices[t + 2]];
        const Vec3 n = cross(b - a, c - a);
        EXPECT_GT(dot(n, (a + b + c) * (1.0 / 3) - centre), 0) << "triangle " << t / 3;
    }
}

TEST(PartBuilder, SplitsNormalsAtCreasesAndKeepsSmoothSurfacesWhole) {
    struct Case {
        const char* name;
        Shape shape;
        double crease;
        Transform where;
        size_t vertices, triangles;
    };
    // A box lofted from two squares: 8 corners and 2 cap centres. Each corner meets three faces
    // at right angles, so it splits into three vertices (24), the cap centres stay single: 26.
    // At a crease angle above 90 degrees nothing splits: 10. A sphere of 4 rings and 8 segments
    // has 3 x 8 ring points and 2 poles, all smooth: 26. Mirroring keeps counts and winding.
    const Case cases[] = {
        {"box, hard", box({1, 1, 1}), 40, Transform{}, 26, 16},
        {"box, soft", box({1, 1, 1}), 100, Transform{}, 10, 16},
        {"sphere", sphere(4, 8, 1), 80, Transform{}, 26, 48},
        {"mirrored box", box({1, 2, 3}), 40, Transform::mirrorX() * Transform::translate({2, 0, 0}),
         26, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PartBuilder part("p");
        part.add(c.shape, 0, c.crease, c.where);
        const Node node = part.finish();
        ASSERT_EQ(node.primitives.size(), 1u);
        const Primitive& p = node.primitives[0];
        EXPECT_EQ(p.positions.size(), c.vertices);
        EXPECT_EQ(p.indices.size(), c.triangles * 3);
        expectOutward(p, {0, 0, 0});
        for (const auto& n : p.normals) EXPECT_NEAR(length(n), 1, 1e-9);
        // the node sits at the centre of its bounds
        const Vec3 expected = c.where.point({0, 0, 0});
        EXPECT_NEAR(node.translation.x, expected.x, 1e-6);
        EXPECT_NEAR(node.translation.y, expected.y, 1e-6);
        EXPECT_NEAR(node.translation.z, expected.z, 1e-6);
    }
}

TEST(PartBuilder, GivesAHardBoxFaceNormalsAndASphereRadialOnes) {
    PartBuilder hard("box");
    hard.add(box({1, 1, 1}), 0, 40);
    const Primitive b = hard.finish().primitives[0];
    for (size_t i = 0; i < b.positions.size(); ++i) {
        // a face normal of a unit box is one of the six axes
        const Vec3 n = b.normals[i];
        EXPECT_NEAR(std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z), 1, 1e-9);
    }
    PartBuilder round("sphere");
    round.add(sphere(8, 16, 2), 0, 80, Transform::translate({5, 0, 0}));
    const Node s = round.finish();
    for (size_t i = 0; i < s.primitives[0].positions.size(); ++i) {
        const Vec3 radial = normalize(s.primitives[0].positions[i]);
        EXPECT_GT(dot(radial, s.primitives[0].normals[i]), 0.97);
    }
}

TEST(Loft, ClosesEveryEndAndPointsItsApexes) {
    std::vector<Section> sections(3);
    for (int i = 0; i < 3; ++i) {
        sections[static_cast<size_t>(i)].centre = {0, 0, static_cast<double>(i)};
        sections[static_cast<size_t>(i)].outline = polygon(6, 1);
    }
    // 3 rings of 6, one apex at each end: 20 points; 2 x 6 x 2 side triangles and 2 fans of 6.
    const Shape s = loft(sections, Vec3{0, 0, -1}, Vec3{0, 0, 3});
    EXPECT_EQ(s.points.size(), 20u);
    EXPECT_EQ(s.triangles.size(), 36u);
    // closed: every edge is used by exactly two triangles, once in each direction
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (const auto& t : s.triangles) {
        for (int k = 0; k < 3; ++k)
            edges[{t[static_cast<size_t>(k)], t[static_cast<size_t>((k + 1) % 3)]}]++;
    }
    for (const auto& [e, n] : edges) {
        EXPECT_EQ(n, 1);
        EXPECT_EQ(edges.count({e.second, e.first}), 1u);
    }
}

}  // namespace
}  // namespace skerryvale::assetgen
