#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "ArenaFixture.h"
#include "graphics/Arena.h"
#include "graphics/ArenaRenderer.h"
#include "platform/gl/Objects.h"
#include "support/GlTest.h"

using namespace skerryvale;
using namespace skerryvale::graphics;
using skerryvale::testing::ArenaRig;

namespace {

// One arena on the GPU for the whole suite: building it takes a while on a software rasteriser.
class ArenaGpu : public skerryvale::testing::GlTest {
protected:
    struct Shared {
        ArenaRig rig;
        ArenaRenderer renderer{ArenaRenderer::Inputs::load(scene::Art::forExecutable())};
        int slices = 0;
        Shared() {
            rig.arena = std::make_unique<Arena>(skerryvale::testing::generatedAssets(), false);
            while (!renderer.startUp(*rig.arena)) ++slices;
            ++slices;
        }
    };
    static std::unique_ptr<Shared>& held() {
        static std::unique_ptr<Shared> s;
        return s;
    }
    static Shared& shared() {
        if (!held()) held() = std::make_unique<Shared>();
        return *held();
    }
    // The GL objects go before the suite's context does.
    static void TearDownTestSuite() {
        held().reset();
        GlTest::TearDownTestSuite();
    }
};

std::vector<float> nebula(ArenaRenderer& renderer) {
    std::vector<float> texels(RenderPasses::kNebulaWidth * RenderPasses::kNebulaHeight * 4);
    glGetTextureImage(renderer.passes().nebula(), 0, GL_RGBA, GL_FLOAT,
                      static_cast<GLsizei>(texels.size() * sizeof(float)), texels.data());
    return texels;
}

// Bright pixels (any channel above 200) in a band of rows.
int brightIn(const std::vector<std::uint8_t>& rgba, int width, int rowFrom, int rowTo) {
    int n = 0;
    for (int y = rowFrom; y < rowTo; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            if (std::max({p[0], p[1], p[2]}) > 200) ++n;
        }
    }
    return n;
}

TEST_F(ArenaGpu, StartsUpInSlicesAndLeavesTheWarmUpSceneBehind) {
    Shared& s = shared();
    // Programs, passes, the environment, then five warm-up frames: one more lamp lit each time.
    EXPECT_EQ(s.slices, 8);
    EXPECT_TRUE(s.renderer.ready());
    EXPECT_FALSE(s.rig.arena->warmingUp());
    for (const auto& lamp : s.rig.arena->flashLamps()) {
        EXPECT_EQ(lamp.node->light->intensity, 0);
        EXPECT_EQ(lamp.node->position(), (scene::Vec3f{}));
    }
}

TEST_F(ArenaGpu, TheNebulaRunsOnEvenFramesInFlightAndEveryFrameInTheHangar) {
    Shared& s = shared();
    Arena& arena = *s.rig.arena;
    gl::Texture target = gl::createTexture2D(GL_SRGB8_ALPHA8, 64, 36);
    const ArenaRenderer::Destination to{target.get(), 64, 36};
    Combat& game = s.rig.fly(1);
    arena.update(game, 0.1, 0);
    if (s.renderer.frameIndex() % 2 == 1) {
        ASSERT_TRUE(s.renderer.submit(arena, to));
    }
    ASSERT_TRUE(s.renderer.submit(arena, to));  // even: computed
    const std::vector<float> first = nebula(s.renderer);
    arena.update(game, 0.1, 0);
    ASSERT_TRUE(s.renderer.submit(arena, to));  // odd, in flight: left as it was
    EXPECT_EQ(nebula(s.renderer), first);
    arena.update(game, 0.1, 0);
    ASSERT_TRUE(s.renderer.submit(arena, to));  // even again
    const std::vector<float> third = nebula(s.renderer);
    EXPECT_NE(third, first);
    game.phase = Phase::hangar;
    arena.update(game, 0.1, 0);
    ASSERT_TRUE(s.renderer.submit(arena, to));  // odd, but in the hangar
    EXPECT_NE(nebula(s.renderer), third);
    // A forgotten simulation counts as no hangar: odd frames skip the nebula.
    arena.reset();
    if (s.renderer.frameIndex() % 2 == 0) {
        ASSERT_TRUE(s.renderer.submit(arena, to));
    }
    const std::vector<float> before = nebula(s.renderer);
    arena.update(game, 0.1, 0);
    arena.reset();
    ASSERT_TRUE(s.renderer.submit(arena, to));
    EXPECT_EQ(nebula(s.renderer), before);
}

TEST_F(ArenaGpu, ADestinationOfANewSizeReplacesTheTargetsAndNoSizeSkipsTheFrame) {
    Shared& s = shared();
    Arena& arena = *s.rig.arena;
    gl::Texture small = gl::createTexture2D(GL_SRGB8_ALPHA8, 64, 36);
    gl::Texture wide = gl::createTexture2D(GL_SRGB8_ALPHA8, 96, 54);
    ASSERT_TRUE(s.renderer.submit(arena, {small.get(), 64, 36}));
    EXPECT_EQ(s.renderer.passes().width(), 64);
    ASSERT_TRUE(s.renderer.submit(arena, {wide.get(), 96, 54}));
    EXPECT_EQ(s.renderer.passes().width(), 96);
    EXPECT_EQ(s.renderer.passes().height(), 54);
    ASSERT_TRUE(s.renderer.submit(arena, {small.get(), 64, 36}));
    EXPECT_EQ(s.renderer.passes().width(), 64);
    const std::uint64_t frames = s.renderer.frameIndex();
    EXPECT_FALSE(s.renderer.submit(arena, {small.get(), 0, 36}));
    EXPECT_FALSE(s.renderer.submit(arena, {small.get(), 64, 0}));
    EXPECT_FALSE(s.renderer.submit(arena, {0, 64, 36}));
    EXPECT_EQ(s.renderer.frameIndex(), frames);  // nothing was drawn
    EXPECT_FALSE(s.renderer.capture(arena, 0, 0).has_value());
}

// A photo is the frame at the asked size with its top row first: a dreadnought near the top of
// the field lights the top of the picture, not the bottom.
TEST_F(ArenaGpu, APhotoHoldsTheFrameWithTheTopOfTheSceneInItsTopRows) {
    Shared& s = shared();
    Arena& arena = *s.rig.arena;
    arena.reset();
    Combat& game = s.rig.fly(1);
    game.player = {260, 450};
    Enemy& boss = s.rig.add(Hull::seraph, {800, 110}, 90);
    boss.age = 10;
    arena.update(game, 0.02, 0);
    arena.event(BlastEffect{{800, 110}, Hull::seraph, true, 1});  // a bright flash up there
    arena.update(game, 0.02, 0);
    const auto rgba = s.renderer.capture(arena, 320, 180);
    ASSERT_TRUE(rgba.has_value());
    ASSERT_EQ(rgba->size(), 320u * 180 * 4);
    const int top = brightIn(*rgba, 320, 0, 60);
    const int bottom = brightIn(*rgba, 320, 120, 180);
    EXPECT_GT(top, 40);
    EXPECT_GT(top, 4 * std::max(bottom, 1));
    arena.reset();
}

}  // namespace
