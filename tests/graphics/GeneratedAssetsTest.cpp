/*
 * Loads the assets produced by the build through the same art lookup as the game, and checks that
 * they fit the code that consumes them. Hulls go through loading, summarizing and display as an
 * enemy, fittings are assembled for the two extremes of a loadout, and pictures are decoded to
 * their expected pixel formats. The checks are mostly relations between values, so regenerated art
 * can change in detail without breaking them.
 */
#include <gtest/gtest.h>

#include "engine/Hull.h"
#include "graphics/AlienHull.h"
#include "graphics/Fittings.h"
#include "graphics/Hulls.h"

using namespace skerryvale;
using namespace skerryvale::graphics;

namespace {

// The build tree's generated assets, read the way the game reads them.
TEST(GeneratedAssets, EveryHullModelLoadsIntactWithItsFragments) {
    const scene::Art art = scene::Art::forExecutable();
    for (Hull hull : kAllHulls) {
        SCOPED_TRACE(std::string(rawValue(hull)));
        HullAsset asset = HullAsset::load(art, hull);
        HullSummary s = summarize(asset);
        EXPECT_GT(s.nodes, 0u);
        // Holds when nodes carry at least one primitive each; a smaller count means that some node
        // has nothing to draw.
        EXPECT_GE(s.primitives, s.nodes);
        EXPECT_GT(s.triangles, 0u);
        EXPECT_GT(s.materials, 0u);
        // The merged ship holds exactly the fragments' triangles.
        std::size_t merged = 0;
        for (const auto& e : asset.intact->children().at(0)->geometry->elements)
            merged += e.primitiveCount;
        EXPECT_EQ(merged, s.triangles);
        Enemy enemy;
        enemy.hull = hull;
        enemy.radius = 40;
        enemy.elite = Elite::warden;
        enemy.swarm = true;
        AlienHull shown(enemy, *asset.intact);
        shown.update(enemy, 1, 1, 0.94);  // 0.06 s after the hit: half the swell
        // Half the swell adds 3 percent to the radius: 40 × 1.03 = 41.2.
        EXPECT_NEAR(shown.body()->scale().x, 40 * 1.03, 1e-3);
    }
}

TEST(GeneratedAssets, TheFittingsBuildEveryModelForEmptyAndFullBuilds) {
    // One instance serves every mount, so whatever it keeps from one build is still there for the
    // next.
    Fittings fittings(scene::Art::forExecutable());
    EXPECT_EQ(fittings.accents().size(), 5u);
    Loadout empty;
    Loadout full;
    // Raises each catalog upgrade to its cap, the largest build a player can reach.
    for (const Upgrade& u : Loadout::catalog()) full.levels[u.key] = u.cap;
    for (Weapon mount : kAllWeapons) {
        SCOPED_TRACE(std::string(rawValue(mount)));
        for (const char* name : {"gear", "drone", "chassis"}) {
            auto few = fittings.model(name, empty, mount);
            auto many = fittings.model(name, full, mount);
            // Equality is allowed because a model may gain no parts from upgrades.
            EXPECT_LE(few->children().size(), many->children().size()) << name;
            EXPECT_FALSE(many->children().empty()) << name;
        }
        EXPECT_EQ(fittings.stage(), 3);
        fittings.tick(1, 1.0 / 60, false);
    }
}

TEST(GeneratedAssets, EveryPictureDecodes) {
    const scene::Art art = scene::Art::forExecutable();
    struct Case {
        const char* name;
        scene::Image::Format format;
    };
    const Case cases[] = {
        {"space.webp", scene::Image::Format::rgba8},
        {"pickup-shield.webp", scene::Image::Format::rgba8},
        {"flight-room.hdr", scene::Image::Format::rgba32f},
        {"smaa-area.png", scene::Image::Format::rgba8},
        {"smaa-search.png", scene::Image::Format::rgba8},
    };
    for (const Case& c : cases) {
        scene::Image image = art.image(c.name);
        EXPECT_EQ(image.format, c.format) << c.name;
        EXPECT_GT(image.width, 0) << c.name;
        // The cast comes first so that the product is computed in size_t and not in int. The width
        // was checked above because a negative one would turn into a huge value here.
        EXPECT_EQ(image.pixels.size(),
                  static_cast<std::size_t>(image.width) * image.height * image.bytesPerPixel())
            << c.name;
    }
}

}  // namespace
