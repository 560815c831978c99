/*
 * Sets up named, repeatable moments of the game and draws them through the render passes. The
 * constructor fills a Combat by scene name, builds the node graph around it, poses it with
 * advance(0), then runs the effect layer up to frame 0 and keeps its quads. The build methods
 * share root_, time_, grade_ and game_, so those are set before they are used. Later calls of
 * advance derive the time and frame constants from the index, and TestFrameRenderer reads the
 * result through the scene's const accessors.
 */
#include "TestScenes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <optional>
#include <stdexcept>

#include "graphics/AlienHull.h"
#include "graphics/Fracture.h"
#include "graphics/Hulls.h"
#include "platform/scene/Shapes.h"

namespace skerryvale::tools {

namespace {

using graphics::FXFrame;
using scene::Color;
using scene::Node;
using scene::Quat;
using scene::Vec3f;

constexpr double kPi = std::numbers::pi;
constexpr double kFrame = 1.0 / 60;

// Blends the three colour channels linearly; the result's alpha is 1 whatever the inputs hold.
Color mix(Color a, Color b, double t) {
    auto lane = [t](float x, float y) { return static_cast<float>((1 - t) * x + t * y); };
    return {lane(a.r, b.r), lane(a.g, b.g), lane(a.b, b.b), 1};
}

// The test is written as x > 0 so that a NaN falls to 0 as well.
double clamp01(double x) {
    return x > 0 ? std::min(x, 1.0) : 0.0;
}
// Expects x in 0 to 1, which callers ensure with clamp01. The slope is zero at both ends, so the
// stretches of gradeColour join without a kink; 0.25 gives 0.156.
double smooth(double x) {
    return x * x * (3 - 2 * x);
}

// The rim light's colour for a colour grade: cool blue through violet and orange to red.
Color gradeColour(double grade) {
    // The three blends cover grades 0 to 0.5, 0.5 to 1 and 1 to 1.2. A later blend has weight 0
    // until its stretch begins, by which point the earlier one is complete. The swarm's grade of
    // 0.243 gives smooth(0.486), about 48% of the way from blue to violet.
    Color c = mix(Color::fromSRGB(0x3B93FF), Color::fromSRGB(0x8A5CFF), smooth(clamp01(2 * grade)));
    c = mix(c, Color::fromSRGB(0xFF6A3A), smooth(clamp01((grade - 0.5) * 2)));
    return mix(c, Color::fromSRGB(0xFF4326), smooth(clamp01((grade - 1) / 0.2)));
}

// The centred 16:9 band of the backdrop picture.
std::shared_ptr<scene::Image> centredBand(const scene::Image& image) {
    // Multiplying by 9 × 0.0625 is 9/16 of the width. A 1920 x 1200 picture keeps 1080 rows from
    // row 60 on; one wider than 16:9 keeps its full height, and the width is never cut.
    const int band = std::min(image.height, static_cast<int>(image.width * 9 * 0.0625));
    const int top = (image.height - band) / 2;
    auto out = std::make_shared<scene::Image>();
    out->width = image.width;
    out->height = band;
    out->format = image.format;
    const std::size_t row = static_cast<std::size_t>(image.width) * image.bytesPerPixel();
    // The offsets assume rows packed without padding, width × bytesPerPixel bytes each.
    out->pixels.assign(image.pixels.begin() + static_cast<std::ptrdiff_t>(top * row),
                       image.pixels.begin() + static_cast<std::ptrdiff_t>((top + band) * row));
    return out;
}

// A plane larger than the 1600 x 900 field that sceneAt centres, with 40 units to spare left and
// right, so the sky can shift for parallax without showing its edge.
std::shared_ptr<Node> backdrop(scene::MaterialProperty contents, float z, int order,
                               scene::BlendMode blend) {
    auto node = Node::make();
    node->geometry = scene::makePlane(1680, 950);
    auto m = std::make_shared<scene::Material>();
    m->lightingModel = scene::LightingModel::constant;
    m->diffuse = std::move(contents);
    // Without depth writes a backdrop cannot hide anything that is drawn after it.
    m->writesToDepthBuffer = false;
    m->blendMode = blend;
    node->geometry->materials = {m};
    node->setPosition({0, 0, z});
    node->renderingOrder = order;
    return node;
}

// A directional light shines from `at` towards the origin, so `at` gives only its direction and
// must not be zero. The other kinds are placed without being turned.
std::shared_ptr<Node> light(scene::Light::Kind kind, Color colour, float intensity, Vec3f at) {
    auto node = Node::make();
    node->light = std::make_shared<scene::Light>();
    node->light->kind = kind;
    node->light->color = colour;
    node->light->intensity = intensity;
    node->setPosition(at);
    if (kind == scene::Light::Kind::directional) {
        node->setOrientation(scene::quatLookingAlong(Vec3f{} - at));
    }
    return node;
}

// Game points have y running down and (800, 450) at the centre; the scene has its origin there and
// y running up. The blast at (700, 650) lands at (-100, -200).
Vec3f sceneAt(Point p, double z) {
    return {static_cast<float>(p.x - 800), static_cast<float>(450 - p.y), static_cast<float>(z)};
}

// Age, offset and vertical speed are derived from the id, so the ships are not all in the same
// pose yet look the same on each run. Id 1 gets age 4.3, offset 0.7 and a speed of about 33.7.
Enemy enemy(std::int64_t id, Hull hull, Point p, double radius) {
    Enemy e;
    e.id = id;
    e.hull = hull;
    e.radius = radius;
    e.maxHP = 10;
    e.hp = 7;
    e.p = p;
    e.age = 4 + 0.3 * static_cast<double>(id);
    e.offset = 0.7 * static_cast<double>(id);
    e.velocityY = 40.0 * std::sin(static_cast<double>(id));
    return e;
}

Shot shot(std::int64_t id, Round kind, Point p, Point v, double damage = 1) {
    Shot s;
    s.id = id;
    s.kind = kind;
    s.p = p;
    s.velocity = v;
    s.damage = damage;
    s.life = 2;
    s.startX = p.x - 80;
    s.age = 0.4;
    return s;
}

}  // namespace

// Keeps each ship beside its own copy of the enemy, which advance passes back to the ship's
// update. Changes to game_->enemies do not reach these copies.
struct TestScene::Hulls {
    std::vector<std::pair<Enemy, std::unique_ptr<graphics::AlienHull>>> ships;
};

const std::vector<std::string>& TestScene::names() {
    static const std::vector<std::string> list = {"hangar", "swarm", "nebula"};
    return list;
}

TestScene::TestScene(std::string_view name, const scene::Art& art)
    : name_(name), clock_(Date{1773014400.0}), hulls_(std::make_unique<Hulls>()) {
    // The set-up below treats any name other than hangar and swarm as the nebula, so an unknown
    // one has to be refused here.
    if (std::find(names().begin(), names().end(), name_) == names().end()) {
        throw std::invalid_argument("no test scene named \"" + name_ + "\"");
    }
    game_ = std::make_unique<Combat>(Campaign{}, clock_);
    effects_ = std::make_unique<graphics::FlightEffects>(false);
    hangar_ = name_ == "hangar";
    game_->campaign.build = Combat::practiceBuild();
    game_->mounts = game_->campaign.build.mounts();
    // Emptied so that the moment holds only what the build methods add; buildFighter refills the
    // drones, buildSwarm the rest.
    game_->enemies.clear();
    game_->shots.clear();
    game_->pickups.clear();
    game_->drones.clear();
    game_->shields = 40;

    if (name_ == "hangar") {
        game_->phase = Phase::hangar;
        startTime_ = 12;
        sector_ = 0;
        grade_ = 0;
        blend_ = 0;
    } else if (name_ == "swarm") {
        game_->phase = Phase::flight;
        game_->campaign.wave = 5;
        game_->elapsed = 30;
        startTime_ = 42;
        sector_ = 5;
        // Follows 0.85 × (wave - 1) / 14: wave 5 gives 0.243 here, and wave 4 gives 0.182 in the
        // nebula scene. Keep wave, sector_ and grade_ in step when changing one.
        grade_ = 0.85 * 4 / 14;
        blend_ = 0.5;
    } else {
        game_->phase = Phase::flight;
        game_->campaign.wave = 4;
        game_->elapsed = 12;
        game_->respawn = 1;  // the fighter is away: nothing but the sky
        startTime_ = 20;
        sector_ = 4;
        grade_ = 0.85 * 3 / 14;
        blend_ = 0.5;
    }
    // Must come before the builders: the fittings are ticked at this time and the wreck's start is
    // counted back from it.
    time_ = startTime_;
    buildCommon(art);
    // The first mount goes on the fighter itself; the others go on the drones.
    if (name_ != "nebula") buildFighter(art, game_->campaign.build, game_->mounts.front());
    if (name_ == "swarm") buildSwarm(art);
    // Fills frame_, which the effect updates below copy. The index is still 0, so no time passes
    // for the fittings.
    advance(0);

    // The effect layer runs a few frames up to frame 0, so bursts and sparks have spread.
    auto updateEffects = [this](double at) {
        // Only the time lane differs between these updates; the other constants are those of frame
        // 0.
        FXFrame f = frame_;
        f.clock.x = static_cast<float>(at);
        effects_->update(*game_, kFrame, f, 0, at);
    };
    const int lead = 10;
    // Steps from ten frames before time_ to one frame before it: 41.83 to 41.98 for the swarm,
    // which starts at 42.
    for (int i = lead; i > 0; --i) {
        if (i == 1 && name_ == "swarm") {
            // A lightning discharge just before the frame: bolts live about a fifth of a second.
            ArcEffect arc;
            const auto lightning =
                std::find(game_->mounts.begin(), game_->mounts.end(), Weapon::lightning);
            // Mount 0 is the fighter and mount k is drone k - 1, as buildFighter lays them out:
            // mount 2 starts its bolt at drones[1]. This relies on the practice build carrying
            // lightning.
            arc.mount = lightning - game_->mounts.begin();
            const Point from = arc.mount == 0
                                   ? game_->player
                                   : game_->drones[static_cast<std::size_t>(arc.mount - 1)];
            arc.points.push(from);
            arc.points.push({from.x + 190, from.y - 120});
            arc.points.push({from.x + 330, from.y - 90});
            arc.points.push({from.x + 420, from.y - 180});
            arc.level = 20;
            effects_->event(arc);
        }
        updateEffects(time_ - i * kFrame);
    }
    quads_ = effects_->quads();
}

// Defined here because deleting hulls_ needs the complete Hulls type, which the header only
// declares.
TestScene::~TestScene() = default;

// Runs before the other builders, which attach their nodes to the root_ made here.
void TestScene::buildCommon(const scene::Art& art) {
    root_ = Node::make("scene");
    camera_ = Node::make("camera");
    camera_->camera = std::make_shared<scene::Camera>(scene::Camera{450, 1, 2400});
    camera_->setPosition({0, 0, 1200});
    root_->addChild(camera_);

    const scene::Image space = art.image("space.webp");
    scene::MaterialProperty picture;
    picture.setImage(centredBand(space));
    sky_ = backdrop(picture, -130, -3, scene::BlendMode::opaque);
    const Color base = Color::fromSRGB(0x566A84);
    // The tint moves from the base towards the grade colour by at most 22%, reached at grade 0.6.
    // The hangar's grade 0 leaves the base alone; the swarm's 0.243 gives about 9%.
    sky_->geometry->materials[0]->multiply.setColor(
        mix(base, gradeColour(grade_), std::min(grade_ / 0.6, 1.0) * 0.22));
    root_->addChild(sky_);
    scene::MaterialProperty nebula;
    // The material holds only a key; TestFrameRenderer binds the computed nebula texture to the
    // same key.
    nebula.setExternalTexture(graphics::RenderPasses::kNebulaTexture);
    root_->addChild(backdrop(nebula, -120, -2, scene::BlendMode::alpha));

    using Kind = scene::Light::Kind;
    root_->addChild(light(Kind::ambient, Color::fromSRGB(0.62, 0.76, 1.0), 410, {}));
    root_->addChild(light(Kind::directional, Color::fromSRGB(1, 238.0 / 255, 215.0 / 255), 660,
                          {-280, 400, 600}));
    rim_ = light(Kind::directional, gradeColour(grade_), 495, {400, -50, 200});
    root_->addChild(rim_);
    // Four lamps are present in every scene, dark at intensity 0 except for the swarm's first.
    for (int i = 0; i < 4; ++i) {
        auto lamp = light(Kind::omni, Color::fromSRGB(1, 139.0 / 255, 48.0 / 255), 0, {});
        lamp->light->attenuationEnd = 210;
        lamp->light->attenuationFalloff = 1.5f;
        if (i == 0 && name_ == "swarm") {
            // A lamp still glowing from a blast: 0.3 s of life left of 0.55.
            lamp->light->color = Color::fromSRGB(0xFF923E);
            lamp->light->intensity = 6500 * 0.3f;
            // The same point as the wreck and the carrier blast in buildSwarm; move them together.
            lamp->setPosition(sceneAt({700, 650}, 65));
        }
        root_->addChild(lamp);
    }
    // The star plane's parallax follows the player.
    const double x = -0.014 * (game_->player.x - 800);
    sky_->setPosition({static_cast<float>(x), 0, -130});
}

// Leaves fighter_ without position or scale, which advance sets, and fills game_->drones in flight
// scenes.
void TestScene::buildFighter(const scene::Art& art, const Loadout& build, Weapon mount) {
    fittings_ = std::make_unique<graphics::Fittings>(art);
    fighter_ = Node::make("fighter");
    auto marker = Node::make("marker");
    marker->geometry = scene::makeSphere(1.8f, 8);
    auto m = std::make_shared<scene::Material>();
    m->lightingModel = scene::LightingModel::constant;
    m->diffuse.setColor(Color::fromSRGB(0xB9EEFF));
    marker->geometry->materials = {m};
    marker->setPosition({0, 25, 0});
    fighter_->addChild(marker);
    const graphics::HullAsset model = graphics::HullAsset::load(art, Hull::fighter);
    auto mesh = model.intact->clone();
    // This scale multiplies with the one advance puts on the parent: 22 × 1.8 = 39.6 in the
    // hangar.
    mesh->setScale(22);
    fighter_->addChild(mesh);
    auto gear = Node::make("gear");
    gear->addChild(fittings_->model("gear", build, mount));
    gear->addChild(fittings_->model("chassis", build, mount));
    fighter_->addChild(gear);
    root_->addChild(fighter_);
    // The chassis has long unfolded to its stage.
    for (int i = 0; i < 60; ++i) fittings_->tick(time_, 0.1, false);

    if (!hangar_) {
        // The drones, one per further mount, beside the fighter.
        for (std::size_t i = 1; i < game_->mounts.size(); ++i) {
            const Point p = Combat::droneSlot(i - 1, game_->player);
            // The push order matters: drones[k] must carry mounts[k + 1], because the lightning
            // bolt looks up its start that way.
            game_->drones.push_back(p);
            auto drone = fittings_->model("drone", build, game_->mounts[i]);
            drone->setPosition(sceneAt(p, 26));
            // A quarter turn clockwise takes the model's +y axis to +x, the way the fighter's
            // rounds fly.
            drone->setOrientation(Quat::axisAngle({0, 0, 1}, static_cast<float>(-kPi / 2)));
            root_->addChild(drone);
        }
    }
}

// Has to run before the constructor's effect updates, so that the rounds and events added here
// have left their traces in the quads.
void TestScene::buildSwarm(const scene::Art& art) {
    std::map<Hull, graphics::HullAsset> models;
    // Loaded once per hull and looked up with at(), which throws for a placement whose hull is not
    // in kAllHulls.
    for (Hull h : kAllHulls) models.emplace(h, graphics::HullAsset::load(art, h));

    struct Placement {
        Hull hull;
        Point p;
        double radius;
        std::optional<Elite> elite;
        bool swarm;
        std::int64_t formation;
    };
    const Placement placements[] = {
        {Hull::fighter, {820, 150}, 30, std::nullopt, false, 0},
        {Hull::manta, {980, 140}, 22, std::nullopt, true, 0},
        {Hull::beetle, {1120, 150}, 22, Elite::sentinel, false, 0},
        {Hull::carrier, {860, 330}, 28, std::nullopt, false, 0},
        {Hull::reaper, {1020, 320}, 23, Elite::lancer, false, 0},
        {Hull::wraith, {1170, 330}, 26, std::nullopt, true, 1},
        {Hull::bulwark, {900, 520}, 30, Elite::warden, true, 2},
        {Hull::crown, {1390, 190}, 84, std::nullopt, false, 0},
        {Hull::reaver, {1380, 500}, 78, std::nullopt, false, 0},
        {Hull::seraph, {1130, 700}, 85, std::nullopt, false, 0},
    };
    // Ids run from 1 to 10 and also vary the poses through enemy(); the rounds below take 100 to
    // 119, clear of them.
    std::int64_t id = 1;
    for (const Placement& place : placements) {
        Enemy e = enemy(id++, place.hull, place.p, place.radius);
        e.elite = place.elite;
        e.swarm = place.swarm;
        e.formation = place.formation;
        if (place.hull == Hull::reaver) e.overdrive = true;
        // The enemy must be complete by now: the game and hulls_ each store a copy, and the ship
        // is built from it.
        game_->enemies.push_back(e);
        auto ship = std::make_unique<graphics::AlienHull>(e, *models.at(place.hull).intact);
        root_->addChild(ship->root());
        hulls_->ships.emplace_back(e, std::move(ship));
    }

    // Burning wreck pieces of a carrier that blew up 0.8 s ago: its fragments, spread out.
    const graphics::HullAsset& carrier = models.at(Hull::carrier);
    const Point blast{700, 650};
    const float radius = 28;
    const double start = time_ - 0.8;
    for (std::size_t i = 0; i < carrier.fragments.size(); ++i) {
        const auto& t = carrier.fragments[i];
        auto piece = graphics::Fracture::section(*t, start, 2.2);
        // Spreads the directions evenly: of eight fragments, number 2 drifts straight up by 70.
        // With no fragments the loop never runs, so nothing is divided by zero.
        const double a =
            2 * kPi * static_cast<double>(i) / static_cast<double>(carrier.fragments.size());
        const Vec3f drift{static_cast<float>(70 * std::cos(a)),
                          static_cast<float>(70 * std::sin(a)), 0};
        // The right-hand quarter turn applies first, then a tumble that grows by 0.9 radians a
        // piece.
        const Quat turn = Quat::axisAngle({0.3f, 1, 0.2f}, 0.9f * static_cast<float>(i)) *
                          Quat::axisAngle({1, 0, 0}, static_cast<float>(kPi / 2));
        piece->setOrientation(turn);
        piece->setScale(radius);
        // The fragment's place in the hull is scaled and turned like its mesh, then pushed
        // outwards. advance does not move the pieces.
        piece->setPosition(sceneAt(blast, 5) + drift + turn.rotate(t->position() * radius));
        root_->addChild(piece);
    }

    // Rounds of every weapon, hostile fire, a pickup and a boss's lance.
    std::int64_t shotID = 100;
    for (int n = 0; n < 4; ++n) {
        const double i = n;
        const double x = 380 + 60 * i;
        game_->shots.push_back(shot(shotID++, Round::cannon, {x, 430}, {900, 0}));
        game_->shots.push_back(shot(shotID++, Round::laser, {x + 20, 470}, {1400, 0}));
        game_->shots.push_back(shot(shotID++, Round::missile, {x - 10, 390 - 8 * i}, {520, -40}));
        game_->shots.push_back(shot(shotID++, Round::plasma, {x + 30, 520}, {640, 0}));
        game_->shots.push_back(
            shot(shotID++, Round::hostile, {720 + 25 * i, 420 + 15 * i}, {-320, 40}, 1 + i));
    }
    game_->pickups.push_back({200, {560, 640}, 0.7});
    game_->lance = Lance{201, 1300, 500, 1.6, false};

    // Effects of the moments before: an explosion, a boss blast far off, hits, a nova, muzzles.
    effects_->event(BlastEffect{{700, 650}, Hull::carrier, true, std::nullopt});
    // Given before the constructor's ten updates, so these effects have had about 0.17 s to
    // develop by frame 0.
    effects_->event(BlastEffect{{1450, 820}, Hull::crown, true, std::nullopt});
    effects_->event(ImpactEffect{{1000, 330}});
    effects_->event(ImpactEffect{{1110, 160}});
    effects_->event(NovaEffect{{640, 300}, 90, true});
    effects_->event(ShotEffect{{330, 450}, Weapon::cannon});
    effects_->event(ShieldEffect{{305, 455}});
}

// Time comes from the index, not from adding up steps: frame 90 of the swarm is at 43.5 whichever
// frame came before. game_->elapsed stays fixed, so the values taken from it do not move.
void TestScene::advance(int index) {
    // Going back or repeating a frame gives 0, so the fittings never tick by a negative step.
    const double dt = index > index_ ? (index - index_) * kFrame : 0.0;
    index_ = index;
    time_ = startTime_ + index * kFrame;
    const double t = time_;
    if (fighter_) {
        const Point at = hangar_ ? Point{825, 440} : game_->player;
        fighter_->setPosition(sceneAt(at, 24));
        fighter_->setScale(static_cast<float>(hangar_ ? 1.8 : game_->campaign.build.scale()));
        // Swings up to 0.42 radians, about 24 degrees, each way in a period of some 10.5 seconds.
        const double roll = hangar_ ? 0.42 * std::sin(0.6 * t) : 0;
        // The quarter turn applies first and lays the nose along x, so the roll about x then turns
        // the fighter around its own length.
        fighter_->setOrientation(Quat::axisAngle({1, 0, 0}, static_cast<float>(roll)) *
                                 Quat::axisAngle({0, 0, 1}, static_cast<float>(-kPi / 2)));
        fittings_->tick(t, dt, false);
    }
    for (auto& [e, ship] : hulls_->ships) ship->update(e, t, game_->elapsed, std::nullopt);

    const double investment = game_->campaign.build.investment();
    // Investments of 10, 26 and 52 begin tiers 1, 2 and 3; the frame carries the tier as a third,
    // so 30 gives 2/3.
    const int tier = investment >= 52 ? 3 : investment >= 26 ? 2 : investment >= 10 ? 1 : 0;
    // Falls from 1 to 0 over the first 2.2 seconds of a run; at the swarm's 30 and the nebula's 12
    // it is 0.
    const double arrival = std::max(0.0, 1 - game_->elapsed / 2.2);
    const double beat = hangar_ ? 0 : 0.4;
    // The first lane is the time that the constructor's effect updates replace.
    frame_.clock = {static_cast<float>(t), static_cast<float>(sector_), static_cast<float>(grade_),
                    static_cast<float>(beat)};
    frame_.travel = {0, static_cast<float>(arrival), 0, static_cast<float>(tier / 3.0)};
    frame_.sky = {static_cast<float>(0.15 * t), static_cast<float>(blend_), 0, 0};
    frame_.camera = {1, static_cast<float>(game_->elapsed), static_cast<float>(t), 0};
}

TestFrameRenderer::TestFrameRenderer(const scene::Art& art)
    : passes_(graphics::RenderPasses::load(art)) {
    renderer_.setEnvironment(art.image("flight-room.hdr"), 0.4f);
    // Uses the key that the cloud plane's material names, so the passes must be loaded first.
    renderer_.setExternalTexture(graphics::RenderPasses::kNebulaTexture, passes_->nebula());
}

TestFrameRenderer::~TestFrameRenderer() = default;

bool TestFrameRenderer::draw(const TestScene& scene, GLuint destination, int width, int height) {
    return draw(scene, destination, width, height, scene.quads());
}

bool TestFrameRenderer::draw(const TestScene& scene, GLuint destination, int width, int height,
                             std::span<const graphics::FXQuad> quads) {
    // The order is fixed: prepare readies the targets for this size, the sky fills the texture the
    // cloud plane samples, the scene goes into the HDR target, and finish turns that into the
    // destination. If preparing or rendering fails, finish is not run.
    if (!passes_->prepare(width, height)) return false;
    if (scene.nebulaDue()) passes_->sky(scene.frame());
    if (!renderer_.render(scene.root(), scene.camera(), scene.time(),
                          {passes_->sceneFramebuffer(), width, height})) {
        return false;
    }
    return passes_->finish(destination, scene.frame(), quads);
}

}  // namespace skerryvale::tools
