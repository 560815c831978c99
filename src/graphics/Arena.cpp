/*
 * Mirrors the state of a running combat into a scene graph, one update() per frame, and turns its
 * effects into flashes, hit reactions and flying wreckage. update() advances the clock first, then
 * refits and places the fighter, matches enemy trees to live enemies, and finally passes the
 * camera frame and bank to the effects. event() works on what the last update left behind: the
 * remembered combat and the trees in fleet_, which is kept sorted by enemy id. Trees that leave
 * the fleet wait in a spare pool for a matching enemy. The remembered combat is a plain pointer,
 * so it must stay alive until the next update() or reset().
 */
#include "graphics/Arena.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>
#include <utility>
#include <variant>

#include "graphics/Atmosphere.h"
#include "graphics/Fracture.h"
#include "platform/scene/Shapes.h"

namespace skerryvale::graphics {

using scene::Color;
using scene::Light;
using scene::Mat4;
using scene::Node;
using scene::Quat;
using scene::Vec3f;

namespace {

constexpr double pi = std::numbers::pi;

// Game coordinates have y growing downwards and (800, 450) at the centre, which becomes the
// scene's origin: (825, 440) maps to (25, 10).
Vec3f scenePoint(Point p, float z) {
    return {static_cast<float>(p.x - 800), static_cast<float>(450 - p.y), z};
}

// Turns a node so that its −z axis (the way a light shines) points at the origin.
void lookAtOrigin(Node& node) {
    const Vec3f from{0, 0, -1};
    const Vec3f to = scene::normalize(node.position() * -1.0f);
    const float d = scene::dot(from, to);
    // When the two directions are opposite, the cross product and 1 + d both vanish and the
    // quaternion below could not be normalised. Any half turn across the axis will do; this one is
    // about Y.
    if (d < -0.999999f) {
        node.setOrientation(Quat::axisAngle({0, 1, 0}, static_cast<float>(pi)));
        return;
    }
    const Vec3f c = scene::cross(from, to);
    // For unit vectors, (cross, 1 + dot) is the shortest rotation between them once normalised. A
    // node at (0, 0, 5) already faces the origin: d is 1, the cross product is zero and the result
    // is the identity.
    Quat q{c.x, c.y, c.z, 1 + d};
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    node.setOrientation({q.x / length, q.y / length, q.z / length, q.w / length});
}

std::shared_ptr<Node> lightNode(Light::Kind kind, Color color, float intensity, Vec3f at) {
    auto light = std::make_shared<Light>();
    light->kind = kind;
    light->color = color;
    light->intensity = intensity;
    std::shared_ptr<Node> node = Node::make();
    node->light = std::move(light);
    node->setPosition(at);
    // The aim is computed from the node's position, so this has to follow setPosition(), and a
    // directional light must not sit at the origin.
    if (kind == Light::Kind::directional) lookAtOrigin(*node);
    return node;
}

// The sky's resting tint, sRGB (0.337, 0.416, 0.518); the first update recolours it.
const Color kRestingSkyTint = Color::fromSRGB(0.337, 0.416, 0.518);

}  // namespace

// fittings_ is initialised from the member assets_, as the parameter has been moved from; assets_
// must therefore be declared before it in the class.
Arena::Arena(ArenaAssets assets, bool reduced)
    : assets_(std::move(assets)),
      fittings_(*assets_.fittings),
      effects_(reduced),
      root_(Node::make("root")),
      camera_(Node::make("camera")),
      fighter_(Node::make("fighter")),
      fighterMesh_(Node::make("fighterMesh")),
      gear_(Node::make("gear")) {
    frame_.camera.x = 1;
    environment_.image = assets_.environment;
    // The root's children: a dozen fixed nodes, the drones, the enemy trees and the wreck
    // pieces; room for all of them keeps a busy frame from growing the list.
    root_->reserveChildren(kRootChildren);

    sky_ = Atmosphere::plane(assets_.backdrop, kPlaneWidth, kPlaneHeight);
    // skyTint() dereferences this colour, so it needs a value even before the first recolouring.
    sky_->geometry->materials[0]->multiply.setColor(kRestingSkyTint);
    clouds_ = Atmosphere::plane(kNebulaTexture, kPlaneWidth, kPlaneHeight);
    clouds_->geometry->materials[0]->blendMode = scene::BlendMode::alpha;
    sky_->name = "sky";
    clouds_->name = "clouds";
    sky_->setPosition({0, 0, kSkyZ});
    sky_->renderingOrder = -3;
    clouds_->setPosition({0, 0, kCloudZ});
    // The clouds blend by alpha over the sky, so they come after it in the rendering order.
    clouds_->renderingOrder = -2;
    root_->addChild(sky_);
    root_->addChild(clouds_);

    auto camera = std::make_shared<scene::Camera>();
    camera->orthographicScale = 450;
    camera->zNear = 1;
    camera->zFar = 2400;
    camera_->camera = std::move(camera);
    camera_->setPosition({0, 0, kCameraZ});
    root_->addChild(camera_);

    buildLights();
    buildFighter();
    prepareDebris();

    fleet_.reserve(kFleetCapacity);
    // More than an optimisation: dropHull() takes spare_'s capacity as the limit of the pool, so
    // this reserve decides how many unused trees are kept.
    spare_.reserve(kFleetCapacity);
}

void Arena::buildLights() {
    root_->addChild(lightNode(Light::Kind::ambient, Color::fromSRGB(0.62, 0.76, 1.0), 410, {}));
    root_->addChild(lightNode(Light::Kind::directional,
                              Color::fromSRGB(1, 238 / 255.0, 215 / 255.0), 660, {-280, 400, 600}));
    // Held in a member because update() recolours this light when the look changes.
    rimLamp_ = lightNode(Light::Kind::directional, Color::fromSRGB(59 / 255.0, 147 / 255.0, 1), 495,
                         {400, -50, 200});
    root_->addChild(rimLamp_);
    for (FlashLamp& lamp : flashLamps_) {
        // The flash lamps are made once and stay in the scene dark; blast() borrows one by giving
        // it a life, and update() fades it.
        lamp.node =
            lightNode(Light::Kind::omni, Color::fromSRGB(1, 139 / 255.0, 48 / 255.0), 0, {});
        lamp.node->light->attenuationEnd = 210;
        lamp.node->light->attenuationFalloff = 1.5f;
        lamp.life = 0;
        root_->addChild(lamp.node);
    }
}

void Arena::buildFighter() {
    std::shared_ptr<scene::Geometry> dot = scene::makeSphere(1.8f, 8);
    auto material = std::make_shared<scene::Material>();
    material->lightingModel = scene::LightingModel::constant;
    material->diffuse.setColor(Color::fromSRGB(185 / 255.0, 238 / 255.0, 1));
    dot->materials = {std::move(material)};
    std::shared_ptr<Node> core = Node::make("core");
    core->geometry = std::move(dot);
    core->setPosition({0, 25, 0});
    fighter_->addChild(core);

    // blast() takes the first child of fighterMesh_ as the origin of the fighter's wreckage, so
    // the model must stay first here.
    fighterMesh_->addChild(model(Hull::fighter).intact->clone());
    fighterMesh_->setScale(22.0f);
    fighter_->addChild(fighterMesh_);
    fighter_->addChild(gear_);
    root_->addChild(fighter_);
}

// The debris pools, and the warm-up scene that shows every kind of material once.
void Arena::prepareDebris() {
    warmUp_ = Node::make("warm-up");
    for (Hull hull : kAllHulls) {
        const HullAsset& asset = model(hull);
        warmUp_->addChild(asset.intact->clone());
        const std::size_t n = asset.fragments.size();
        // The fighter and bosses get one pooled piece per fragment. Other hulls share
        // kOrdinaryPool pieces among their fragments.
        const std::size_t length = hull == Hull::fighter || isBoss(hull) ? n : kOrdinaryPool;
        for (std::size_t i = 0; i < n; ++i) {
            const Node& fragment = *asset.fragments[i];
            std::shared_ptr<Node> first = Fracture::section(fragment, 0, 1);
            std::vector<std::shared_ptr<Node>> pool{first};
            // Deals the pieces out in turn. With 5 fragments and a length of 12, fragment 0 takes
            // slots 0, 5 and 10, while fragment 2 takes 2 and 7. A fragment keeps its first piece
            // even if the length is smaller than n.
            for (std::size_t k = i + n; k < length; k += n) pool.push_back(Fracture::copy(*first));
            // The pool's storage already holds its largest size: retiring never allocates.
            wrecks_.preparePool(fragment, std::move(pool));
            warmUp_->addChild(first->clone());
        }
    }

    const Loadout empty;
    std::shared_ptr<Node> gear = fittings_.model("gear", empty, Weapon::cannon);
    warmUp_->addChild(gear);
    warmUp_->addChild(fittings_.model("chassis", empty, Weapon::cannon));
    warmUp_->addChild(fittings_.model("drone", empty, Weapon::cannon));
    if (!gear->children().empty()) {
        warmUp_->addChild(Fracture::section(*gear->children().front(), 0, 1));
    }

    // Being both swarm member and elite, this one enemy brings out the crystals, the halo and the
    // markers in a single tree. Its model is an empty node, as the hulls' own models were added
    // above.
    Enemy sample;
    sample.id = 0;
    sample.hull = Hull::bulwark;
    sample.radius = 30;
    sample.maxHP = 1;
    sample.speed = 0;
    sample.lane = 450;
    sample.formation = 0;
    sample.swarm = true;
    sample.gunner = false;
    sample.elite = Elite::sentinel;
    sample.p = {800, 450};
    sample.hp = 1;
    sample.age = 0;
    sample.shotTime = 0;
    sample.special = 2.5;
    sample.overdrive = false;
    sample.chargeTime = -1;
    sample.chargeY = 450;
    sample.originX = 1690;
    AlienHull aura(sample, *Node::make());
    // The AlienHull object ends with this function, but its nodes live on through the shared
    // pointer held by warmUp_.
    warmUp_->addChild(aura.root());
}

void Arena::beginWarmUp() {
    if (!warmUp_) return;
    root_->addChild(warmUp_);
    // Far to the side, with a reach of 210, the lamps stay away from the centre until
    // lightWarmUpLamp() brings them in one by one.
    for (FlashLamp& lamp : flashLamps_) lamp.node->setPosition({3000, 0, kLampZ});
}

// Lamps lit by earlier calls stay lit, so successive indices raise the number of active lights;
// endWarmUp() darkens them together. After that, or for an index out of range, the call does
// nothing.
void Arena::lightWarmUpLamp(std::size_t index) {
    if (!warmUp_ || index >= flashLamps_.size()) return;
    flashLamps_[index].node->light->intensity = 650;
    flashLamps_[index].node->setPosition({0, 0, kLampZ});
}

void Arena::endWarmUp() {
    if (warmUp_) warmUp_->removeFromParent();
    // Dropping the scene also makes later beginWarmUp() and lightWarmUpLamp() calls return at
    // once.
    warmUp_.reset();
    for (FlashLamp& lamp : flashLamps_) {
        lamp.node->light->intensity = 0;
        lamp.node->setPosition({});
    }
}

scene::Color Arena::skyTint() const {
    return *sky_->geometry->materials[0]->multiply.color;
}

// Reads the combat seen by the last update(), so there is no phase before the first one or after
// reset().
std::optional<Phase> Arena::phase() const {
    if (game_ == nullptr) return std::nullopt;
    return game_->phase;
}

// ---- per-frame mirror ------------------------------------------------------------------------

void Arena::update(const Combat& game, double dt, double beat) {
    game_ = &game;
    // The clock moves before anything else because hull animation, hit times and wreck pieces in
    // this frame are measured against it.
    time_ += dt;
    const bool reduced = effects_.reduced();

    refit(game.campaign.build);
    fittings_.tick(time_, dt, reduced);
    rollAndPlace(game, dt);
    mirrorEnemies(game);
    wrecks_.advance(dt, reduced, effects_);

    // The star plane drifts against the fighter.
    const Vec3f at = sky_->position();
    // Only x moves, by 1.4% of the fighter's offset and in the opposite direction: a player at x =
    // 1000 shifts the sky to -2.8.
    sky_->setPosition({static_cast<float>(-0.014 * (game.player.x - 800)), at.y, at.z});

    ArenaLook::Input in;
    in.phase = game.phase;
    in.wave = game.campaign.wave;
    in.boss = game.boss();
    in.elapsed = game.elapsed;
    in.investment = game.campaign.build.investment();
    in.time = time_;
    in.dt = dt;
    in.beat = beat;
    in.reduced = reduced;
    const ArenaLook::Output out = look_.advance(in, rng_, frame_);
    if (out.recolour) {
        rimLamp_->light->color = out.rim;
        sky_->geometry->materials[0]->multiply.setColor(out.skyTint);
    }
    camera_->setPosition(
        {static_cast<float>(out.cameraX), static_cast<float>(out.cameraY), kCameraZ});
    camera_->camera->orthographicScale = static_cast<float>(out.orthographicScale);

    for (FlashLamp& lamp : flashLamps_) {
        if (lamp.life <= 0) continue;
        // Clamping at 0 makes the last fading frame write an intensity of exactly 0; after that
        // the lamp is skipped. A life of 0.3 corresponds to an intensity of 1950.
        lamp.life = std::max(lamp.life - dt, 0.0);
        lamp.node->light->intensity = static_cast<float>(6500 * lamp.life);
    }

    // Comes last because it uses the frame_ handed through look_.advance() and the bank_ set by
    // rollAndPlace().
    effects_.update(game, dt, frame_, bank_, time_);
}

void Arena::refit(const Loadout& build) {
    // Rebuilding replaces the gear and drone nodes, so it happens only when the loadout differs
    // from the fitted one; the first call finds fitted_ empty and always builds.
    if (fitted_ && *fitted_ == build) return;
    fitted_ = build;
    while (!gear_->children().empty()) gear_->children().back()->removeFromParent();
    for (const auto& escort : escorts_) escort->removeFromParent();
    escorts_.clear();
    const MountList mounts = build.mountList();
    const Weapon primary = mounts.empty() ? Weapon::cannon : mounts.front();
    gear_->addChild(fittings_.model("gear", build, primary));
    gear_->addChild(fittings_.model("chassis", build, primary));
    // The first mount belongs to the fighter itself, so drones start at 1: three mounts give two
    // escorts. With no mounts the fighter is fitted with the cannon and has no escort.
    for (std::size_t i = 1; i < mounts.size(); ++i) {
        std::shared_ptr<Node> drone = fittings_.model("drone", build, *(mounts.begin() + i));
        root_->addChild(drone);
        escorts_.push_back(std::move(drone));
    }
}

void Arena::rollAndPlace(const Combat& game, double dt) {
    const Phase phase = game.phase;
    const bool hangar = phase == Phase::hangar;

    double target = 0;
    if (phase == Phase::flight && dt > 0) {
        // Vertical speed becomes a bank, with full lean of 0.85 from a speed of 408. Outside
        // flight, or when dt is 0 and the division impossible, the target is level.
        target = std::clamp((game.player.y - previousY_) / dt / 480, -0.85, 0.85);
        if (std::isnan(target)) target = 0;
    }
    // Eases towards the target. At 60 frames per second the step is 15%, so a target of 0.5 moves
    // a level fighter to 0.075. The cap of 1 keeps a long frame from overshooting.
    bank_ += std::min(9 * dt, 1.0) * (target - bank_);
    // Recorded in every phase, so that re-entering flight does not read an old position as a
    // sudden jump.
    previousY_ = game.player.y;

    fighter_->setPosition(scenePoint(hangar ? Point{825, 440} : game.player, kFighterZ));
    double roll;
    if (hangar) {
        fighter_->setScale(1.8f);
        roll = effects_.reduced() ? 0.2 : 0.42 * std::sin(0.6 * time_);
    } else {
        fighter_->setScale(static_cast<float>(game.campaign.build.scale()));
        roll = bank_;
    }
    // A quarter turn about z points the model along the flight; the roll turns it about x.
    fighter_->setOrientation(Quat::axisAngle({1, 0, 0}, static_cast<float>(roll)) *
                             Quat::axisAngle({0, 0, 1}, static_cast<float>(-pi / 2)));

    const bool gone = phase == Phase::dying || phase == Phase::lost;
    bool hidden = gone || (game.respawn > 0 && !hangar);
    if (!hidden && phase == Phase::flight && game.immunity > 0) {
        // The sine is at or below -0.3 for about 40% of its period of roughly 0.24 s, so the
        // fighter is visible for the larger part of a blink.
        hidden = std::sin(26 * time_) <= -0.3;  // blinking while immune
    }
    fighter_->hidden = hidden;

    const std::size_t drones = game.drones.size();
    const bool dronesShown = !hangar && !gone && game.respawn <= 0;
    for (std::size_t i = 0; i < escorts_.size(); ++i) {
        Node& drone = *escorts_[i];
        // The escort nodes follow the loadout while positions come from the combat's drones, and
        // the two counts may differ; an escort without a drone is hidden and keeps its old
        // position.
        drone.hidden = !(dronesShown && i < drones);
        if (hangar || i >= drones) continue;
        drone.setPosition(scenePoint(game.drones[i], kDroneZ));
        Vec3f e = drone.eulerAngles();
        e.x = static_cast<float>(0.3 * bank_);
        drone.setEulerAngles(e);
    }
}

// Binary search, valid only while fleet_ is sorted by rising id. The pointer must not be kept
// across an insertion or erasure in fleet_.
Arena::Shown* Arena::shown(std::int64_t id) {
    auto it = std::lower_bound(fleet_.begin(), fleet_.end(), id,
                               [](const Shown& s, std::int64_t key) { return s.id < key; });
    return it != fleet_.end() && it->id == id ? &*it : nullptr;
}

const Arena::Shown* Arena::shown(std::int64_t id) const {
    // The cast is sound because the other overload only searches and changes nothing.
    return const_cast<Arena*>(this)->shown(id);
}

const AlienHull* Arena::hullFor(std::int64_t id) const {
    const Shown* s = shown(id);
    return s ? s->hull.get() : nullptr;
}

std::optional<double> Arena::lastHit(std::int64_t id) const {
    const Shown* s = shown(id);
    return s ? s->lastHit : std::nullopt;
}

void Arena::mirrorEnemies(const Combat& game) {
    // Entries touched in this pass receive the new stamp, and whatever still bears an older one is
    // swept out below. In the hangar the loop is skipped, so nothing is stamped.
    const std::uint64_t stamp = ++updates_;
    const bool reduced = effects_.reduced();
    if (game.phase != Phase::hangar) {
        for (const Enemy& enemy : game.enemies) {
            // Written as a negated conjunction so that a NaN age, health or position also leaves
            // the enemy out.
            if (!(enemy.age >= 0 && enemy.hp > 0 && enemy.p.x < 1780)) continue;
            Shown* s = shown(enemy.id);
            if (s == nullptr) {
                // The insertion point that keeps fleet_ sorted. It remains valid until the insert
                // because only spare_ is changed in between.
                auto at =
                    std::lower_bound(fleet_.begin(), fleet_.end(), enemy.id,
                                     [](const Shown& e, std::int64_t key) { return e.id < key; });
                Shown entry;
                entry.id = enemy.id;
                auto spare = std::find_if(spare_.begin(), spare_.end(),
                                          [&](const auto& h) { return h->fits(enemy); });
                if (spare != spare_.end()) {
                    // The order of spare_ does not matter, so the last tree fills the gap and
                    // pop_back() removes the end without shifting the others.
                    entry.hull = std::move(*spare);
                    *spare = std::move(spare_.back());
                    spare_.pop_back();
                    entry.hull->reuse(enemy);
                } else {
                    entry.hull = std::make_unique<AlienHull>(enemy, *model(enemy.hull).intact);
                    ++treesBuilt_;
                }
                // Spare trees were detached by dropHull(), so reused and new trees alike need
                // attaching here.
                root_->addChild(entry.hull->root());
                s = &*fleet_.insert(at, std::move(entry));
            }
            s->seen = stamp;
            // With reduced motion the hit time is withheld, which suppresses the swelling on a
            // hit.
            s->hull->update(enemy, time_, game.elapsed, reduced ? std::nullopt : s->lastHit);
        }
    }
    // Trees of enemies no longer shown go (in the hangar, every one).
    auto kept = fleet_.begin();
    // Compacts in place, moving survivors forward in their existing order, so the ids remain
    // sorted. The test before the move avoids assigning an entry to itself.
    for (auto it = fleet_.begin(); it != fleet_.end(); ++it) {
        if (it->seen == stamp) {
            if (kept != it) *kept = std::move(*it);
            ++kept;
        } else {
            dropHull(*it);
        }
    }
    fleet_.erase(kept, fleet_.end());
}

// Empties the entry but leaves it in the list; the callers erase it afterwards. An entry without a
// hull is ignored.
void Arena::dropHull(Shown& shown) {
    if (!shown.hull) return;
    shown.hull->root()->removeFromParent();
    // Keep the tree for a later enemy of the same look; beyond the pool's size, let it go.
    if (spare_.size() < spare_.capacity()) spare_.push_back(std::move(shown.hull));
    shown.hull.reset();
}

// ---- events ----------------------------------------------------------------------------------

void Arena::event(const Effect& effect) {
    effects_.event(effect);
    std::visit(
        [this](const auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, ImpactEffect> || std::is_same_v<T, ShieldEffect>) {
                heavyHit(e.p);
            } else if constexpr (std::is_same_v<T, BlastEffect>) {
                blast(e);
            }
        },
        effect);
}

