/*
 * Checks how an AlienHull turns an Enemy into a small scene tree: a root placed on the field, a
 * body that carries the cloned model, and an aura that holds decorations. Most tests build a hull
 * from an Enemy and a bare model, call update with a time, a flight time and an optional hit time,
 * then read back positions, scales and rotations. Decorations are settled at construction, while
 * update recomputes the transforms from its arguments, so one hull can run through many cases in a
 * row. The last tests cover handing a used tree to another enemy, where fits is asked before
 * reuse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "graphics/AlienHull.h"
#include "support/AllocationCounter.h"

using namespace skerryvale;
using namespace skerryvale::graphics;
using scene::Color;
using scene::Node;
using scene::Vec3f;

namespace {

constexpr double pi = std::numbers::pi;

// The smallest tree that can show cloning: a root without geometry over one child with an empty
// geometry. The tests compare nodes and geometry by identity, so no vertices are needed.
std::shared_ptr<Node> model() {
    auto intact = Node::make("intact");
    auto ship = Node::make("ship");
    ship->geometry = std::make_shared<scene::Geometry>();
    intact->addChild(ship);
    return intact;
}

// Id 0 keeps the phase of the tilt at zero, which the bank tests rely on. A test that needs
// another phase, such as the one for the swarm's roll, sets its own id.
Enemy enemy(double radius = 30) {
    Enemy e;
    e.id = 0;
    e.hull = Hull::manta;
    e.radius = radius;
    e.p = {900, 100};
    return e;
}

// Compares component by component, so a failure names the axis. It is reported at these lines
// rather than at the caller's, and the test goes on.
void expectNear(Vec3f a, Vec3f b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The call to at throws when a node has no material, so a missing one fails the test instead of
// reading past the end. The reference lives as long as the node's geometry keeps that material.
const scene::Material& materialOf(const Node& n) {
    return *n.geometry->materials.at(0);
}

TEST(AlienHull, RootFollowsThePlayfieldAndBodyClonesTheModel) {
    auto m = model();
    AlienHull hull(enemy(), *m);
    hull.update(enemy(), 0, 0, std::nullopt);
    // The enemy at (900, 100) lands at (100, 350): 900 − 800 and 450 − 100. The field's y grows
    // downwards and the scene's upwards, so y changes sign.
    EXPECT_EQ(hull.root()->position(), (Vec3f{100, 350, 5}));
    ASSERT_EQ(hull.root()->children().size(), 2u);
    EXPECT_EQ(hull.root()->children()[0], hull.body());
    EXPECT_EQ(hull.root()->children()[1], hull.aura());
    ASSERT_EQ(hull.body()->children().size(), 1u);
    const auto& shown = hull.body()->children()[0];
    // The clone has its own nodes, so moving one ship cannot move another, but the geometry is the
    // same object and is not copied per enemy.
    EXPECT_NE(shown, m);
    EXPECT_EQ(shown->children().at(0)->geometry, m->children()[0]->geometry);
}

TEST(AlienHull, AHitSwellsTheBodyBySixPercentAndShrinksBackOverATenthOfASecond) {
    struct Case {
        std::optional<double> hit;
        double time;
        double scale;  // × radius
    };
    // The values fit 1 + 0.06 × max(0, 1 − (time − hit) / 0.12). A hit at 4.94 seen at 5 is 0.06 s
    // old, half the span, which leaves 1.03. A hit 0.06 s in the future gives 1.5 × 0.06 = 0.09.
    // No hit and a NaN hit both rest at 1.
    const Case cases[] = {
        {std::nullopt, 5, 1.0}, {5.0, 5, 1.06}, {4.94, 5, 1.03},
        {4.88, 5, 1.0},         {2.0, 5, 1.0},  {5.06, 5, 1.09},  // no upper bound
        {std::nullopt, 0, 1.0}, {NAN, 5, 1.0},
    };
    // One hull serves all cases, so a scale that built up from the previous call would show. The
    // model is a temporary that is released after this statement; the hull has to keep alive
    // whatever it uses of it.
    AlienHull hull(enemy(30), *model());
    for (const Case& c : cases) {
        hull.update(enemy(30), c.time, 0, c.hit);
        EXPECT_NEAR(hull.body()->scale().x, 30 * c.scale, 1e-4)
            << c.time << " " << c.hit.value_or(-1);
        EXPECT_EQ(hull.body()->scale().x, hull.body()->scale().z);
    }
    hull.update(enemy(30), 5, 0, std::nullopt);
    EXPECT_EQ(hull.body()->scale().y, 30.0f);  // exactly the radius
}

// With id 0, flight time 0, age 0 and offset 0 the tilt is 0.18 and the heading π/2, so the
// body's x axis ends at (0, cos β, −sin β) for a bank β.
double bankOf(const AlienHull& hull) {
    // The tilt turns about x and so leaves this axis alone, which makes the reading independent of
    // it. What remains is atan2(sin β, cos β) = β. With a heading other than π/2 the x component
    // would no longer be 0 and the result would be wrong.
    Vec3f x = hull.body()->orientation().rotate({1, 0, 0});
    return std::atan2(-x.z, x.y);
}

TEST(AlienHull, OrdinaryHullsBankWithTheirVerticalSpeedUpToHalfARadian) {
    // The bank fits velocityY / 230, held to ±0.5: 46 / 230 = 0.2, and 115 is the first speed at
    // the limit. NaN must be caught apart from the limits, since it compares false with both.
    const std::pair<double, double> cases[] = {
        {115, 0.5},
        {-115, -0.5},
        {400, 0.5},
        {-1e9, -0.5},
        {0, 0},
        {46, 0.2},
        {NAN, 0},
        // An infinite speed is as fast as any beyond 115: the full bank; only NaN has none.
        {INFINITY, 0.5},
        {-INFINITY, -0.5},
    };
    AlienHull hull(enemy(), *model());
    for (auto [velocityY, bank] : cases) {
        Enemy e = enemy();
        e.velocityY = velocityY;
        hull.update(e, 0, 0, std::nullopt);
        EXPECT_NEAR(bankOf(hull), bank, 1e-5) << velocityY;
        // The tilt turns the y axis about x by 0.18 before anything else.
        Vec3f y = hull.body()->orientation().rotate({0, 1, 0});
        // After the tilt the y axis has z = sin(tilt), and the bank multiplies that by cos(bank);
        // the heading leaves z as it is. Dividing by cos(bank) therefore gives sin(tilt) back. The
        // clamp keeps rounding from pushing the value outside the domain of asin.
        EXPECT_NEAR(std::asin(std::clamp(y.z / std::cos(float(bank)), -1.0f, 1.0f)), 0.18, 1e-4);
    }
}

TEST(AlienHull, TheOrientationTurnsAboutXThenYThenZ) {
    // All three angles are different and not zero, so swapping two of the turns or dropping a
    // phase changes the result. The bank is −69 / 230 = −0.3.
    Enemy e = enemy();
    e.id = 2;
    e.age = 0.7;
    e.offset = 0.3;
    e.velocityY = -69;  // bank −0.3
    AlienHull hull(e, *model());
    hull.update(e, 0, 1.1, std::nullopt);
    // The tilt takes its phase from the flight time plus the id, the heading from the age and the
    // offset. Both sway around a rest value, 0.18 and a quarter turn.
    const double tilt = 0.18 + 0.08 * std::sin(1.1 + 2), bank = -0.3,
                 heading = pi / 2 + 0.1 * std::sin(1.6 * 0.7 + 0.3);
    // Turn (0, 0, 1) by hand: about X by tilt, then Y by bank, then Z by heading.
    double x = 0, y = -std::sin(tilt), z = std::cos(tilt);
    // A turn about Y carries z into x with a plus sign and x into z with a minus sign. The last
    // turn, about Z, leaves z alone, so z2 goes straight into the expected vector.
    double x2 = x * std::cos(bank) + z * std::sin(bank),
           z2 = -x * std::sin(bank) + z * std::cos(bank);
    double x3 = x2 * std::cos(heading) - y * std::sin(heading),
           y3 = x2 * std::sin(heading) + y * std::cos(heading);
    expectNear(hull.body()->orientation().rotate({0, 0, 1}),
               {static_cast<float>(x3), static_cast<float>(y3), static_cast<float>(z2)});
}

TEST(AlienHull, BossesIgnoreVerticalSpeedAndWobbleAroundAQuarterTurn) {
    Enemy e = enemy(120);
    e.hull = Hull::crown;
    // An ordinary hull would bank by the full 0.5 at this speed. The offset of 3 must leave no
    // trace either: added to the phase of the heading it would turn sin(0.5 age) from 1 to about
    // −0.99.
    e.velocityY = 500;
    e.offset = 3;
    e.age = pi;  // sin(0.5 age) = 1, sin(2 age) = 0
    AlienHull hull(e, *model());
    hull.update(e, 0, 0, std::nullopt);
    // Bank 0.16 sin(2π) = 0; heading π/2 + 0.06, so the x axis is (−sin 0.06, cos 0.06, 0).
    expectNear(hull.body()->orientation().rotate({1, 0, 0}),
               {static_cast<float>(-std::sin(0.06)), static_cast<float>(std::cos(0.06)), 0});
}

TEST(AlienHull, SwarmMembersGetAMirroredPairOfCrystalsColouredByFormation) {
    struct Case {
        std::int64_t formation;
        double radius;
        Color color;
        float scale;
    };
    const Case cases[] = {
        {4, 30, {0.15f, 1.25f, 2.8f, 1}, 3.9f},  // 0.13 × 30
        {7, 30, {2.8f, 0.78f, 0.12f, 1}, 3.9f},
        {-3, 5, {2.8f, 0.78f, 0.12f, 1}, 1.4f},  // odd below zero too; at least 1.4
    };
    // The crystals are in place right after construction, since update is not called here. In C++
    // −3 % 2 is −1, so a parity test written as == 1 would give formation −3 the colour of an even
    // one.
    for (const Case& c : cases) {
        Enemy e = enemy(c.radius);
        e.swarm = true;
        e.formation = c.formation;
        AlienHull hull(e, *model());
        const auto& crystals = hull.aura()->children();
        ASSERT_EQ(crystals.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            // The first crystal sits at negative y and the second at positive y, with the same x.
            // For radius 30 that is (10.2, −12) and (10.2, 12).
            const float side = i == 0 ? -1.0f : 1.0f;
            expectNear(crystals[i]->position(), {static_cast<float>(0.34 * c.radius),
                                                 static_cast<float>(side * 0.4 * c.radius), 12});
            EXPECT_NEAR(crystals[i]->scale().y, c.scale, 1e-5);
            const auto& m = materialOf(*crystals[i]);
            EXPECT_EQ(m.lightingModel, scene::LightingModel::constant);
            EXPECT_EQ(m.diffuse.color, c.color);
            // The brightness is carried by the diffuse colour, whose components go above 1, with
            // no emission added on top.
            EXPECT_EQ(m.emission.intensity, 0.0f);
            // Own material, shared vertex data.
            EXPECT_EQ(crystals[i]->geometry->sources[0].data,
                      AlienHull::crystal()->sources[0].data);
        }
        // Separate materials let one crystal be recoloured without touching its twin.
        EXPECT_NE(crystals[0]->geometry->materials[0], crystals[1]->geometry->materials[0]);
    }
}

TEST(AlienHull, ElitesGetAHaloAndAnArcOfMarkers) {
    struct Case {
        Elite elite;
        std::uint32_t srgb;
        float halo;                  // × radius
        std::vector<double> angles;  // × π
        Vec3f markerScale;
        std::size_t markerVertices;
    };
    const Case cases[] = {
        {Elite::sentinel, 0xFFC85C, 0.62f, {-0.35, 0, 0.35}, {6, 6, 3}, 24},
        {Elite::lancer, 0xFF4FC8, 0.62f, {-0.35, 0.35}, {4, 12, 4}, 24},
        {Elite::warden, 0x65FF9A, 0.72f, {-0.6, -0.2, 0.2, 0.6}, {4, 6, 4}, 24},
    };
    const double r = 40;
    for (const Case& c : cases) {
        Enemy e = enemy(r);
        e.elite = c.elite;
        AlienHull hull(e, *model());
        const auto& nodes = hull.aura()->children();
        // The halo comes first and the markers follow in the order of their angles, so marker i is
        // child 1 + i. A lancer has 1 + 2 = 3 nodes.
        ASSERT_EQ(nodes.size(), 1 + c.angles.size());
        const Node& halo = *nodes[0];
        expectNear(halo.position(), {0, 0, 11});
        EXPECT_NEAR(halo.scale().x, c.halo * r, 1e-4);
        EXPECT_NEAR(halo.eulerAngles().x, pi / 2, 1e-6);
        EXPECT_EQ(materialOf(halo).diffuse.color, Color::fromSRGB(c.srgb));
        EXPECT_EQ(materialOf(halo).emission.color, Color::fromSRGB(c.srgb));
        EXPECT_FLOAT_EQ(materialOf(halo).emission.intensity, 2.8f);
        EXPECT_FLOAT_EQ(materialOf(halo).metalness, 0.55f);
        EXPECT_FLOAT_EQ(materialOf(halo).roughness, 0.22f);
        for (std::size_t i = 0; i < c.angles.size(); ++i) {
            const Node& m = *nodes[1 + i];
            // Angles are measured from +y towards +x, so 0 is straight ahead on +y: with r = 40
            // the middle marker of a sentinel sits at (0, 22.4, 13). The factors 0.68 and 0.56
            // make the arc an ellipse. Turning a marker by −b about z takes its own +y to (sin b,
            // cos b).
            const double b = c.angles[i] * pi;
            expectNear(m.position(), {static_cast<float>(r * std::sin(b) * 0.68),
                                      static_cast<float>(r * std::cos(b) * 0.56), 13});
            EXPECT_EQ(m.scale(), c.markerScale);
            EXPECT_NEAR(m.eulerAngles().z, -b, 1e-5);
            // The marker's +y points away from the hull, along (sin B, cos B).
            expectNear(m.orientation().rotate({0, 1, 0}),
                       {static_cast<float>(std::sin(b)), static_cast<float>(std::cos(b)), 0});
            EXPECT_EQ(m.geometry->sources[0].vectorCount, c.markerVertices);
            EXPECT_FLOAT_EQ(materialOf(m).emission.intensity, 2.8f);
        }
    }
}

// The aura's motion is a function of the absolute time, not a sum of frame steps, so one call at
// 1.5 s is enough to know the angle.
TEST(AlienHull, TheAuraSpinsForElitesRollsForSwarmsAndIsLeftAloneOtherwise) {
    const double t = 1.5;
    Enemy plain = enemy();
    AlienHull plainHull(plain, *model());
    plainHull.update(plain, t, 0, std::nullopt);
    EXPECT_TRUE(plainHull.aura()->children().empty());
    EXPECT_EQ(plainHull.aura()->scale(), (Vec3f{1, 1, 1}));
    EXPECT_EQ(plainHull.aura()->eulerAngles(), (Vec3f{0, 0, 0}));

    Enemy swarm = enemy();
    swarm.swarm = true;
    swarm.id = 3;
    AlienHull swarmHull(swarm, *model());
    swarmHull.update(swarm, t, 0, std::nullopt);
    // At 1.5 s the roll is −5.1, beyond −π. The angles have to come back as they were set, not
    // wrapped into a single turn.
    expectNear(swarmHull.aura()->eulerAngles(), {static_cast<float>(-3.4 * t), 0, 0});
    EXPECT_NEAR(swarmHull.aura()->scale().x, 0.9 + 0.12 * std::sin(11 * t + 3), 1e-5);

    Enemy eliteSwarm = swarm;
    eliteSwarm.elite = Elite::warden;
    AlienHull eliteHull(eliteSwarm, *model());
    // Two crystals, one halo and four warden markers. With both kinds of decoration the elite's
    // motion wins: the aura turns about z and x stays 0.
    EXPECT_EQ(eliteHull.aura()->children().size(), 2u + 1u + 4u);
    eliteHull.update(eliteSwarm, t, 0, std::nullopt);
    expectNear(eliteHull.aura()->eulerAngles(), {0, 0, static_cast<float>(-0.65 * t)});
    EXPECT_NEAR(eliteHull.aura()->scale().x, 1 + 0.035 * std::sin(3 * t + 3), 1e-5);
    // Decorations were fixed when the hull was built.
    eliteSwarm.elite.reset();
    // The enemy now looks plain, yet the aura keeps the elite's spin: −0.65 × 2.5 = −1.625.
    // Changing the look takes another hull, not another update.
    eliteSwarm.swarm = false;
    eliteHull.update(eliteSwarm, t + 1, 0, std::nullopt);
    expectNear(eliteHull.aura()->eulerAngles(), {0, 0, static_cast<float>(-0.65 * (t + 1))});
}

TEST(AlienHull, TheCrystalIsAnOctahedronWithOutwardFlatNormals) {
    auto crystal = AlienHull::crystal();
    // Both calls give the same object, so its data must not be changed for one user. It has no
    // material for the same reason; each crystal node brings its own.
    EXPECT_EQ(crystal, AlienHull::crystal());
    ASSERT_EQ(crystal->sources.size(), 2u);
    const auto& positions = crystal->sources[0];
    const auto& normals = crystal->sources[1];
    // Flat shading needs a separate normal per face, so corners cannot be shared: 8 faces × 3
    // corners = 24 vertices, and the indices simply count up.
    EXPECT_EQ(positions.vectorCount, 24u);
    EXPECT_TRUE(crystal->materials.empty());
    ASSERT_EQ(crystal->elements.size(), 1u);
    EXPECT_EQ(crystal->elements[0].primitiveCount, 8u);
    EXPECT_EQ(crystal->elements[0].bytesPerIndex, 2);
    const float s = 1 / std::sqrt(3.0f);
    expectNear({normals.component(0, 0), normals.component(0, 1), normals.component(0, 2)},
               {s, s, s});
    // First triangle: (1, 0, 0), (0, 1, 0), top; the second mirrors it below.
    expectNear({positions.component(1, 0), positions.component(1, 1), positions.component(1, 2)},
               {0, 1, 0});
    expectNear({positions.component(5, 0), positions.component(5, 1), positions.component(5, 2)},
               {0, 0, -1});
    for (std::size_t t = 0; t < 8; ++t) {
        Vec3f centroid{}, normal{};
        for (std::size_t k = 0; k < 3; ++k) {
            std::size_t i = crystal->elements[0].index(t * 3 + k);
            EXPECT_EQ(i, t * 3 + k);
            centroid = centroid + Vec3f{positions.component(i, 0), positions.component(i, 1),
                                        positions.component(i, 2)};
            normal = {normals.component(i, 0), normals.component(i, 1), normals.component(i, 2)};
        }
        // The solid is centred on the origin, so the sum of a face's corners points outwards, and
        // dividing by 3 would not change the sign. For the first face the product is (1, 1, 1) ·
        // (s, s, s) = √3.
        EXPECT_GT(scene::dot(centroid, normal), 0.0f) << t;
    }
}

TEST(AlienHull, PerFrameUpdatesAllocateNothing) {
    Enemy e = enemy();
    e.swarm = true;
    e.elite = Elite::sentinel;
    AlienHull hull(e, *model());
    // The scope opens after the hull is built, so the allocations of construction are not counted.
    // The enemy has crystals, a halo and markers, and a hit comes on frames 0, 7, 14 and so on,
    // which takes the updates through both hit branches.
    skerryvale::testing::AllocationScope scope;
    for (int frame = 0; frame < 60; ++frame) {
        e.p.x -= 2;
        e.velocityY = frame;
        hull.update(e, frame / 60.0, frame / 60.0,
                    frame % 7 == 0 ? std::optional<double>(frame / 60.0) : std::nullopt);
    }
    EXPECT_EQ(scope.count(), 0u);
}

}  // namespace

namespace {

// A tree given to a later enemy of the same look becomes what a new tree for it would be.
TEST(AlienHull, AReusedTreeIsTheTreeANewEnemyOfTheSameLookWouldGet) {
    struct Row {
        const char* name;
        bool swarm;
        std::optional<Elite> elite;
    } rows[] = {{"plain", false, std::nullopt},
                {"swarm", true, std::nullopt},
                {"sentinel", false, Elite::sentinel},
                {"warden swarm", true, Elite::warden}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Enemy first = enemy(30);
        first.swarm = r.swarm;
        first.elite = r.elite;
        first.formation = 2;
        auto m = model();
        AlienHull used(first, *m);
        // Leaves the tree in a used state: the hit is 0.05 s old, so the body is still swollen,
        // and the aura of the decorated rows has been turned.
        used.update(first, 3.7, 1.2, 3.65);
        Enemy later = first;
        later.id = 9;
        later.radius = 44;
        later.formation = 4;  // the same parity: the same crystals
        later.p = {1200, 640};
        later.age = 2;
        // The caller's side of the contract: reuse is called once fits has said yes. Position,
        // radius, id and age may differ, because none of them changes which nodes exist.
        ASSERT_TRUE(used.fits(later));
        used.reuse(later);
        AlienHull fresh(later, *m);
        for (AlienHull* h : {&used, &fresh}) h->update(later, 8, 4, std::nullopt);
        ASSERT_EQ(used.aura()->children().size(), fresh.aura()->children().size());
        // Decorations depend on the radius, so reuse has to place them again: the crystal scale
        // goes from 0.13 × 30 = 3.9 to 0.13 × 44 = 5.72. For the plain row there are no children
        // and the loop does nothing.
        for (std::size_t i = 0; i < fresh.aura()->children().size(); ++i) {
            const Node& a = *used.aura()->children()[i];
            const Node& b = *fresh.aura()->children()[i];
            expectNear(a.position(), b.position());
            expectNear(a.scale(), b.scale());
            expectNear(a.eulerAngles(), b.eulerAngles());
        }
        for (auto pick : {&AlienHull::root, &AlienHull::body, &AlienHull::aura}) {
            expectNear(((used).*pick)()->position(), ((fresh).*pick)()->position());
            expectNear(((used).*pick)()->scale(), ((fresh).*pick)()->scale());
            expectNear(((used).*pick)()->eulerAngles(), ((fresh).*pick)()->eulerAngles());
        }
    }
}

TEST(AlienHull, ATreeFitsOnlyTheSameHullAndDecorations) {
    Enemy base = enemy(30);
    base.swarm = true;
    base.formation = 1;
    AlienHull hull(base, *model());
    struct Row {
        const char* name;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*change)(Enemy&);
        bool fits;
    } rows[] = {
        {"another radius and position",
         [](Enemy& e) {
             e.radius = 60, e.p = {1, 1};
         },
         true},
        {"another odd formation", [](Enemy& e) { e.formation = 7; }, true},
        {"an even formation", [](Enemy& e) { e.formation = 2; }, false},
        {"another hull", [](Enemy& e) { e.hull = Hull::beetle; }, false},
        {"no swarm", [](Enemy& e) { e.swarm = false; }, false},
        {"an elite", [](Enemy& e) { e.elite = Elite::lancer; }, false},
    };
    for (const Row& r : rows) {
        // Each row changes a fresh copy of the base, so the differences do not add up from row to
        // row.
        Enemy e = base;
        r.change(e);
        EXPECT_EQ(hull.fits(e), r.fits) << r.name;
    }
    Enemy plain = enemy(30);
    AlienHull unswarmed(plain, *model());
    plain.formation = 3;  // without crystals the parity does not matter
    EXPECT_TRUE(unswarmed.fits(plain));
}

}  // namespace
