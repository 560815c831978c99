/*
 * Checks the step that turns a list of quads into draw runs. A quad's program lane decides its
 * blend class and its layer w decides its depth mode; splitRuns() then joins neighbours that agree
 * on both, without reordering. The last tests cover two things taken from the frame: the bloom
 * strength, and the set of lanes whose change makes the nebula inputs differ.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "graphics/EffectRuns.h"

using namespace skerryvale::graphics;

namespace {

// The lane is a raw float, not a Program, so that tests can also pass numbers outside the enum.
FXQuad quad(float program, float depthMode = 0) {
    FXQuad q;
    q.parameters.y = program;
    q.layer.w = depthMode;
    return q;
}

TEST(SelectedProgram, RoundsToTheNearestAndRejectsWhatLiesOutside) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        float lane;
        std::optional<Program> expected;
    };
    // Lanes from −0.5 up to, but not including, 16.5 select a program; NaN and the infinities
    // select none.
    const Row rows[] = {
        {0, Program::ember},
        {16, Program::ward},
        {16.49f, Program::ward},
        {16.5f, std::nullopt},
        {17, std::nullopt},
        {10.49f, Program::diamond},
        {10.5f, Program::round},  // halves round up
        {-0.5f, Program::ember},
        // "y + 0.5, truncated" would give ember for everything down to −1.5.
        {-0.6f, std::nullopt},
        {-1, std::nullopt},
        {-1.4f, std::nullopt},
        {nan, std::nullopt},
        {inf, std::nullopt},
        {-inf, std::nullopt},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(selectedProgram(r.lane), r.expected) << r.lane;
    }
}

TEST(BlendClass, NormalForTheFourFlatProgramsAdditiveForTheRest) {
    for (int raw = 0; raw < kProgramCount; ++raw) {
        const Program p = static_cast<Program>(raw);
        const bool normal = p == Program::diamond || p == Program::round || p == Program::pickup ||
                            p == Program::normalSolid;
        EXPECT_EQ(blendClass(quad(static_cast<float>(raw))),
                  normal ? BlendClass::normal : BlendClass::additive)
            << raw;
    }
    // A program number out of range still gets a class, additive, so such a quad can be placed in
    // a run.
    EXPECT_EQ(blendClass(quad(17)), BlendClass::additive);
    EXPECT_EQ(blendClass(quad(-1)), BlendClass::additive);
}

TEST(DepthMode, ExactlyOneOrTwoElseRead) {
    EXPECT_EQ(depthMode(quad(0, 0)), DepthMode::read);
    EXPECT_EQ(depthMode(quad(0, 1)), DepthMode::opaque);
    EXPECT_EQ(depthMode(quad(0, 2)), DepthMode::overlay);
    // Unlike the program lane, this one is not rounded: 3 and 0.5 both fall back to read.
    EXPECT_EQ(depthMode(quad(0, 3)), DepthMode::read);
    EXPECT_EQ(depthMode(quad(0, 0.5f)), DepthMode::read);
}

TEST(SplitRuns, TheEdgeCasesOfTheEffectPass) {
    const float solid = static_cast<float>(rawValue(Program::solid));
    const float normalSolid = static_cast<float>(rawValue(Program::normalSolid));
    const float ember = static_cast<float>(rawValue(Program::ember));
    struct Row {
        const char* name;
        std::vector<FXQuad> quads;
        std::size_t runs;
        std::size_t drawn;
    };
    std::vector<FXQuad> alternating;
    for (int i = 0; i < 10; ++i) alternating.push_back(quad(i % 2 == 0 ? solid : normalSolid));
    std::vector<FXQuad> sparks(1000, quad(ember));
    // One more than the 6500 that may be drawn, so the surplus quad is left out of the run.
    std::vector<FXQuad> overfull(6501, quad(ember));
    // The program is the same throughout, so only the depth mode cuts the list, into runs of 2, 1,
    // 2 and 1 quads.
    std::vector<FXQuad> modes = {quad(ember, 0), quad(ember, 0), quad(ember, 2),
                                 quad(ember, 1), quad(ember, 1), quad(ember, 0)};
    const Row rows[] = {
        {"empty list", {}, 0, 0},
        {"alternating additive and normal", alternating, 10, 10},
        {"1,000 sparks", sparks, 1, 1000},
        {"6,501 quads", overfull, 1, 6500},
        {"depth modes change", modes, 4, 6},
    };
    // The same vector serves every row, so splitRuns() has to replace the earlier contents, not
    // append to them.
    std::vector<EffectRun> runs;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        splitRuns(r.quads, runs);
        EXPECT_EQ(runs.size(), r.runs);
        std::size_t drawn = 0;
        std::size_t next = 0;
        for (const EffectRun& run : runs) {
            EXPECT_EQ(run.first, next);  // the runs cover the drawn quads in order
            next = run.first + run.count;
            drawn += run.count;
        }
        EXPECT_EQ(drawn, r.drawn);
    }
}

TEST(SplitRuns, ARunKeepsTheClassAndModeOfItsQuads) {
    // Programs 10 and 11 share a run because both blend normally in the same depth mode; a run may
    // mix programs.
    std::vector<FXQuad> quads = {quad(10, 1), quad(11, 1), quad(0, 0), quad(13, 0), quad(14, 2)};
    std::vector<EffectRun> runs;
    splitRuns(quads, runs);
    const std::vector<EffectRun> expected = {
        {0, 2, BlendClass::normal, DepthMode::opaque},
        {2, 1, BlendClass::additive, DepthMode::read},
        {3, 1, BlendClass::normal, DepthMode::read},
        {4, 1, BlendClass::additive, DepthMode::overlay},
    };
    EXPECT_EQ(runs, expected);
}

TEST(BloomStrength, GrowsWithTheBeatAndTheFlash) {
    FXFrame f;
    EXPECT_FLOAT_EQ(bloomStrength(f), 0.43f);
    f.clock.w = 1;
    f.travel.z = 1;
    // At full beat and flash both shares add to the base: 0.43 + 0.09 + 0.55 = 1.07.
    EXPECT_FLOAT_EQ(bloomStrength(f), 0.43f + 0.09f + 0.55f);
}

TEST(NebulaInputs, AreTheLanesTheKernelReads) {
    // A lane that the kernel reads but the inputs leave out would make two different frames
    // compare equal; a lane it ignores must not make them differ.
    FXFrame a;
    FXFrame b = a;
    b.travel = {1, 2, 3, 4};  // not read by the kernel
    b.camera = {2, 3, 4, 0};
    b.clock.x = 5;
    EXPECT_EQ(NebulaInputs::of(a), NebulaInputs::of(b));
    FXFrame c = a;
    c.clock.w = 0.5f;
    EXPECT_NE(NebulaInputs::of(a), NebulaInputs::of(c));
    c = a;
    c.sky.y = 0.5f;
    EXPECT_NE(NebulaInputs::of(a), NebulaInputs::of(c));
    c = a;
    c.sky.z = 3;  // the camera offset is the vertex program's
    EXPECT_EQ(NebulaInputs::of(a), NebulaInputs::of(c));
}

}  // namespace
