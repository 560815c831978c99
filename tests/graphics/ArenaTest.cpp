/*
 * These tests drive an Arena the way a game frame would: a simulation state goes in through update
 * with a time step, effects go in through event, and the scene nodes, lamps, escorts and debris
 * pools are then read back. Field positions become scene positions as x − 800 and 450 − y, so most
 * expected coordinates follow from the player or enemy placed by the test. The order of calls
 * matters: an enemy has to be shown by an update before a blast can break it up, and a hit needs a
 * simulation already seen. The last tests leave the Arena out and check the wreck pieces, their
 * pools and their shared slag clock alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "ArenaFixture.h"
#include "graphics/Arena.h"
#include "graphics/Fracture.h"

using namespace skerryvale;
using namespace skerryvale::graphics;
using scene::Color;
using scene::Node;
using scene::Quat;
using scene::Vec3f;
using skerryvale::testing::ArenaRig;
using skerryvale::testing::generatedAssets;
using skerryvale::testing::plainModel;

namespace {

constexpr double pi = std::numbers::pi;

// The tolerance is absolute and applies to each component, so a caller comparing large values such
// as a scale of 22 passes a wider one.
void expectNear(Vec3f a, Vec3f b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

void expectNear(Quat a, Quat b, float tolerance = 1e-5f) {
    // q and −q are one turn.
    const float sign = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(a.x, sign * b.x, tolerance);
    EXPECT_NEAR(a.y, sign * b.y, tolerance);
    EXPECT_NEAR(a.z, sign * b.z, tolerance);
    EXPECT_NEAR(a.w, sign * b.w, tolerance);
}

// Compares addresses among the root's direct children only. A node deeper in the tree gives false,
// so true also means that the node hangs from nothing but the root.
bool inScene(const Arena& arena, const Node& node) {
    for (const auto& child : arena.root()->children()) {
        if (child.get() == &node) return true;
    }
    return false;
}

// Starts from the generated set and swaps in plain models with a chosen number of fragments, so
// that a test can count debris exactly. Hulls not listed keep their generated model.
ArenaAssets withModels(std::initializer_list<std::pair<Hull, std::size_t>> models) {
    ArenaAssets assets = generatedAssets();
    for (auto [hull, count] : models)
        assets.hulls[static_cast<std::size_t>(hull)] = plainModel(count);
    return assets;
}

// Without an id the blast is tied to no shown enemy: it still flashes and shakes, but only the
// fighter's own hull breaks up that way.
BlastEffect blastAt(Point p, Hull hull, bool big, std::optional<std::int64_t> id = std::nullopt) {
    BlastEffect b;
    b.p = p;
    b.hull = hull;
    b.big = big;
    b.enemyID = id;
    return b;
}

// ---- construction ----------------------------------------------------------------------------

TEST(Arena, DebrisPoolsHoldNinetySixNodesPerOrdinaryHullAndOnePerTemplateOtherwise) {
    // The four models cover both sides of the pool rule. Seven templates share 96 nodes as 13 each
    // with 5 left over, so the first five hold 14. With 120 templates an even share would be none,
    // and each still gets one node. The crown and the fighter get one per template whatever their
    // count.
    ArenaRig rig(
        withModels({{Hull::manta, 7}, {Hull::beetle, 120}, {Hull::crown, 7}, {Hull::fighter, 7}}));
    const Arena& arena = *rig.arena;
    struct Row {
        Hull hull;
        std::vector<std::size_t> sizes;
    } rows[] = {
        {Hull::manta, {14, 14, 14, 14, 14, 13, 13}},
        {Hull::beetle, std::vector<std::size_t>(120, 1)},
        {Hull::crown, std::vector<std::size_t>(7, 1)},
        {Hull::fighter, std::vector<std::size_t>(7, 1)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(rawValue(r.hull)));
        const auto& fragments = arena.model(r.hull).fragments;
        ASSERT_EQ(fragments.size(), r.sizes.size());
        for (std::size_t i = 0; i < fragments.size(); ++i) {
            // Pools are looked up by the address of the template fragment, so the reference must
            // come from the arena's own model and not from a copy of it.
            const auto* pool = arena.wrecks().pool(*fragments[i]);
            ASSERT_NE(pool, nullptr);
            EXPECT_EQ(pool->size(), r.sizes[i]) << "template " << i;
            // Burn-ready copies, each with materials of its own.
            for (const auto& node : *pool) {
                // The pointers are compared, not the contents. A piece has its burn times
                // rewritten when it breaks off, which would reach the template too if the material
                // were shared.
                const auto& material = node->children().at(0)->geometry->materials.at(0);
                EXPECT_NE(material, fragments[i]->children()[0]->geometry->materials[0]);
                ASSERT_TRUE(material->burn.has_value());
                EXPECT_EQ(material->roughness, 0.7f);
            }
        }
    }
    // Every ordinary hull of the generated set has 96 pooled nodes in all.
    std::size_t total = 0;
    for (const auto& fragment : arena.model(Hull::wraith).fragments) {
        total += arena.wrecks().pool(*fragment)->size();
    }
    // With more than 96 templates the minimum of one node each would push the total above 96, so
    // the exact sum is only expected below that.
    if (arena.model(Hull::wraith).fragments.size() <= 96) {
        EXPECT_EQ(total, 96u);
    }
}

TEST(Arena, TheWarmUpShowsEveryMaterialOnceThenLeavesNothingAndDarkLamps) {
    // The arena is built here directly so that the test itself can step through the warm-up:
    // begin, light the lamps one at a time, end.
    Arena arena(generatedAssets(), false);
    arena.beginWarmUp();
    EXPECT_TRUE(arena.warmingUp());
    for (const auto& lamp : arena.flashLamps()) {
        // The lamps wait dark and far to the side until each is lit, and lighting one also brings
        // it to the middle.
        EXPECT_EQ(lamp.node->position(), (Vec3f{3000, 0, 65}));
        EXPECT_EQ(lamp.node->light->intensity, 0);
    }
    // Taken while the warm-up nodes are still in the tree, so that the smaller count afterwards
    // shows they were removed and not merely hidden.
    const std::size_t before = arena.root()->descendantCount();
    for (std::size_t i = 0; i < 4; ++i) {
        arena.lightWarmUpLamp(i);
        // All four lamps are checked after each step because the number of lit lamps has to grow:
        // after the second step lamps 0 and 1 stand at 650 while 2 and 3 are still at 0.
        for (std::size_t k = 0; k < 4; ++k) {
            const auto& lamp = arena.flashLamps()[k];
            EXPECT_EQ(lamp.node->light->intensity, k <= i ? 650 : 0);  // lit ones stay lit
        }
        EXPECT_EQ(arena.flashLamps()[i].node->position(), (Vec3f{0, 0, 65}));
    }
    arena.endWarmUp();
    EXPECT_FALSE(arena.warmingUp());
    EXPECT_LT(arena.root()->descendantCount(), before);
    for (const auto& child : arena.root()->children()) EXPECT_NE(child->name, "warm-up");
    // Ending the warm-up has to put the lamps out as well. A lamp left at 650 with no life would
    // light the first frames of play.
    for (const auto& lamp : arena.flashLamps()) {
        EXPECT_EQ(lamp.node->position(), (Vec3f{}));
        EXPECT_EQ(lamp.node->light->intensity, 0);
        EXPECT_EQ(lamp.life, 0);
    }
}

TEST(Arena, TheSceneGraphAfterConstruction) {
    ArenaRig rig;
    const Arena& arena = *rig.arena;
    EXPECT_EQ(arena.sky()->position(), (Vec3f{0, 0, -130}));
    EXPECT_EQ(arena.sky()->renderingOrder, -3);
    EXPECT_EQ(arena.clouds()->position(), (Vec3f{0, 0, -120}));
    EXPECT_EQ(arena.clouds()->renderingOrder, -2);
    // The sky first, then the clouds.
    EXPECT_EQ(arena.root()->children().at(0), arena.sky());
    EXPECT_EQ(arena.root()->children().at(1), arena.clouds());
    EXPECT_EQ(arena.camera()->position(), (Vec3f{0, 0, 1200}));
    EXPECT_EQ(arena.camera()->camera->orthographicScale, 450);
    // From z 1200 these planes cover scene depths from 1199 down to −1200, so the sky at −130,
    // which is 1330 away from the camera, is well inside.
    EXPECT_EQ(arena.camera()->camera->zNear, 1);
    EXPECT_EQ(arena.camera()->camera->zFar, 2400);
    EXPECT_EQ(arena.frame().camera.x, 1.0f);
    EXPECT_EQ(arena.frame().clock, (Float4{}));
    // The rim light starts sRGB (59, 147, 255) and shines at the origin along its −z.
    const auto& rim = *arena.rimLamp();
    EXPECT_EQ(rim.light->kind, scene::Light::Kind::directional);
    EXPECT_EQ(rim.light->intensity, 495);
    // A directional light has only a direction, so the test turns −z by the lamp's orientation. A
    // lamp at (400, −50, 200) looking at the origin gives exactly this vector.
    const Vec3f toward = rim.orientation().rotate({0, 0, -1});
    expectNear(toward, scene::normalize(Vec3f{-400, 50, -200}));
    for (const auto& lamp : arena.flashLamps()) {
        EXPECT_EQ(lamp.node->light->attenuationEnd, 210);
        EXPECT_EQ(lamp.node->light->attenuationFalloff, 1.5f);
    }
    // The fighter: its glowing core, the hull model scaled 22, then the gear.
    const auto& fighter = arena.fighter()->children();
    // The order of the children is fixed here because the lines below reach the core, the mesh and
    // the gear by index.
    ASSERT_EQ(fighter.size(), 3u);
    EXPECT_EQ(fighter[0]->position(), (Vec3f{0, 25, 0}));
    EXPECT_EQ(fighter[1], arena.fighterMesh());
    EXPECT_EQ(arena.fighterMesh()->scale(), (Vec3f{22, 22, 22}));
    EXPECT_EQ(fighter[2], arena.gear());
    // Unlit backdrops that write no depth: the star field tinted, the nebula blended over it.
    const scene::Material& sky = *arena.sky()->geometry->materials[0];
    const scene::Material& clouds = *arena.clouds()->geometry->materials[0];
    // Both planes lie behind everything else and are drawn first by their negative rendering
    // order. Writing no depth keeps them from hiding anything drawn later.
    for (const scene::Material* m : {&sky, &clouds}) {
        EXPECT_EQ(m->lightingModel, scene::LightingModel::constant);
        EXPECT_FALSE(m->writesToDepthBuffer);
    }
    EXPECT_EQ(*sky.multiply.color, Color::fromSRGB(0.337, 0.416, 0.518));
    EXPECT_EQ(clouds.diffuse.externalTexture, Arena::kNebulaTexture);
    EXPECT_EQ(clouds.blendMode, scene::BlendMode::alpha);
    // The backdrop cut to 16:9.
    const auto& image = arena.sky()->geometry->materials[0]->diffuse.image;
    ASSERT_NE(image, nullptr);
    // The height is checked from the width in whole numbers, rounding down, just as the cut itself
    // rounds.
    EXPECT_EQ(image->width * 9 / 16, image->height);
}

TEST(Arena, TheBackdropCutAlwaysLiesInsideThePicture) {
    // The longer side is cut and the cut is centred, rounding down. 1600x1000 keeps 900 rows and
    // skips (1000 − 900) / 2 = 50. 1601x902 would allow 900.56 rows, takes 900 and skips 1. For
    // 16x1 the height is the limit: 1 × 16 / 9 gives 1 column, starting at (16 − 1) / 2 = 7.
    struct Row {
        int width, height;
        int cutWidth, cutHeight;
        int x, y;  // the first pixel taken
    } rows[] = {
        {1600, 900, 1600, 900, 0, 0},   {1600, 1000, 1600, 900, 0, 50},
        {1601, 902, 1601, 900, 0, 1},   {2000, 900, 1600, 900, 200, 0},
        {3200, 900, 1600, 900, 800, 0}, {16, 1, 1, 1, 7, 0},
        {1000, 1, 1, 1, 499, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height));
        scene::Image picture;
        picture.width = r.width;
        picture.height = r.height;
        picture.pixels.resize(static_cast<std::size_t>(r.width) * r.height * 4);
        for (int y = 0; y < r.height; ++y) {
            for (int x = 0; x < r.width; ++x) {
                std::uint8_t* p = &picture.pixels[(static_cast<std::size_t>(y) * r.width + x) * 4];
                // Each pixel carries its own column and row, wrapped at 251 to fit a byte, so a
                // cut that is off by one pixel or reads the wrong row shows in the values.
                p[0] = static_cast<std::uint8_t>(x % 251);
                p[1] = static_cast<std::uint8_t>(y % 251);
            }
        }
        const auto cut = cropToWide(picture);
        ASSERT_TRUE(cut.has_value());
        EXPECT_EQ(cut->width, r.cutWidth);
        EXPECT_EQ(cut->height, r.cutHeight);
        EXPECT_EQ(cut->pixels[0], r.x % 251);
        EXPECT_EQ(cut->pixels[1], r.y % 251);
        // The first pixel proves where the cut starts and the last one where it ends. For 2000x900
        // the last column is 200 + 1600 − 1 = 1799, stored as 1799 % 251 = 42.
        const std::size_t last = cut->pixels.size() - 4;
        EXPECT_EQ(cut->pixels[last], (r.x + r.cutWidth - 1) % 251);
        EXPECT_EQ(cut->pixels[last + 1], (r.y + r.cutHeight - 1) % 251);
    }
    // In whole numbers 1 × 9 / 16 is 0, so the cut would have no rows; the result is then empty
    // instead of an image without pixels.
    scene::Image sliver;
    sliver.width = 1;
    sliver.height = 1000;
    sliver.pixels.resize(4000);
    EXPECT_FALSE(cropToWide(sliver).has_value());  // nothing 16:9 fits in one column
}

// ---- the mirror ------------------------------------------------------------------------------

TEST(Arena, TheFighterRollEasesTowardTheClimbRate) {
    // "climbed": a frame of 0.1 s from y 450 to 464.4 first, a target of 0.3 eased by 0.9:
    // the bank is then 0.27.
    struct Row {
        const char* name;
        bool climbed;
        Phase phase;
        double y;
        double dt;
        double bank;
    } rows[] = {
        {"dt 0 keeps the bank", true, Phase::flight, 700, 0, 0.27},
        {"a climb asking for 0.5 rad", false, Phase::flight, 452.4, 0.01, 0.09 * 0.5},
        {"a respawn jump down", false, Phase::flight, 900, 1.0 / 60, 0.15 * 0.85},
        {"a jump up", false, Phase::flight, 0, 1.0 / 60, -0.15 * 0.85},
        {"paused: back toward level", true, Phase::paused, 700, 0.05, 0.27 * 0.55},
        {"a long frame eases all the way", false, Phase::flight, 460, 0.2, 10.0 / 0.2 / 480},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ArenaRig rig;
        Combat& game = rig.fly();
        game.player = {300, 450};
        // An update with dt 0 only records y 450, which the next update needs for its speed. It
        // must not divide by the zero step or move the bank.
        rig.arena->update(game, 0, 0);
        ASSERT_EQ(rig.arena->previousY(), 450);
        if (r.climbed) {
            game.player.y = 464.4;
            rig.arena->update(game, 0.1, 0);
            ASSERT_NEAR(rig.arena->bank(), 0.27, 1e-9);
        }
        // The phase changes only after the climb, so the paused row starts from a bank gained in
        // flight: its target is then 0, and 0.05 s leaves 1 − 0.45 of 0.27.
        game.phase = r.phase;
        game.player.y = r.y;
        rig.arena->update(game, r.dt, 0);
        EXPECT_NEAR(rig.arena->bank(), r.bank, 1e-9);
        // If y were not copied while paused or with dt 0, the first frame of flight afterwards
        // would see the whole difference as one sudden climb.
        EXPECT_EQ(rig.arena->previousY(), r.y);  // copied in every phase, also with dt 0
    }
}

TEST(Arena, InTheHangarTheFighterRocksAtItsStandAndNothingElseShows) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduce motion" : "motion");
        ArenaRig rig(generatedAssets(), reduced);
        Combat& game = rig.game;
        // One frame of flight comes first, so that an enemy and two drones are really on show and
        // the hangar has something to take away.
        game.phase = Phase::flight;
        game.campaign.build.levels["drones"] = 2;
        game.drones = {{200, 300}, {220, 600}};
        rig.add(Hull::manta, {900, 400});
        rig.arena->update(game, 0.5, 0);
        ASSERT_EQ(rig.arena->fleetSize(), 1u);
        game.phase = Phase::hangar;
        rig.arena->update(game, 0.5, 0);
        const Node& fighter = *rig.arena->fighter();
        // The stand is a fixed place and size: the player's position and the tier scale used in
        // flight have no part in it.
        EXPECT_EQ(fighter.position(), (Vec3f{25, 10, 24}));
        EXPECT_EQ(fighter.scale(), (Vec3f{1.8f, 1.8f, 1.8f}));
        EXPECT_FALSE(fighter.hidden);
        // Two updates of 0.5 s put the arena's time at 1.0, so the rocking gives 0.42 × sin 0.6,
        // about 0.237 rad. With reduce motion the roll is a constant instead.
        const double roll = reduced ? 0.2 : 0.42 * std::sin(0.6 * 1.0);
        expectNear(fighter.orientation(),
                   Quat::axisAngle({1, 0, 0}, static_cast<float>(roll)) *
                       Quat::axisAngle({0, 0, 1}, static_cast<float>(-pi / 2)));
        ASSERT_EQ(rig.arena->escorts().size(), 2u);
        // The escorts are kept and only hidden, while the enemy trees are dropped altogether.
        for (const auto& drone : rig.arena->escorts()) EXPECT_TRUE(drone->hidden);
        EXPECT_EQ(rig.arena->fleetSize(), 0u);
    }
}

TEST(Arena, TheFighterFollowsThePlayerWithItsTierScale) {
    struct Row {
        std::int64_t cannon, laser;
        float scale;  // investment 1, 10 and 26: tiers 0, 1 and 2
    } rows[] = {{1, 0, 1.0f}, {10, 0, 1.11f}, {20, 6, 1.22f}};
    for (const Row& r : rows) {
        ArenaRig rig;
        Combat& game = rig.fly();
        game.campaign.build.levels["cannon"] = r.cannon;
        // The levels of different weapons add up: 20 and 6 make the 26 of the last row. Each tier
        // adds 0.11 to the scale.
        if (r.laser > 0) game.campaign.build.levels["laser"] = r.laser;
        game.player = {600, 300};
        rig.arena->update(game, 0, 0);
        EXPECT_FLOAT_EQ(rig.arena->fighter()->scale().x, r.scale);
        // The player at (600, 300) lands at 600 − 800 and 450 − 300; z is the same 24 as in the
        // hangar.
        EXPECT_EQ(rig.arena->fighter()->position(), (Vec3f{-200, 150, 24}));
    }
}

TEST(Arena, FighterVisibilityByPhaseRespawnAndImmunityBlink) {
    // sin(26 t) at the times used: t = 0.1 → 0.5155; t = 0.2 → −0.8835.
    struct Row {
        const char* name;
        Phase phase;
        double respawn;
        double immunity;
        double time;
        bool hidden;
    } rows[] = {
        {"flying", Phase::flight, 0, 0, 0.1, false},
        {"dying", Phase::dying, 0, 0, 0.1, true},
        {"lost", Phase::lost, 0, 0, 0.1, true},
        {"lost, no respawn left", Phase::lost, -1, 0, 0.1, true},
        {"gone until respawn", Phase::flight, 1.5, 0, 0.1, true},
        {"paused while gone", Phase::paused, 1.5, 0, 0.1, true},
        {"the hangar ignores respawn", Phase::hangar, 1.5, 0, 0.1, false},
        {"immune, sine up", Phase::flight, 0, 2, 0.1, false},
        {"immune, sine down", Phase::flight, 0, 2, 0.2, true},
        {"paused while immune shows", Phase::paused, 0, 2, 0.2, false},
    };
    for (const Row& r : rows) {
        ArenaRig rig;
        Combat& game = rig.fly();
        game.phase = r.phase;
        game.respawn = r.respawn;
        game.immunity = r.immunity;
        // A fresh arena starts at time 0, so this single step is also the time that the blink is
        // computed from. The blink runs in flight only: the paused row at 0.2 s shows the fighter
        // although the sine is as low as in the row above it.
        rig.arena->update(game, r.time, 0);
        EXPECT_EQ(rig.arena->fighter()->hidden, r.hidden) << r.name;
    }
}

TEST(Arena, TheImmunityBlinkHidesAboutFortyPercentOfEachPeriod) {
    // sin(26 t) ≤ −0.3 for (π − 2 asin 0.3) / 2π = 0.40300 of the time.
    ArenaRig rig;
    Combat& game = rig.fly();
    // The loop covers about 24 s while this stays 5: the arena reads the immunity and leaves
    // counting it down to the simulation.
    game.immunity = 5;
    const int steps = 24000;  // 100 periods of 0.2417 s
    // Whole periods are needed for the average to mean anything. One period is 2π / 26 s and is
    // sampled 240 times, so a miscount of one sample per period moves the share by about 0.004 at
    // most.
    const double dt = 2 * pi / 26 * 100 / steps;
    int hidden = 0;
    for (int i = 0; i < steps; ++i) {
        rig.arena->update(game, dt, 0);
        if (rig.arena->fighter()->hidden) ++hidden;
    }
    EXPECT_NEAR(static_cast<double>(hidden) / steps, 0.40300, 0.002);
}

TEST(Arena, DronesShowOnlyWhileTheSimulationFliesThem) {
    ArenaRig rig;
    Combat& game = rig.fly();
    // The build's level decides how many escort nodes exist, and the simulation's list how many of
    // them show. The third node therefore exists and stays hidden.
    game.campaign.build.levels["drones"] = 3;
    game.drones = {{300, 200}, {320, 700}};  // the simulation reports two
    rig.arena->update(game, 0, 0);
    game.player.y = 450 + 0.2 * 480 * 0.1;  // bank toward 0.2 × 0.9 = 0.18
    rig.arena->update(game, 0.1, 0);
    const auto& escorts = rig.arena->escorts();
    ASSERT_EQ(escorts.size(), 3u);
    EXPECT_FALSE(escorts[0]->hidden);
    EXPECT_FALSE(escorts[1]->hidden);
    EXPECT_TRUE(escorts[2]->hidden);
    EXPECT_EQ(escorts[0]->position(), (Vec3f{-500, 250, 26}));
    EXPECT_EQ(escorts[1]->position(), (Vec3f{-480, -250, 26}));
    // The drones roll with the fighter at three tenths of its bank, here 0.3 × 0.18 = 0.054 rad.
    EXPECT_NEAR(escorts[0]->eulerAngles().x, 0.3 * rig.arena->bank(), 1e-6);
    for (const auto& e : escorts) EXPECT_TRUE(inScene(*rig.arena, *e));  // flying free

    struct Row {
        Phase phase;
        double respawn;
        bool shown;
    } rows[] = {{Phase::flight, 0, true},    {Phase::paused, 0, true}, {Phase::workshop, 0, true},
                {Phase::flight, 0.5, false}, {Phase::dying, 0, false}, {Phase::lost, 0, false},
                {Phase::hangar, 0, false}};
    // The rows share one arena and follow each other, so a phase has to set the visibility anew
    // each time and not only when the drones first appear. Pausing and the workshop keep them in
    // view; a pending respawn hides them even in flight.
    for (const Row& r : rows) {
        game.phase = r.phase;
        game.respawn = r.respawn;
        rig.arena->update(game, 0.01, 0);
        EXPECT_EQ(!escorts[0]->hidden, r.shown) << static_cast<int>(r.phase) << " " << r.respawn;
        EXPECT_TRUE(escorts[2]->hidden);
    }
}

TEST(Arena, TheEquipmentIsRebuiltOnlyWhenTheBuildChanges) {
    ArenaRig rig;
    Combat& game = rig.fly();
    rig.arena->update(game, 0, 0);
    // A copy of the child list, not a reference. It keeps the old nodes alive, so a rebuilt node
    // cannot take over an old address and pass for the same one.
    const auto gear = rig.arena->gear()->children();
    ASSERT_EQ(gear.size(), 2u);  // gear, then chassis
    rig.arena->update(game, 0.1, 0);
    EXPECT_EQ(rig.arena->gear()->children(), gear);
    // A new run usually starts with the build that is already fitted, so keeping the record of it
    // spares a rebuild.
    rig.arena->reset();  // the fitted build survives a reset
    rig.arena->update(game, 0.1, 0);
    EXPECT_EQ(rig.arena->gear()->children(), gear);
    game.campaign.build.levels["laser"] = 1;
    rig.arena->update(game, 0.1, 0);
    EXPECT_NE(rig.arena->gear()->children()[0], gear[0]);
    // The old equipment has to be detached, or the fighter would carry both sets.
    EXPECT_EQ(gear[0]->parent(), nullptr);
}

TEST(Arena, EnemiesAreMirroredOnceEnteredAndInsideTheRightEdge) {
    struct Row {
        const char* name;
        Phase phase;
        double x;
        double age;
        double hp;
        bool shown;
    } rows[] = {
        {"on the field", Phase::flight, 900, 1, 10, true},
        {"a boss at x 1780", Phase::flight, 1780, 1, 10, false},
        {"just inside", Phase::flight, 1779.9, 1, 10, true},
        {"not entered yet", Phase::flight, 900, -0.1, 10, false},
        {"just entered", Phase::flight, 900, 0, 10, true},
        {"destroyed", Phase::flight, 900, 1, 0, false},
        {"in the hangar", Phase::hangar, 900, 1, 10, false},
        {"paused", Phase::paused, 900, 1, 10, true},
    };
    // Each hidden row fails one condition: x must be below 1780, age at least 0, hp above 0 and
    // the phase not the hangar. The rows at 1779.9 and at age 0 mark the exact edges.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ArenaRig rig;
        Combat& game = rig.fly();
        game.phase = r.phase;
        Enemy& e = rig.add(Hull::crown, {r.x, 300}, 40);
        e.age = r.age;
        e.hp = r.hp;
        rig.arena->update(game, 0.01, 0);
        const AlienHull* hull = rig.arena->hullFor(e.id);
        EXPECT_EQ(hull != nullptr, r.shown);
        if (hull) {
            EXPECT_TRUE(inScene(*rig.arena, *hull->root()));
            // 1779.9 − 800 is not exact in float, hence the tolerance; 450 − 300 is, so y is
            // compared exactly.
            EXPECT_NEAR(hull->root()->position().x, r.x - 800, 1e-3);
            EXPECT_EQ(hull->root()->position().y, 150);
        }
    }
}

TEST(Arena, AnEnemyGoneLosesItsTreeAtTheNextUpdateAndAReturnGetsAFreshOne) {
    ArenaRig rig;
    Combat& game = rig.fly();
    rig.add(Hull::manta, {900, 300}, 20);
    rig.add(Hull::beetle, {1000, 500}, 25);
    rig.arena->update(game, 0.01, 0);
    ASSERT_EQ(rig.arena->fleetSize(), 2u);
    // Holds on to the node, so that it can still be looked for in the scene after the arena has
    // dropped the hull.
    const auto root = rig.arena->hullFor(1)->root();
    // The enemy stays in the simulation's list with no hp left, so the tree goes because of the hp
    // and not because the entry is missing.
    game.enemies[0].hp = 0;
    rig.arena->update(game, 0.01, 0);
    EXPECT_EQ(rig.arena->hullFor(1), nullptr);
    EXPECT_NE(rig.arena->hullFor(2), nullptr);
    EXPECT_FALSE(inScene(*rig.arena, *root));

    // A manta of another radius later shows as a new tree would.
    Enemy later = game.enemies[0];
    later.id = 7;
    later.hp = 10;
    later.radius = 33;
    game.enemies.push_back(later);
    rig.arena->update(game, 0.01, 0);
    const AlienHull* shown = rig.arena->hullFor(7);
    ASSERT_NE(shown, nullptr);
    // The yardstick is a hull built apart from the arena and updated once at the same times.
    // Anything carried over from the manta of radius 20 would show as a difference in scale, turn
    // or place.
    AlienHull fresh(later, *rig.arena->model(Hull::manta).intact);
    fresh.update(later, rig.arena->time(), game.elapsed, std::nullopt);
    EXPECT_EQ(shown->body()->scale(), fresh.body()->scale());
    expectNear(shown->body()->orientation(), fresh.body()->orientation());
    EXPECT_EQ(shown->root()->position(), fresh.root()->position());
}

TEST(Arena, TheStarPlaneDriftsAgainstThePlayer) {
    ArenaRig rig;
    Combat& game = rig.fly();
    game.player = {300, 200};
    rig.arena->update(game, 0.01, 0);
    // The plane moves 0.014 for each unit the player is away from x 800, in the opposite
    // direction: (800 − 300) × 0.014 = 7, and at x 1300 it is −7. It takes its place at once,
    // without easing.
    EXPECT_NEAR(rig.arena->sky()->position().x, 7.0, 1e-5);
    EXPECT_EQ(rig.arena->sky()->position().z, -130);
    game.phase = Phase::hangar;  // the simulated position, in every phase
    game.player = {1300, 200};
    rig.arena->update(game, 0.01, 0);
    EXPECT_NEAR(rig.arena->sky()->position().x, -7.0, 1e-5);
}

TEST(Arena, TheGradeRecoloursTheRimLightAndTheSky) {
    ArenaRig rig;
    Combat& game = rig.fly(1);
    rig.arena->update(game, 0.01, 0);
    EXPECT_EQ(rig.arena->rimLamp()->light->color, Color::fromSRGB(0x3B93FF));
    // In bytes this is (86, 106, 132), the same tint the sky material is built with, so the first
    // wave shows no change of colour.
    EXPECT_EQ(rig.arena->skyTint(), Color::fromSRGB(0x566A84));
    rig.arena->reset();
    game.campaign.wave = 15;
    rig.arena->update(game, 0.01, 0);  // after a reset the grade is taken at once
    EXPECT_DOUBLE_EQ(rig.arena->look().grade, 0.85);
    EXPECT_EQ(rig.arena->rimLamp()->light->color, look::rimColour(0.85));
}

// ---- events ----------------------------------------------------------------------------------

TEST(Arena, BlastsLightTheLampWithTheLeastLifeAndNeverSumItsGlow) {
    ArenaRig rig;
    Combat& game = rig.fly();
    Arena& arena = *rig.arena;
    arena.update(game, 0.01, 0);
    arena.event(blastAt({100, 100}, Hull::manta, false));   // lamp 0: 0.3
    // A lamp's life is counted in seconds and falls with the time step, so this makes lamp 0 the
    // shortest-lived once all four are lit.
    arena.update(game, 0.1, 0);                             // lamp 0: 0.2
    arena.event(blastAt({200, 100}, Hull::manta, true));    // lamp 1: 0.55
    arena.event(blastAt({300, 100}, Hull::beetle, false));  // lamp 2: 0.3
    arena.event(blastAt({400, 100}, Hull::crown, false));   // lamp 3: 0.3, boss colour
    // The lives are now 0.2, 0.55, 0.3 and 0.3. Lamp 0 is taken over and set to 0.55, not raised
    // to 0.75, and it moves to the new blast.
    arena.event(blastAt({500, 300}, Hull::manta, true));    // the least life: lamp 0
    const auto& lamps = arena.flashLamps();
    EXPECT_DOUBLE_EQ(lamps[0].life, 0.55);
    EXPECT_EQ(lamps[0].node->position(), (Vec3f{-300, 150, 65}));
    EXPECT_DOUBLE_EQ(lamps[1].life, 0.55);
    EXPECT_DOUBLE_EQ(lamps[2].life, 0.3);
    EXPECT_DOUBLE_EQ(lamps[3].life, 0.3);
    EXPECT_EQ(lamps[1].node->light->color, Color::fromSRGB(0xFF923E));
    // The crown's blast here is a small one, so the colour follows the hull and not the size of
    // the blast.
    EXPECT_EQ(lamps[3].node->light->color, Color::fromSRGB(0xFFA353));
    arena.update(game, 0.05, 0);
    // The brightness is 6500 times the life left: 0.55 − 0.05 gives 3250, and 0.3 − 0.05 gives
    // 1625.
    EXPECT_NEAR(lamps[0].node->light->intensity, 6500 * 0.5, 1e-2);
    EXPECT_NEAR(lamps[2].node->light->intensity, 6500 * 0.25, 1e-2);
    // A step longer than any life left must end at exactly 0; a negative life would make a
    // negative brightness.
    arena.update(game, 1, 0);
    for (const auto& lamp : lamps) {
        EXPECT_EQ(lamp.life, 0);
        EXPECT_EQ(lamp.node->light->intensity, 0);
    }
}

TEST(Arena, BlastsShakeAndBossesWhiteOutUnlessMotionIsReduced) {
    for (bool reduced : {false, true}) {
        ArenaRig rig(generatedAssets(), reduced);
        rig.arena->update(rig.fly(), 0.01, 0);
        rig.arena->event(blastAt({400, 400}, Hull::manta, false));
        EXPECT_EQ(rig.arena->look().shake, reduced ? 0 : 2);
        rig.arena->event(blastAt({400, 400}, Hull::seraph, true));
        // The result is 9 and not 2 + 9: shakes from blasts close together do not add up.
        EXPECT_EQ(rig.arena->look().shake, reduced ? 0 : 9);
        EXPECT_EQ(rig.arena->look().whiteout, reduced ? 0 : 1);
        // The first blast took lamp 0, so the second one goes to the next dark lamp.
        EXPECT_GT(rig.arena->flashLamps()[1].life, 0);  // the lamp lights either way
    }
}

TEST(Arena, AnEnemyBlastBreaksItsShownTreeIntoPooledPieces) {
    ArenaRig rig(withModels({{Hull::manta, 7}}));
    Combat& game = rig.fly();
    rig.add(Hull::manta, {900, 300}, 20);
    Arena& arena = *rig.arena;
    arena.update(game, 0.25, 0);
    const auto& fragments = arena.model(Hull::manta).fragments;
    // Pools give out nodes from the back, so this is the one the blast has to take. It must be
    // noted before the blast, which removes it from the pool.
    const Node* firstPooled = arena.wrecks().pool(*fragments[0])->back().get();
    arena.event(blastAt({900, 300}, Hull::manta, false, 1));
    const auto& live = arena.wrecks().live();
    ASSERT_EQ(live.size(), 7u);
    EXPECT_EQ(arena.wrecks().pool(*fragments[0])->size(), 13u);
    EXPECT_EQ(live[0].node.get(), firstPooled);
    // Placed where the fragment sits on the shown ship.
    const scene::Mat4 host = arena.hullFor(1)->body()->children()[0]->worldTransform();
    for (std::size_t i = 0; i < live.size(); ++i) {
        EXPECT_EQ(live[i].source, fragments[i].get());
        expectNear(live[i].node->position(),
                   (host * fragments[i]->localTransform()).transformPoint({0, 0, 0}), 1e-3f);
        const double speed = std::hypot(live[i].v.x, live[i].v.y);
        // The speed is drawn as 65 plus up to 140, and the life below as 1.1 plus up to 1.9 s. The
        // small slack on the speed is for float rounding.
        EXPECT_GE(speed, 65 - 1e-3);
        EXPECT_LE(speed, 205 + 1e-3);
        EXPECT_GE(live[i].life, 1.1);
        EXPECT_LE(live[i].life, 3.0);
        // Re-keyed to burn from now over its life.
        const auto& material = *live[i].node->children()[0]->geometry->materials[0];
        // A pooled node may have burnt before, so its start is set to the arena's time, 0.25 s
        // after the one update, and its duration to the life just drawn.
        EXPECT_FLOAT_EQ(material.burn->start, 0.25f);
        EXPECT_FLOAT_EQ(material.burn->duration, static_cast<float>(live[i].life));
        EXPECT_TRUE(inScene(arena, *live[i].node));
    }
}

TEST(Arena, BlastsWithoutATreeFlashAndShakeButSpawnNoDebris) {
    ArenaRig rig(withModels({{Hull::manta, 7}}));
    Combat& game = rig.fly();
    rig.arena->update(game, 0.1, 0);
    // An id that no update has shown is treated like none at all: there is no tree to take the
    // pieces' places from.
    rig.arena->event(blastAt({900, 300}, Hull::manta, true, 42));  // never shown
    rig.arena->event(blastAt({900, 300}, Hull::manta, true));      // no id
    EXPECT_TRUE(rig.arena->wrecks().live().empty());
    EXPECT_GT(rig.arena->flashLamps()[0].life, 0);
    // Two big blasts leave a shake of 5, the value of one.
    EXPECT_EQ(rig.arena->look().shake, 5);
}

TEST(Arena, ThePlayersFighterBreaksUpFromItsOwnMeshAndEquipment) {
    ArenaRig rig;
    Combat& game = rig.fly();
    game.campaign.build.levels["laser"] = 2;
    game.player = {400, 450};
    Arena& arena = *rig.arena;
    arena.update(game, 0.1, 0);
    std::size_t equipment = 0;
    // Counts the parts that should fly off: visible nodes with geometry, without the gear node
    // that holds them.
    arena.gear()->visit([&](Node& n) {
        if (&n != arena.gear().get() && n.geometry && !n.hidden) ++equipment;
    });
    ASSERT_GT(equipment, 0u);
    const std::size_t fragments = arena.model(Hull::fighter).fragments.size();
    arena.event(blastAt(game.player, Hull::fighter, true));  // the fighter's blast has no id
    const auto& live = arena.wrecks().live();
    // Hull fragments and equipment share the one limit of 96 live pieces. Equipment is copied on
    // the spot and has no source, which is how the count below tells the two apart.
    ASSERT_EQ(live.size(), std::min<std::size_t>(fragments + equipment, 96));
    std::size_t pooled = 0;
    for (const Wreck& w : live) {
        const double speed = std::hypot(w.v.x, w.v.y);
        // The fighter's pieces fly faster than the 65 to 205 of an enemy's.
        EXPECT_GE(speed, 110 - 1e-3);
        EXPECT_LE(speed, 350 + 1e-3);
        if (w.source) ++pooled;
    }
    // Holds for a model with more than 96 fragments as well only because the hull's own pieces are
    // spawned before the equipment.
    EXPECT_EQ(pooled, std::min<std::size_t>(fragments, 96));
}

TEST(Arena, TheDebrisBudgetKeepsTheFirstPiecesUpToNinetySixLive) {
    ArenaRig rig(withModels({{Hull::beetle, 30}, {Hull::manta, 20}}));
    Combat& game = rig.fly();
    for (int i = 0; i < 3; ++i) rig.add(Hull::beetle, {700.0 + 50 * i, 300}, 20);
    rig.add(Hull::manta, {900, 600}, 20);
    Arena& arena = *rig.arena;
    arena.update(game, 0.01, 0);
    // Ids count from 1 in the order the ships were added, so 1 to 3 are the beetles and 4 is the
    // manta.
    for (std::int64_t id = 1; id <= 3; ++id)
        arena.event(blastAt({800, 300}, Hull::beetle, false, id));
    ASSERT_EQ(arena.wrecks().live().size(), 90u);
    arena.event(blastAt({900, 600}, Hull::manta, false, 4));
    const auto& live = arena.wrecks().live();
    ASSERT_EQ(live.size(), 96u);
    const auto& manta = arena.model(Hull::manta).fragments;
    // Three beetles of 30 pieces leave room for 6. The manta's first six fragments fill it in
    // order and its other 14 are dropped; no older piece is removed to make room.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(live[90 + i].source, manta[i].get());
    arena.event(blastAt({900, 600}, Hull::manta, false, 4));  // full: nothing more
    EXPECT_EQ(arena.wrecks().live().size(), 96u);
}

TEST(Arena, ReduceMotionKeepsSixPiecesABlast) {
    ArenaRig rig(withModels({{Hull::manta, 20}}), true);
    Combat& game = rig.fly();
    rig.add(Hull::manta, {900, 300}, 20);
    rig.arena->update(game, 0.01, 0);
    rig.arena->event(blastAt({900, 300}, Hull::manta, true, 1));
    // Reduce motion keeps 6 of the 20 pieces and drops the shake, while the flash stays.
    EXPECT_EQ(rig.arena->wrecks().live().size(), 6u);
    EXPECT_GT(rig.arena->flashLamps()[0].life, 0);
    EXPECT_EQ(rig.arena->look().shake, 0);
}

TEST(Arena, ResetClearsAStormOfDebrisIntoThePoolsAtOnce) {
    ArenaRig rig(withModels({{Hull::manta, 7}}));
    Combat& game = rig.fly();
    for (int i = 0; i < 5; ++i) rig.add(Hull::manta, {700.0 + 40 * i, 300}, 20);
    Arena& arena = *rig.arena;
    arena.update(game, 0.01, 0);
    for (std::int64_t id = 1; id <= 5; ++id)
        arena.event(blastAt({800, 300}, Hull::manta, true, id));
    ASSERT_EQ(arena.wrecks().live().size(), 35u);
    // Raw pointers are enough here: the reset moves these nodes into the pools, which keep them
    // alive for the checks below.
    std::vector<const Node*> spawned;
    for (const Wreck& w : arena.wrecks().live()) spawned.push_back(w.node.get());
    arena.reset();
    EXPECT_TRUE(arena.wrecks().live().empty());
    EXPECT_EQ(arena.fleetSize(), 0u);
    for (const Node* n : spawned) EXPECT_EQ(n->parent(), nullptr);
    const auto& fragments = arena.model(Hull::manta).fragments;
    std::size_t total = 0;
    for (const auto& f : fragments) total += arena.wrecks().pool(*f)->size();
    // Five ships take five nodes from each template's pool of 13 or 14. None runs dry, so no
    // copies are made and the total returns to exactly 96.
    EXPECT_EQ(total, 96u);
    for (const auto& lamp : arena.flashLamps()) {
        EXPECT_EQ(lamp.life, 0);
        EXPECT_EQ(lamp.node->light->intensity, 0);
    }
    EXPECT_EQ(arena.bank(), 0);
    EXPECT_EQ(arena.previousY(), 450);
    EXPECT_FALSE(arena.phase().has_value());  // the simulation is forgotten
    // The next blast of the same hull takes a node that went back into its pool.
    arena.update(game, 0.01, 0);
    const Node* next = arena.wrecks().pool(*fragments[0])->back().get();
    arena.event(blastAt({800, 300}, Hull::manta, true, 1));
    ASSERT_FALSE(arena.wrecks().live().empty());
    EXPECT_EQ(arena.wrecks().live()[0].node.get(), next);
    // Returned nodes go to the back of the pool, where the next one is taken, so the new piece is
    // one that has flown before.
    EXPECT_NE(std::find(spawned.begin(), spawned.end(), next), spawned.end());
}

TEST(Arena, HeavyHitsNearAnEliteOrBossEdgeSparkAtMostEveryFourteenthOfASecond) {
    struct Row {
        const char* name;
        Hull hull;
        bool elite;
        double distance;  // from the centre; the radius is 20
        bool hit;
    } rows[] = {
        {"elite, 29.9 from its edge", Hull::manta, true, 49.9, true},
        {"elite, 30 from its edge", Hull::manta, true, 50, false},
        {"boss, inside", Hull::reaver, false, 5, true},
        {"ordinary ship, inside", Hull::manta, false, 5, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ArenaRig rig;
        Combat& game = rig.fly();
        Enemy& e = rig.add(r.hull, {800, 450}, 20);
        if (r.elite) e.elite = Elite::lancer;
        rig.arena->update(game, 0.5, 0);
        // The reach is measured from the ship's edge and the limit itself is outside: 49.9 − 20 =
        // 29.9 counts, 50 − 20 = 30 does not. An ordinary ship gives nothing even when hit near
        // its centre.
        rig.arena->event(ImpactEffect{{800 + r.distance, 450}});
        EXPECT_EQ(rig.arena->lastHit(1).has_value(), r.hit);
        if (r.hit) {
            EXPECT_EQ(*rig.arena->lastHit(1), 0.5);
            EXPECT_EQ(rig.arena->effects().glintIndex(), 1u);
        }
    }
    // 0.05 s apart: one; 0.08 s: two. A shield hit counts as well.
    ArenaRig rig;
    Combat& game = rig.fly();
    Enemy& e = rig.add(Hull::crown, {800, 450}, 40);
    // Makes sure that the crown sparks because it is a boss and not because it is an elite.
    e.elite.reset();
    Arena& arena = *rig.arena;
    arena.update(game, 1, 0);
    arena.event(ImpactEffect{{810, 450}});
    EXPECT_EQ(arena.lastHit(1), 1.0);
    // One fourteenth of a second is about 0.0714. At 1.05 s the gap is 0.05 and the hit is
    // ignored, leaving the time at 1.0; at 1.08 s the gap is 0.08 and it counts. The gap runs from
    // the last hit that counted, so steady fire cannot put the next spark off for ever.
    arena.update(game, 0.05, 0);
    arena.event(ShieldEffect{{810, 450}});
    EXPECT_EQ(arena.lastHit(1), 1.0);
    arena.update(game, 0.03, 0);
    arena.event(ShieldEffect{{810, 450}});
    EXPECT_NEAR(*arena.lastHit(1), 1.08, 1e-12);
    EXPECT_EQ(arena.effects().glintIndex(), 2u);
    // The hit swells the body at once; with reduce motion on the pulse is left out.
    arena.update(game, 0, 0);
    // The update has dt 0, so the pulse is at its full 6 percent on the radius of 40: a scale of
    // 42.4.
    EXPECT_NEAR(arena.hullFor(1)->body()->scale().x, 40 * 1.06, 1e-3);
    arena.setReduced(true);
    arena.update(game, 0, 0);
    EXPECT_NEAR(arena.hullFor(1)->body()->scale().x, 40, 1e-4);
}

TEST(Arena, ImpactsWithoutASimulationOnlyReachTheEffects) {
    ArenaRig rig;
    const std::size_t sparks = rig.arena->effects().sparks().size();
    // There has been no update, so the arena knows no enemies to measure the distance to. It must
    // cope with that and still pass the effect on.
    rig.arena->event(ImpactEffect{{800, 450}});
    EXPECT_GT(rig.arena->effects().sparks().size(), sparks);  // the effect layer's own sparks
    EXPECT_EQ(rig.arena->effects().glintIndex(), 0u);
}

// ---- wreck pieces ----------------------------------------------------------------------------

TEST(Wrecks, PiecesMoveTumbleSlowAndRetireIntoTheirPool) {
    const graphics::HullAsset model = plainModel(2);
    Wrecks wrecks;
    // A pool of a single node, so that one spawn empties it and one retirement fills it again.
    wrecks.preparePool(*model.fragments[0], {Fracture::section(*model.fragments[0], 0, 1)});
    FlightEffects effects(false);
    auto root = Node::make();
    FlightRandom rng{5};
    // A copy of the generator gives the same numbers that spawn is about to draw, so each expected
    // value below can be computed exactly. The order of the draws is therefore part of what is
    // tested: life, speed, direction, depth speed, then spin.
    FlightRandom draws = rng;
    const scene::Mat4 at = scene::Mat4::translation({10, 20, 30});
    wrecks.spawn(*model.fragments[0], true, at, false, 2.0, rng, *root);
    ASSERT_EQ(wrecks.live().size(), 1u);
    EXPECT_TRUE(wrecks.pool(*model.fragments[0])->empty());
    // A copy, because advancing changes the live piece and the starting values are needed for
    // comparison.
    const Wreck w = wrecks.live()[0];
    const double life = 1.1 + 1.9 * draws.unit();
    EXPECT_DOUBLE_EQ(w.life, life);
    const double u1 = draws.unit(), u2 = draws.unit(), u3 = draws.unit();
    const double speed = 65 + 140 * u1, a = 2 * pi * u2;
    EXPECT_FLOAT_EQ(w.v.x, static_cast<float>(speed * std::cos(a)));
    EXPECT_FLOAT_EQ(w.v.y, static_cast<float>(speed * std::sin(a)));
    // The depth speed runs from −30 to 70, so more pieces come toward the camera than fall away
    // from it.
    EXPECT_FLOAT_EQ(w.v.z, static_cast<float>(100 * (u3 - 0.3)));
    const double u4 = draws.unit();
    EXPECT_FLOAT_EQ(w.spin.x, static_cast<float>((u4 - 0.5) * 5));
    // Two more draws stand for the other two spin axes. Equal generators afterwards mean that
    // spawn drew exactly seven numbers; one more or fewer would shift everything later in a seeded
    // run.
    EXPECT_EQ(rng, (draws.unit(), draws.unit(), draws));

    wrecks.advance(0.01, false, effects);  // the slag clock is not due yet
    const Wreck& moved = wrecks.live()[0];
    // The piece moves with the speed it had at the start of the step and is slowed afterwards, by
    // a factor of exp(−0.55 × dt).
    expectNear(moved.node->position(), Vec3f{10, 20, 30} + w.v * 0.01f, 1e-5f);
    EXPECT_FLOAT_EQ(moved.v.x, w.v.x * static_cast<float>(std::exp(-0.55 * 0.01)));
    expectNear(moved.node->eulerAngles(), w.spin * 0.01f, 1e-5f);
    const std::size_t sparks = effects.sparks().size();
    wrecks.advance(0.02, false, effects);  // 0.03 > 1/35: one slag spark
    EXPECT_EQ(effects.sparks().size(), sparks + 1);
    const Ember& slag = effects.sparks().back();
    const Vec3f p = wrecks.live()[0].node->position();
    // Sparks live in field coordinates, so the piece's scene position is turned back: x + 800 and
    // 450 − y.
    EXPECT_NEAR(slag.p.x, p.x + 800, 1e-3);
    EXPECT_NEAR(slag.p.y, 450 - p.y, 1e-3);
    EXPECT_NEAR(slag.z, p.z, 1e-4);
    // The clock goes back to 0 and the 0.0014 s beyond 1/35 is not carried over.
    EXPECT_EQ(wrecks.slagClock(), 0);

    // Another full life on top of the 0.03 s already flown is sure to end the piece. Its node has
    // to leave the scene and return to the pool.
    wrecks.advance(life, false, effects);
    EXPECT_TRUE(wrecks.live().empty());
    EXPECT_EQ(root->children().size(), 0u);
    EXPECT_EQ(wrecks.pool(*model.fragments[0])->size(), 1u);
    // An equipment piece is copied and never pooled.
    wrecks.spawn(*model.fragments[1], false, at, true, 3, rng, *root);
    EXPECT_EQ(wrecks.pool(*model.fragments[1]), nullptr);
    // Lives end at 3 s, so 5 s retires the piece whatever was drawn.
    wrecks.advance(5, false, effects);
    EXPECT_EQ(wrecks.pool(*model.fragments[1]), nullptr);
    EXPECT_EQ(root->children().size(), 0u);
}

TEST(Wrecks, AtMostTwentyFourPiecesShedSlagAFrame) {
    const graphics::HullAsset model = plainModel(1);
    Wrecks wrecks;
    FlightEffects effects(false);
    auto root = Node::make();
    FlightRandom rng{9};
    for (int i = 0; i < 40; ++i) {
        // No pool was prepared, so each of the 40 spawns has to make a copy.
        wrecks.spawn(*model.fragments[0], true, {}, false, 0, rng, *root);
    }
    const std::size_t before = effects.sparks().size();
    // 0.03 s is just over 1/35, so slag is due once, and it is far below the shortest life of 1.1
    // s, so all 40 pieces are still flying.
    wrecks.advance(0.03, false, effects);
    EXPECT_EQ(effects.sparks().size(), before + 24);
    // A pool that ran dry made fresh copies; they all join it on retiring.
    wrecks.clear();
    EXPECT_EQ(wrecks.pool(*model.fragments[0])->size(), 40u);
}

TEST(Wrecks, TheSlagClockStartsOverWithReduceMotionOnSoTurningItOffReleasesNoBurst) {
    const graphics::HullAsset model = plainModel(1);
    Wrecks wrecks;
    FlightEffects effects(true);
    auto root = Node::make();
    FlightRandom rng{9};
    for (int i = 0; i < 5; ++i) wrecks.spawn(*model.fragments[0], true, {}, false, 0, rng, *root);
    const std::size_t before = effects.sparks().size();
    wrecks.advance(0.02, true, effects);
    wrecks.advance(0.02, true, effects);  // 0.04 > 1/35, but no slag with reduce motion
    // Had the clock kept running it would stand at 0.04, and the first frame with motion back on
    // would shed at once.
    EXPECT_EQ(wrecks.slagClock(), 0);
    EXPECT_EQ(effects.sparks().size(), before);
    wrecks.advance(0.01, false, effects);  // reduce motion off: not due for another 1/35 s
    EXPECT_EQ(effects.sparks().size(), before);
    // 0.01 + 0.02 = 0.03 s since motion came back is past 1/35, so each of the five pieces sheds
    // one spark.
    wrecks.advance(0.02, false, effects);
    EXPECT_EQ(effects.sparks().size(), before + 5);
}

TEST(Wrecks, PlaceNodeRecoversTranslationRotationAndScale) {
    const Quat q = Quat::axisAngle({0.3f, -1, 0.5f}, 2.1f);
    // Translation, rotation and scale are multiplied in the order in which a node composes its own
    // transform, so the three parts can be recovered exactly. The scale is the same on all axes,
    // like that of the fighter's mesh.
    const scene::Mat4 m = scene::Mat4::translation({5, -6, 7}) * scene::Mat4::rotation(q) *
                          scene::Mat4::scaling({22, 22, 22});
    auto node = Node::make();
    placeNode(*node, m);
    expectNear(node->position(), {5, -6, 7});
    expectNear(node->scale(), {22, 22, 22}, 1e-3f);
    expectNear(node->orientation(), q);
    // Putting the recovered parts together again must give the same matrix, which also catches
    // parts that look right one by one but are combined in another order.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(node->localTransform().m[i], m.m[i], 1e-3);
}

}  // namespace
