/*
 * Exercises the burn-away effect in two parts: copying node trees, and the time-driven maths that
 * decides which points of a piece vanish. Copies get their own geometry and materials but keep the
 * template's vertex buffers, so one template can feed many pieces that burn on different clocks.
 * On the maths side, time and a burn give a level, a position gives a noise value, and the two
 * together decide whether the point is discarded or glows.
 */
#include <gtest/gtest.h>

#include "graphics/Fracture.h"

using namespace skerryvale::graphics;
using namespace skerryvale::scene;

namespace {

// A template like a hull fragment: a placed node with two pieces sharing one material.
std::shared_ptr<Node> fragmentTemplate() {
    // One material fills both slots of one geometry, and both pieces point to that geometry. A
    // copier that reused copies by pointer would pass for a single slot but fail here.
    auto material = std::make_shared<Material>();
    material->name = "plate";
    material->roughness = 0.3f;
    auto geometry = std::make_shared<Geometry>();
    // Three vectors of three floats at a 12-byte stride take 3 × 12 = 36 bytes, the size of the
    // buffer.
    geometry->sources.push_back({Semantic::vertex, std::make_shared<ByteBuffer>(36), 3, 3, 0, 12});
    geometry->materials = {material, material};
    auto root = Node::make("fragment");
    root->setPosition({1, 2, 3});
    for (int i = 0; i < 2; ++i) {
        auto piece = Node::make("piece");
        piece->geometry = geometry;
        root->addChild(piece);
    }
    return root;
}

// A wrong child or slot index throws from at() and fails the test, but the child's geometry is
// dereferenced unchecked, so the child must have one.
const Material& materialOf(const Node& root, std::size_t child, std::size_t k) {
    return *root.children().at(child)->geometry->materials.at(k);
}

TEST(Fracture, CopiesOwnTheirMaterialsAndShareVertexData) {
    auto source = fragmentTemplate();
    auto first = Fracture::section(*source, 10, 2);
    auto second = Fracture::section(*source, 20, 4);

    const auto& shared = source->children()[0]->geometry;
    for (const auto& copy : {first, second}) {
        EXPECT_EQ(copy->position(), (Vec3f{1, 2, 3}));
        const auto& g = copy->children()[0]->geometry;
        EXPECT_NE(g, shared);
        // Compares the buffer pointers, not their bytes: the geometry is new, while the vertex
        // data stays shared.
        EXPECT_EQ(g->sources[0].data, shared->sources[0].data);
        EXPECT_NE(g->materials[0], shared->materials[0]);
        EXPECT_NE(g->materials[0], g->materials[1]);  // each slot its own copy
        // Sectioning replaces the template's roughness of 0.3 with 0.7.
        EXPECT_FLOAT_EQ(g->materials[0]->roughness, 0.7f);
        EXPECT_EQ(g->materials[0]->name, "plate");
    }
    // Setting burn values on the later copy changes neither the template nor the earlier copy.
    const_cast<Material&>(materialOf(*second, 1, 0)).burn->start = 99;
    EXPECT_FALSE(materialOf(*source, 0, 0).burn.has_value());
    EXPECT_FLOAT_EQ(materialOf(*source, 0, 0).roughness, 0.3f);
    EXPECT_FLOAT_EQ(materialOf(*first, 1, 0).burn->start, 10);
    EXPECT_FLOAT_EQ(materialOf(*first, 1, 0).burn->duration, 2);
    // Child 1 of this copy was set to 99. Child 0 still reads 20, so the pieces were separated
    // although they shared one geometry in the template.
    EXPECT_FLOAT_EQ(materialOf(*second, 0, 0).burn->start, 20);
}

TEST(Fracture, PlainCopiesKeepTheSourcesBurnAndConfigureRunsPerMaterialInOrder) {
    auto burning = Fracture::section(*fragmentTemplate(), 5, 1);
    // Without a configure function the copy takes the materials as they are, so the start of 5 and
    // the roughness of 0.7 set by section carry over.
    auto copy = Fracture::copy(*burning);
    EXPECT_FLOAT_EQ(materialOf(*copy, 0, 1).burn->start, 5);
    EXPECT_FLOAT_EQ(materialOf(*copy, 0, 1).roughness, 0.7f);

    int calls = 0;
    // The template is a temporary that dies at the end of this statement, so the copy must hold
    // everything it needs by then.
    auto numbered = Fracture::copy(*fragmentTemplate(),
                                   [&calls](Material& m) { m.name = std::to_string(calls++); });
    // Two pieces × two slots = 4 calls, although the template holds a single material. Child 0
    // gets 0 and 1, child 1 gets 2 and 3.
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(materialOf(*numbered, 0, 0).name, "0");
    EXPECT_EQ(materialOf(*numbered, 0, 1).name, "1");
    EXPECT_EQ(materialOf(*numbered, 1, 1).name, "3");
}

TEST(Fracture, ATreeWithoutGeometryIsAnUnchangedClone) {
    auto root = Node::make("empty");
    root->setScale(3);
    root->addChild(Node::make("child"));
    // Section must accept nodes with no geometry, which leaves it no materials to set burning.
    auto copy = Fracture::section(*root, 0, 1);
    EXPECT_NE(copy, root);
    EXPECT_EQ(copy->name, "empty");
    EXPECT_EQ(copy->scale(), (Vec3f{3, 3, 3}));
    ASSERT_EQ(copy->children().size(), 1u);
    EXPECT_EQ(copy->children()[0]->geometry, nullptr);
}

TEST(Fracture, BurnLevelRunsFromJustBelowZeroToAboveOne) {
    // Starts at 10 and lasts 2, so the burn runs from 10 to 12.
    const Burn burn{10, 2};
    struct Case {
        double time;
        float level;
    };
    // level = clamp((t − 10) / 2, 0, 1)^1.6 × 1.12 − 0.05
    const Case cases[] = {
        {0, -0.05f}, {10, -0.05f}, {11, 0.319462f},  // 0.5^1.6 = 0.329877; × 1.12 = 0.369462
        {12, 1.07f}, {50, 1.07f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Fracture::burnLevel(c.time, burn), c.level, 1e-5) << c.time;
    // A piece with no duration burns away when it starts, never producing NaN.
    EXPECT_FLOAT_EQ(Fracture::burnLevel(9.9, Burn{10, 0}), -0.05f);
    // The start itself already counts as burnt when the duration is zero; just before it, at 9.9,
    // the piece is still whole.
    EXPECT_FLOAT_EQ(Fracture::burnLevel(10, Burn{10, 0}), 1.07f);
}

TEST(Fracture, APieceIsWholeAtItsStartHasHolesMidwayAndIsGoneBy96Percent) {
    const Burn burn{10, 2};
    int discardedAtStart = 0, discardedMidway = 0, discardedLate = 0, glowingMidway = 0, total = 0;
    float lowest = 1, highest = 0;
    for (int x = 0; x < 20; ++x) {
        for (int y = 0; y < 20; ++y) {
            for (int z = 0; z < 5; ++z) {
                // Once scaled by 14 the x steps are about 0.52 of a noise cell, so samples fall
                // between lattice points, and x and y also cover negative coordinates.
                Vec3f p{x * 0.0371f - 0.3f, y * 0.0293f - 0.2f, z * 0.0613f};
                float noise = Fracture::burnNoise(p * 14.0f);
                lowest = std::min(lowest, noise);
                highest = std::max(highest, noise);
                ++total;
                discardedAtStart += Fracture::burnDiscards(p, 10, burn);
                // 1.2 of 2 is 0.6; 0.6^1.6 × 1.12 − 0.05 is about 0.44, a level inside the noise
                // range, so some points go and others stay.
                bool midway = Fracture::burnDiscards(p, 11.2, burn);
                discardedMidway += midway;
                // The rim only matters on points that survive, so discarded ones are not counted
                // as glowing.
                if (!midway && Fracture::burnRim(noise, Fracture::burnLevel(11.2, burn)).x > 0) {
                    ++glowingMidway;
                }
                // 0.9605^1.6 × 1.12 − 0.05 = 1.00006: above every noise value.
                discardedLate += Fracture::burnDiscards(p, 10 + 0.9605 * 2, burn);
            }
        }
    }
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LT(highest, 1.0f);
    EXPECT_EQ(discardedAtStart, 0);
    EXPECT_GT(discardedMidway, 0);
    EXPECT_LT(discardedMidway, total);
    EXPECT_GT(glowingMidway, 0);
    EXPECT_EQ(discardedLate, total);
    // The rim is full orange on the burning edge and gone 0.15 above it.
    EXPECT_EQ(Fracture::burnRim(0.5f, 0.5f), (Vec3f{8, 1.6f, 0.1f}));
    EXPECT_EQ(Fracture::burnRim(0.65f, 0.5f), (Vec3f{0, 0, 0}));
    // The lattice point at the origin hashes to sin(0) = 0.
    EXPECT_EQ(Fracture::burnNoise({0, 0, 0}), 0.0f);
}

}  // namespace
