#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/scene/Node.h"

using namespace skerryvale::scene;

namespace {

constexpr float pi = std::numbers::pi_v<float>;

void expectNear(Vec3f a, Vec3f b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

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
    child->setScale(2);
    parent->addChild(child);
    // (1, 0, 0) · 2 = (2, 0, 0) → + (1, 0, 0) = (3, 0, 0) → turned to (0, 3, 0) → (100, 3, 5).
    expectNear(child->worldTransform().transformPoint({1, 0, 0}), {100, 3, 5}, 1e-4f);
}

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
    EXPECT_EQ(s.component(3, 0), 0.0f);  // past the end
    GeometryElement e{bytes, 8, 1, 2};
    EXPECT_EQ(e.index(0), 5u);
    EXPECT_EQ(e.index(1), 0x0201u);
    EXPECT_EQ(e.index(2), 0u);  // past the end
}

TEST(Color, SRGBColoursBecomeLinear) {
    EXPECT_EQ(Color::fromSRGB(0x000000), (Color{0, 0, 0, 1}));
    EXPECT_EQ(Color::fromSRGB(0xFFFFFF), (Color{1, 1, 1, 1}));
    // 0x0A = 10/255 = 0.0392 lies under 0.04045: divided by 12.92 → 0.003035.
    EXPECT_NEAR(Color::fromSRGB(0x0A0000).r, 0.0030353, 1e-6);
    // 0x80 = 0.50196: ((0.50196 + 0.055) / 1.055)^2.4 = 0.21586.
    EXPECT_NEAR(Color::fromSRGB(0x008000).g, 0.21586, 1e-5);
}

}  // namespace
