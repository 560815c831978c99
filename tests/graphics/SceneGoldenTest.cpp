#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestScenes.h"
#include "platform/gl/Objects.h"
#include "support/GlTest.h"
#include "support/GoldenImage.h"

namespace skerryvale {
namespace {

using graphics::FXQuad;
using graphics::Program;

// The named test scenes at 320 × 180, through the whole chain. The same driver draws the same
// bytes; the tolerance leaves room for another build of it: channels may differ by 3, one in
// 2,000 by more, none by more than 48.
constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr testing::GoldenTolerance kTolerance{3, 2000, 48};

class SceneGolden : public testing::GlTest {
public:
    static void TearDownTestSuite() {
        chain().reset();
        GlTest::TearDownTestSuite();
    }

protected:
    static std::unique_ptr<tools::TestFrameRenderer>& chain() {
        static std::unique_ptr<tools::TestFrameRenderer> c;
        return c;
    }
    static const scene::Art& art() {
        static const scene::Art a = scene::Art::forExecutable();
        return a;
    }
    static testing::Picture draw(const tools::TestScene& scene,
                                 const std::vector<FXQuad>* quads = nullptr) {
        if (!chain()) chain() = std::make_unique<tools::TestFrameRenderer>(art());
        gl::Texture out = gl::createTexture2D(GL_SRGB8_ALPHA8, kWidth, kHeight);
        const bool drawn = quads ? chain()->draw(scene, out.get(), kWidth, kHeight, *quads)
                                 : chain()->draw(scene, out.get(), kWidth, kHeight);
        EXPECT_TRUE(drawn);
        testing::Picture p;
        p.width = kWidth;
        p.height = kHeight;
        p.rgba = gl::readTextureBytes(out, kWidth, kHeight, 4);
        return p;
    }
};

TEST_F(SceneGolden, EveryNamedSceneLooksAsKept) {
    for (const std::string& name : tools::TestScene::names()) {
        SCOPED_TRACE(name);
        tools::TestScene scene(name, art());
        chain().reset();  // each scene starts from a nebula of its own
        testing::expectGolden(SKERRYVALE_GOLDEN_DIR, "scene-" + name, draw(scene), kTolerance);
    }
}

// The tolerance is tight enough to see a change in what a program draws: the swarm's sparks
// shaded as flat quads, or the fighter's shield at half its charge, no longer match.
TEST_F(SceneGolden, AChangedProgramNoLongerMatches) {
    testing::Picture kept;
    ASSERT_TRUE(testing::readPng(std::string(SKERRYVALE_GOLDEN_DIR) + "/scene-swarm.png", kept));
    tools::TestScene scene("swarm", art());
    struct Row {
        const char* name;
        void (*change)(FXQuad&);
    };
    const Row rows[] = {
        {"sparks as solid quads",
         [](FXQuad& q) {
             if (q.parameters.y == graphics::programLane(Program::ember)) {
                 q.parameters.y = graphics::programLane(Program::solid);
             }
         }},
        {"the shield at half charge",
         [](FXQuad& q) {
             if (q.parameters.y == graphics::programLane(Program::shield)) q.parameters.z *= 0.5f;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<FXQuad> quads(scene.quads().begin(), scene.quads().end());
        for (FXQuad& q : quads) row.change(q);
        chain().reset();
        EXPECT_FALSE(testing::goldenDifference(kept, draw(scene, &quads), kTolerance).empty());
    }
}

}  // namespace
}  // namespace skerryvale
