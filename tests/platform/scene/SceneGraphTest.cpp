/*
 * Checks the parts a scene is made of: how nodes turn, nest and clone, how geometry reads its byte
 * buffers and works out its box, and what the shape builders, the colour conversion and the
 * look-along quaternion return. The geometry tests lay out raw bytes with an offset and a stride,
 * and the shape tests read finished shapes back through the same component() and index() calls. A
 * fault in those two would therefore show in both groups.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/scene/Node.h"
#include "platform/scene/Shapes.h"

using namespace skerryvale::scene;

namespace {

constexpr float pi = std::numbers::pi_v<float>;

void expectNear(Vec3f a, Vec3f b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The last row tells the order apart: with X first, +X would stay put and the Z turn would then
// take it to (0, 1, 0). The rows with a single angle fix the sense of each turn.
TEST(Node, EulerAnglesTurnAboutZThenYThenX) {
    struct Case {
        Vec3f euler;
        Vec3f in;
        Vec3f out;
    };
    const Case cases[] = {
        {{pi / 2, 0, 0}, {0, 1, 0}, {0, 0, 1}},   // a quarter turn about X takes +Y to +Z
        {{pi / 2, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // and +Z to −Y
        {{0, 0, pi / 2}, {1, 0, 0}, {0, 1, 0}},
        {{0, pi / 2, 0}, {0, 0, 1}, {1, 0, 0}},
        // Z first: +X → +Y, then X turns +Y → +Z.
        {{pi / 2, 0, pi / 2}, {1, 0, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        auto node = Node::make();
        node->setEulerAngles(c.euler);
        expectNear(node->orientation().rotate(c.in), c.out);
    }
}

TEST(Node, OrientationReadsBackAsTheSameEulerAngles) {
    // The Y angles stay within a quarter turn either way. At exactly ±π/2 the X and Z turns share
    // one axis, so only their combination could be read back and there would be no unique angles
    // to compare.
    const Vec3f angles[] = {{0.3f, -0.2f, 1.1f}, {-1.2f, 0.7f, -2.5f}, {0, 0, 0}, {pi / 2, 0, 0}};
    for (Vec3f e : angles) {
        auto node = Node::make();
        node->setOrientation(quatFromEuler(e));
        expectNear(node->eulerAngles(), e, 1e-4f);
    }
}

TEST(Node, WorldTransformAppliesScaleThenRotationThenTranslationUpTheTree) {
    auto parent = Node::make();
    parent->setPosition({100, 0, 5});
    parent->setEulerAngles({0, 0, pi / 2});
    auto child = Node::make();
    child->setPosition({1, 0, 0});
    // Moving before scaling would give (1 + 1) · 2 = 4 and end at (100, 4, 5), so the result tells
    // the two orders apart.
    child->setScale(2);
    parent->addChild(child);
    // (1, 0, 0) · 2 = (2, 0, 0) → + (1, 0, 0) = (3, 0, 0) → turned to (0, 3, 0) → (100, 3, 5).
    expectNear(child->worldTransform().transformPoint({1, 0, 0}), {100, 3, 5}, 1e-4f);
}

// A node sits in at most one list of children, and the link to its parent is a plain pointer that
// owns nothing. The test's own pointers keep b and c alive once a is gone, so that link has to be
// cleared when a parent is destroyed.
TEST(Node, ChildrenMoveBetweenParentsAndTheTreeNeverLoops) {
    auto a = Node::make("a");
    auto b = Node::make("b");
    auto c = Node::make("c");
    a->addChild(b);
    b->addChild(c);
    c->addChild(a);  // would make a loop: ignored
    b->addChild(b);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_TRUE(c->children().empty());
    a->addChild(c);  // moves c from b to a
    EXPECT_EQ(c->parent(), a.get());
    EXPECT_TRUE(b->children().empty());
    ASSERT_EQ(a->children().size(), 2u);
    c->removeFromParent();
    EXPECT_EQ(c->parent(), nullptr);
    EXPECT_EQ(a->children().size(), 1u);
    a.reset();  // the child outlives its parent without a dangling link
    EXPECT_EQ(b->parent(), nullptr);
}

TEST(Node, CloneCopiesTheTreeAndSharesGeometry) {
    auto root = Node::make("root");
    root->setPosition({1, 2, 3});
    root->setEulerAngles({0.5f, 0, 0});
    root->hidden = true;
    root->renderingOrder = 4;
    root->categoryBitMask = 6;
    root->opacity = 0.5f;
    auto part = Node::make("part");
    part->geometry = std::make_shared<Geometry>();
    part->light = std::make_shared<Light>();
    root->addChild(part);

    // The clone has no parent, and its nodes are new all the way down and linked among themselves.
    // Geometry and light stay the same objects, so a change made to them through the clone shows
    // in the original too; Geometry::copy is what gives a clone its own material list.
    auto copy = root->clone();
    EXPECT_NE(copy.get(), root.get());
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(copy->name, "root");
    EXPECT_EQ(copy->position(), root->position());
    EXPECT_EQ(copy->orientation(), root->orientation());
    EXPECT_TRUE(copy->hidden);
    EXPECT_EQ(copy->renderingOrder, 4);
    EXPECT_EQ(copy->categoryBitMask, 6u);
    EXPECT_EQ(copy->opacity, 0.5f);
    ASSERT_EQ(copy->children().size(), 1u);
    const auto& copiedPart = copy->children()[0];
    EXPECT_NE(copiedPart.get(), part.get());
    EXPECT_EQ(copiedPart->parent(), copy.get());
    EXPECT_EQ(copiedPart->geometry, part->geometry);
    EXPECT_EQ(copiedPart->light, part->light);
    EXPECT_EQ(copy->descendantCount(), 1u);
}

TEST(Geometry, CopySharesBuffersAndMaterialsButNotTheList) {
    Geometry g;
    g.sources.push_back({Semantic::vertex, std::make_shared<ByteBuffer>(12), 1, 3, 0, 12});
    g.materials.push_back(std::make_shared<Material>());
    auto copy = g.copy();
    EXPECT_EQ(copy->sources[0].data, g.sources[0].data);
    EXPECT_EQ(copy->materials[0], g.materials[0]);
    // Swapping an entry touches the copy's list alone. Editing the material both lists still point
    // to would be seen through both.
    copy->materials[0] = std::make_shared<Material>();
    EXPECT_NE(copy->materials[0], g.materials[0]);
}

TEST(Geometry, ReadsLittleEndianFloatsAndIndicesAndNothingOutsideItsBuffer) {
    auto bytes = std::make_shared<ByteBuffer>(ByteBuffer{0x00, 0x00, 0x80, 0x3F,    // 1.0f
                                                         0x00, 0x00, 0x00, 0xC0,    // −2.0f
                                                         0x05, 0x00, 0x01, 0x02});  // 5, 0x0201
    GeometrySource s{Semantic::vertex, bytes, 2, 1, 0, 4};
    EXPECT_EQ(s.component(0, 0), 1.0f);
    EXPECT_EQ(s.component(1, 0), -2.0f);
    // Vector 3 starts at byte 3 · 4 = 12, exactly where the buffer ends, and reads as 0.
    EXPECT_EQ(s.component(3, 0), 0.0f);  // past the end
    // Indices take 2 bytes each from byte 8 on. A triangle needs three but only two fit, so index
    // 2 belongs to the declared primitive and still reads as 0: the buffer's size is what counts.
    GeometryElement e{bytes, 8, 1, 2};
    EXPECT_EQ(e.index(0), 5u);
    EXPECT_EQ(e.index(1), 0x0201u);
    EXPECT_EQ(e.index(2), 0u);  // past the end
}

TEST(Geometry, BoundsCoverEveryPositionAsLaidOut) {
    // Three positions as the loaders lay them out: 4 bytes of padding first, 16 bytes a vector.
    auto bytes = [](std::vector<float> floats) {
        // The 4 leading bytes match the offset, and the fourth float of each vector fills the
        // stride of 16. Ignoring either would mix padding zeros into the coordinates.
        auto out = std::make_shared<ByteBuffer>(4 + floats.size() * 4, std::uint8_t{0});
        std::memcpy(out->data() + 4, floats.data(), floats.size() * 4);
        return out;
    };
    Geometry g;
    g.computeBounds();
    EXPECT_FALSE(g.bounds.has_value());  // no positions
    g.sources.push_back(
        {Semantic::vertex, bytes({1, -2, 3, 0, 4, 5, 6, 0, -7, 8, -9, 0}), 3, 3, 4, 16});
    g.computeBounds();
    ASSERT_TRUE(g.bounds.has_value());
    expectNear(g.bounds->lo, {-7, -2, -9});
    expectNear(g.bounds->hi, {4, 8, 6});
    // Fewer vectors of the same buffer, or another buffer: worked out again, a box of its own.
    g.sources[0].vectorCount = 2;
    // Changing a source does not refresh the box, so computeBounds is called after each edit. With
    // the third vector left out, −7, 8 and −9 no longer count.
    g.computeBounds();
    ASSERT_TRUE(g.bounds.has_value());
    expectNear(g.bounds->lo, {1, -2, 3});
    expectNear(g.bounds->hi, {4, 5, 6});
    g.sources[0].data = bytes({0, 0, 0, 0, 10, 20, 30, 0});
    g.sources[0].vectorCount = 2;
    g.computeBounds();
    ASSERT_TRUE(g.bounds.has_value());
    expectNear(g.bounds->lo, {0, 0, 0});
    expectNear(g.bounds->hi, {10, 20, 30});
    // A copy keeps the box: it draws the same buffers.
    ASSERT_TRUE(g.copy()->bounds.has_value());
    expectNear(g.copy()->bounds->hi, {10, 20, 30});
    // A position that is not a number has no box, so nothing is ever left out on its account.
    g.sources[0].data = bytes({0, 0, 0, 0, std::nanf(""), 1, 1, 0});
    // The box from the call before has to be cleared, not kept. Comparisons with NaN are false, so
    // a plain minimum and maximum could pass over it and leave a finite box that does not cover
    // the vertex.
    g.computeBounds();
    EXPECT_FALSE(g.bounds.has_value());
    g.sources[0].data = bytes({0, 0, 0, 0, INFINITY, 1, 1, 0});
    g.computeBounds();
    EXPECT_FALSE(g.bounds.has_value());
}

TEST(Shapes, EveryShapeComesWithTheBoxOfItsPositions) {
    auto plane = makePlane(10, 4);
    ASSERT_TRUE(plane->bounds.has_value());
    expectNear(plane->bounds->lo, {-5, -2, 0});
    expectNear(plane->bounds->hi, {5, 2, 0});
    auto sphere = makeSphere(3, 16);
    ASSERT_TRUE(sphere->bounds.has_value());
    expectNear(sphere->bounds->lo, {-3, -3, -3});
    expectNear(sphere->bounds->hi, {3, 3, 3});
}

// The digits are read as red, green and blue, two each, and alpha becomes 1. Black and white have
// to come out exact, so they are compared without a tolerance.
TEST(Color, SRGBColoursBecomeLinear) {
    EXPECT_EQ(Color::fromSRGB(0x000000), (Color{0, 0, 0, 1}));
    EXPECT_EQ(Color::fromSRGB(0xFFFFFF), (Color{1, 1, 1, 1}));
    // 0x0A = 10/255 = 0.0392 lies under 0.04045: divided by 12.92 → 0.003035.
    EXPECT_NEAR(Color::fromSRGB(0x0A0000).r, 0.0030353, 1e-6);
    // 0x80 = 0.50196: ((0.50196 + 0.055) / 1.055)^2.4 = 0.21586.
    EXPECT_NEAR(Color::fromSRGB(0x008000).g, 0.21586, 1e-5);
}

TEST(Color, SRGBComponentsBecomeLinearOneByOne) {
    const Color c = Color::fromSRGB(1.0, 238.0 / 255, 0.0);
    EXPECT_EQ(c.r, 1.0f);
    // 238/255 = 0.93333: ((0.93333 + 0.055) / 1.055)^2.4 = 0.85499.
    EXPECT_NEAR(c.g, 0.85499, 1e-5);
    EXPECT_EQ(c.b, 0.0f);
    EXPECT_EQ(c.a, 1.0f);
}

// The geometry must have the semantic, because the source is used without a null check. One index
// serves positions and normals alike, so their sources have to run in parallel.
Vec3f vertexAt(const Geometry& g, Semantic semantic, std::uint32_t i) {
    const GeometrySource* s = g.source(semantic);
    return {s->component(i, 0), s->component(i, 1), s->component(i, 2)};
}

// Every triangle of a closed or flat shape winds counter-clockwise seen from the side its
// normals point to, so back faces can be culled.
TEST(Shapes, TrianglesWindCounterClockwiseSeenFromOutside) {
    // The sphere has 8 slices by 4 rings of two triangles each, 64 in all, and that count includes
    // the ones collapsed at the poles.
    struct Row {
        const char* name;
        std::shared_ptr<Geometry> geometry;
        std::size_t triangles;
    };
    const Row rows[] = {
        {"plane", makePlane(4, 2), 2},
        {"box", makeBox(2, 3, 4), 12},
        {"sphere of 8 segments", makeSphere(1.8f, 8), 8 * 4 * 2},
        {"torus", makeTorus(1, 0.095f, 24, 6), 24 * 6 * 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Geometry& g = *row.geometry;
        ASSERT_EQ(g.elements.size(), 1u);
        const GeometryElement& e = g.elements[0];
        EXPECT_EQ(e.primitiveCount, row.triangles);
        int wrong = 0;
        for (std::size_t t = 0; t < e.primitiveCount; ++t) {
            const std::uint32_t i[3] = {e.index(3 * t), e.index(3 * t + 1), e.index(3 * t + 2)};
            const Vec3f a = vertexAt(g, Semantic::vertex, i[0]);
            // The cross product of two edges points at the viewer who sees the corners
            // counter-clockwise, and its length is twice the area. A collapsed triangle gives
            // nearly zero, which has no usable direction and would be counted as wrong below, so
            // it is skipped.
            const Vec3f face = cross(vertexAt(g, Semantic::vertex, i[1]) - a,
                                     vertexAt(g, Semantic::vertex, i[2]) - a);
            if (dot(face, face) < 1e-12f) continue;  // a sliver at a pole
            const Vec3f n = vertexAt(g, Semantic::normal, i[0]) +
                            vertexAt(g, Semantic::normal, i[1]) +
                            vertexAt(g, Semantic::normal, i[2]);
            if (dot(face, n) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Shapes, APlaneFacesTheCameraWithItsImageUpright) {
    auto plane = makePlane(1680, 950);
    const GeometrySource* texcoords = plane->source(Semantic::texcoord);
    ASSERT_NE(texcoords, nullptr);
    // The corners may come in any order: the expected texture coordinates follow from the signs of
    // each position.
    for (std::uint32_t i = 0; i < 4; ++i) {
        const Vec3f p = vertexAt(*plane, Semantic::vertex, i);
        EXPECT_EQ(std::fabs(p.x), 840.0f);
        EXPECT_EQ(std::fabs(p.y), 475.0f);
        expectNear(vertexAt(*plane, Semantic::normal, i), {0, 0, 1});
        // u grows to the right, v downwards: (0, 0) is the top-left corner.
        EXPECT_EQ(texcoords->component(i, 0), p.x < 0 ? 0.0f : 1.0f);
        EXPECT_EQ(texcoords->component(i, 1), p.y > 0 ? 0.0f : 1.0f);
    }
}

TEST(Shapes, ASpherePutsEveryVertexOnItsRadius) {
    auto sphere = makeSphere(1.8f, 8);
    const GeometrySource* positions = sphere->source(Semantic::vertex);
    ASSERT_NE(positions, nullptr);
    // Four bands of rings need 4 + 1 = 5 rows, and 8 slices need 9 columns because the column at
    // the seam is stored twice: 45 vertices.
    EXPECT_EQ(positions->vectorCount, 5u * 9u);  // 4 rings of 8 slices, seams doubled
    for (std::uint32_t i = 0; i < positions->vectorCount; ++i) {
        const Vec3f p = vertexAt(*sphere, Semantic::vertex, i);
        EXPECT_NEAR(std::sqrt(dot(p, p)), 1.8f, 1e-5f);
        expectNear(vertexAt(*sphere, Semantic::normal, i), p * (1 / 1.8f));
    }
}

TEST(SceneMath, LookingAlongPointsMinusZThereAndKeepsUpUp) {
    // The key and rim lights of the scene look at the origin from where they stand.
    const Vec3f forwards[] = {Vec3f{280, -400, -600}, Vec3f{-400, 50, -200}, Vec3f{0, 0, -1},
                              Vec3f{0, 0, 1},         Vec3f{0, -1, 0},       Vec3f{1, 0, 0}};
    // Straight down is the hard case: the forward is parallel to world up, so their cross product
    // gives no sideways axis. +z is another, the exact reverse of where an unturned node looks.
    for (const Vec3f& f : forwards) {
        const Quat q = quatLookingAlong(f);
        expectNear(q.rotate({0, 0, -1}), normalize(f));
        const Vec3f up = q.rotate({0, 1, 0});
        EXPECT_NEAR(dot(up, normalize(f)), 0, 1e-5f);
        // Up stays on the upper side unless the forward is vertical.
        if (std::fabs(normalize(f).y) < 0.99f) {
            EXPECT_GT(up.y, 0);
        }
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-5f);
    }
    // A zero vector has no direction to normalize, so the default quaternion comes back.
    EXPECT_EQ(quatLookingAlong({0, 0, 0}), Quat{});
}

}  // namespace
