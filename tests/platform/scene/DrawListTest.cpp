/*
 * Builds small node trees in memory, runs DrawList::build on them with an orthographic camera and
 * an aspect ratio, and checks the draw order, items, batches and lights that come out. CameraView
 * is tested by itself first, since its view decides which quads the later scenes keep. order()
 * holds indices into items(), so finding what is drawn when takes both. The camera node stays
 * outside the tree and is passed to build separately.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/scene/DrawList.h"
#include "platform/scene/Shapes.h"
#include "support/AllocationCounter.h"

using namespace skerryvale::scene;

namespace {

// The scene's camera: orthographic, 900 units high, at z 1200 looking down −z.
std::shared_ptr<Node> sceneCamera() {
    auto camera = Node::make("camera");
    camera->camera = std::make_shared<Camera>(Camera{450, 1, 2400});
    camera->setPosition({0, 0, 1200});
    return camera;
}

// Each call makes a geometry of its own, even for quads that share a material. drawnNames depends
// on that, because it tells nodes apart by their geometry pointer.
std::shared_ptr<Node> quad(const std::string& name, float z, std::shared_ptr<Material> material) {
    auto node = Node::make(name);
    node->geometry = makePlane(10, 10);
    node->geometry->materials = {std::move(material)};
    node->setPosition({0, 0, z});
    return node;
}

// Gives the names in draw order, not item order. It suits only trees where no two nodes share a
// geometry: clones made without a geometry copy would all get the name of the one visited last.
std::vector<std::string> drawnNames(const DrawList& list, const Node& root) {
    // Items carry geometries; find the node names by geometry.
    std::vector<std::string> names;
    for (std::uint32_t i : list.order()) {
        const Geometry* g = list.items()[i].geometry;
        std::string name = "?";
        const_cast<Node&>(root).visit([&](Node& n) {
            if (n.geometry.get() == g) name = n.name;
        });
        names.push_back(name);
    }
    return names;
}

// At 16:9 the half height of 450 gives a half width of 450 · 16 / 9 = 800. Depth is 1 at the near
// plane and 0 at the far one, so a greater depth means a nearer point.
TEST(CameraView, PutsTheFieldCornersOnTheClipCornersWithReverseDepth) {
    auto camera = sceneCamera();
    const CameraView v = CameraView::of(*camera, 16.0f / 9.0f);
    // Scene (800, 450) is the field's top-right corner; clip y points down the stored image,
    // so the top of the view is clip y −1.
    const Vec3f corner = v.viewProjection.transformPoint({800, 450, 0});
    EXPECT_NEAR(corner.x, 1.0f, 1e-6f);
    EXPECT_NEAR(corner.y, -1.0f, 1e-6f);
    // (far − distance) / (far − near): z 0 at distance 1200 gives 1200 / 2399; the near plane
    // (z 1199) 1, the far plane (z −1200) 0.
    EXPECT_NEAR(v.depth({0, 0, 0}), 1200.0f / 2399.0f, 1e-6f);
    EXPECT_NEAR(v.depth({0, 0, 1199}), 1.0f, 1e-6f);
    EXPECT_NEAR(v.depth({0, 0, -1200}), 0.0f, 1e-6f);
    EXPECT_NEAR(v.depth({0, 0, 24}), 1224.0f / 2399.0f, 1e-6f);
    EXPECT_EQ(v.forward, (Vec3f{0, 0, -1}));
}

TEST(CameraView, FollowsTheCameraNodesShakeAndZoom) {
    auto camera = sceneCamera();
    camera->setPosition({3, -2, 1200});
    camera->camera->orthographicScale = 450 / 1.028f;
    const CameraView v = CameraView::of(*camera, 16.0f / 9.0f);
    const Vec3f p = v.viewProjection.transformPoint({3, -2, 0});
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 0.0f, 1e-6f);
    const Vec3f edge = v.viewProjection.transformPoint({3 + 800 / 1.028f, -2, 0});
    EXPECT_NEAR(edge.x, 1.0f, 1e-5f);
}

// Sky and clouds first (their own rendering orders), then the opaque surfaces, then the blended
// ones farthest first.
TEST(DrawList, DrawsBackdropsThenOpaqueThenBlendedFarthestFirst) {
    auto root = Node::make("root");
    auto camera = sceneCamera();
    auto opaque = std::make_shared<Material>();
    auto blended = std::make_shared<Material>();
    blended->blendMode = BlendMode::alpha;
    auto backdrop = std::make_shared<Material>();
    backdrop->lightingModel = LightingModel::constant;
    backdrop->writesToDepthBuffer = false;

    // Seen from z 1200 the near glass is 1140 away, the far glass 1190 and the faded hull 1170,
    // which puts the faded hull between the two.
    auto nearGlass = quad("near glass", 60, blended);
    auto farGlass = quad("far glass", 10, blended);
    auto hull = quad("hull", 5, opaque);
    auto clouds = quad("clouds", -120, blended);
    // The clouds blend too and would otherwise come after the hull; a lower rendering order
    // outranks both blending and distance.
    clouds->renderingOrder = -2;
    auto sky = quad("sky", -130, backdrop);
    sky->renderingOrder = -3;
    auto faded = quad("faded hull", 30, opaque);
    faded->opacity = 0.5f;
    for (auto& n : {nearGlass, hull, clouds, farGlass, sky, faded}) root->addChild(n);

    DrawList list;
    list.build(*root, *camera, 16.0f / 9.0f);
    EXPECT_EQ(drawnNames(list, *root),
              (std::vector<std::string>{"sky", "clouds", "hull", "far glass", "faded hull",
                                        "near glass"}));
    // A faded opaque surface blends by its alpha.
    const DrawItem& fadedItem = list.items()[list.order()[4]];
    // The material itself stays opaque: the node's opacity of 0.5 is what moves the item among the
    // blended ones and changes the blend mode in its key.
    EXPECT_TRUE(fadedItem.blended);
    EXPECT_EQ(fadedItem.key.blend, BlendMode::alpha);
    EXPECT_EQ(fadedItem.opacity, 0.5f);
    EXPECT_FALSE(list.items()[list.order()[0]].key.writesDepth);
}

// The quads all stand at the centre of the view, so one that is missing was dropped by these rules
// and not for lying outside.
TEST(DrawList, SkipsHiddenAndInvisibleSubtreesAndUndrawableElements) {
    auto root = Node::make("root");
    auto camera = sceneCamera();
    auto material = std::make_shared<Material>();
    auto hidden = quad("hidden", 0, material);
    hidden->hidden = true;
    hidden->addChild(quad("under hidden", 0, material));
    auto gone = quad("gone", 0, material);
    gone->opacity = 0;
    auto broken = quad("broken", 0, material);
    broken->geometry->elements[0].primitiveCount = 3;  // 9 indices in a buffer of 6
    auto bare = Node::make("no normals");
    bare->geometry = makePlane(1, 1);
    // Erases by place in the list, not by semantic, so this case depends on the order in which
    // makePlane fills its sources.
    bare->geometry->sources.erase(bare->geometry->sources.begin() + 1);
    for (auto& n : {hidden, gone, broken, bare}) root->addChild(n);
    root->addChild(quad("shown", 0, material));

    DrawList list;
    list.build(*root, *camera, 1);
    EXPECT_EQ(drawnNames(list, *root), (std::vector<std::string>{"shown"}));
}

// The view is 1600 x 900 (450 either side of the centre, 16:9), the quads 10 x 10: a quad is
// left out only when all of it lies beyond one edge, whatever moves it there.
TEST(DrawList, LeavesOutGeometryWhollyBeyondAnEdgeOfTheView) {
    // A quad reaches 5 units times its scale to either side. At x 804 it spans 799 to 809 and
    // still touches the edge at 800; at 806 it starts at 801 and is out. Scaled by 40 around x 900
    // it spans 700 to 1100. With the camera at x 10 the right edge is 810, which takes in a quad
    // starting at 801; with the camera at −806 the view ends at −6, just short of a quad starting
    // at −5.
    struct Case {
        const char* what;
        Vec3f position;
        float scale;
        Vec3f camera;
        bool drawn;
    } cases[] = {
        {"centre", {0, 0, 0}, 1, {0, 0, 1200}, true},
        {"across the right edge", {804, 0, 0}, 1, {0, 0, 1200}, true},
        {"beyond the right edge", {806, 0, 0}, 1, {0, 0, 1200}, false},
        {"beyond the left edge", {-806, 0, 0}, 1, {0, 0, 1200}, false},
        {"across the top edge", {0, 454, 0}, 1, {0, 0, 1200}, true},
        {"beyond the top edge", {0, 456, 0}, 1, {0, 0, 1200}, false},
        {"beyond the bottom edge", {0, -456, 0}, 1, {0, 0, 1200}, false},
        {"beyond a corner", {806, 456, 0}, 1, {0, 0, 1200}, false},
        {"its centre beyond the edge, scaled back across it", {900, 0, 0}, 40, {0, 0, 1200}, true},
        {"beyond the edge until the camera moves", {806, 0, 0}, 1, {10, 0, 1200}, true},
        {"at the centre, the camera moved away", {0, 0, 0}, 1, {-806, 0, 1200}, false},
    };
    for (const Case& c : cases) {
        auto root = Node::make("root");
        auto camera = sceneCamera();
        camera->setPosition(c.camera);
        auto node = quad("quad", 0, std::make_shared<Material>());
        node->setPosition(c.position);
        node->setScale(c.scale);
        root->addChild(node);
        DrawList list;
        list.build(*root, *camera, 16.0f / 9.0f);
        EXPECT_EQ(list.items().size(), c.drawn ? 1u : 0u) << c.what;
    }
}

// The quad spans x 995 to 1005, well beyond the edge at 800, so the missing box is the one thing
// that keeps it in the list.
TEST(DrawList, AGeometryWithoutABoxIsAlwaysDrawn) {
    auto root = Node::make("root");
    auto camera = sceneCamera();
    auto away = quad("away", 0, std::make_shared<Material>());
    away->setPosition({1000, 0, 0});
    away->geometry->bounds.reset();
    root->addChild(away);
    DrawList list;
    list.build(*root, *camera, 16.0f / 9.0f);
    EXPECT_EQ(drawnNames(list, *root), (std::vector<std::string>{"away"}));
}

// Lying outside the view drops a node's own geometry only, unlike hidden or zero opacity, which
// take the subtree along. The child's world x is 1000 − 1000 = 0.
TEST(DrawList, ChildrenOfAGeometryBeyondTheViewAreStillDrawn) {
    auto root = Node::make("root");
    auto camera = sceneCamera();
    auto material = std::make_shared<Material>();
    auto away = quad("away", 0, material);
    away->setPosition({1000, 0, 0});
    auto back = quad("back", 0, material);
    back->setPosition({-1000, 0, 0});  // at the centre of the view
    away->addChild(back);
    root->addChild(away);
    DrawList list;
    list.build(*root, *camera, 16.0f / 9.0f);
    EXPECT_EQ(drawnNames(list, *root), (std::vector<std::string>{"back"}));
}

// Copies of one model, as the debris pools make them (a clone whose geometry and materials are
// copies over the same buffers), differ in transform and material values only: one batch.
TEST(DrawList, CopiesOfOneModelShareOneBatchWhateverTheirValues) {
    auto root = Node::make("root");
    auto camera = sceneCamera();
    auto model = quad("piece", 0, std::make_shared<Material>());
    for (int i = 0; i < 700; ++i) {
        auto copy = model->clone();
        // clone shares the geometry, so it has to be copied before its material is replaced, or
        // every clone would write into the model's own list. The copies are also distinct Geometry
        // objects, so batching can't go by the geometry's address.
        copy->geometry = copy->geometry->copy();
        auto material = copy->geometry->materials[0]->copy();
        material->diffuse.setColor({i / 700.0f, 0, 0, 1});
        material->burn = Burn{static_cast<float>(i), 2};
        copy->geometry->materials[0] = material;
        // x runs from −400 to 380 and y from 0 to 17, well inside the view, so no copy is left out
        // and the item count below stays exact. The model itself is never added to the tree.
        copy->setPosition({static_cast<float>(i % 40) * 20 - 400, static_cast<float>(i / 40), 5});
        copy->setEulerAngles({0, 0, 0.01f * static_cast<float>(i)});
        root->addChild(copy);
    }
    // The same model without the burn is drawn by another program; a model with an image is
    // bound differently: two more batches.
    root->addChild(quad("unburnt", 0, std::make_shared<Material>()));
    auto textured = std::make_shared<Material>();
    textured->diffuse.setImage(std::make_shared<Image>());
    auto withImage = model->clone();
    withImage->geometry = withImage->geometry->copy();
    withImage->geometry->materials = {textured};
    root->addChild(withImage);

    DrawList list;
    list.build(*root, *camera, 16.0f / 9.0f);
    ASSERT_EQ(list.items().size(), 702u);
    ASSERT_EQ(list.batches().size(), 3u);
    std::vector<std::size_t> counts;
    for (const DrawBatch& b : list.batches()) counts.push_back(b.count);
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 1, 700}));
}

// A negative scale on one axis reverses the winding of the triangles, so front and back faces swap
// and one culling setting can't serve both. The clone shares geometry and material, which leaves
// the mirroring as the only difference.
TEST(DrawList, AMirroringTransformIsItsOwnBatch) {
    auto root = Node::make("root");
    auto camera = sceneCamera();
    auto material = std::make_shared<Material>();
    auto a = quad("a", 0, material);
    auto b = a->clone();
    b->setScale({-1, 1, 1});
    root->addChild(a);
    root->addChild(b);
    DrawList list;
    list.build(*root, *camera, 1);
    ASSERT_EQ(list.batches().size(), 2u);
    EXPECT_NE(list.items()[0].key.mirrored, list.items()[1].key.mirrored);
}

// A light's strength is its colour times intensity / 1000: 0.5 · 410 / 1000 = 0.205 for the
// ambient red, 0.66 for the key, and 0.5 · 650 / 1000 = 0.325 for the lamp's green.
TEST(DrawList, GathersLightsInWorldSpaceWithTheirStrength) {
    auto root = Node::make("root");
    auto camera = sceneCamera();
    auto ambient = Node::make("ambient");
    ambient->light = std::make_shared<Light>(Light{Light::Kind::ambient, {0.5f, 1, 1, 1}, 410});
    auto key = Node::make("key");
    key->light = std::make_shared<Light>(Light{Light::Kind::directional, {1, 1, 1, 1}, 660});
    // Turned to look at the origin from (0, 0, 600): its −z already points there.
    key->setPosition({0, 0, 600});
    auto lamp = Node::make("lamp");
    lamp->light =
        std::make_shared<Light>(Light{Light::Kind::omni, {1, 0.5f, 0.25f, 1}, 650, 0, 210, 1.5f});
    lamp->setPosition({10, 20, 65});
    auto dark = Node::make("dark lamp");
    dark->light = std::make_shared<Light>(Light{Light::Kind::omni, {1, 1, 1, 1}, 0});
    auto parent = Node::make("parent");
    parent->setPosition({100, 0, 0});
    parent->addChild(lamp);
    for (auto& n : {ambient, key, parent, dark}) root->addChild(n);

    DrawList list;
    list.build(*root, *camera, 1);
    const LightSet& l = list.lights();
    EXPECT_NEAR(l.ambient.x, 0.205f, 1e-6f);
    EXPECT_NEAR(l.ambient.y, 0.41f, 1e-6f);
    ASSERT_EQ(l.directionalCount, 1u);
    EXPECT_EQ(l.directional[0].towardLight, (Vec3f{0, 0, 1}));
    EXPECT_NEAR(l.directional[0].color.x, 0.66f, 1e-6f);
    ASSERT_EQ(l.omniCount, 1u);  // the dark lamp costs nothing
    EXPECT_EQ(l.omni[0].position, (Vec3f{110, 20, 65}));
    EXPECT_NEAR(l.omni[0].color.y, 0.325f, 1e-6f);
    EXPECT_EQ(l.omni[0].attenuationEnd, 210.0f);
}

// A light shines along its node's −z, and towardLight is the opposite of that: light travelling
// along −y is answered by +y. The tolerance takes up the rounding of π / 2.
TEST(DrawList, ADirectionalLightTurnedDownShinesDown) {
    auto root = Node::make("root");
    auto sun = Node::make("sun");
    sun->light = std::make_shared<Light>(Light{Light::Kind::directional});
    sun->setEulerAngles({-std::numbers::pi_v<float> / 2, 0, 0});  // −z turned to −y
    root->addChild(sun);
    DrawList list;
    list.build(*root, *sceneCamera(), 1);
    ASSERT_EQ(list.lights().directionalCount, 1u);
    const Vec3f toward = list.lights().directional[0].towardLight;
    EXPECT_NEAR(toward.x, 0, 1e-6f);
    EXPECT_NEAR(toward.y, 1, 1e-6f);
    EXPECT_NEAR(toward.z, 0, 1e-6f);
}

// The limit is read from LightSet, so the test still holds if it changes. Which of the lamps are
// kept is not checked.
TEST(DrawList, KeepsAtMostItsLimitOfLightsAndCountsTheRest) {
    auto root = Node::make("root");
    for (std::size_t i = 0; i < LightSet::kMaxOmni + 3; ++i) {
        auto lamp = Node::make();
        lamp->light = std::make_shared<Light>(Light{Light::Kind::omni});
        root->addChild(lamp);
    }
    DrawList list;
    list.build(*root, *sceneCamera(), 1);
    EXPECT_EQ(list.lights().omniCount, LightSet::kMaxOmni);
    EXPECT_EQ(list.lights().dropped, 3u);
}

// The factor is ((end − distance) / (end − start))^falloff, with the fraction held between 0 and
// 1. From 50 to 150 at distance 100 it is 50 / 100 = 0.5; at 20, before the start, it stays 1.
TEST(OmniAttenuation, FadesFromTheStartToTheEndDistance) {
    struct Row {
        float start, end, falloff, distance, expected;
    };
    const Row rows[] = {
        {0, 210, 1.5f, 0, 1},    {0, 210, 1.5f, 105, 0.35355339f},  // (1 − 0.5)^1.5
        {0, 210, 1.5f, 210, 0},  {0, 210, 1.5f, 400, 0},
        {50, 150, 1, 100, 0.5f}, {50, 150, 1, 20, 1},
        {0, 0, 2, 1e6f, 1},   // no end: never fades
        {0, 210, 0, 200, 1},  // falloff 0: never fades
    };
    for (const Row& r : rows) {
        LightSet::Omni o{{}, {}, r.start, r.end, r.falloff};
        EXPECT_NEAR(omniAttenuation(o, r.distance), r.expected, 1e-6f)
            << r.start << " " << r.end << " " << r.falloff << " at " << r.distance;
    }
}

// The first build grows the list's storage and the second has to get by with it, so the counting
// starts between the two. This holds only for a list that is kept and built again.
TEST(DrawList, ASteadySceneAllocatesNothing) {
    auto root = Node::make("root");
    auto camera = sceneCamera();
    auto model = quad("piece", 0, std::make_shared<Material>());
    for (int i = 0; i < 300; ++i) {
        auto copy = model->clone();
        copy->setPosition({static_cast<float>(i), 0, 0});
        root->addChild(copy);
    }
    DrawList list;
    list.build(*root, *camera, 1);
    skerryvale::testing::AllocationScope scope;
    list.build(*root, *camera, 1);
    EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