// Credits the hit to the elite or boss whose edge is nearest, provided that edge is less than 30
// away. A point 55 from the centre of a radius of 40 has an edge distance of 15; inside the enemy
// it is negative, which wins over a hit outside another.
void Arena::heavyHit(Point p) {
    if (game_ == nullptr) return;
    const Enemy* winner = nullptr;
    double nearest = 30;
    for (const Enemy& enemy : game_->enemies) {
        if (!(enemy.hp > 0 && enemy.age >= 0 && (enemy.elite || isBoss(enemy.hull)))) continue;
        const double edge = distance(enemy.p, p) - enemy.radius;
        if (edge < nearest) {
            nearest = edge;
            winner = &enemy;
        }
    }
    if (winner == nullptr) return;
    Shown* s = shown(winner->id);
    if (s == nullptr) return;
    // An enemy not hit before counts as hit more than 0.07 s ago. Refused hits leave lastHit
    // alone, so steady fire still gets through at intervals instead of being postponed for ever.
    const double elapsed = s->lastHit ? time_ - *s->lastHit : time_ + 1;
    if (elapsed < 0.07) return;
    effects_.heavyImpact(p, *winner);
    s->lastHit = time_;
}

void Arena::blast(const BlastEffect& e) {
    const HullAsset& asset = model(e.hull);
    const bool boss = isBoss(e.hull);

    // Takes the lamp with the least life left: an idle one if there is one, otherwise the flash
    // closest to its end is cut short. The intensity follows in the next update().
    FlashLamp* lamp = &flashLamps_[0];
    for (FlashLamp& candidate : flashLamps_) {
        if (candidate.life < lamp->life) lamp = &candidate;
    }
    lamp->node->setPosition(scenePoint(e.p, kLampZ));
    lamp->node->light->color = Color::fromSRGB(boss ? 0xFFA353 : 0xFF923E);
    lamp->life = e.big ? 0.55 : 0.3;

    const bool reduced = effects_.reduced();
    look_.kick(e.hull, e.big, reduced);

    // The node whose world transform places the pieces: the fighter breaks up from its own
    // mesh; an enemy from the body of the tree shown for its id.
    const bool fighter = e.hull == Hull::fighter;
    const Node* host = nullptr;
    if (fighter) {
        if (!fighterMesh_->children().empty()) host = fighterMesh_->children().front().get();
    } else if (e.enemyID) {
        // Relies on the event arriving before the next update(), which drops the tree of an enemy
        // without health. With no tree there is no place to start from, and the blast leaves no
        // pieces.
        if (const Shown* s = shown(*e.enemyID); s && s->hull) {
            const auto& body = s->hull->body()->children();
            if (!body.empty()) host = body.front().get();
        }
    }
    if (host == nullptr) return;

    // Counts visible gear with geometry by the same test as the spawning pass below, so the budget
    // is asked for the number of pieces that could really be made.
    std::size_t equipment = 0;
    if (fighter) {
        gear_->visit([&](Node& n) {
            if (&n != gear_.get() && n.geometry && !n.hidden) ++equipment;
        });
    }
    const std::size_t count = asset.fragments.size() + equipment;
    std::size_t keep = wrecks_.budget(count, reduced);
    if (keep == 0) return;

    const Mat4 placed = host->worldTransform();
    // Hull fragments use the budget first and gear gets the rest: with 12 fragments, 5 gear parts
    // and a budget of 14, two gear parts fly off.
    for (const auto& fragment : asset.fragments) {
        if (keep == 0) return;
        wrecks_.spawn(*fragment, true, placed * fragment->localTransform(), fighter, time_, rng_,
                      *root_);
        --keep;
    }
    if (!fighter || keep == 0) return;
    gear_->visit([&](Node& n) {
        // Returning ends only this node's turn, so the spent budget has to be tested again for the
        // nodes that follow.
        if (keep == 0 || &n == gear_.get() || !n.geometry || n.hidden) return;
        wrecks_.spawn(n, false, n.worldTransform(), true, time_, rng_, *root_);
        --keep;
    });
}

void Arena::reset() {
    // Trees go back to the spare pool as far as it has room, ready for the next run; their hit
    // times vanish with the entries.
    for (Shown& s : fleet_) dropHull(s);
    fleet_.clear();
    wrecks_.clear();
    effects_.reset();
    bank_ = 0;
    previousY_ = 450;
    for (FlashLamp& lamp : flashLamps_) {
        lamp.life = 0;
        // Needed besides the life, since update() skips lamps without life and would leave a flash
        // burning.
        lamp.node->light->intensity = 0;
    }
    look_.reset();
    // Until the next update() there is no combat to look at: phase() returns nothing and
    // heavyHit() leaves early.
    game_ = nullptr;
}

}  // namespace skerryvale::graphics
