/*
 * Checks how JSON part lists and a shared binary buffer become scene nodes for a ship's gear,
 * chassis and drones. Most tests write a few parts with part(), let fittings() add the accent
 * parts and encode the lot, then call model() with a build and a mounted weapon and inspect the
 * returned tree. model() also updates state kept on the Fittings object, such as the stage,
 * plates, reactor and pulses, which tick() then animates in place. The last tests cover material
 * sharing, accent colours and the errors raised for bad input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "graphics/Fittings.h"
#include "graphics/JsonFields.h"
#include "platform/scene/Material.h"
#include "support/AllocationCounter.h"
#include "support/GlbFixture.h"

using namespace skerryvale;
using namespace skerryvale::graphics;
using scene::Color;
using scene::Node;
using scene::Vec3f;
using Json = nlohmann::json;

namespace {

// One triangle: positions at 0, normals at 36, indices at 72.
std::vector<std::uint8_t> bin() {
    // Nine floats take 36 bytes, so normals begin at 36 and indices at 72, and three 4-byte
    // indices end the buffer at 84. The offsets in part() and the out-of-range cases depend on
    // these numbers.
    std::vector<std::uint8_t> b;
    skerryvale::testing::putFloats(b, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    skerryvale::testing::putFloats(b, {0, 0, 1, 0, 0, 1, 0, 0, 1});
    for (std::uint32_t i : {0u, 1u, 2u}) skerryvale::testing::putU32(b, i);
    return b;
}

// Gives a complete, valid part over the single triangle, so that a test names only what it cares
// about; extra replaces defaults key by key. A null weapon marks a part that belongs to no weapon.
Json part(const std::string& name, const Json& weapon, int level,
          const Json& extra = Json::object()) {
    Json p = {{"name", name},
              {"weapon", weapon},
              {"level", level},
              {"position", {0, 0, 0}},
              {"rotation", {0, 0, 0}},
              {"growth", {0, 0, 0}},
              {"diffuse", {0.5, 0.5, 0.5}},
              {"emission", {0, 0, 0}},
              {"glow", false},
              {"intensity", 0.5},
              {"metal", 0.4},
              {"rough", 0.6},
              {"count", 3},
              {"vertices", 0},
              {"normals", 36},
              {"triangles", 72},
              {"indexCount", 3}};
    for (const auto& [key, value] : extra.items()) p[key] = value;
    // noWeaponKey is a switch for this helper alone: it turns a null weapon into an absent one and
    // is itself removed, so it never reaches the loader.
    if (weapon.is_null() && extra.contains("noWeaponKey")) p.erase("weapon");
    p.erase("noWeaponKey");
    return p;
}

// Hidden parts that give every weapon its accent colour.
Json palette() {
    // Loading fails if one of the five weapons has no part, so every fixture needs these. Level 99
    // is above what the builds here reach, which keeps the parts out of the trees while their
    // emission still counts as the accent.
    return {part("accent cannon", "cannon", 99, {{"emission", {1, 0, 0}}}),
            part("accent laser", "laser", 99, {{"emission", {0, 1, 0}}}),
            part("accent missiles", "missiles", 99, {{"emission", {0, 0, 1}}}),
            part("accent lightning", "lightning", 99, {{"emission", {1, 1, 0}}}),
            part("accent plasma", "plasma", 99, {{"emission", {0, 1, 1}}})};
}

Fittings fittings(const Json& models) {
    // The copy leaves the caller's models alone. Indexing "gear" creates the list if a test gave
    // none, and the palette goes after the test's own gear, so its colours are read later.
    Json all = models;
    for (const Json& p : palette()) all["gear"].push_back(p);
    std::string text = all.dump();
    std::vector<std::uint8_t> json(text.begin(), text.end());
    return Fittings(json, bin());
}

Loadout build(std::initializer_list<std::pair<const char*, std::int64_t>> levels) {
    Loadout l;
    for (auto [key, level] : levels) l.levels[key] = level;
    return l;
}

std::vector<std::string> names(const Node& root) {
    std::vector<std::string> out;
    for (const auto& c : root.children()) out.push_back(c->name);
    return out;
}

// Throws when the part is missing, which fails the test with the part's name. The reference lives
// only as long as the node it points to.
const Node& child(const Node& root, const std::string& name) {
    for (const auto& c : root.children()) {
        if (c->name == name) return *c;
    }
    throw std::runtime_error("no part " + name);
}

const scene::Material& materialOf(const Node& n) {
    return *n.geometry->materials.at(0);
}

void expectColor(const scene::MaterialProperty& p, Vec3f rgb, float tolerance = 1e-5f) {
    // A failed assertion returns from this helper only, enough to keep the lines below from
    // reading an absent colour; the calling test carries on.
    ASSERT_TRUE(p.color.has_value());
    EXPECT_NEAR(p.color->r, rgb.x, tolerance);
    EXPECT_NEAR(p.color->g, rgb.y, tolerance);
    EXPECT_NEAR(p.color->b, rgb.z, tolerance);
    EXPECT_EQ(p.color->a, 1.0f);
}

void expectNear(Vec3f a, Vec3f b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(Fittings, GearShowsPartsByWeaponLevelTriggerAndMount) {
    // "drones" is not a weapon name, so odd counts as a part without a weapon and shows with each
    // mount.
    Json gear = {part("frame", nullptr, 0),    part("spine", nullptr, 1),
                 part("barrel", "cannon", 0),  part("breech", "cannon", 1),
                 part("twin", "multishot", 1), part("lens", "laser", 3),
                 part("coil", "lightning", 0), part("odd", "drones", 0)};
    Fittings f = fittings({{"gear", gear}});
    struct Case {
        Loadout build;
        Weapon mount;
        std::vector<std::string> shown;
    };
    // Only parts of the mounted weapon or of no weapon appear, with multishot counted as cannon. A
    // cannon trigger or auto level alone opens level 1 (breech, twin), but laser 2 with
    // laserTrigger 3 still hides the level-3 lens. Parts without a weapon go by rapid, so spine
    // appears with rapid 1 and not with cannon 5.
    const Case cases[] = {
        {build({}), Weapon::cannon, {"frame", "barrel", "odd"}},
        {build({{"cannonTrigger", 1}}),
         Weapon::cannon,
         {"frame", "barrel", "breech", "twin", "odd"}},
        {build({{"auto", 1}}), Weapon::cannon, {"frame", "barrel", "breech", "twin", "odd"}},
        {build({{"cannon", 1}, {"rapid", 1}}),
         Weapon::cannon,
         {
             "frame",
             "spine",
             "barrel",
             "breech",
             "twin",
             "odd",
         }},
        {build({{"laser", 2}, {"laserTrigger", 3}, {"cannonTrigger", 2}}),
         Weapon::laser,
         {"frame", "odd"}},
        {build({{"laser", 3}}), Weapon::laser, {"frame", "lens", "odd"}},
        {build({{"lightning", 1}, {"cannon", 5}}), Weapon::lightning, {"frame", "coil", "odd"}},
    };
    for (const Case& c : cases) {
        auto root = f.model("gear", c.build, c.mount);
        EXPECT_EQ(names(*root), c.shown) << rawValue(c.mount);
        EXPECT_EQ(root->name, "Modular fighter equipment");
        EXPECT_EQ(root->scale(), (Vec3f{0.78f, 0.78f, 0.78f}));
    }
}

TEST(Fittings, ChassisStagesFollowInvestment) {
    Json chassis = {part("hull", nullptr, 0), part("wing", nullptr, 1, {{"position", {10, 2, 0}}}),
                    part("fin", nullptr, 2), part("crown", nullptr, 3),
                    part("reactor", nullptr, 0, {{"intensity", 2}})};
    Json armor = {part("plate", nullptr, 0), part("late", nullptr, 3)};
    Fittings f = fittings({{"chassis", chassis}, {"armor", armor}});
    struct Case {
        Loadout build;
        int stage;
        std::vector<std::string> shown;
        float reactorIntensity;
    };
    // Nine cannon levels plus half for one trigger level make 9.5, just short of the 10 that gives
    // stage 1. The reactor's expected intensity rises by 0.17 per stage from 0.8, so stage 3 gives
    // 0.8 + 3 × 0.17 = 1.31.
    const Case cases[] = {
        {build({{"cannon", 9}, {"cannonTrigger", 1}}), 0, {"hull", "reactor"}, 0.8f},  // 9.5
        {build({{"cannon", 10}}), 1, {"hull", "wing", "reactor"}, 0.97f},
        {build({{"cannon", 20}, {"drones", 3}}), 2, {"hull", "wing", "fin", "reactor"}, 1.14f},
        {build({{"cannon", 20}, {"laser", 20}, {"missiles", 12}}),
         3,
         {"hull", "wing", "fin", "crown", "reactor"},
         1.31f},
    };
    for (const Case& c : cases) {
        // The mount is the laser though most levels are in the cannon, so the colours below show
        // that the accent follows the mount, not the investment.
        auto root = f.model("chassis", c.build, Weapon::laser);
        EXPECT_EQ(root->name, "Evolving armored chassis");
        EXPECT_EQ(f.stage(), c.stage);
        EXPECT_EQ(names(*root), c.shown);
        ASSERT_EQ(f.plates().size(), c.shown.size());
        EXPECT_EQ(f.plates()[0].stage, 0);
        ASSERT_TRUE(f.reactor());
        EXPECT_EQ(f.reactor()->name, "reactor");
        const auto& m = materialOf(*f.reactor());
        EXPECT_FLOAT_EQ(m.emission.intensity, c.reactorIntensity);
        expectColor(m.diffuse, {0, 1, 0});  // the laser's accent
        expectColor(m.emission, {0, 1, 0});
    }
    // Another name builds like the chassis; a hidden last part leaves no reactor.
    auto other = f.model("armor", build({}), Weapon::cannon);
    EXPECT_EQ(other->name, "Evolving armored chassis");
    EXPECT_EQ(names(*other), std::vector<std::string>{"plate"});
    EXPECT_EQ(f.plates().size(), 1u);
    EXPECT_FALSE(f.reactor());
    // An unknown model name gives an empty root, not an error, and the stage is still worked out
    // from the build.
    auto none = f.model("nothing", build({{"cannon", 10}}), Weapon::cannon);
    EXPECT_TRUE(none->children().empty());
    EXPECT_EQ(f.stage(), 1);
}

TEST(Fittings, GearMaterialsBrightenWithLevelsTuningAndTrigger) {
    Json gear = {
        part("core", "cannon", 0, {{"glow", true}, {"emission", {1, 0, 0}}, {"intensity", 1}}),
        part("trim", nullptr, 0,
             {{"diffuse", {0.2, 0.2, 0.2}}, {"emission", {0.6, 0.8, 1}}, {"intensity", 0.06}}),
        part("frame", nullptr, 0,
             {{"diffuse", {0.2, 0.2, 0.2}},
              {"emission", {0.6, 0.8, 1}},
              {"intensity", 0.3},
              {"metal", 0.9},
              {"rough", 0.1}}),
    };
    Fittings f = fittings({{"gear", gear}});
    auto root = f.model(
        "gear", build({{"cannon", 10}, {"alignment", 2}, {"cannonTrigger", 2}, {"rapid", 4}}),
        Weapon::cannon);
    // core: L 10, u 2, T 2: w = (10 + 0.55 × (2 + 2.8)) / 20 = 0.632.
    const auto& core = materialOf(child(*root, "core"));
    expectColor(core.diffuse, {0.52528f, 0.52528f, 0.52528f});
    expectColor(core.emission, {1, 0, 0});
    EXPECT_NEAR(core.emission.intensity, 1.2924, 1e-5);
    // trim and frame: L = rapid 4, w = 0.2.
    const auto& trim = materialOf(child(*root, "trim"));
    // The diffuse colour moves a share of the way to the emission colour: 0.164 here, so red is
    // 0.2 + 0.164 × (0.6 − 0.2) = 0.2656. The frame below, whose stored intensity is higher, moves
    // only 0.086: 0.2 + 0.086 × 0.4 = 0.2344.
    expectColor(trim.diffuse, {0.2656f, 0.2984f, 0.3312f});
    EXPECT_NEAR(trim.emission.intensity, 0.144, 1e-6);
    const auto& frame = materialOf(child(*root, "frame"));
    expectColor(frame.diffuse, {0.2344f, 0.2516f, 0.2688f});
    EXPECT_NEAR(frame.emission.intensity, 0.21, 1e-6);
    EXPECT_FLOAT_EQ(frame.metalness, 0.9f);
    EXPECT_FLOAT_EQ(frame.roughness, 0.1f);
    EXPECT_EQ(frame.lightingModel, scene::LightingModel::physicallyBased);
}

TEST(Fittings, DroneMaterialsTakeTheMountsAccent) {
    // The stored intensities are 0.08, 2 and 0.5, and each part gets its own treatment: the first
    // is tinted toward the mount's accent, the second takes the accent outright, the third keeps
    // its own colours.
    Json drone = {part("shell", nullptr, 0, {{"intensity", 0.08}}),
                  part("eye", nullptr, 0, {{"intensity", 2}}),
                  part("strut", nullptr, 0, {{"intensity", 0.5}, {"emission", {0.1, 0.2, 0.3}}})};
    Fittings f = fittings({{"drone", drone}});
    auto root = f.model("drone", build({{"laser", 10}}), Weapon::laser);  // k = 0.5
    const auto& shell = materialOf(child(*root, "shell"));
    // This is 0.14 of the way from grey 0.5 to the laser's green: 0.5 − 0.07 = 0.43 and 0.5 + 0.07
    // = 0.57.
    expectColor(shell.diffuse, {0.43f, 0.57f, 0.43f});
    EXPECT_NEAR(shell.emission.intensity, 0.14, 1e-6);
    const auto& eye = materialOf(child(*root, "eye"));
    expectColor(eye.diffuse, {0, 1, 0});
    expectColor(eye.emission, {0, 1, 0});
    EXPECT_NEAR(eye.emission.intensity, 1.725, 1e-6);
    const auto& strut = materialOf(child(*root, "strut"));
    expectColor(strut.diffuse, {0.5f, 0.5f, 0.5f});
    expectColor(strut.emission, {0.1f, 0.2f, 0.3f});
    EXPECT_FLOAT_EQ(strut.emission.intensity, 0.5f);
}

TEST(Fittings, EquipmentGrowsStretchesAndPulses) {
    Json gear = {part("emitter", "laser", 0, {{"position", {1, 2, 3}}, {"growth", {0.5, 0, -1}}}),
                 part("rail", "cannon", 2, {{"growth", {0, 1, 0}}, {"glow", true}}),
                 part("rib", nullptr, 0, {{"position", {4, 5, 6}}, {"rotation", {0.1, 0.2, 0.3}}})};
    Fittings f = fittings({{"gear", gear}});

    auto laser =
        f.model("gear", build({{"laser", 10}, {"prism", 5}, {"lens", 2}, {"laserTrigger", 2}}),
                Weapon::laser);
    // L 10, T 2: v 0.5, b 1.06; x (1 + 1.5 × 0.5) × 1.09, z 3 − 1.5 + 0.25 × 2 × 1.1.
    const Node& emitter = child(*laser, "emitter");
    // Growth is multiplied by 3v, here 1.5, which turns 0.5 into 0.75 on x and −1 into −1.5 on z;
    // y has no growth and stays 2.
    expectNear(emitter.position(), {1.9075f, 2, 2.05f});
    expectNear(emitter.scale(), {1.1236f, 1.1955104f, 1.06f});
    EXPECT_TRUE(f.pulses().empty());
    // A part without a weapon: scale b = 1 + 0.006 × rapid 0, position and rotation as given.
    const Node& rib = child(*laser, "rib");
    expectNear(rib.position(), {4, 5, 6});
    expectNear(rib.scale(), {1, 1, 1});
    expectNear(rib.eulerAngles(), {0.1f, 0.2f, 0.3f});

    auto cannon = f.model("gear", build({{"cannon", 20}, {"alignment", 10}, {"cannonTrigger", 3}}),
                          Weapon::cannon);
    // L 20, T 3: v 1, b 1.12, h 1.09; a glowing part grows on every axis.
    const Node& rail = child(*cannon, "rail");
    expectNear(rail.position(), {0, 3, 1.8f});
    // 1.12 × 1.09 = 1.2208 on every axis, with y stretched by another 1.28.
    expectNear(rail.scale(), {1.2208f, 1.562624f, 1.2208f});
    ASSERT_EQ(f.pulses().size(), 1u);
    EXPECT_EQ(f.pulses()[0].node.get(), &rail);
    EXPECT_EQ(f.pulses()[0].scale, rail.scale());
    EXPECT_EQ(f.pulses()[0].phase, 2.0);
    EXPECT_NEAR(f.pulses()[0].amplitude, 0.03, 1e-12);

    f.tick(0.25, 1.0 / 60, true);  // pulses run under reduced motion too
    // The factor applies to the resting scale kept in pulses(): at time 0.25 the angle is 4 × 0.25
    // + 2 = 3, so the factor is about 1.0042.
    const double factor = 1 + 0.03 * std::sin(4 * 0.25 + 2);
    EXPECT_NEAR(rail.scale().y, 1.562624 * factor, 1e-5);
}

TEST(Fittings, DronesShowByDroneCountAndStretchWithTheirWeapon) {
    Json drone;
    // All thirteen parts are marked plasma, yet they show for other mounts too: a drone part's own
    // weapon does not filter it. p2 and p3 need levels 8 and 16, so the count is 11, 12 or 13.
    for (int i = 0; i < 13; ++i)
        drone.push_back(part("p" + std::to_string(i), "plasma", i == 2 ? 8 : i == 3 ? 16 : 0));
    Fittings f = fittings({{"drone", drone}});
    struct Case {
        Loadout build;
        Weapon mount;
        std::size_t shown;
        Vec3f first, rest, root;
    };
    // Stretch follows the mounted weapon's level over 20, up to 1: cannon 10 gives z 1 + 0.35 ×
    // 0.5 = 1.175, and plasma 30 stays at 1.35. The root grows 0.02 per drone level and stops at
    // 1.08. Drone levels alone also open parts: drones 3 shows all thirteen with no weapon level.
    const Case cases[] = {
        {build({{"missiles", 20}, {"drones", 2}}),
         Weapon::missiles,
         13,
         {1.9f, 1, 1.35f},
         {1.4f, 1.8f, 1},
         {1.04f, 1.04f, 1.04f}},
        {build({{"laser", 20}}), Weapon::laser, 13, {1.4f, 1, 1.35f}, {2.2f, 1, 1}, {1, 1, 1}},
        {build({{"plasma", 30}}), Weapon::plasma, 13, {1.4f, 1.8f, 1.35f}, {1.4f, 1, 1}, {1, 1, 1}},
        {build({{"missiles", 0}, {"drones", 1}}),
         Weapon::missiles,
         11,
         {1, 1, 1},
         {1, 1, 1},
         {1.02f, 1.02f, 1.02f}},
        {build({{"cannon", 10}, {"drones", 2}}),
         Weapon::cannon,
         12,
         {1.2f, 1, 1.175f},
         {1.2f, 1, 1},
         {1.04f, 1.04f, 1.04f}},
        {build({{"drones", 3}}), Weapon::cannon, 13, {1, 1, 1}, {1, 1, 1}, {1.06f, 1.06f, 1.06f}},
        {build({{"drones", 9}}), Weapon::cannon, 13, {1, 1, 1}, {1, 1, 1}, {1.08f, 1.08f, 1.08f}},
    };
    for (const Case& c : cases) {
        auto root = f.model("drone", c.build, c.mount);
        EXPECT_EQ(root->name, "Companion drone");
        expectNear(root->scale(), c.root);
        ASSERT_EQ(root->children().size(), c.shown);
        expectNear(child(*root, "p1").scale(), c.first);
        for (int i = 7; i <= 12; ++i)
            expectNear(child(*root, "p" + std::to_string(i)).scale(), c.rest);
        // p4 is in neither stretched group and must keep its size with every weapon.
        expectNear(child(*root, "p4").scale(), {1, 1, 1});
    }
}

TEST(Fittings, PlatesEaseOutToTheirStageAndTheReactorSpins) {
    Json chassis = {part("base", nullptr, 0, {{"position", {5, 1, 2}}}), part("wing", nullptr, 1),
                    part("fin", nullptr, 2, {{"position", {10, 3, 4}}}),
                    part("reactor", nullptr, 0, {{"rotation", {0.5, 0, 0.25}}})};
    Fittings f = fittings({{"chassis", chassis}});
    auto root = f.model("chassis", build({{"cannon", 20}, {"drones", 3}}), Weapon::cannon);
    ASSERT_EQ(f.stage(), 2);
    // A first build starts folded: the stage is 2 at once, but deployed climbs towards it only
    // through tick().
    EXPECT_EQ(f.deployed(), 0.0);

    // A step of 0.2 s moves as far as one of 0.1 s: 1 − e^(−0.8) = 0.5506710358827784.
    f.tick(2.0, 0.2, false);
    const double deployed = 2 * 0.5506710358827784;
    EXPECT_NEAR(f.deployed(), deployed, 1e-12);
    const Node& base = child(*root, "base");
    const Node& wing = child(*root, "wing");
    const Node& fin = child(*root, "fin");
    EXPECT_FLOAT_EQ(base.scale().x, 1.0f);  // stage 0: full from the start
    EXPECT_FLOAT_EQ(base.position().x, 5.0f);
    EXPECT_FLOAT_EQ(wing.scale().x, 1.0f);  // deployed 1.10 is past stage 1
    // A stage-2 plate moves while deployed goes from 1 to 2. Here e is about 0.101, so fin has
    // scale 0.68 + 0.32 × 0.101 = 0.712 and its x is 10 × 0.730 = 7.30; y and z do not slide.
    const double e = deployed - 1;
    EXPECT_NEAR(fin.scale().y, 0.68 + 0.32 * e, 1e-6);
    expectNear(fin.position(), {static_cast<float>(10 * (0.7 + 0.3 * e)), 3, 4});
    expectNear(f.reactor()->eulerAngles(), {0.5f, 1.2f, 0.25f});

    // A short step eases by 1 − e^(−8 dt); no step or a broken one leaves it.
    f.tick(2.5, 0.05, true);
    // Reduced motion stops the reactor's spin, whose y angle returns to 0, but the plates still
    // ease: 1.101 + 0.330 × 0.899 is about 1.398.
    const double next = deployed + (1 - std::exp(-0.4)) * (2 - deployed);
    EXPECT_NEAR(f.deployed(), next, 1e-12);
    expectNear(f.reactor()->eulerAngles(), {0.5f, 0, 0.25f});
    f.tick(3, 0, false);
    f.tick(3, -1, false);
    f.tick(3, NAN, false);
    EXPECT_NEAR(f.deployed(), next, 1e-12);

    // A refit to a lower stage eases back without a reset.
    auto smaller = f.model("chassis", build({}), Weapon::cannon);
    EXPECT_EQ(f.stage(), 0);
    // model() changes the stage at once but keeps deployed, so plates already out fold back from
    // where they are.
    EXPECT_NEAR(f.deployed(), next, 1e-12);
    // Counting starts after the rebuild, so only the thirty ticks are measured; they must not
    // allocate.
    skerryvale::testing::AllocationScope scope;
    for (int i = 0; i < 30; ++i) f.tick(3 + i / 60.0, 1 / 60.0, false);
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_LT(f.deployed(), next);
}

TEST(Fittings, MaterialsAreSharedOnlyWhenEveryInputAgrees) {
    // c, d and e each differ from a in one input: diffuse, weapon name and intensity. d gets its
    // own material although multishot belongs to the cannon.
    Json gear = {part("a", "cannon", 0), part("b", "cannon", 0),
                 part("c", "cannon", 0, {{"diffuse", {1, 1, 1}}}), part("d", "multishot", 0),
                 part("e", "cannon", 0, {{"intensity", 0.06}})};
    Fittings f = fittings({{"gear", gear}});
    auto root = f.model("gear", build({}), Weapon::cannon);
    ASSERT_EQ(root->children().size(), 5u);
    auto m = [&](const char* n) { return child(*root, n).geometry->materials.at(0); };
    EXPECT_EQ(m("a"), m("b"));
    EXPECT_NE(m("a"), m("c"));
    EXPECT_NE(m("a"), m("d"));
    EXPECT_NE(m("a"), m("e"));
    // Each part's geometry is its own, over the shared vertex data.
    EXPECT_NE(child(*root, "a").geometry, child(*root, "b").geometry);
    EXPECT_EQ(child(*root, "a").geometry->sources[0].data,
              child(*root, "b").geometry->sources[0].data);
    EXPECT_EQ(child(*root, "a").geometry->elements.at(0).primitiveCount, 1u);
    EXPECT_EQ(child(*root, "a").geometry->elements[0].bytesPerIndex, 4);
}

TEST(Fittings, AccentsComeFromTheWeaponPartsInModelNameOrder) {
    // "chassis" < "drone" < "gear": the gear's cannon parts are read last and win.
    Json chassis = {part("x", "cannon", 0, {{"emission", {0.3, 0.3, 0.3}}})};
    Json drone = {part("y", "multishot", 0, {{"emission", {0.7, 0.7, 0.7}}})};
    Fittings f = fittings({{"chassis", chassis}, {"drone", drone}});
    EXPECT_EQ(f.accents().at(Weapon::cannon), (Vec3d{1, 0, 0}));
    // A multishot part feeds the cannon's accent, and "zeta" sorts after "gear", so this colour
    // replaces the palette's red and the count stays at five.
    Json late = {part("z", "multishot", 0, {{"emission", {0.7, 0.2, 0.1}}})};
    Json all = {{"gear", palette()}, {"zeta", late}};
    std::string text = all.dump();
    Fittings g(std::vector<std::uint8_t>(text.begin(), text.end()), bin());
    EXPECT_EQ(g.accents().at(Weapon::cannon), (Vec3d{0.7, 0.2, 0.1}));
    EXPECT_EQ(g.accents().size(), 5u);
}

TEST(Fittings, BadDataIsRejectedWithAClearError) {
    using Edit = std::function<void(Json&)>;
    // These break the shape or type of the JSON and must give DecodeError; the next group is well
    // formed but does not fit the buffer or the weapon list, and must give InvalidFittings.
    const std::pair<const char*, Edit> decodeCases[] = {
        {"not an object", [](Json& j) { j = Json::array(); }},
        {"model not a list", [](Json& j) { j["gear"] = Json::object(); }},
        {"missing name", [](Json& j) { j["gear"][0].erase("name"); }},
        {"missing count", [](Json& j) { j["gear"][0].erase("count"); }},
        {"level not whole", [](Json& j) { j["gear"][0]["level"] = 1.5; }},
        {"glow not a bool", [](Json& j) { j["gear"][0]["glow"] = 1; }},
        {"two-number position",
         [](Json& j) {
             j["gear"][0]["position"] = {1, 2};
         }},
        {"weapon a number", [](Json& j) { j["gear"][0]["weapon"] = 3; }},
        {"intensity a string", [](Json& j) { j["gear"][0]["intensity"] = "1"; }},
    };
    // Against the 84-byte buffer, vertices at 60 need 36 bytes and end at 96, and four indices
    // from 72 end at 88. The huge count times 12 bytes is 2^63 + 4, beyond a signed 64-bit number,
    // so a bounds check cannot rely on that plain product. With two vertices, index 2 points past
    // the last.
    const std::pair<const char*, Edit> invalidCases[] = {
        {"vertices past the end", [](Json& j) { j["gear"][0]["vertices"] = 60; }},
        {"negative normals", [](Json& j) { j["gear"][0]["normals"] = -12; }},
        {"indices past the end", [](Json& j) { j["gear"][0]["indexCount"] = 4; }},
        {"huge count", [](Json& j) { j["gear"][0]["count"] = 768614336404564651LL; }},
        {"negative count", [](Json& j) { j["gear"][0]["count"] = -1; }},
        {"index beyond the vertices", [](Json& j) { j["gear"][0]["count"] = 2; }},
        {"a weapon without parts", [](Json& j) { j["gear"].erase(j["gear"].size() - 1); }},
    };
    // Each edit starts from a fresh set that loads, so the edited field is the sole reason for the
    // error.
    auto make = [](const Edit& edit) {
        Json j = {{"gear", palette()}};
        edit(j);
        std::string text = j.dump();
        return Fittings(std::vector<std::uint8_t>(text.begin(), text.end()), bin());
    };
    for (const auto& [name, edit] : decodeCases) EXPECT_THROW(make(edit), DecodeError) << name;
    for (const auto& [name, edit] : invalidCases) EXPECT_THROW(make(edit), InvalidFittings) << name;
    // Cut-off text must surface as DecodeError, not as the JSON library's own exception.
    const std::string broken = "{\"gear\": [";
    EXPECT_THROW(Fittings(std::vector<std::uint8_t>(broken.begin(), broken.end()), bin()),
                 DecodeError);
    // Absent, null and unknown weapons are no weapon; unknown keys are ignored.
    Json fine = {{"gear", palette()}};
    fine["gear"].push_back(part("a", nullptr, 0, {{"noWeaponKey", true}, {"extra", 5}}));
    fine["gear"].push_back(part("b", "shield", 0));
    std::string text = fine.dump();
    Fittings f(std::vector<std::uint8_t>(text.begin(), text.end()), bin());
    EXPECT_EQ(names(*f.model("gear", build({}), Weapon::cannon)),
              (std::vector<std::string>{"a", "b"}));
}

}  // namespace
