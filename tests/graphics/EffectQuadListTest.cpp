/*
 * Exercises the per-frame quad list from filling to reading back. The tests add quads with a role
 * and a sort key, call finish() once, and only then read quads(), because trimming to capacity and
 * ordering happen in finish(). A number stored in the quad's frame x survives both steps, so the
 * results show which quads stayed and in what order. The first test instead pins the numbering of
 * the shading programs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "graphics/EffectQuadList.h"
#include "graphics/EffectRecords.h"

using namespace skerryvale::graphics;

namespace {

// A quad that carries a tag in its x so the tests can follow it through the sort.
bool addTagged(EffectQuadList& list, QuadRole role, double tag, double key) {
    // The key is the third value of the last group and comes back as layer.z, which the sorting
    // tests read.
    return list.add(role, {tag, 0, 1, 1}, {1, 1, 1, 1}, {0, Program::solid, 0, 0}, {0, 0, key, 0});
}

std::vector<float> tags(const EffectQuadList& list) {
    std::vector<float> out;
    for (const FXQuad& q : list.quads()) out.push_back(q.frame.x);
    return out;
}

}  // namespace

TEST(EffectRecords, ProgramRawValuesAreTheIdentityOnZeroToSixteen) {
    for (int raw = 0; raw < kProgramCount; ++raw) {
        ASSERT_TRUE(programFromRawValue(raw).has_value()) << raw;
        EXPECT_EQ(rawValue(*programFromRawValue(raw)), raw);
    }
    struct Row {
        int raw;
        std::optional<Program> program;
    };
    // A round trip alone would still pass if two programs swapped numbers, so a few are pinned by
    // name, with −1 and 17 just outside the range.
    const Row rows[] = {{-1, std::nullopt},         {17, std::nullopt},   {0, Program::ember},
                        {9, Program::ring},         {11, Program::round}, {14, Program::atmosphere},
                        {15, Program::normalSolid}, {16, Program::ward}};
    for (const Row& r : rows) EXPECT_EQ(programFromRawValue(r.raw), r.program) << r.raw;
}

TEST(EffectQuadList, SortsByKeyKeepingBuildOrderAmongEquals) {
    EffectQuadList list;
    const double keys[] = {5, -1, 5, 0, -1, -10000, 4036};
    for (int i = 0; i < 7; ++i) addTagged(list, QuadRole::scene, i, keys[i]);
    list.finish();
    // Keys in order are −10000 (tag 5), −1 (tags 1 and 4), 0 (tag 3), 5 (tags 0 and 2) and 4036
    // (tag 6); equal keys stay in the order they were added.
    EXPECT_EQ(tags(list), (std::vector<float>{5, 1, 4, 3, 0, 2, 6}));
}

TEST(EffectQuadList, ManyDistinctKeysSortTheSameWay) {
    // 70 distinct keys (more than the counting sort takes), each on two quads.
    EffectQuadList list;
    // 53 and 70 share no factor, so i from 0 to 69 hits each remainder once and i + 70 repeats it.
    // Subtracting 35.5 gives keys from −35.5 to 33.5, negative and fractional, yet exact as
    // floats.
    for (int i = 0; i < 140; ++i) addTagged(list, QuadRole::scene, i, (i * 53) % 70 - 35.5);
    list.finish();
    const auto& q = list.quads();
    ASSERT_EQ(q.size(), 140u);
    for (std::size_t i = 0; i < q.size(); ++i) {
        // Key k sits on tags t and t + 70, where t is the tag below 70 with key k.
        const int k = static_cast<int>(i / 2);
        // The search ends below 70 because each remainder has one such tag; for k = 1 it is 37 (37
        // × 53 = 1961 = 28 × 70 + 1), so places 2 and 3 hold tags 37 and 107.
        int t = 0;
        while ((t * 53) % 70 != k) ++t;
        EXPECT_EQ(q[i].frame.x, static_cast<float>(i % 2 == 0 ? t : t + 70)) << i;
        EXPECT_EQ(q[i].layer.z, static_cast<float>(k - 35.5));
    }
}

TEST(EffectQuadList, RefusesQuadsThatAreNotFiniteFloats) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EffectQuadList list;
    EXPECT_TRUE(addTagged(list, QuadRole::vital, 1, 0));
    // The five bad calls put their value in the frame (twice), tint, parameters and layer in turn,
    // so a check left out for one group shows up as an accepted quad.
    EXPECT_FALSE(list.add(QuadRole::vital, {nan, 0, 1, 1}, {1, 1, 1, 1}, {0, Program::solid, 0, 0},
                          {0, 0, 0, 0}));
    EXPECT_FALSE(list.add(QuadRole::vital, {0, 0, inf, 1}, {1, 1, 1, 1}, {0, Program::solid, 0, 0},
                          {0, 0, 0, 0}));
    // Finite as a double, too large for the float lane the GPU reads.
    EXPECT_FALSE(list.add(QuadRole::vital, {0, 0, 1, 1}, {1e39, 1, 1, 1}, {0, Program::solid, 0, 0},
                          {0, 0, 0, 0}));
    EXPECT_FALSE(list.add(QuadRole::vital, {0, 0, 1, 1}, {1, 1, 1, 1}, {nan, Program::solid, 0, 0},
                          {0, 0, 0, 0}));
    EXPECT_FALSE(list.add(QuadRole::vital, {0, 0, 1, 1}, {1, 1, 1, 1}, {0, Program::solid, 0, 0},
                          {0, 0, -inf, 0}));
    EXPECT_EQ(list.refused(), 5u);
    list.finish();
    EXPECT_EQ(tags(list), (std::vector<float>{1}));
    const FXQuad& q = list.quads()[0];
    EXPECT_EQ(q.parameters.y, 12.0f);  // the program as an exact whole number
}

TEST(EffectQuadList, AnOverfullFrameGivesUpDecorativeQuadsFirst) {
    struct Group {
        QuadRole role;
        double key;
        int count;
    };
    struct Row {
        const char* name;
        std::vector<Group> groups;
        // Quads left per group after finishing.
        std::vector<int> kept;
    };
    // The capacity is 6500, as the first row's 100 + 6400 shows. The excess comes out of sparks,
    // then stars, then bolts: the last row builds 8602, which is 2102 too many, so 1400 sparks and
    // 420 stars go and the other 282 come from the bolts, leaving 5862.
    const Row rows[] = {
        {"exactly the capacity keeps everything",
         {{QuadRole::vital, 3039, 100}, {QuadRole::spark, 0, 6400}},
         {100, 6400}},
        {"sparks, then stars, before warnings",
         {{QuadRole::vital, 3039, 500},
          {QuadRole::spark, 0, 300},
          {QuadRole::star, -70, 400},
          {QuadRole::scene, 20, 6000}},
         {500, 0, 0, 6000}},
        {"sparks only as many as needed",
         {{QuadRole::vital, 4036, 2}, {QuadRole::spark, 0, 1400}, {QuadRole::bolt, 45, 5600}},
         {2, 898, 5600}},
        {"then stars, never the lance or the warnings",
         {{QuadRole::vital, 4036, 2},
          {QuadRole::vital, 3039, 6},
          {QuadRole::spark, 0, 1400},
          {QuadRole::star, -70, 420},
          {QuadRole::bolt, 44, 6144},
          {QuadRole::burst, 4042, 4}},
         {2, 6, 0, 344, 6144, 4}},
        {"then bolt lines, never hostile rounds, bursts or the scene",
         {{QuadRole::vital, -10000, 300},
          {QuadRole::scene, 20, 300},
          {QuadRole::spark, 0, 1400},
          {QuadRole::star, -70, 420},
          {QuadRole::bolt, 45, 6144},
          {QuadRole::burst, 35, 38}},
         {300, 300, 0, 0, 5862, 38}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EffectQuadList list;
        for (std::size_t g = 0; g < r.groups.size(); ++g) {
            for (int i = 0; i < r.groups[g].count; ++i) {
                // Adding succeeds past the capacity too; the excess is dropped only in finish().
                ASSERT_TRUE(
                    addTagged(list, r.groups[g].role, static_cast<double>(g), r.groups[g].key));
            }
        }
        list.finish();
        std::vector<int> kept(r.groups.size(), 0);
        for (const FXQuad& q : list.quads()) ++kept[static_cast<std::size_t>(q.frame.x)];
        EXPECT_EQ(kept, r.kept);
        EXPECT_LE(list.quads().size(), EffectQuadList::kCapacity);
        for (std::size_t i = 1; i < list.quads().size(); ++i) {
            ASSERT_LE(list.quads()[i - 1].layer.z, list.quads()[i].layer.z);
        }
    }
}

TEST(EffectQuadList, WithinARoleTheHighestKeysAndThenTheLastBuiltGo) {
    EffectQuadList list;
    // 6497 vital quads and five sparks make 6502, two over. The vital ones have the highest key of
    // all yet stay, since role is weighed before key; their tag −1 lets the loop below pick out
    // the sparks.
    for (int i = 0; i < 6497; ++i) addTagged(list, QuadRole::vital, -1, 100);
    // Sparks tagged by build order; two must go: the key-3 spark, then the later of the key-2s.
    addTagged(list, QuadRole::spark, 0, 2);
    addTagged(list, QuadRole::spark, 1, 3);
    addTagged(list, QuadRole::spark, 2, 1);
    addTagged(list, QuadRole::spark, 3, 2);
    addTagged(list, QuadRole::spark, 4, 0);
    list.finish();
    ASSERT_EQ(list.quads().size(), 6500u);
    std::vector<float> sparks;
    for (const FXQuad& q : list.quads()) {
        if (q.frame.x >= 0) sparks.push_back(q.frame.x);
    }
    EXPECT_EQ(sparks, (std::vector<float>{4, 2, 0}));
}
